// A level's node table: the paths its rows name (numbered and listed families with their prefix
// and suffix) are what the declaration lists, in the table's order, and what the look-ups fill;
// a node of the wrong kind or a missing one leaves its member null, a particle comes back
// stopped, and rows without a member keep nothing.
#include "game/levels/kit/Children.h"

#include <array>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/frame/GameplayFrame.h"
#include "tests/support/AppFixture.h"

namespace {

struct TableLevel : GameplayFrame {
    TableLevel() : GameplayFrame(frame::kCleaning) {}

    static std::span<const kit::Child<TableLevel>> children() {
        using L = TableLevel;
        static constexpr std::array<const char*, 2> kNames{"one", "two"};
        static constexpr kit::Child<L> kChildren[] = {
            kit::child<&L::single>("a"),
            kit::child<&L::numbered>("b", 2, "/x"),
            kit::child<&L::listed>("pre/", kNames),
            kit::child<&L::sprite>("pre/two"),
            kit::child<&L::particle>("spark"),
            kit::child<&L::missing>("nowhere"),
            kit::checked<L>("a"),
            kit::declared<L>("elsewhere"),
        };
        return kChildren;
    }

    engine::Node* single = nullptr;
    engine::Node* numbered[2] = {};
    std::array<engine::Sprite*, 2> listed{};
    engine::Sprite* sprite = nullptr;
    engine::ParticleSystem* particle = nullptr;
    engine::Node* missing = nullptr;
};

class ChildrenTest : public app_test::AppTest {
protected:
    static engine::Node* add(engine::Node* parent, const char* name, engine::Node* node = nullptr) {
        if (!node) node = engine::Node::create();
        node->setName(name);
        parent->addChild(node);
        return node;
    }
};

TEST_F(ChildrenTest, TheDeclarationListsEveryPathOfTheTableInItsOrder) {
    std::vector<std::string> declared;
    kit::declare(TableLevel::children(), declared);
    EXPECT_EQ(declared,
              (std::vector<std::string>{"a", "b1/x", "b2/x", "pre/one", "pre/two", "pre/two",
                                        "spark", "nowhere", "a", "elsewhere"}));
}

TEST_F(ChildrenTest, TheLookUpsFillEachMemberByItsKind) {
    engine::Node* root = engine::Node::create();
    engine::Node* a = add(root, "a");
    engine::Node* x1 = add(add(root, "b1"), "x");
    engine::Node* x2 = add(add(root, "b2"), "x");
    engine::Node* pre = add(root, "pre");
    engine::Sprite* one = engine::Sprite::create();
    add(pre, "one", one);
    add(pre, "two");  // a plain node where the table wants a sprite
    engine::ParticleSystem* spark = engine::ParticleSystem::create(frame::kTinyParticle);
    add(root, "spark", spark);
    spark->resetSystem();

    auto* level = new TableLevel();
    level->autorelease();
    kit::lookUp(*level, root, TableLevel::children());
    EXPECT_EQ(level->single, a);
    EXPECT_EQ(level->numbered[0], x1);
    EXPECT_EQ(level->numbered[1], x2);
    EXPECT_EQ(level->listed[0], one);
    EXPECT_EQ(level->listed[1], nullptr);
    EXPECT_EQ(level->sprite, nullptr);
    EXPECT_EQ(level->particle, spark);
    EXPECT_FALSE(spark->isActive());
    EXPECT_EQ(level->missing, nullptr);
}

}  // namespace
