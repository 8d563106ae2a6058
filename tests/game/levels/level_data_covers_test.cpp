// The covered plugs' fields of a level file: optional, checked at load, and a
// bad value names the file and the field.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/levels/level_data.h"
#include "game/util/config_error.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Each test writes one small level file into a directory of its own, loads it through the real
// loader, and looks at plug 0, the Cube, or at the error text.
class CoverFields : public ::testing::Test {
protected:
    // The process id keeps test processes running at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("socketfall-covers-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir / "levels"); }
    void TearDown() override { fs::remove_all(dir); }

    // One stage taking a Cube and a Star, and their plugs with `first` merged into the Cube's.
    Socketfall::LevelData Load(const json& first) {
        json cube = {{"shape", "Cube"}, {"position", {-0.42, -2.0, -1.25}}};
        // Keys in `first` are added to the Cube or replace its own; an empty object leaves the
        // plug without cover fields.
        cube.update(first);
        const json level = {{"name", "Covers"},
                            {"stages",
                             {{{"depth", 0.0},
                               {"size", {3.4, 2.0}},
                               {"sockets",
                                {{{"shape", "Cube"}, {"position", {-0.9, 0.0}}},
                                 {{"shape", "Star"}, {"position", {0.9, 0.0}}}}}}}},
                            {"plugs", {cube, {{"shape", "Star"}, {"position", {0.42, -2.0, -1.25}}}}}};
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the next line reads it.
        std::ofstream(dir / "levels" / "c.json") << level.dump();
        return Socketfall::LevelData::Load(dir.string(), "levels/c.json");
    }
    // An accepted level gives an empty string, in which no expected message can be found, so a bad
    // value that loads fails its case.
    std::string Error(const json& first) {
        try {
            Load(first);
        } catch (const Socketfall::ConfigError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(CoverFields, OldFilesLoadUncoveredAndGoodValuesAreKept) {
    const auto plain = Load(json::object());
    EXPECT_FALSE(plain.plugs[0].hidden);
    EXPECT_EQ(plain.plugs[0].ice, 0);
    EXPECT_TRUE(Load({{"hidden", true}}).plugs[0].hidden);
    // 9 and 1 are the two ends of the range; the refusal cases try 10 and 0 just outside it.
    EXPECT_EQ(Load({{"ice", 9}}).plugs[0].ice, 9);
    EXPECT_EQ(Load({{"hidden", false}, {"ice", 1}}).plugs[0].ice, 1);
}

TEST_F(CoverFields, EachBadValueIsRefusedNamingTheFileAndTheField) {
    struct Case {
        json first;
        const char* message;
    };
    // Messages are matched as substrings, because the full path begins with a temporary directory
    // that differs between runs. In the last case 2 is a valid `ice` on its own; the pair with
    // `hidden` is what gets refused.
    const Case cases[] = {
        {{{"hidden", "yes"}}, "/levels/c.json: field 'plugs[0].hidden' must be true or false"},
        {{{"ice", 0}}, "field 'plugs[0].ice' must be between 1 and 9, not 0"},
        {{{"ice", 10}}, "field 'plugs[0].ice' must be between 1 and 9, not 10"},
        {{{"ice", 1.5}}, "field 'plugs[0].ice' must be a whole number"},
        {{{"ice", -1}}, "field 'plugs[0].ice' must be between 1 and 9, not -1"},
        {{{"hidden", true}, {"ice", 2}}, "field 'plugs[0].ice' is set on a hidden plug"},
    };
    for (const Case& c : cases) {
        const std::string error = Error(c.first);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.first.dump() << ": " << error;
    }
}

}  // namespace
