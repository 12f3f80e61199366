#pragma once
// Decorate: a catalogue of decorations in categories, each with pages of thumbnails in one grid
// panel. A category button opens the grid on the page last shown; the page buttons turn the
// pages, wrapping both ways; a thumbnail touched is picked: its copy follows the finger, is
// dropped the moment it reaches its category's drop zone during a move, glides to its settle
// point and is put on the category's picture slot, followed by the reward and a cheer. Let go
// anywhere else, it flies back in 0.25 s with the scene's touch gate closed and nothing is
// applied. While a decoration is carried its category's hand points at the zone.
//
// One Decorate serves one constexpr DecorateRow of a level's table and owns the catalogue's
// state: the thumbnails it makes, the page and category shown, the decoration picked, each
// category's pending flag, and the drag itself (a kit::Carry). The level hands it the scene
// file's nodes and hears back through two call-backs: a category was dropped (the level's done
// buttons follow from the pending flags), and a decoration was put on its slot (the level adds
// what else changes with it).
//
// The two catalogues the rows describe:
//   candy making   4 categories x 1 page x 4 slots, page buttons at scale 0 and a click on a
//                  turn, dropped when the zone holds the finger, every decoration settling at
//                  one point; the four slots and the four hands are one node each
//   dress-up       8 categories x 4 pages x 3 slots, page buttons as loaded and silent,
//                  dropped when the boxes meet, each decoration settling where its hand
//                  points, a category button hides every hand, a sound as it is applied
//
// Pictures: the thumbnail r (0-based running number within the category, page x slots + slot)
// of category c is folder + c + "/small/" + (r + 1) + ".png"; the decoration it stands for is
// folder + c + "/" + (r + 1) + ".png".
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/levels/kit/Carry.h"

namespace engine {
class Node;
class ParticleSystem;
class Sprite;
}  // namespace engine
class GameplayFrame;

namespace kit {

// A picked decoration's speech: kSpeechPrefix + (rand() % kSpeechCount + 1) + ".mp3".
inline constexpr const char* kSpeechPrefix = "sounds/DressUp/speaking/";
inline constexpr int kSpeechCount = 5;
inline constexpr int kThumbnailZ = 3;

struct DecorateRow {
    const char* name;  // for log lines
    int categories;    // category buttons, thumbnail sets, drop zones, hands and picture slots
    int pages;         // pages a category
    std::span<const engine::Vec2> slots;  // a page's thumbnail positions inside the grid
    const char* folder;                   // "level4/item_": each category's pictures below it

    // ---- browsing
    bool pageButtonsShown = true;     // false: scaled to 0 at setup (a single page)
    const char* pageSound = nullptr;  // played by a page turn
    bool categoryHidesHands = false;  // a category button hides every category's hand

    // ---- carrying and applying
    CarryDrop drop = CarryDrop::BoxesMeet;
    // Where a dropped decoration glides to: this point, or (none) its category's hand's home.
    std::optional<engine::Vec2> settleAt = {};
    engine::Vec2 restAt;  // where the copy waits, hidden, after it settled or came back
    double settleSeconds = 0.4;
    double rewardWait = 0.5;  // from the decoration applied to the reward and the cheer
    double returnSeconds = 0.25;
    const char* applySound = nullptr;  // played as a decoration is put on its slot

    constexpr int perCategory() const { return pages * static_cast<int>(slots.size()); }
};

// The catalogue's thumbnails (one page: every category's stand at the same places) and page
// buttons as touch targets, in the grid at `gridPath`, due at the end of each animation of
// `after`; the grid is hidden in the file until a category button shows it. The category
// buttons are the level's to declare (they come on screen at different moments).
std::vector<engine::TouchTarget> touchTargets(const DecorateRow& row, const std::string& gridPath,
                                              const std::string& upPath,
                                              const std::string& downPath,
                                              const std::vector<std::string>& after);

class Decorate {
public:
    // Category c reached its zone (during the move; its pending flag is already cleared).
    using Dropped = std::function<void(int category)>;
    // Decoration `item` (0-based running number) of category c is on its picture slot now.
    using Applied = std::function<void(int category, int item)>;

    // What a touch-began did.
    enum class Began : uint8_t {
        Passed,  // nothing of the catalogue was touched
        Button,  // a category or page button took it: the level returns false at once
        Picked,  // a thumbnail was picked and is carried now
    };

    explicit Decorate(const DecorateRow& row);
    Decorate(const Decorate&) = delete;  // its Carry refers to its own row
    Decorate& operator=(const Decorate&) = delete;

    // The level it serves (its layer runs the timed steps and gives the touch space, sounds and
    // the gate), the reward burst (may be null), and the call-backs (either may be empty).
    void attach(GameplayFrame* level, engine::ParticleSystem* burst, Dropped onDropped,
                Applied onApplied);
    // The scene file's nodes (any may be null). Page buttons are scaled to 0 here when the row
    // hides them.
    void setGrid(engine::Node* grid, engine::Node* pageUp, engine::Node* pageDown);
    void setButtonGrid(engine::Node* buttonGrid);
    void setButton(int i, engine::Node* button);
    void setChosen(engine::Sprite* chosen);
    // Category c's hand (its position now is its home), drop zone and picture slot. One node may
    // serve several categories.
    void setCategory(int c, engine::Node* hand, engine::Node* zone, engine::Sprite* slot);
    // Every category's thumbnails, in the grid at the row's slot positions, z 3, tagged with
    // their running number, all visible (the grid's own visibility decides what shows). The
    // current category is then the last one, whose thumbnails lie on top.
    void makeThumbnails();
    // Each category's hand swings 7 units sideways every 0.25 s, for ever: one swing a category,
    // so a hand serving several categories swings as many times as far, round after round
    // around its place.
    void swingHands();

