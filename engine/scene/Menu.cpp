/*
 * Turns the path of one finger into a button press and keeps the picture of each button in step
 * with its state. A touch is hit-tested against the menu's children in onTouchBegan, which retains
 * and selects the item found. Moves toggle that selection, and the end of the touch activates the
 * item if the finger is still on it. The handlers share the tracked item, touch id and selected
 * item, and releaseTracking ends a press on every path.
 */
#include "engine/scene/Menu.h"

#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/HitTrace.h"
#include "engine/loop/Director.h"
#include "engine/scene/Sprite.h"

namespace engine {

// ---- MenuItem
bool MenuItem::init(Callback callback) {
    // With the anchor in the middle, position names the item's centre: an unscaled 100x40 item at
    // (200, 100) covers x 150 to 250 and y 80 to 120.
    setAnchorPoint({0.5f, 0.5f});
    _callback = std::move(callback);
    return true;
}

void MenuItem::activate() {
    // Calling an empty std::function throws, so an item without a callback has to return here.
    if (!_enabled || !_callback) return;
    // The callback may remove this item (or its whole menu) from the tree.
    RefPtr<MenuItem> keep(this);
    _callback(this);
}

// ---- MenuItemSprite
MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       Callback callback) {
    return makeAutoreleased<MenuItemSprite>(normal, selected, disabled, std::move(callback));
}

bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, Callback callback) {
    MenuItem::init(std::move(callback));
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// The slot is a reference to one of the three picture members, so assigning it changes the member
// itself. A refused image leaves the old picture in place; passing the same node for two roles is
// refused for the second.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, const char* role) {
    // The current picture already has this item as its parent, so without this return the next
    // check would reject it with an error.
    if (image == slot) return;
    if (image && image->getParent()) {
        ELOG_ERROR("menu item '%s': the %s picture already has a parent", getName().c_str(), role);
        return;
    }
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image);
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(_normal, image, "normal");
    // The size is read back from the member, so a refused image keeps the old picture's size. Menu
    // hit-tests against this size, so it also sets the area that can be tapped.
    setContentSize(_normal ? _normal->getContentSize() : Size{});
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(_selectedImage, image, "selected");
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(_disabled, image, "disabled");
    updateImagesVisibility();
}

// Disabled outranks selected: an item disabled while pressed shows its disabled picture, or the
// normal one, but not the selected one.
Node* MenuItemSprite::getShownImage() const {
    if (!_enabled) return _disabled ? _disabled : _normal;
    if (_selected && _selectedImage) return _selectedImage;
    return _normal;
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = getShownImage();
    for (Node* n : {_normal, _selectedImage, _disabled})
        if (n) n->setVisible(n == shown);
}

void MenuItemSprite::selected() {
    // The base call comes first because getShownImage reads the flag it sets.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// ---- MenuItemImage
MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    return makeAutoreleased<MenuItemImage>(normal, selected, disabled, std::move(callback));
}

bool MenuItemImage::init(const std::string& normal, const std::string& selected,
                         const std::string& disabled, Callback callback) {
    // An empty name becomes a null picture, which leaves that role to the fallback in
    // getShownImage.
    return MenuItemSprite::init(normal.empty() ? nullptr : Sprite::create(normal),
                                selected.empty() ? nullptr : Sprite::create(selected),
                                disabled.empty() ? nullptr : Sprite::create(disabled),
                                std::move(callback));
}

void MenuItemImage::setNormalPicture(const std::string& picture) {
    setNormalImage(picture.empty() ? nullptr : Sprite::create(picture));
}
void MenuItemImage::setSelectedPicture(const std::string& picture) {
    setSelectedImage(picture.empty() ? nullptr : Sprite::create(picture));
}
void MenuItemImage::setDisabledPicture(const std::string& picture) {
    setDisabledImage(picture.empty() ? nullptr : Sprite::create(picture));
}

// ---- Menu
Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return makeAutoreleased<Menu>(items);
}

