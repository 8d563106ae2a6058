// The tester's view of a save: JSON listing and KEY=type:value edits.

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "engine/storage/memory_store.h"
#include "engine/storage/save_tools.h"
#include "storage_test_support.h"

namespace Engine::Testing {
namespace {

TEST(EntriesToJsonTest, ListsTypedValuesSortedByKey) {
    MemoryStore store;
    EXPECT_EQ(EntriesToJson(store), "{}");
    store.SetFloat("Vol", 0.5f);
    store.SetString("LevelList", R"({"levels":[0,1,2]})");
    store.SetInt("Currency0", 40);
    EXPECT_EQ(
        EntriesToJson(store),
        R"({"Currency0":{"int":40},"LevelList":{"string":"{\"levels\":[0,1,2]}"},"Vol":{"float":0.5}})");
}

TEST(EntriesToJsonTest, FloatsReadBackBitForBitAndPrintShort) {
    MemoryStore store;
    const float samples[] = {
        0.1f, 1.0f / 3.0f, FLT_MAX, -FLT_MIN, std::numeric_limits<float>::denorm_min(), 16777217.0f};
    for (size_t i = 0; i < std::size(samples); ++i) {
        store.SetFloat("F" + std::to_string(i), samples[i]);
    }

    const std::string text = EntriesToJson(store);
    const nlohmann::json parsed = nlohmann::json::parse(text);
    for (size_t i = 0; i < std::size(samples); ++i) {
        const float back = static_cast<float>(parsed["F" + std::to_string(i)]["float"].get<double>());
        EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(samples[i]))
            << samples[i] << " in " << text;
    }
    EXPECT_NE(text.find(R"("F0":{"float":0.1})"), std::string::npos) << text;
}

TEST(EntriesToJsonTest, StringsWithControlCharactersAndBadUtf8StillPrint) {
    MemoryStore store;
    store.SetString("Note", std::string("line\n\"q\"\0\xff", 10));
    const nlohmann::json parsed = nlohmann::json::parse(EntriesToJson(store));
    EXPECT_EQ(parsed["Note"]["string"], std::string("line\n\"q\"\0\xef\xbf\xbd", 12));
}

struct GoodAssignment {
    const char* text;
    const char* key;
    std::optional<StoredValue> value;  // nullopt: the key is deleted
};

void PrintTo(const GoodAssignment& c, std::ostream* out) {
    *out << c.text;
}

class GoodAssignmentTest : public ::testing::TestWithParam<GoodAssignment> {};

TEST_P(GoodAssignmentTest, Applies) {
    const GoodAssignment& c = GetParam();
    MemoryStore store;
    store.SetInt(c.key, 99);
    ApplyAssignment(store, c.text);
    if (c.value) {
        ASSERT_TRUE(store.HasKey(c.key));
        EXPECT_EQ(Describe({{c.key, *store.Find(c.key)}}), Describe({{c.key, *c.value}}));
    } else {
        EXPECT_FALSE(store.HasKey(c.key));
    }
    EXPECT_EQ(store.Entries().size(), c.value ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, GoodAssignmentTest,
    ::testing::Values(
        GoodAssignment{"Currency0=int:40", "Currency0", StoredValue{int32_t{40}}},
        GoodAssignment{"Low=int:-2147483648", "Low", StoredValue{std::numeric_limits<int32_t>::min()}},
        GoodAssignment{"High=int:2147483647", "High", StoredValue{std::numeric_limits<int32_t>::max()}},
        GoodAssignment{"Vol=float:0.5", "Vol", StoredValue{0.5f}},
        GoodAssignment{"Vol=float:-1e-3", "Vol", StoredValue{-1e-3f}},
        GoodAssignment{"Vol=float:7", "Vol", StoredValue{7.0f}},
        GoodAssignment{R"(LevelList=string:{"levels":[0,1,2]})", "LevelList",
                       StoredValue{std::string(R"({"levels":[0,1,2]})")}},
        GoodAssignment{"Url=string:a=b:c", "Url", StoredValue{std::string("a=b:c")}},
        GoodAssignment{"Empty=string:", "Empty", StoredValue{std::string()}},
        GoodAssignment{"Odd:Key=int:1", "Odd:Key", StoredValue{int32_t{1}}},
        GoodAssignment{"Level=delete", "Level", std::nullopt}));

class BadAssignmentTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BadAssignmentTest, ThrowsOneLineNamingTheFormsAndChangesNothing) {
    MemoryStore store;
    store.SetInt("K", 7);
    try {
        ApplyAssignment(store, GetParam());
        FAIL() << "accepted '" << GetParam() << "'";
    } catch (const std::invalid_argument& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("KEY=int:N, KEY=float:X, KEY=string:TEXT or KEY=delete"), std::string::npos)
            << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    EXPECT_EQ(store.Entries(), (std::vector<StoredEntry>{{"K", StoredValue{int32_t{7}}}}));
}

INSTANTIATE_TEST_SUITE_P(Forms, BadAssignmentTest,
                         ::testing::Values("K", "", "=int:5", "K=", "K=int", "K=Delete", "K=bool:1",
                                           "K= int:5", "K=int:", "K=int:2147483648", "K=int:-2147483649",
                                           "K=int:5x", "K=int: 5", "K=int:+5", "K=int:0x10", "K=int:1.5",
                                           "K=float:", "K=float:0.5f", "K=float:nan", "K=float:inf",
                                           "K=float:1e999"));

}  // namespace
}  // namespace Engine::Testing
