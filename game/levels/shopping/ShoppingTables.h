#pragma once
// The shopping level as data: the three carry families (products into the trolley, the price
// tag into the bag, the money into the cash machine) as rows that kit::Carry serves, the
// scanner as a kit::Press row, the entry and every follow-up as kit steps, the level
// timeline's pause frames, the hint-hand points and the waits of every timed sequence.
//
// Waits are in seconds on the game clock; frames are frames of the "level1.csb" timeline
// (60 a second), authored to match the waits around them.
#include <array>
#include <cstdint>
#include <span>

#include "engine/base/Geometry.h"
#include "game/frame/GameplayFrame.h"
#include "game/levels/kit/Carry.h"
#include "game/levels/kit/LevelEnd.h"
#include "game/levels/kit/Press.h"
#include "game/levels/kit/Steps.h"

namespace shopping {

inline constexpr int kProducts = 12;

// ---- files
inline constexpr const char* kLevelFile = frame::kShopping.sceneFile;
inline constexpr const char* kCarFile = "level1_car.csb";
inline constexpr const char* kCharFiles[2] = {"level1_char1.csb", "level1_char2.csb"};
inline constexpr const char* kPopUpFile = "popUp.csb";

// ---- sounds
inline constexpr const char* kStartSpeech = "sounds/level1/speaking/start.mp3";
inline constexpr const char* kShopSpeech = "sounds/level1/speaking/shop.mp3";
inline constexpr const char* kCashSpeech = "sounds/level1/speaking/give-me-cash.mp3";
inline constexpr const char* kSelectionSound = kit::kPickSound;
inline constexpr const char* kBasketSound = "sounds/level1/item-dragged-in-basket.mp3";
inline constexpr const char* kPressButtonSound = "sounds/level1/press-button.mp3";
inline constexpr const char* kScanningSound = "sounds/level1/while-check.mp3";
inline constexpr const char* kCardSound = "sounds/level1/cardMove.mp3";
inline constexpr const char* kPopUpComeSound = "sounds/popup-come.mp3";
inline constexpr const char* kPriceSpeech = "sounds/popUp/price.mp3";
inline constexpr const char* kLevelDoneSound = kit::kLevelDoneSound;

// The copy of the money in the second character's hand.
inline constexpr const char* kMoneyBone =
    "char2/centreBone/rightArmBone/rightArmBone1/rightHandBone/moneyBone";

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

// ---- the timelines the steps play on besides the level timeline
inline constexpr int kCarTimeline = 1;    // "level1_car.csb" on the car
inline constexpr int kPopUpTimeline = 2;  // "popUp.csb" on the price pop-up

// What the level alone does at a step's Call; the run's slot names the thing.
enum class Cue : uint8_t {
    FirstProductReady,  // with the characters' idle duet and the products' homes
    ProductReady,
    ScanReady,
    ShowPrice,         // scan slot's price on the screen and on the tag
    ShowNextScanItem,  // the next product in the bag, to be scanned
    MoneyReady,
    LevelEnd,
};

// ---- the three carry families, served by kit::Carry
inline constexpr std::array<int, 1> kTagPauseFrames{kTagPauseFrame};
inline constexpr std::array<int, 1> kMoneyPauseFrames{kMoneyPauseFrame};

// The products, taken from the shelf (in the coordinates of `bg`, their parent) and carried
// into the trolley.
inline constexpr kit::CarryRow kShelvesRow{
    .name = "product",
    .slots = kProducts,
    .hit = kit::CarryHit::StandIn,
    .hitInParentSpace = true,
    .show = kit::CarryShow::WhileCarried,
    .placeAtTouch = true,
    .pauseFrames = kItemPauseFrames,
    .hand = kHandAtTrolley,
    .dropAnimation = "itemMove",
    .dropNumbered = true,
    .dropSound = kBasketSound,
    .dropWait = kDropWait,
    .returnSeconds = kReturnSeconds,
    .returnWait = kReturnSeconds,
    .returnAnimation = "itemAni",
    .returnNumbered = true,
};

// The price tag into the bag: one tag serves every scan and stays put until the first move.
inline constexpr kit::CarryRow kCheckoutRow{
    .name = "tag",
    .slots = kProducts,
    .pauseFrames = kTagPauseFrames,
    .hand = kHandAtBag,
    .dropAnimation = "tagMove",
    .dropSound = kBasketSound,
    .dropWait = kDropWait,
    .returnSeconds = kReturnSeconds,
    .returnWait = kReturnSeconds,
    .returnAnimation = "tagAni",
    .returnLooped = true,
};

// The money into the cash machine. The hidden money node lies over the copy in the second
// character's hand, which it replaces while carried.
inline constexpr kit::CarryRow kPaymentRow{
    .name = "money",
    .slots = 1,
    .show = kit::CarryShow::WhileCarried,
    .pauseFrames = kMoneyPauseFrames,
    .hand = kHandAtCashMachine,
    .dropAnimation = "moneyMove",
    .dropSound = kCardSound,
    .dropWait = kPaymentWait,
    .returnSeconds = kReturnSeconds,
    .returnWait = kReturnSeconds,
    .returnAnimation = "moneyAni",
    .returnLooped = true,
};

// The scanner, served by kit::Press: scan i is started by touching the scanner while it is
// ready; the beam, the price on the tag, the reward, and the tag comes and is ready (the
// level hears the Done).
inline constexpr kit::Step kScanSteps[] = {
    kit::play("scannerOn"),
    kit::soundLooped(kScanningSound),
    kit::wait(kScanBeamWait),
    kit::kStopSounds,
    kit::call(Cue::ShowPrice),
    kit::wait(kScanPriceWait),
    kit::kReward,
    kit::kCheer,
    kit::wait(kScanTagComeWait),
    kit::play("tagCome"),
    kit::wait(kScanTagReadyWait),
    kit::loop("tagAni"),
    kit::kDone,
};
inline constexpr kit::PressRow kScannerRow{
    .name = "scanner",
    .slots = kProducts,
    .sound = kPressButtonSound,
    .steps = kScanSteps,
};

// Where the money goes back to after a miss: the second character's hand.
inline constexpr engine::Vec2 kMoneyHome{880, 302};

// ---- the entry and what follows each drop, as kit steps (Steps.h)
// The entry: speech, the characters come in, the car drives; the first product after 3.333 s.
inline constexpr kit::Step kEntrySteps[] = {
    kit::kStopSounds,
    kit::kThen,
    kit::sound(kStartSpeech),
    kit::play("charCome"),
    kit::loop("carAni", kCarTimeline),
    kit::wait(kEntryWait),
    kit::play("itemAni1"),
    kit::call(Cue::FirstProductReady),
    kit::sound(kShopSpeech),
};

// The next product offered: a cheer, the burst, it is ready and its animation loops.
inline constexpr std::array<kit::Step, 4> kOfferProduct{
    kit::kCheer, kit::kBurst, kit::call(Cue::ProductReady), kit::loopNumbered("itemAni")};
// After most products, at once.
inline constexpr auto kNextProduct = kit::join(kOfferProduct, std::array{kit::kThen});
// After the fifth and the ninth the store scrolls first, and the next product waits for it.
constexpr std::array<kit::Step, 7> scrollThenOffer(const char* scroll) {
    return kit::join(std::array{kit::play(scroll), kit::kThen, kit::wait(kBgMoveWait)},
                     kOfferProduct);
}
inline constexpr auto kScrollThenNext1 = scrollThenOffer("bgMove1");
inline constexpr auto kScrollThenNext2 = scrollThenOffer("bgMove2");
// After the twelfth: the reward, and on to the checkout, where the first scan is due.
inline constexpr kit::Step kToCheckout[] = {
    kit::kReward,
    kit::kCheer,
    kit::kThen,
    kit::wait(kCheckoutWait),
    kit::play("bgChange"),
    kit::wait(kBgChangeWait),
    kit::play("bagCome"),
    kit::wait(kBagComeWait),
    kit::hand(kHandAtScanner),
    kit::call(Cue::ScanReady, 0),
};
// What follows product i's drop, run with slot i + 1 (the next product).
inline constexpr std::array<std::span<const kit::Step>, kProducts> kProductFollowUps{
    kNextProduct, kNextProduct, kNextProduct,     kNextProduct, kScrollThenNext1, kNextProduct,
    kNextProduct, kNextProduct, kScrollThenNext2, kNextProduct, kNextProduct,     kToCheckout,
};

// A tag in the bag: the bag goes and comes back with the next product, whose scan is due;
// after the last tag the price pop-up, the cash speech and the money.
inline constexpr kit::Step kNextScan[] = {
    kit::kReward,
    kit::kCheer,
    kit::kThen,
    kit::wait(kBagGoWait),
    kit::play("bagGo"),
    kit::wait(kBagBackWait),
    kit::play("bagCome"),
    kit::call(Cue::ShowNextScanItem),
    kit::wait(kNextScanWait),
    kit::hand(kHandAtScanner),
    kit::call(Cue::ScanReady),
};
inline constexpr kit::Step kToPayment[] = {
    kit::kReward,
    kit::kCheer,
    kit::kThen,
    kit::wait(kPopUpInWait),
    kit::play("in", kPopUpTimeline),
    kit::sound(kPopUpComeSound),
    kit::wait(kPriceSpeechWait),
    kit::sound(kPriceSpeech),
    kit::wait(kPopUpShownWait),
    kit::play("out", kPopUpTimeline),
    kit::wait(kCashSpeechWait),
    kit::sound(kCashSpeech),
    kit::play("machineOpen"),
    kit::wait(kMoneyReadyWait),
    kit::loop("moneyAni"),
    kit::call(Cue::MoneyReady),
};
inline constexpr kit::FollowUp kTagFollowUp{kNextScan, kToPayment};

// The money in the cash machine: the reward, then the level-complete popup.
inline constexpr kit::Step kPaid[] = {kit::kReward, kit::kCheer, kit::kThen,
                                      kit::wait(kLevelEndWait), kit::call(Cue::LevelEnd)};

// The level timeline's animations without a product number, for the asset declaration.
inline constexpr const char* kFixedLevelAnimations[] = {
    "charCome", "bgMove1", "bgMove2", "bgChange",    "bagCome",  "bagGo",    "scannerOn",
    "tagCome",  "tagAni",  "tagMove", "machineOpen", "moneyAni", "moneyMove"};

}  // namespace shopping
