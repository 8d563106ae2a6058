// Behaviour every save backend shares; each test runs against memory and SQLite.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "engine/storage/memory_store.h"
#include "engine/storage/sqlite_store.h"
#include "storage_test_support.h"

namespace Engine::Testing {
namespace {

struct MemoryBackend {
    std::unique_ptr<KeyValueStore> Open() { return std::make_unique<MemoryStore>(); }
};

struct SqliteBackend {
    TempSaveDir dir;
    std::unique_ptr<KeyValueStore> Open() { return std::make_unique<SqliteStore>(dir.File("save.sqlite")); }
};

template <class Backend>
class KeyValueStoreTest : public ::testing::Test {
protected:
    Backend backend;
    std::unique_ptr<KeyValueStore> store = backend.Open();
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend>;
TYPED_TEST_SUITE(KeyValueStoreTest, Backends);

TYPED_TEST(KeyValueStoreTest, EdgeValuesRoundTripAndListSortedByKey) {
    KeyValueStore& store = *this->store;
    const std::vector<StoredEntry> expected = EdgeEntries();
    // Written back to front so a store that lists in insertion order shows up.
    for (auto it = expected.rbegin(); it != expected.rend(); ++it) {
        store.Set(it->key, it->value);
    }

    EXPECT_EQ(Describe(store.Entries()), Describe(expected));
    EXPECT_EQ(store.GetInt("IntMin"), std::numeric_limits<int32_t>::min());
    EXPECT_TRUE(std::signbit(store.GetFloat("NegZero", 1.0f)));
    EXPECT_EQ(store.GetString("WithNul"), std::string("a\0b", 3));
    EXPECT_TRUE(store.HasKey(""));
}

TYPED_TEST(KeyValueStoreTest, KeyHoldsOnlyItsLatestTypeAndOtherTypesReadAsFallback) {
    KeyValueStore& store = *this->store;
    const std::vector<StoredValue> samples = {StoredValue{int32_t{5}}, StoredValue{2.5f},
                                              StoredValue{std::string("x")}};
    for (const StoredValue& first : samples) {
        for (const StoredValue& second : samples) {
            SCOPED_TRACE("first type " + std::to_string(first.index()) + ", then " +
                         std::to_string(second.index()));
            store.Set("Level", first);
            store.Set("Level", second);
            ASSERT_EQ(store.Entries().size(), 1u);
            EXPECT_EQ(*store.Find("Level"), second);
            EXPECT_EQ(store.GetInt("Level", -7), second.index() == 0 ? 5 : -7);
            EXPECT_EQ(store.GetFloat("Level", -7.0f), second.index() == 1 ? 2.5f : -7.0f);
            EXPECT_EQ(store.GetString("Level", "fallback"), second.index() == 2 ? "x" : "fallback");
        }
    }
}

TYPED_TEST(KeyValueStoreTest, MissingKeysGiveFallbacks) {
    KeyValueStore& store = *this->store;
    store.SetInt("Level", 3);
    EXPECT_FALSE(store.HasKey("level"));
    EXPECT_EQ(store.Find("Level2"), nullptr);
    EXPECT_EQ(store.GetInt("Missing"), 0);
    EXPECT_EQ(store.GetInt("Missing", 9), 9);
    EXPECT_EQ(store.GetFloat("Missing", 0.25f), 0.25f);
    EXPECT_EQ(store.GetString("Missing"), "");
}

TYPED_TEST(KeyValueStoreTest, DeleteKeyAndDeleteAll) {
    KeyValueStore& store = *this->store;
    store.SetInt("Currency0", 40);
    store.SetString("LevelList", "{}");
    store.DeleteKey("Currency0");
    store.DeleteKey("NeverSet");
    EXPECT_FALSE(store.HasKey("Currency0"));
    EXPECT_EQ(store.Entries(), (std::vector<StoredEntry>{{"LevelList", StoredValue{std::string("{}")}}}));

    store.DeleteAll();
    EXPECT_TRUE(store.Entries().empty());
    store.SetFloat("Vol", 0.5f);
    EXPECT_EQ(store.GetFloat("Vol"), 0.5f);
}

TYPED_TEST(KeyValueStoreTest, NonFiniteFloatsAreRefusedAndLeaveTheOldValue) {
    KeyValueStore& store = *this->store;
    store.SetFloat("Vol", 0.5f);
    EXPECT_THROW(store.SetFloat("Vol", std::nanf("")), std::invalid_argument);
    EXPECT_THROW(store.SetFloat("Vol", -INFINITY), std::invalid_argument);
    EXPECT_EQ(store.GetFloat("Vol"), 0.5f);
}

}  // namespace
}  // namespace Engine::Testing
