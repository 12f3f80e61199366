// The one list of stored keys: each name once, the defaults a fresh install reads, and the
// lookup the script player uses for absent keys.
#include "game/base/StoredKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/platform/SettingsStore.h"
#include "tests/support/TestSupport.h"

namespace {

using Type = engine::SettingsStore::Type;

// Each test opens the shared store on a temporary directory of its own, so it starts without
// stored keys and leaves nothing for the next.
class StoredKeysTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running against a store that is not open.
    void SetUp() override { ASSERT_TRUE(keys::store().open(dir.path())); }
    // Runs before the fixture's members are destroyed, so the store is closed while its directory
    // still exists.
    void TearDown() override { keys::store().close(); }
    testing_support::TempDir dir;
};

// Works on the table alone and needs no open store. The suffix is part of the identity, so two
// families may share a name if their suffixes differ.
TEST(StoredKeysList, EveryNameAppearsOnce) {
    std::set<std::string> seen;
    for (const auto& k : keys::allStoredKeys())
        EXPECT_TRUE(seen.insert(std::string(k.name) + "|" + k.suffix).second) << k.name;
    // A lower bound: keys may be added freely, but the list may not shrink below 39.
    EXPECT_GE(seen.size(), 39u);
}

TEST_F(StoredKeysTest, FreshStoreReadsEveryDefault) {
    // Through the typed constants, the way the game reads.
    EXPECT_TRUE(keys::get(keys::soundState));
    EXPECT_TRUE(keys::get(keys::touchState));
    EXPECT_EQ(keys::get(keys::useCase), 2);
    EXPECT_EQ(keys::get(keys::load), 5);
    EXPECT_EQ(keys::get(keys::show), 1);
    EXPECT_FALSE(keys::get(keys::MoreAppClick));
    EXPECT_FALSE(keys::get(keys::privacyload));
    EXPECT_FALSE(keys::get(keys::isOnMain));
    EXPECT_EQ(keys::get(keys::rulesExitMetaResponce), "");
    EXPECT_EQ(keys::get(keys::moregamelinkget, 3), "");
    // And every entry of the table: an absent key reads as the table's default.
    for (const auto& k : keys::allStoredKeys()) {
        // A family's name is not a key by itself; a member is the name, a number and the suffix.
        // Member 0 stands for the whole family, as in "moregameName0".
        std::string name = k.family ? std::string(k.name) + "0" + k.suffix : k.name;
        // The typed reads above have already run, so this also shows that reading a default does
        // not store it.
        EXPECT_FALSE(keys::store().hasKey(name)) << name;
        switch (k.type) {
            case Type::Bool:
                EXPECT_EQ(keys::store().getBoolForKey(name, k.boolDefault), k.boolDefault) << name;
                EXPECT_EQ(keys::defaultText(k), k.boolDefault ? "true" : "false");
                break;
            case Type::Integer:
                EXPECT_EQ(keys::defaultText(k), std::to_string(k.intDefault)) << name;
                break;
            case Type::String:
                EXPECT_EQ(keys::defaultText(k), k.stringDefault) << name;
                break;
        }
    }
}

TEST_F(StoredKeysTest, WritesGoUnderTheExactStoredNames) {
    // The odd spelling is the stored name itself. Correcting it in the key would make the game
    // look under another name and miss saved values.
    keys::set(keys::laodingImages, true);
    // The number goes between name and suffix: "ImagePathmoregameName", 10 and ".jpg" give the
    // name read back below.
    keys::set(keys::ImagePathmoregameName, 10, "/data/x.jpg");
    keys::set(keys::downloadComplete1gameName, 2, true);
    keys::set(keys::HandPointerPosition, 4);
    // The fallback differs from the value written, here and in the reads below, so a key stored
    // under another name fails the check.
    EXPECT_TRUE(keys::store().getBoolForKey("laodingImages", false));
    EXPECT_EQ(keys::store().getStringForKey("ImagePathmoregameName10.jpg"), "/data/x.jpg");
    EXPECT_TRUE(keys::store().getBoolForKey("downloadComplete1gameName2", false));
    EXPECT_EQ(keys::store().getIntegerForKey("HandPointerPosition", 0), 4);
}

struct LookupCase {
    const char* name;
    const char* entry;  // null: not a key of the game
    // Compared only when entry is set; the rows with a null entry carry Bool just to fill the
    // field.
    Type type;
};

TEST(StoredKeysList, LookupByNameCoversKeysAndFamilies) {
    const LookupCase cases[] = {
        {"soundState", "soundState", Type::Bool},
        {"useCase", "useCase", Type::Integer},
        {"rulesExitMetaResponce", "rulesExitMetaResponce", Type::String},
        {"moregameName7", "moregameName", Type::String},
        {"ImagePathmoregameName10.jpg", "ImagePathmoregameName", Type::String},
        {"ImagePathgameName1.png", "ImagePathgameName", Type::String},
        {"downloadCompletemoregameName0", "downloadCompletemoregameName", Type::Bool},
        {"gameName0", "gameName", Type::String},
        // Not members: leading zeros, no number, wrong suffix, wrong spelling.
        {"moregameName07", nullptr, Type::Bool},
        {"moregameName", nullptr, Type::Bool},
        {"ImagePathmoregameName3.png", nullptr, Type::Bool},
        {"loadingImages", nullptr, Type::Bool},
    };
    for (const auto& c : cases) {
        const keys::StoredKeyInfo* info = keys::findStoredKey(c.name);
        if (!c.entry) {
            EXPECT_EQ(info, nullptr) << c.name;
            continue;
        }
        // Has to be an ASSERT, since the next lines dereference info.
        ASSERT_NE(info, nullptr) << c.name;
        // The entry found for a family member carries the bare family name: "moregameName7" leads
        // to "moregameName".
        EXPECT_STREQ(info->name, c.entry);
        EXPECT_EQ(info->type, c.type) << c.name;
    }
}

}  // namespace
