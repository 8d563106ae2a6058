/*
 * Runs PrefsManager against a store that counts writes. Initialize takes each entry's stored
 * value, or its default when the key is missing, writes it back and caches it. Getters then answer
 * from the cache, while setters update both cache and store. Managers are never handed a store, so
 * the fixture installs one in the application before a test creates any manager.
 */
#include "game/economy/prefs_manager.h"
#include "tests/game/game_test_support.h"

using namespace GameTest;
using Corvanta::Managers::PrefFloatData;
using Corvanta::Managers::PrefFloatID;
using Corvanta::Managers::PrefIntData;
using Corvanta::Managers::PrefIntID;
using Corvanta::Managers::PrefNotFound;
using Corvanta::Managers::PrefsManager;
using Corvanta::Managers::PrefStringData;
using Corvanta::Managers::PrefStringID;

namespace {

class Prefs : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<CountingStore>();
        // The pointer is taken before the move, since the application owns the store afterwards;
        // it is only for looking at the contents and write counts.
        store = owned.get();
        app.SetStore(std::move(owned));
    }
    /// A configuration with one entry of each kind, named after the identifiers.
    static PrefsManager Configured() {
        PrefsManager prefs;
        prefs.StringPrefs = {PrefStringData{"string1", "hello", std::nullopt}};
        prefs.FloatPrefs = {PrefFloatData{"float1", 0.5f}};
        prefs.IntPrefs = {PrefIntData{"int1", 3}};
        return prefs;
    }
    SessionApp app{QuietConfig()};
    CountingStore* store = nullptr;
};

TEST_F(Prefs, MissingKeysAreWrittenWithTheirDefaultsAndReadBackLater) {
    {
        // This manager dies with the block, so the later one can learn its values only from the
        // store.
        PrefsManager first = Configured();
        first.Initialize();
        EXPECT_EQ(first.GetString(PrefStringID::string1), "hello");
        EXPECT_EQ(first.GetFloat(PrefFloatID::float1), 0.5f);
        EXPECT_EQ(first.GetInt(PrefIntID::int1), 3);
    }
    EXPECT_EQ(store->GetString("string1"), "hello");
    EXPECT_EQ(store->GetFloat("float1"), 0.5f);
    EXPECT_EQ(store->GetInt("int1"), 3);

    PrefsManager later = Configured();
    later.IntPrefs[0].DefaultValue = 8;  // a new default does not replace the stored value
    later.Initialize();
    EXPECT_EQ(later.GetInt(PrefIntID::int1), 3);
}

TEST_F(Prefs, PresentKeysKeepTheirValueAndAreRewritten) {
    // The seeded values all differ from the configured defaults, so a default that won by mistake
    // would show.
    store->SetString("string1", "stored");
    store->SetFloat("float1", 2.25f);
    store->SetInt("int1", -4);
    PrefsManager prefs = Configured();
    prefs.Initialize();
    EXPECT_EQ(prefs.GetString(PrefStringID::string1), "stored");
    EXPECT_EQ(prefs.GetFloat(PrefFloatID::float1), 2.25f);
    EXPECT_EQ(prefs.GetInt(PrefIntID::int1), -4);
    EXPECT_EQ(store->Writes("int1"), 2);  // the seed above and the rewrite
}

TEST_F(Prefs, GetBeforeInitializeReturnsTheZeroValue) {
    store->SetInt("int1", 9);
    PrefsManager prefs = Configured();
    // Neither the stored 9 nor the default 3 appears before Initialize. A number reads as zero,
    // which looks the same as a stored zero, whereas a string has no value at all.
    EXPECT_EQ(prefs.GetInt(PrefIntID::int1), 0);
    EXPECT_EQ(prefs.GetFloat(PrefFloatID::float1), 0.0f);
    EXPECT_FALSE(prefs.GetString(PrefStringID::string1).has_value());
}

TEST_F(Prefs, SetWritesAtOnceAndGetReadsTheCache) {
    PrefsManager prefs = Configured();
    prefs.Initialize();
    prefs.SetInt(PrefIntID::int1, 11);
    prefs.SetFloat(PrefFloatID::float1, 1.5f);
    prefs.SetString(PrefStringID::string1, "");
    EXPECT_EQ(store->GetInt("int1"), 11);
    EXPECT_EQ(store->GetFloat("float1"), 1.5f);
    // The fallback "absent" tells a stored empty string from a missing key.
    EXPECT_EQ(store->GetString("string1", "absent"), "");

    store->SetInt("int1", 500);  // changed behind the cache's back
    EXPECT_EQ(prefs.GetInt(PrefIntID::int1), 11);

    prefs.IntPrefs[0].val(12);  // the property setter is the named setter
    EXPECT_EQ(store->GetInt("int1"), 12);
    EXPECT_EQ(prefs.IntPrefs[0].val(), 12);
}

TEST_F(Prefs, TwoEntriesWithOneNameShareTheStoredValueAndOnlyTheFirstIsAddressed) {
    store->SetInt("int1", 6);
    PrefsManager prefs;
    prefs.IntPrefs = {PrefIntData{"int1", 1}, PrefIntData{"int1", 2}};
    prefs.Initialize();
    EXPECT_EQ(prefs.IntPrefs[0].GetIntValue(), 6);
    EXPECT_EQ(prefs.IntPrefs[1].GetIntValue(), 6);
    // The lookup stops at the first match, so the second entry keeps its cached 6 although the
    // store now holds 7.
    prefs.SetInt(PrefIntID::int1, 7);
    EXPECT_EQ(prefs.IntPrefs[0].GetIntValue(), 7);
    EXPECT_EQ(prefs.IntPrefs[1].GetIntValue(), 6);
    EXPECT_EQ(prefs.GetInt(PrefIntID::int1), 7);
}

TEST_F(Prefs, EntriesAreMatchedByTheIdentifierNameExactly) {
    PrefsManager prefs;
    // One name differs by case and the other by a trailing space, so neither matches `int1`.
    prefs.IntPrefs = {PrefIntData{"Int1", 1}, PrefIntData{"int1 ", 2}};
    prefs.Initialize();
    // Counted after Initialize, which writes the missing keys itself; the failed calls below must
    // add nothing.
    const int writes = store->TotalWrites();
    EXPECT_THROW(prefs.SetInt(PrefIntID::int1, 5), PrefNotFound);
    EXPECT_THROW(prefs.GetInt(PrefIntID::int1), PrefNotFound);
    EXPECT_THROW(prefs.GetFloat(PrefFloatID::float1), PrefNotFound);  // empty list
    EXPECT_EQ(store->TotalWrites(), writes);
    EXPECT_EQ(prefs.IntPrefs[0].GetIntValue(), 1);
}

TEST_F(Prefs, FirstInitializedManagerStaysTheInstanceUntilItIsGone) {
    EXPECT_EQ(PrefsManager::Instance(), nullptr);
    // Built in its final place before Initialize, because the instance is compared by address.
    auto first = std::make_unique<PrefsManager>(Configured());
    first->Initialize();
    PrefsManager second = Configured();
    second.Initialize();
    EXPECT_EQ(PrefsManager::Instance(), first.get());
    // Destroying the instance clears it but does not promote `second`, even though that was
    // initialized earlier. It has to call Initialize again to take over.
    first.reset();
    EXPECT_EQ(PrefsManager::Instance(), nullptr);
    second.Initialize();
    EXPECT_EQ(PrefsManager::Instance(), &second);
}

}  // namespace
