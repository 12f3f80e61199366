/*
 * Puts a small addition between a request to open an address and the opening itself. Once
 * installed, the gate receives from engine::Url a function that does the opening; it travels
 * through ask() and init() into _open and runs in close() after the right answer, while a wrong
 * answer, the cross or the back key drops it. Entering the scene registers the touch and key
 * listeners and hides visible web views; close() shows those views again and takes the gate out of
 * the scene. g_showing is what keeps a second gate from being asked for meanwhile.
 */
#include "game/promotion/ParentalGate.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#include "engine/asset/AssetDeclaration.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Text.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/loop/Director.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/WebView.h"

namespace {

engine::TouchScreen touchScreen() {
    engine::TouchScreen s{.name = ParentalGate::kName};
    // These names count places from left to right in kAnswerX order, not right or wrong answers:
    // build() shuffles which value stands where.
    for (int i = 0; i < 3; ++i)
        s.targets.push_back({.name = "answer " + std::to_string(i + 1),
                             .picture = ParentalGate::kAnswerPicture,
                             .at = {ParentalGate::kAnswerX[i], ParentalGate::kAnswersY}});
    s.targets.push_back(
        {.name = "close", .picture = ParentalGate::kClosePicture, .at = ParentalGate::kCloseAt});
    return s;
}

const engine::AssetRegistration kAssets{{
    .screen = ParentalGate::kName,
    .pictures = {ParentalGate::kDimPicture, ParentalGate::kPanelPicture,
                 ParentalGate::kAnswerPicture, ParentalGate::kClosePicture},
    .touch = {touchScreen()},
}};

constexpr const char* kDigitsFont = "fonts/DejaVuSans-Bold.ttf";
constexpr float kQuestionY = 450;
const engine::Color4B kInk{70, 45, 30, 255};

// The gate now in a scene, or null. It is a plain pointer that owns nothing: onEnter() sets it,
// onExit() and the destructor clear it.
ParentalGate* g_showing = nullptr;

engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
}

// A number from 1 to 9.
int digit() { return engine::randomBelow(9) + 1; }

engine::Label* digits(const std::string& text, float size) {
    engine::Label* label = engine::Label::create(text, kDigitsFont, size);
    label->setTextColor(kInk);
    label->setGlobalZOrder(ParentalGate::kGlobalZ);
    return label;
}

// Whether the touch point, in the gate's space, is on the node: its box, grown to the smallest
// target where the picture is smaller.
bool hits(const engine::Node* node, engine::Vec2 p) {
    // The box is in the parent's space, so the node must be a direct child of the gate. A box 20
    // narrower than kMinTarget gets growX 10: its left edge moves 10 out and its width gains 20,
    // which keeps the centre in place. A large enough box grows by 0.
    engine::Rect box = node->getBoundingBox();
    const float growX = std::max(0.0f, ParentalGate::kMinTarget - box.size.width) / 2;
    const float growY = std::max(0.0f, ParentalGate::kMinTarget - box.size.height) / 2;
    box.origin.x -= growX;
    box.origin.y -= growY;
    box.size.width += 2 * growX;
    box.size.height += 2 * growY;
    return box.containsPoint(p);
}

}  // namespace

void ParentalGate::install(bool on) {
    if (!on) {
        engine::Url::setGate(nullptr);
        return;
    }
    engine::Url::setGate([](const std::string& url, std::function<bool()> open) {
        ELOG_INFO("parental gate: asked before opening an address outside the app");
        // The address is written to the debug log alone, through printable(); the info line above
        // leaves it out.
        ELOG_DEBUG("parental gate: for %s", engine::printable(url).c_str());
        ask(std::move(open));
    });
}

ParentalGate* ParentalGate::ask(std::function<bool()> open) {
    // A request made while a gate stands is not queued: its function is dropped uncalled, and the
    // gate on screen keeps its own.
    if (g_showing) return nullptr;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        ELOG_WARN("parental gate: no scene to show it on; nothing is opened");
        return nullptr;
    }
    auto* gate = engine::makeAutoreleased<ParentalGate>(std::move(open));
    // The gate becomes a direct child of the scene, which hideWebViews() relies on when it walks
    // its parent.
    scene->addChild(gate, kLocalZ);
    return gate;
}

