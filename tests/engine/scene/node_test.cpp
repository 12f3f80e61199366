// Node lifecycle hooks and tree changes made from inside them.
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/loop/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// One log shared by all hook nodes, with a space after each entry. Tests compare the whole string,
// so it has to be cleared before each recorded run.
std::string g_hooks;

// Logs its enter hooks; can add a child from onEnter or remove a sibling from onExit, as
// screens and dialogs do.
class HookNode : public Node {
public:
    static HookNode* create(std::string name) {
        auto* n = makeAutoreleased<HookNode>();
        n->setName(std::move(name));
        return n;
    }
    Node* addOnEnter = nullptr;
    Node* removeOnExit = nullptr;

    void onEnter() override {
        g_hooks += getName() + ":enter ";
        Node::onEnter();
        // The node is already running once the base hook has returned, so the child enters at
        // once, inside its parent's enter. The exchange empties the field first, so entering again
        // adds nothing.
        if (Node* c = std::exchange(addOnEnter, nullptr)) addChild(c);
    }
    void onEnterTransitionDidFinish() override {
        g_hooks += getName() + ":done ";
        Node::onEnterTransitionDidFinish();
    }
    void onExit() override {
        // Runs before the base hook, while the parent is still busy removing this node, so the
        // parent's child list changes under that removal.
        if (Node* victim = std::exchange(removeOnExit, nullptr)) victim->removeFromParent();
        Node::onExit();
    }
};

class NodeTree : public ::testing::Test {
protected:
    void SetUp() override {
        d = Director::getInstance();
        // The director is a single shared object, so state left by an earlier test has to go
        // first.
        d->reset();
        g_hooks.clear();
    }
    void TearDown() override { d->reset(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) d->tick();
    }
    Director* d = nullptr;
};

}  // namespace

TEST_F(NodeTree, ChildAddedWhileItsParentEntersFinishesOnce) {
    // The three ways a scene can come on stage. All must give the same log, with one done per
    // node.
    enum class How { FirstScene, ReplaceAtOnce, ReplaceWithFade };
    for (How how : {How::FirstScene, How::ReplaceAtOnce, How::ReplaceWithFade}) {
        d->reset();
        // The two replacing routes need a running scene to take over from.
        if (how != How::FirstScene) d->runWithScene(Scene::create());
        g_hooks.clear();
        Scene* s = Scene::create();
        HookNode* layer = HookNode::create("L");
        layer->addOnEnter = HookNode::create("C");
        s->addChild(layer);
        if (how == How::FirstScene) d->runWithScene(s);
        if (how == How::ReplaceAtOnce) d->replaceScene(s);
        if (how == How::ReplaceWithFade) d->replaceSceneWithFade(s, 0.5);
        // Runs long enough for the fade to have delivered its done hooks as well.
        frames(20);
        EXPECT_EQ(g_hooks, "L:enter C:enter L:done C:done ") << static_cast<int>(how);
    }
    // Added to a settled tree, a child gets both hooks at once.
    g_hooks.clear();
    d->getRunningScene()->addChild(HookNode::create("late"));
    EXPECT_EQ(g_hooks, "late:enter late:done ");
}

TEST_F(NodeTree, ExitHookRemovingASiblingLeavesTheTreeWhole) {
    Scene* s = Scene::create();
    d->runWithScene(s);
    Node* parent = Node::create();
    s->addChild(parent);
    Node* sibling = Node::create();
    // Keeps the sibling alive after its removal, so that it can still be inspected.
    sibling->retain();
    parent->addChild(sibling);
    HookNode* remover = HookNode::create("r");
    parent->addChild(remover);
    parent->addChild(Node::create(), 0, "kept");
    remover->removeOnExit = sibling;
    // The children are sibling, r and kept. While r at index 1 is leaving, its hook takes out the
    // sibling and r moves to index 0; a removal that still used index 1 would take out "kept"
    // instead.
    parent->removeChild(remover);
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(parent->getChildren()[0]->getName(), "kept");
    EXPECT_EQ(sibling->getParent(), nullptr);
    EXPECT_EQ(remover->getParent(), nullptr);
    frames(1);  // the pool lets go: only this test's reference is left
    EXPECT_EQ(sibling->getReferenceCount(), 1);
    sibling->release();
}

TEST_F(NodeTree, NodeCannotJoinItsOwnSubtree) {
    Node* root = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    testing_support::LogCapture log;
    // The tree is root, mid, leaf. Putting root under leaf would close a loop that a walk could
    // never leave, and adding root to itself is the shortest such loop. Both calls must be refused
    // and change nothing.
    leaf->addChild(root);
    root->addChild(root);
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(leaf->getChildrenCount(), 0u);
    EXPECT_EQ(root->getChildrenCount(), 1u);
    EXPECT_TRUE(log.contains("descendant"));
    int count = 0;
    // The comma expression counts the node and then returns false, which lets the walk go on to
    // all three nodes.
    root->walk([&](Node*) { return ++count, false; });
    EXPECT_EQ(count, 3);
}
