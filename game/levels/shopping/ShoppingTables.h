#pragma once
// The shopping level as data: the three carry phases (products into the trolley, the price tag
// into the bag, the money into the cash machine) are rows of one table that a single
// pick / carry / drop / return mechanism in GamePlaySceneShopping serves; the product
// follow-ups, the level timeline's pause frames, the hint-hand points and the waits of every
// timed sequence sit beside it.
//
// Waits are in seconds on the game clock; frames are frames of the "level1.csb" timeline
// (60 a second), authored to match the waits around them.
#include <array>
#include <cstdint>

#include "engine/base/Geometry.h"
#include "game/levels/kit/LevelEnd.h"

namespace shopping {

inline constexpr int kProducts = 12;

// ---- files
inline constexpr const char* kLevelFile = "level1.csb";
inline constexpr const char* kCarFile = "level1_car.csb";
inline constexpr const char* kCharFiles[2] = {"level1_char1.csb", "level1_char2.csb"};
inline constexpr const char* kPopUpFile = "popUp.csb";

// ---- sounds
inline constexpr const char* kStartSpeech = "sounds/level1/speaking/start.mp3";
inline constexpr const char* kShopSpeech = "sounds/level1/speaking/shop.mp3";
inline constexpr const char* kCashSpeech = "sounds/level1/speaking/give-me-cash.mp3";
inline constexpr const char* kSelectionSound = "sounds/selection.mp3";
inline constexpr const char* kBasketSound = "sounds/level1/item-dragged-in-basket.mp3";
inline constexpr const char* kPressButtonSound = "sounds/level1/press-button.mp3";
inline constexpr const char* kScanningSound = "sounds/level1/while-check.mp3";
inline constexpr const char* kCardSound = "sounds/level1/cardMove.mp3";
inline constexpr const char* kPopUpComeSound = "sounds/popup-come.mp3";
inline constexpr const char* kPriceSpeech = "sounds/popUp/price.mp3";
inline constexpr const char* kLevelDoneSound = kit::kLevelDoneSound;

// ---- pictures set at run time ("price/price" + n + ".png", "itemScan/item" + n + ".png")
inline constexpr const char* kPricePrefix = "price/price";
inline constexpr const char* kScanItemPrefix = "itemScan/item";
inline constexpr const char* kPictureSuffix = ".png";

// ---- level timeline frames shown by pausing
inline constexpr int kFirstFrame = 0;
inline constexpr std::array<int, kProducts> kItemPauseFrames{149, 249,  349,  449,  549,  849,
                                                             949, 1049, 1149, 1449, 1549, 1649};
inline constexpr int kTagPauseFrame = 2150;
inline constexpr int kMoneyPauseFrame = 2349;

// ---- hint-hand points
inline constexpr engine::Vec2 kHandAtTrolley{423, 279};
inline constexpr engine::Vec2 kHandAtScanner{423, 289};
inline constexpr engine::Vec2 kHandAtBag{198, 300};
inline constexpr engine::Vec2 kHandAtCashMachine{736, 125};

// ---- waits
inline constexpr double kEntryWait = 3.333;        // charCome, then the first product
inline constexpr double kReturnSeconds = 0.2;      // a missed node flies home with touches off
inline constexpr double kDropWait = 1.0;           // a product or tag drop to its follow-up
inline constexpr double kPaymentWait = 2.0;        // the money drop to the cheer
inline constexpr double kBgMoveWait = 3.333;       // "bgMove1"/"bgMove2" before the next product
inline constexpr double kCheckoutWait = 0.7;       // the twelfth product's cheer to "bgChange"
inline constexpr double kBgChangeWait = 4.333;     // "bgChange" to "bagCome"
inline constexpr double kBagComeWait = 1.0;        // "bagCome" to the scanner being due
inline constexpr double kScanBeamWait = 2.0;       // "scannerOn" to the price
inline constexpr double kScanPriceWait = 1.333;    // the price to the cheer
inline constexpr double kScanTagComeWait = 1.0;    // the cheer to "tagCome"
inline constexpr double kScanTagReadyWait = 1.0;   // "tagCome" to the tag being ready
inline constexpr double kBagGoWait = 0.7;          // a tag's cheer to "bagGo"
inline constexpr double kBagBackWait = 1.3;        // "bagGo" to "bagCome"
inline constexpr double kNextScanWait = 1.0;       // "bagCome" to the next scan being due
inline constexpr double kPopUpInWait = 1.0;        // the last tag's cheer to the price pop-up
inline constexpr double kPriceSpeechWait = 1.0;    // the pop-up coming to its speech
inline constexpr double kPopUpShownWait = 3.3333;  // the speech to "out"
inline constexpr double kCashSpeechWait = 1.0;     // "out" to "give me cash" and "machineOpen"
inline constexpr double kMoneyReadyWait = 1.0;     // "machineOpen" to the money being ready
inline constexpr double kLevelEndWait = 1.5;       // the payment's cheer to the popup

inline constexpr int kLevelNumber = 1;
inline constexpr int kLevelUpZ = kit::kLevelUpZ;

// ---- the carry phases
enum class Phase : uint8_t { Shelves, Checkout, Payment };

// One phase of carrying a node to its target. The mechanism reads the phase's members
// (ready and dragging flags, carried node, the node standing in for it while it is not
// carried, home point, pause frame, target) through the row's phase; everything that differs
// in behaviour is a field here.
struct CarryRow {
    Phase phase;
    const char* name;
    int slots;  // indices 0 .. slots-1 are tested on a touch
    // Picking up
    bool hitStandIn;        // the touch must land on the stand-in (a shelf product) ...
    bool hitInBgSpace;      // ... tested in the coordinates of `bg`, the stand-in's parent
    bool swapsWithStandIn;  // the carried node replaces its stand-in while carried
    bool placeAtTouch;      // the carried node jumps under the finger at once
    engine::Vec2 hand;      // the hint hand while carried
    // Dropping on the target
    const char* dropAnimation;
    bool dropNumbered;  // the animation name takes the 1-based index ("itemMove" + 1)
    const char* dropSound;
    double dropWait;
    // Returning after a miss
    const char* returnAnimation;
    bool returnNumbered;
    bool returnLooped;
};

inline constexpr CarryRow kShelvesRow{
    .phase = Phase::Shelves,
    .name = "product",
    .slots = kProducts,
    .hitStandIn = true,
    .hitInBgSpace = true,
    .swapsWithStandIn = true,
    .placeAtTouch = true,
    .hand = kHandAtTrolley,
    .dropAnimation = "itemMove",
    .dropNumbered = true,
    .dropSound = kBasketSound,
    .dropWait = kDropWait,
    .returnAnimation = "itemAni",
    .returnNumbered = true,
    .returnLooped = false,
};

inline constexpr CarryRow kCheckoutRow{
    .phase = Phase::Checkout,
    .name = "tag",
    .slots = kProducts,
    .hitStandIn = false,
    .hitInBgSpace = false,
    .swapsWithStandIn = false,  // one tag serves every scan and stays put until the first move
    .placeAtTouch = false,
    .hand = kHandAtBag,
    .dropAnimation = "tagMove",
    .dropNumbered = false,
    .dropSound = kBasketSound,
    .dropWait = kDropWait,
    .returnAnimation = "tagAni",
    .returnNumbered = false,
    .returnLooped = true,
};

inline constexpr CarryRow kPaymentRow{
    .phase = Phase::Payment,
    .name = "money",
    .slots = 1,
    .hitStandIn = false,  // the hidden money node lies over the money in the hand
    .hitInBgSpace = false,
    .swapsWithStandIn = true,  // the money in the second character's hand
    .placeAtTouch = false,
    .hand = kHandAtCashMachine,
    .dropAnimation = "moneyMove",
    .dropNumbered = false,
    .dropSound = kCardSound,
    .dropWait = kPaymentWait,
    .returnAnimation = "moneyAni",
    .returnNumbered = false,
    .returnLooped = true,
};

// In the order every touch handler walks them.
inline constexpr std::array<const CarryRow*, 3> kCarryRows{&kShelvesRow, &kCheckoutRow,
                                                           &kPaymentRow};

// Where the money goes back to after a miss: the second character's hand.
inline constexpr engine::Vec2 kMoneyHome{880, 302};

// ---- what follows a product's drop (0-based product index)
struct ProductFollowUp {
    const char* bgMove;  // the store scrolls first, and the next product waits for it
    bool toCheckout;     // the last product: on to the checkout instead of another product
};

inline constexpr std::array<ProductFollowUp, kProducts> kProductFollowUps{{
    {nullptr, false},
    {nullptr, false},
    {nullptr, false},
    {nullptr, false},
    {"bgMove1", false},  // after the fifth product
    {nullptr, false},
    {nullptr, false},
    {nullptr, false},
    {"bgMove2", false},  // after the ninth
    {nullptr, false},
    {nullptr, false},
    {nullptr, true},  // after the twelfth
}};

// The level timeline's animations without a product number, for the asset declaration.
inline constexpr const char* kFixedLevelAnimations[] = {
    "charCome", "bgMove1", "bgMove2", "bgChange",    "bagCome",  "bagGo",    "scannerOn",
    "tagCome",  "tagAni",  "tagMove", "machineOpen", "moneyAni", "moneyMove"};

}  // namespace shopping
