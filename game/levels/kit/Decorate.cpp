/*
 * Turns touches into a pick, carry, drop and apply sequence over a grid of thumbnails, with one
 * shared sprite as the carried copy. touchBegan() ends in pick(), which aims the Carry at the
 * current category's zone; Carry then calls back into dropped(), which starts a glide whose end
 * runs settle(), and that calls apply(). The chosen fields describe the decoration in the hand,
 * while _settling describes the one already dropped, so a new pick can finish the old one first.
 * Setup order matters: setGrid() has to come before makeThumbnails(), and setCategory() before
 * swingHands().
 */
#include "game/levels/kit/Decorate.h"

#include <algorithm>
#include <cstdlib>

#include "engine/action/Action.h"
#include "engine/asset/AssetDeclaration.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/base/SceneFileParts.h"
#include "game/frame/GameplayFrame.h"
#include "game/frame/LevelServices.h"

namespace kit {
namespace {

constexpr engine::Vec2 kHandSwing{7, 0};
constexpr float kHandSwingSeconds = 0.25f;

// Lists only the sounds this code names itself: the pick sound and the speeches 1 to 5. A row's
// pageSound and applySound are not among them.
engine::AssetDeclaration declaration() {
    engine::AssetDeclaration d{.screen = "Decorate"};
    d.sounds.push_back(kPickSound);
    for (int n = 1; n <= kSpeechCount; ++n)
        d.sounds.push_back(screens::numbered(kSpeechPrefix, n, ".mp3"));
    return d;
}

// Built during static initialisation, so the sounds are registered without any call from a level.
const engine::AssetRegistration kAssets{declaration()};

// The copy is carried by Carry: shown when picked, under the finger at once, hidden once it is
// back, every sound stopped at the release.
CarryRow carryRowFor(const DecorateRow& row) {
    // One slot is enough because a single sprite serves every category: pick() gives it a new
    // texture and a new target each time.
    return CarryRow{.name = row.name,
                    .slots = 1,
                    .show = CarryShow::WhileCarried,
                    .placeAtTouch = true,
                    .drop = row.drop,
                    .returnSeconds = row.returnSeconds,
                    .returnWait = row.returnSeconds,
                    .returnStopsSounds = true};
}

}  // namespace

// The row is kept by reference and must outlive this object. _carryRow is declared before _carry
// in the class, so it is complete when the Carry is built from it. Zero or negative counts give
// empty vectors, which inRange() and thumbnail() then answer for.
Decorate::Decorate(const DecorateRow& row)
    : _row(row),
      _carryRow(carryRowFor(row)),
      _carry(_carryRow),
      _categories(row.categories > 0 ? row.categories : 0),
      _buttons(row.categories > 0 ? row.categories : 0),
      _thumbnails(row.categories > 0 && row.perCategory() > 0
                      ? static_cast<size_t>(row.categories) * row.perCategory()
                      : 0) {}

void Decorate::attach(GameplayFrame* level, engine::ParticleSystem* burst, Dropped onDropped,
                      Applied onApplied) {
    _level = level;
    _burst = burst;
    _onDropped = std::move(onDropped);
    _onApplied = std::move(onApplied);
    // Carry knows only its slot 0, so the index it passes is ignored and the category remembered
    // by pick() is used instead. The lambda holds `this`, so the object must stay at its address
    // while the Carry can call it.
    _carry.attach(level, nullptr, [this](int) { dropped(_chosenCategory); });
    _carry.setHome(0, _row.restAt);
}

// Must run before makeThumbnails(), which does nothing without a grid.
void Decorate::setGrid(engine::Node* grid, engine::Node* pageUp, engine::Node* pageDown) {
    _grid = grid;
    _pageUp = pageUp;
    _pageDown = pageDown;
    if (_row.pageButtonsShown) return;
    for (engine::Node* button : {pageUp, pageDown})
        if (button) button->setScale(0);
}

void Decorate::setButtonGrid(engine::Node* buttonGrid) { _buttonGrid = buttonGrid; }

// An index outside the row's categories is ignored. The vector never grows, so a button's index is
// always a valid category as well.
void Decorate::setButton(int i, engine::Node* button) {
    if (i >= 0 && i < static_cast<int>(_buttons.size())) _buttons[i] = button;
}

// The sprite is kept twice: here for its texture, the glide and hiding, and in the Carry for the
// drag.
void Decorate::setChosen(engine::Sprite* chosen) {
    _chosenSprite = chosen;
    _carry.setThing(0, chosen);
}

void Decorate::setCategory(int c, engine::Node* hand, engine::Node* zone, engine::Sprite* slot) {
    if (!inRange(c)) return;
    Category& category = _categories[c];
    category.hand = hand;
    category.zone = zone;
    category.slot = slot;
    // Read once, so call this before swingHands(): a hand already in motion would record an
    // off-centre home, and dropped() may send decorations there.
    if (hand) category.home = hand->getPosition();
}

// Categories count from 0 in the path but pictures from 1: folder "level4/item_", category 2, item
// 0 gives "level4/item_2/small/1.png".
std::string Decorate::thumbnailOf(const DecorateRow& row, int c, int item) {
    return std::string(row.folder) + std::to_string(c) + "/small/" + std::to_string(item + 1) +
           ".png";
}

std::string Decorate::decorationOf(const DecorateRow& row, int c, int item) {
    return std::string(row.folder) + std::to_string(c) + "/" + std::to_string(item + 1) + ".png";
}

std::vector<engine::TouchTarget> touchTargets(const DecorateRow& row, const std::string& gridPath,
                                              const std::string& upPath,
                                              const std::string& downPath,
                                              const std::vector<std::string>& after) {
    std::vector<engine::TouchTarget> out;
    // Only the first page of category 0 is listed; its picture number is simply the slot index,
    // since page 0 adds nothing to it.
    for (size_t k = 0; k < row.slots.size(); ++k)
        out.push_back({.name = "thumbnail " + std::to_string(k + 1),
                       .node = gridPath,
                       .picture = Decorate::thumbnailOf(row, 0, static_cast<int>(k)),
                       .at = row.slots[k],
                       .after = after,
                       .shownByCode = true});
    const float pageScale = row.pageButtonsShown ? -1 : 0;
    for (const auto& [name, path] : {std::pair{"page up", upPath}, {"page down", downPath}})
        out.push_back(
            {.name = name, .node = path, .scale = pageScale, .after = after, .shownByCode = true});
    return out;
}

// Static, so a level can declare the pictures from its row alone, before any catalogue exists.
// Each item adds two names, so 8 categories x 4 pages x 3 slots give 192.
void Decorate::addPictures(const DecorateRow& row, std::vector<std::string>& pictures) {
    for (int c = 0; c < row.categories; ++c)
        for (int item = 0; item < row.perCategory(); ++item) {
            pictures.push_back(thumbnailOf(row, c, item));
            pictures.push_back(decorationOf(row, c, item));
        }
}

engine::Sprite* Decorate::thumbnail(int c, int page, int slot) const {
    const int slots = static_cast<int>(_row.slots.size());
    if (!inRange(c) || page < 0 || page >= _row.pages || slot < 0 || slot >= slots) return nullptr;
    // Flat index, category first, then page, then slot. With 4 pages of 3 slots, category 2, page
    // 1, slot 2 is (2 x 4 + 1) x 3 + 2 = 29. makeThumbnails() fills the vector in this same order,
    // so the two must change together.
    return _thumbnails[(static_cast<size_t>(c) * _row.pages + page) * slots + slot];
}

void Decorate::makeThumbnails() {
    if (!_grid) return;
    const int slots = static_cast<int>(_row.slots.size());
    size_t i = 0;
    for (int c = 0; c < _row.categories; ++c)
        for (int p = 0; p < _row.pages; ++p)
            for (int k = 0; k < slots; ++k, ++i) {
                // Running number within the category: page 1, slot 2 of 3 slots gives 5. The tag
                // keeps 5, while the node name and the picture use 6.
                const int r = p * slots + k;
                engine::Sprite* sprite = engine::Sprite::create(thumbnailPicture(c, r));
                sprite->setName("item" + std::to_string(c) + "_" + std::to_string(r + 1));
                sprite->setPosition(_row.slots[k]);
                sprite->setTag(r);
                _grid->addChild(sprite, kThumbnailZ);
                _thumbnails[i] = sprite;
            }
    // Every thumbnail shows until a category button first sorts them, and the last category's,
    // made last, lie on top: a touch takes what it shows.
    if (_row.categories > 0) _currentCategory = _row.categories - 1;
}

void Decorate::swingHands() {
    if (!_level) return;
    // A hand that serves several categories swings once for each of them, and those swings add
    // up. It gets one swing of the sum: several move-bys on one node would each move it from
    // where it stood when they started, and the hand would wander off a little every round.
    for (auto c = _categories.begin(); c != _categories.end(); ++c) {
        auto sameHand = [&](const Category& other) { return other.hand == c->hand; };
        // Only the first category with a given hand gets past this check, so counting from c to
        // the end finds every user of that hand. Four categories sharing one hand give a single
        // swing of 4 x 7 = 28 units.
        if (!c->hand || std::any_of(_categories.begin(), c, sameHand)) continue;
        const auto times = static_cast<float>(std::count_if(c, _categories.end(), sameHand));
        _level->shakeNode(c->hand, kHandSwing.x * times, kHandSwing.y * times, kHandSwingSeconds);
    }
}

// ---- touches -----------------------------------------------------------------------------------

bool Decorate::touchedInParent(const engine::Node* node, const engine::Vec2& point) const {
    return screens::touchedFrom(_level, node, point);
}

Decorate::Began Decorate::touchBegan(const engine::Vec2& point) {
    // Buttons are tried before thumbnails, and the first hit ends the search, so one touch never
    // does two things.
    if (_closed) return Began::Passed;
    if (tryCategoryButton(point) || tryPageButton(point)) return Began::Button;
    return tryThumbnail(point) ? Began::Picked : Began::Passed;
}

bool Decorate::tryCategoryButton(const engine::Vec2& point) {
    // The scene file's animations decide which are on the screen.
    for (int i = 0; i < static_cast<int>(_buttons.size()); ++i) {
        if (!touchedInParent(_buttons[i], point)) continue;
        if (_level) _level->playEffect(kPickSound);
        if (_row.categoryHidesHands) showHands(false);
        _currentCategory = i;
        // gridFun() sets only the thumbnails' visibility, so the grid itself has to be shown here.
        screens::setShown(_grid, true);
        // The page stays: a new category opens on the page last shown.
        gridFun();
        return true;
    }
    return false;
}

bool Decorate::tryPageButton(const engine::Vec2& point) {
    // Also keeps the remainders below from dividing by zero.
    if (_row.pages <= 0) return false;
    // Inside the grid: a closed grid turns no pages unseen.
    const bool up = touchedInParent(_pageUp, point);
    const bool down = !up && touchedInParent(_pageDown, point);
    if (!up && !down) return false;
    if (_row.pageSound && _level) _level->playEffect(_row.pageSound);
    // Up goes to the next page and down to the previous one. With 4 pages, up from 3 gives 0, and
    // down from 0 gives (0 + 4 - 1) % 4 = 3; adding the page count first keeps the value from
    // going negative.
    _currentPage =
        up ? (_currentPage + 1) % _row.pages : (_currentPage + _row.pages - 1) % _row.pages;
    gridFun();
    return true;
}

bool Decorate::tryThumbnail(const engine::Vec2& point) {
    const int slots = static_cast<int>(_row.slots.size());
    // Every page of the current category is tried, not just _currentPage, because all thumbnails
    // are visible until gridFun() first runs.
    for (int p = 0; p < _row.pages; ++p)
        for (int k = 0; k < slots; ++k) {
            // Shown, in a shown grid.
            if (!touchedInParent(thumbnail(_currentCategory, p, k), point)) continue;
            pick(p * slots + k, point);
            return true;
        }
    return false;
}

void Decorate::pick(int item, const engine::Vec2& point) {
    // The copy is still gliding to its last zone: that decoration goes on now, so the copy is
    // free for this one and the two never mix.
    if (_settling.active && _chosenSprite) {
        // Stopping comes first: otherwise the old glide would go on moving the sprite during the
        // new carry, and its call-back could later settle the next drop too early.
        _chosenSprite->stopAllActions();
        settle();
    }
    // Indexes _categories unchecked below. It holds because _currentCategory is only set from a
    // button index or to the last category.
    const int c = _currentCategory;
    _chosen = true;
    _chosenItem = item;
    _chosenCategory = c;
    if (_chosenSprite) _chosenSprite->setTexture(thumbnailPicture(c, item));
    screens::setShown(_categories[c].hand, true);
    // The target changes with every pick, so it has to be set before the carry begins.
    _carry.setTarget(_categories[c].zone);
    _carry.setReady(0, true);
    _carry.pick(0, point);  // the click, shown under the finger, carried
    if (_level)
        _level->playEffect(
            screens::numbered(kSpeechPrefix, engine::randomBelow(kSpeechCount) + 1, ".mp3")
                .c_str());
    // The grid closes with each pick, so another decoration needs a category button first.
    gridFunOut();
}

bool Decorate::touchMoved(const engine::Vec2& point) {
    if (_closed || !_chosen || !_carry.isDragging(0)) return false;
    return _carry.move(point);
}

void Decorate::dropped(int c) {
    if (!inRange(c)) return;
    // Cleared before the call-back, so a level that asks nonePending() inside it already sees this
    // category as done.
    _categories[c].pending = false;
    if (_onDropped) _onDropped(c);
    _chosen = false;
    screens::setShown(_categories[c].hand, false);
    // Category and item are copied here because the next pick overwrites the chosen fields.
    // Without a sprite there is nothing to glide, and the decoration is applied at once.
    _settling = {.active = true, .category = c, .item = _chosenItem};
    if (!_chosenSprite) {
        settle();
        return;
    }
    // The hand's recorded home is used, not its present position, which shifts as it swings.
    const engine::Vec2 to = _row.settleAt ? *_row.settleAt : _categories[c].home;
    _chosenSprite->runAction(
        engine::Sequence::create(engine::MoveTo::create(_row.settleSeconds, to),
                                 engine::CallFunc::create([this] { settle(); })));
}

void Decorate::settle() {
    if (!_settling.active) return;
    // Cleared before apply() calls out to the level, so each drop is applied once even if settle()
    // is reached again.
    _settling.active = false;
    apply(_settling.category, _settling.item);
    if (_chosenSprite) {
        _chosenSprite->setVisible(false);
        _chosenSprite->setPosition(_row.restAt);
    }
    if (!_level) return;
    // The delayed call captures these two pointers rather than `this`, so it does not depend on
    // the catalogue's later state.
    GameplayFrame* level = _level;
    engine::ParticleSystem* burst = _burst;
    // On the layer, so a pick right after (which stops the copy's actions) keeps the reward.
    level->runAction(engine::Sequence::create(engine::DelayTime::create(_row.rewardWait),
                                              engine::CallFunc::create([level, burst] {
                                                  frame::reward(*level, burst);
                                                  frame::cheer(*level);
                                              })));
}

void Decorate::apply(int c, int item) {
    if (_row.applySound && _level) _level->playEffect(_row.applySound);
    // Categories may share a slot, in which case the newest decoration replaces the previous one.
    // Without a slot the sound and the call-back still happen.
    if (engine::Sprite* slot = _categories[c].slot) {
        slot->setTexture(decorationPicture(c, item));
        slot->setVisible(true);
    }
    if (_onApplied) _onApplied(c, item);
}

bool Decorate::touchEnded() {
    // After a drop nothing is dragged any more, so lifting the finger then returns false and
    // leaves the gliding copy alone.
    if (!_carry.isDragging(0)) return false;
    // The gate closes, sounds stop, the copy flies to its resting point in 0.25 s and hides,
    // and the gate opens again.
    _carry.release();
    _chosen = false;
    showHands(false);
    return true;
}

// ---- the grid ----------------------------------------------------------------------------------

void Decorate::gridFun() {
    for (engine::Sprite* sprite : _thumbnails) screens::setShown(sprite, false);
    for (int k = 0; k < static_cast<int>(_row.slots.size()); ++k)
        screens::setShown(thumbnail(_currentCategory, _currentPage, k), true);
}

void Decorate::gridFunOut() {
    for (engine::Sprite* sprite : _thumbnails) screens::setShown(sprite, false);
    screens::setShown(_grid, false);
}

void Decorate::closeWith(engine::Node* doneButton) {
    if (_level) _level->playEffect(kPickSound);
    gridFunOut();
    if (!doneButton) return;
    // An action still running could scale or show the button again after it is put away.
    doneButton->stopAllActions();
    doneButton->setVisible(false);
    doneButton->setScale(0);
}

void Decorate::closeForGood(engine::Node* doneButton) {
    closeWith(doneButton);
    touchEnded();  // a decoration a second finger still carries goes back, unapplied
    // Blocks new touches and moves only. A decoration already dropped still finishes its glide and
    // is applied, as settle() does not look at this flag.
    _closed = true;
}

void Decorate::setScreenshotHidden(bool hidden) {
    for (engine::Node* button : _buttons) screens::setShown(button, !hidden);
    screens::setShown(_buttonGrid, !hidden);
    if (hidden) screens::setShown(_grid, false);
}

void Decorate::showHands(bool shown) {
    for (const Category& category : _categories) screens::setShown(category.hand, shown);
}

// ---- pending flags -----------------------------------------------------------------------------

bool Decorate::allPending(int first, int end) const {
    for (int c = first; c < end; ++c)
        if (!isPending(c)) return false;
    return true;
}

bool Decorate::nonePending(int first, int end) const {
    for (int c = first; c < end; ++c)
        if (isPending(c)) return false;
    return true;
}

void Decorate::clearPending(int first, int end) {
    for (int c = first; c < end; ++c)
        if (inRange(c)) _categories[c].pending = false;
}

}  // namespace kit