    // ---- the touch handlers' share (points in the level layer's space)
    Began touchBegan(const engine::Vec2& point);
    // True when this move dropped the carried decoration.
    bool touchMoved(const engine::Vec2& point);
    // True when a carried decoration was sent back.
    bool touchEnded();

    // Shows the current category's current page (every other thumbnail hidden).
    void gridFun();
    // Hides every thumbnail and the grid.
    void gridFunOut();
    // A done button pressed: the pick sound, the grid closed, the button's actions stopped and
    // the button put away (hidden and scaled to 0, so it takes no more touches).
    void closeWith(engine::Node* doneButton);
    // The same for the done button that ends the level: from then on the catalogue takes no touch
    // (its buttons, page buttons and thumbnails) and drops nothing, so no later drop can offer a
    // done button again; a decoration still carried goes back.
    void closeForGood(engine::Node* doneButton);
    bool isClosed() const { return _closed; }
    // The camera leaves the buttons and the grid out of its picture; afterwards the buttons come
    // back and the grid stays closed.
    void setScreenshotHidden(bool hidden);

    // ---- pending flags: category c has not been applied yet (all true at first)
    bool isPending(int c) const { return inRange(c) && _categories[c].pending; }
    // Every / no category in [first, end) is pending.
    bool allPending(int first, int end) const;
    bool nonePending(int first, int end) const;
    void clearPending(int first, int end);

    // ---- state, for the level and tests (out-of-range reads are empty)
    const DecorateRow& row() const { return _row; }
    int currentPage() const { return _currentPage; }
    int currentCategory() const { return _currentCategory; }
    int chosenItem() const { return _chosenItem; }
    int chosenCategory() const { return _chosenCategory; }
    bool isChosen() const { return _chosen; }
    bool isDragging() const { return _carry.isDragging(0); }
    engine::Sprite* thumbnail(int c, int page, int slot) const;
    engine::Node* hand(int c) const { return inRange(c) ? _categories[c].hand : nullptr; }
    engine::Vec2 handHome(int c) const { return inRange(c) ? _categories[c].home : engine::Vec2{}; }
    engine::Node* grid() const { return _grid; }
    engine::Sprite* chosenSprite() const { return _chosenSprite; }
    std::string thumbnailPicture(int c, int item) const { return thumbnailOf(_row, c, item); }
    std::string decorationPicture(int c, int item) const { return decorationOf(_row, c, item); }

    // A catalogue's picture names: category c's item (0-based) as a thumbnail and as put on.
    static std::string thumbnailOf(const DecorateRow& row, int c, int item);
    static std::string decorationOf(const DecorateRow& row, int c, int item);
    // Every picture the catalogue may show, for a level's asset declaration.
    static void addPictures(const DecorateRow& row, std::vector<std::string>& pictures);

private:
    struct Category {
        engine::Node* hand = nullptr;  // owned by the tree, as every node here
        engine::Node* zone = nullptr;
        engine::Sprite* slot = nullptr;
        engine::Vec2 home;
        bool pending = true;
    };

    bool inRange(int c) const { return c >= 0 && c < static_cast<int>(_categories.size()); }
    bool touchedInParent(const engine::Node* node, const engine::Vec2& point) const;
    bool tryCategoryButton(const engine::Vec2& point);
    bool tryPageButton(const engine::Vec2& point);
    bool tryThumbnail(const engine::Vec2& point);
    void pick(int item, const engine::Vec2& point);
    void dropped(int c);
    void settle();
    void apply(int c, int item);
    void showHands(bool shown);

    const DecorateRow& _row;
    CarryRow _carryRow;
    Carry _carry;
    std::vector<Category> _categories;
    std::vector<engine::Node*> _buttons;
    std::vector<engine::Sprite*> _thumbnails;  // [category][page][slot], flat
    engine::Node* _grid = nullptr;
    engine::Node* _pageUp = nullptr;
    engine::Node* _pageDown = nullptr;
    engine::Node* _buttonGrid = nullptr;
    engine::Sprite* _chosenSprite = nullptr;
    int _currentPage = 0;
    int _currentCategory = 0;
    int _chosenItem = 0;
    int _chosenCategory = 0;
    bool _chosen = false;
    bool _closed = false;
    // A dropped decoration on its way to its settle point, applied when it gets there (or at
    // once, when the next pick needs the copy first).
    struct Settling {
        bool active = false;
        int category = 0;
        int item = 0;
    } _settling;
    GameplayFrame* _level = nullptr;
    engine::ParticleSystem* _burst = nullptr;
    Dropped _onDropped;
    Applied _onApplied;
};

}  // namespace kit