bool Menu::init(const std::vector<MenuItem*>& items) {
    Layer::init();
    setPosition(0, 0);
    setAnchorPoint({0, 0});
    _listener = EventListenerTouchOneByOne::create();
    _listener->setSwallowTouches(true);
    // The lambdas hold a bare this; a counted reference would form a cycle, since the menu owns
    // the listener.
    _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    for (MenuItem* item : items)
        if (item) addChild(item);
    return true;
}

void Menu::onEnter() {
    Layer::onEnter();
    if (!_listener->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            _listener.get(), this);
}

void Menu::onExit() {
    // Once the listener is gone, no end of the touch will arrive, so a press in progress must be
    // dropped here or the item would stay retained and look pressed.
    releaseTracking();
    Director::getInstance()->getEventDispatcher()->removeEventListener(_listener.get());
    Layer::onExit();
}

void Menu::cleanup() {
    releaseTracking();
    Layer::cleanup();
}

void Menu::removeChild(Node* child, bool cleanupChild) {
    // Removing the pressed item ends the press, so the later end of that touch finds nothing to
    // activate.
    if (child && child == _trackedItem) releaseTracking();
    Layer::removeChild(child, cleanupChild);
}

// Does nothing when no press is in progress, so callers need not check. The unselected call must
// precede the release, which may drop the last reference to the item. The touch id stays as it
// was; a null tracked item is what marks the menu idle.
void Menu::releaseTracking() {
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = nullptr;
    if (_trackedItem) _trackedItem->release();
    _trackedItem = nullptr;
}

MenuItem* Menu::getItemForLocation(const Vec2& world) const {
    // Children's bounding boxes are in the menu's space, so the point is converted once and
    // compared with each of them.
    Vec2 local = convertToNodeSpace(world);
    const auto& children = getChildren();
    // Topmost first: the last child in drawing order wins.
    for (size_t i = children.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(children[i]);
        // A skipped item does not block the point: an enabled item lying under a disabled one can
        // still be hit.
        if (!item || !item->isEnabled() || !item->isVisibleToRoot()) continue;
        if (item->getBoundingBox().containsPoint(local)) {
            HitTrace::hit(item);
            return item;
        }
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // The newest finger wins: tracking left over from a touch whose end never came (dispatch
    // was off during a scene fade, say) must not leave the menu stuck.
    releaseTracking();
    if (!_enabled || !isVisibleToRoot()) return false;
    MenuItem* item = getItemForLocation(touch->getLocation());
    if (!item) return false;
    // The item may be removed from the tree during the press; this reference keeps the pointer
    // valid until releaseTracking.
    item->retain();
    _trackedItem = item;
    _trackedTouch = touch->getId();
    _selectedItem = item;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (!_trackedItem || touch->getId() != _trackedTouch) return;
    // Another item now on top at this point counts as off, and so does the tracked item once it is
    // disabled or hidden.
    bool on = getItemForLocation(touch->getLocation()) == _trackedItem;
    if (on && !_selectedItem) {
        _selectedItem = _trackedItem;
        _selectedItem->selected();
    } else if (!on && _selectedItem) {
        _selectedItem->unselected();
        _selectedItem = nullptr;
    }
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (!_trackedItem || touch->getId() != _trackedTouch) return;
    RefPtr<Menu> keepMenu(this);
    // releaseTracking gives up the menu's own reference, so a second one is needed to reach
    // activate.
    RefPtr<MenuItem> item(_trackedItem);
    // This must be worked out before releaseTracking clears both pointers.
    bool on = _selectedItem && getItemForLocation(touch->getLocation()) == _trackedItem;
    // Tracking ends before the callback runs, so the callback sees an idle menu and an unselected
    // item and may remove either.
    releaseTracking();
    if (on && _enabled) item->activate();
}

void Menu::onTouchCancelled(Touch* touch, Event*) {
    if (touch->getId() == _trackedTouch) releaseTracking();
}

}  // namespace engine
