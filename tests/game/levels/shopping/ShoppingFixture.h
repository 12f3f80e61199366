#pragma once
// The shopping level on stage (LevelFixture.h), and helpers that play it: products into the
// trolley, scans and tags, the money. Times are measured from the frame the level's entry
// transition ended.
#include <string>

#include "game/levels/shopping/GamePlaySceneShopping.h"
#include "tests/game/levels/LevelFixture.h"

namespace shopping_test {

using engine::Vec2;

class ShoppingTest : public LevelTest<GamePlaySceneShopping> {
protected:
    engine::Node* item(int k) { return node("level1/bg/item" + std::to_string(k)); }
    engine::Node* carried(int k) { return node("level1/itemT" + std::to_string(k)); }

    // ---- playing the level
    void takeProduct(int k) {
        ASSERT_TRUE(runUntil([&] { return level->isItemReady(k - 1); }, 10)) << "product " << k;
        drag(at("level1/bg/item" + std::to_string(k)), at("level1/trali"));
        ASSERT_FALSE(level->isItemReady(k - 1)) << "product " << k << " was not dropped";
    }
    void takeProducts(int count) {
        for (int k = 1; k <= count; ++k) takeProduct(k);
    }
    // Scan k (1-based) and wait until its tag is ready.
    void scan(int k) {
        ASSERT_TRUE(runUntil([&] { return level->isScanReady(k - 1); }, 10)) << "scan " << k;
        h.tap(at("level1/scanner"));
        ASSERT_TRUE(runUntil([&] { return level->isTagReady(k - 1); }, 7)) << "tag " << k;
    }
    void bagTag(int k) {
        drag(at("level1/tag"), at("level1/bag"));
        ASSERT_FALSE(level->isTagReady(k - 1)) << "tag " << k << " was not dropped";
    }
    void toCheckout() {
        takeProducts(12);
        ASSERT_TRUE(runUntil([&] { return level->isScanReady(0); }, 10));
    }
    void toPayment() {
        toCheckout();
        for (int k = 1; k <= 12; ++k) {
            scan(k);
            bagTag(k);
        }
        ASSERT_TRUE(runUntil([&] { return level->isMoneyReady(); }, 12));
    }
};

}  // namespace shopping_test
