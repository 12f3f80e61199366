#pragma once
// The candy-making level as data. So far its decoration catalogue, served by kit::Decorate: four
// categories of four decorations on one page, the page buttons out of the way at scale 0, a
// decoration dropped when the zone over the candy holds the finger, settling at one point on
// the candy, whose picture is the one slot of every category.
#include <array>

#include "engine/base/Geometry.h"
#include "game/levels/kit/Decorate.h"

namespace candy {

inline constexpr const char* kItemFolder = "level3/item_";  // + c + "/" (+ "small/") + n + ".png"
inline constexpr int kDecorCategories = 4;

// The thumbnails' places inside "grid".
inline constexpr std::array<engine::Vec2, 4> kItemSlotPos{
    {{37, 357}, {37, 265}, {37, 173}, {37, 81}}};
inline constexpr engine::Vec2 kItemSettlePos{535, 177};
inline constexpr engine::Vec2 kChosenRest{40, 286};

inline constexpr kit::DecorateRow kDecorateRow{
    .name = "candy decoration",
    .categories = kDecorCategories,
    .pages = 1,
    .slots = kItemSlotPos,
    .folder = kItemFolder,
    .pageButtonsShown = false,
    .pageSound = kit::kPickSound,
    .categoryHidesHands = false,
    .drop = kit::CarryDrop::TargetHoldsFinger,
    .settleAt = kItemSettlePos,
    .restAt = kChosenRest,
};

}  // namespace candy