ParentalGate* ParentalGate::showing() { return g_showing; }

bool ParentalGate::init(std::function<bool()> open) {
    _open = std::move(open);
    engine::Layer::init();
    setName(kName);
    build();
    _touches = engine::EventListenerTouchOneByOne::create();
    // The gate keeps its own reference to both listeners, so they outlive their removal in
    // onExit() and can be registered again by a later onEnter(). The destructor gives the
    // references back.
    _touches->retain();
    _touches->setSwallowTouches(true);
    _touches->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
        return onTouchBegan(t, e);
    };
    _keys = engine::EventListenerKeyboard::create();
    _keys->retain();
    // Presses are only kept from other listeners; the gate acts on the release, in onKey().
    _keys->onKeyPressed = [](int, engine::Event* e) { e->stopPropagation(); };
    _keys->onKeyReleased = [this](int code, engine::Event* e) { onKey(code, e); };
    return true;
}

ParentalGate::~ParentalGate() {
    if (g_showing == this) g_showing = nullptr;
    for (engine::EventListener* l : {static_cast<engine::EventListener*>(_touches),
                                     static_cast<engine::EventListener*>(_keys)}) {
        if (l->isRegistered()) dispatcher()->removeEventListener(l);
        l->release();
    }
    // Only a gate that went without close() still has entries here, because close() releases its
    // views and empties the list.
    for (engine::Node* view : _hidden) view->release();
}

void ParentalGate::build() {
    const int a = digit(), b = digit();
    _right = a + b;
    // Two wrong answers near the right one, all three different and from 2 to 18.
    int wrong[2];
    // Each wrong answer lies 1 to 4 above or below the right one and is drawn again when out of
    // range or a duplicate. For 1 + 1 the right answer is 2, so only 3 to 6 pass; for 9 + 9 it is
    // 18, leaving 14 to 17. Both ends still offer four values, so the loop can always find two
    // different ones.
    for (int i = 0; i < 2; ++i) {
        do {
            wrong[i] = _right + (engine::randomBelow(2) ? 1 : -1) * (engine::randomBelow(4) + 1);
        } while (wrong[i] < 2 || wrong[i] > 18 || (i == 1 && wrong[1] == wrong[0]));
    }
    engine::Sprite* dim = addPicture(kDimPicture, "dim", 480, 320);
    // The picture is small; stretched, it covers the whole design area and then some.
    const engine::Size dimSize = dim->getContentSize();
    // An empty picture size would divide by zero. Width and height scale separately: a 100 by 100
    // picture gets 10 and 7.
    if (dimSize.width > 0 && dimSize.height > 0)
        dim->setScale(1000 / dimSize.width, 700 / dimSize.height);
    addPicture(kPanelPicture, "panel", 480, 320);
    engine::Label* question = digits(std::to_string(a) + " + " + std::to_string(b) + " = ?", 100);
    question->setName("question");
    question->setPosition(460, kQuestionY);
    addChild(question, 2);
    // The right answer's place is the first random pick; the wrong ones take the others.
    int places[3] = {0, 1, 2};
    // A pick of 2 turns {0, 1, 2} into {2, 1, 0}; if the second draw also swaps, {2, 0, 1} puts
    // the right answer at kAnswerX[2] and the wrong ones at kAnswerX[0] and kAnswerX[1].
    std::swap(places[0], places[engine::randomBelow(3)]);
    if (engine::randomBelow(2)) std::swap(places[1], places[2]);
    addAnswer("rightAnswer", _right, kAnswerX[places[0]]);
    addAnswer("wrongAnswer1", wrong[0], kAnswerX[places[1]]);
    addAnswer("wrongAnswer2", wrong[1], kAnswerX[places[2]]);
    // addAnswer() returns nothing, so the buttons are found by the names given just above; the two
    // sets of names must stay equal.
    _rightButton = getChildByName("rightAnswer");
    _wrongButtons[0] = getChildByName("wrongAnswer1");
    _wrongButtons[1] = getChildByName("wrongAnswer2");
    _closeButton = addPicture(kClosePicture, "close", kCloseAt.x, kCloseAt.y);
}

