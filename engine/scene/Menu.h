#pragma once
// Tappable buttons. A Menu is a full-screen layer holding MenuItems; it owns one swallowing
// one-by-one touch listener (scene-graph priority on the menu), registered when the menu enters
// the tree and removed when it leaves, so a dispatcher-wide removeAllEventListeners() leaves
// the menu deaf until it enters a tree again.
//
// Tap rules: touch-began claims the touch when it lands on an enabled item whose whole chain
// of ancestors is visible (bounding box in the menu's space, edges inclusive), and selects it.
// Moving off the item unselects it, moving back reselects it; ending on it activates it.
// A new touch-began replaces whatever touch was being tracked, so an end lost while dispatch
// was off cannot leave the menu stuck.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {

class EventListenerTouchOneByOne;
class Sprite;
class Touch;
class Event;

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;
    static MenuItem* create(Callback callback = {}) {
        return makeAutoreleased<MenuItem>(std::move(callback));
    }
    bool init(Callback callback);
    bool init() override { return init(Callback{}); }
    const char* typeName() const override { return "menuitem"; }

    // Calls the callback when the item is enabled.
    virtual void activate();
    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    bool isSelected() const { return _selected; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    void setCallback(Callback callback) { _callback = std::move(callback); }

protected:
    Callback _callback;
    bool _selected = false;
    bool _enabled = true;
};

// An item showing one of three node pictures: normal, selected (while pressed; falls back to
// normal), disabled (falls back to normal). The pictures are children of the item placed at its
// origin; the item's content size is the normal picture's.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback = {}) {
        return create(normal, selected, nullptr, std::move(callback));
    }
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled,
                                  Callback callback = {});
    bool init(Node* normal, Node* selected, Node* disabled, Callback callback);
    using MenuItem::init;

    // Each setter replaces (and releases) the previous picture; null clears it.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return _normal; }
    Node* getSelectedImage() const { return _selectedImage; }
    Node* getDisabledImage() const { return _disabled; }
    // The picture that shows now.
    Node* getShownImage() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    void replaceImage(Node*& slot, Node* image, const char* role);
    void updateImagesVisibility();

    Node* _normal = nullptr;
    Node* _selectedImage = nullptr;
    Node* _disabled = nullptr;
};

// MenuItemSprite built from picture names (missing pictures log once and show nothing).
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 Callback callback = {}) {
        return create(normal, selected, "", std::move(callback));
    }
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Callback callback = {});
    bool init(const std::string& normal, const std::string& selected, const std::string& disabled,
              Callback callback);
    using MenuItemSprite::init;

    void setNormalPicture(const std::string& picture);
    void setSelectedPicture(const std::string& picture);
    void setDisabledPicture(const std::string& picture);
};

class Menu : public Layer {
public:
    static Menu* create() { return createWithArray({}); }
    template <class... Items>
    static Menu* create(Items*... items) {
        return createWithArray(std::vector<MenuItem*>{static_cast<MenuItem*>(items)...});
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item) { return createWithArray({item}); }
    bool init(const std::vector<MenuItem*>& items);
    bool init() override { return init(std::vector<MenuItem*>{}); }
    const char* typeName() const override { return "menu"; }

    // A disabled menu ignores touches (its items keep their own flags).
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // The item the current touch is on, or null.
    MenuItem* getSelectedItem() const { return _selectedItem; }
    EventListenerTouchOneByOne* getTouchListener() const { return _listener.get(); }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void removeChild(Node* child, bool cleanup = true) override;

    // The topmost enabled item, visible up to the root, whose box holds the world point.
    MenuItem* getItemForLocation(const Vec2& world) const;

private:
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);
    void releaseTracking();

    RefPtr<EventListenerTouchOneByOne> _listener;
    bool _enabled = true;
    // The claimed item, retained while the touch lasts.
    MenuItem* _trackedItem = nullptr;
    int _trackedTouch = -1;
    // The tracked item while the finger is on it.
    MenuItem* _selectedItem = nullptr;
};

}  // namespace engine