engine::Sprite* ParentalGate::addPicture(const char* picture, const char* name, float x, float y) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    sprite->setName(name);
    sprite->setPosition(x, y);
    sprite->setGlobalZOrder(kGlobalZ);
    addChild(sprite, 1);
    return sprite;
}

void ParentalGate::addAnswer(const char* name, int value, float x) {
    engine::Sprite* button = addPicture(kAnswerPicture, name, x, kAnswersY);
    engine::Label* text = digits(std::to_string(value), 90);
    text->setName("digits");
    const engine::Size size = button->getContentSize();
    // The label is placed in the button's own space: on a 120 by 80 picture it goes to (60, 40),
    // the middle.
    text->setPosition(size.width / 2, size.height / 2);
    button->addChild(text, 1);
}

void ParentalGate::onEnter() {
    engine::Layer::onEnter();
    g_showing = this;
    hideWebViews();
    if (!_touches->isRegistered())
        dispatcher()->addEventListenerWithFixedPriority(_touches, kListenerPriority);
    if (!_keys->isRegistered())
        dispatcher()->addEventListenerWithFixedPriority(_keys, kListenerPriority);
}

void ParentalGate::onExit() {
    // Fixed-priority listeners are not tied to the scene graph: a gate that left the tree
    // (its scene replaced) must not go on taking every touch.
    if (_touches->isRegistered()) dispatcher()->removeEventListener(_touches);
    if (_keys->isRegistered()) dispatcher()->removeEventListener(_keys);
    // Compared first, so that a gate on its way out cannot wipe the entry of another one.
    if (g_showing == this) g_showing = nullptr;
    engine::Layer::onExit();
}

void ParentalGate::hideWebViews() {
    engine::Node* scene = getParent();
    if (!scene) return;
    scene->walk([this](engine::Node* n) {
        // Views that were hidden already are left out, or close() would show them. The reference
        // taken on each keeps it valid even if it leaves the scene while the gate stands.
        if (dynamic_cast<engine::WebView*>(n) && n->isVisible()) {
            n->setVisible(false);
            n->retain();
            _hidden.push_back(n);
        }
        return false;
    });
}

bool ParentalGate::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (_closed) return false;
    const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
    // The right answer is tested first, so it wins where the grown boxes overlap. A touch on none
    // of the buttons leaves the gate open.
    if (hits(_rightButton, p))
        close(true);
    else if (hits(_wrongButtons[0], p) || hits(_wrongButtons[1], p) || hits(_closeButton, p))
        close(false);
    // Every touch is the gate's while it shows, wherever it lands.
    return true;
}

void ParentalGate::onKey(int keyCode, engine::Event* event) {
    event->stopPropagation();
    if (keyCode == static_cast<int>(engine::KeyCode::Back) ||
        keyCode == static_cast<int>(engine::KeyCode::Backspace))
        close(false);
}

void ParentalGate::close(bool answered) {
    // A gate serves once: _closed is not reset, so a second close() cannot run the function or
    // release the views again.
    if (_closed) return;
    _closed = true;
    ELOG_INFO("parental gate: %s", answered ? "answered; opening the address" : "closed");
    for (engine::Node* view : _hidden) {
        view->setVisible(true);
        view->release();
    }
    _hidden.clear();
    // Moved to a local first, so the call below does not depend on the member.
    std::function<bool()> open = std::move(_open);
    // Gone from the scene now (its listeners with it); the object lives until the pool drains.
    retain();
    // The parent may hold the last reference, hence the retain() before and the matching
    // autorelease() at the end. Leaving the scene runs onExit(), which clears g_showing, so the
    // gate no longer counts as showing by the time open() runs.
    removeFromParent();
    if (answered && open) open();
    autorelease();
}
