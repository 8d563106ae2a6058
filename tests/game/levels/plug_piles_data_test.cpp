// Piles in a level file ("plugs[].on"): a pile loads bottom to top with its
// upper plugs' positions left out, and each bad pile is refused naming the
// file and the plug's "on" field.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/levels/level_data.h"
#include "game/util/config_error.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Socketfall::LevelData;

// The tests build a good level in memory, spoil or extend it, then pass it through a real file, so
// the loader is exercised as a whole. The directory carries the test's name, which keeps two tests
// of this fixture out of each other's p.json.
class PileFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("socketfall-piles-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An ofstream does not create directories, so without this the write in Load would fail
        // silently.
        fs::create_directories(dir / "levels");
    }
    void TearDown() override { fs::remove_all(dir); }

    // One stage of four sockets, and four plugs on a shelf of `slots` places.
    static json Level(int slots) {
        json stage = {{"depth", 0.0}, {"size", {4.0, 2.0}}, {"sockets", json::array()}};
        json plugs = json::array();
        for (int i = 0; i < 4; ++i) {
            // The sockets sit at x = -1.3, -0.43, 0.44 and 1.31, and plug i starts at the same x
            // as socket i.
            stage["sockets"].push_back({{"shape", "Cube"}, {"position", {-1.3 + 0.87 * i, 0.0}}});
            plugs.push_back({{"shape", "Cube"}, {"position", {-1.3 + 0.87 * i, -2.0, -1.25}}});
        }
        json level = {{"name", "Piles"}, {"stages", {stage}}, {"plugs", plugs}};
        level["tray"] = {{"position", {0, -2.36, -1.25}}, {"size", {5.0, 1.2}}};
        // With 0 the field is left out altogether, so the tray is written without places and no
        // plug has to wait.
        if (slots > 0) level["tray"]["slots"] = slots;
        return level;
    }
    LevelData Load(const json& level) const {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the loader opens the file.
        std::ofstream(dir / "levels" / "p.json") << level.dump();
        return LevelData::Load(dir.string(), "levels/p.json");
    }
    std::string LoadError(const json& level) const {
        try {
            Load(level);
        } catch (const Socketfall::ConfigError& e) {
            // An empty result means the level loaded. Exceptions of other types are not caught
            // here and fail the test.
            return e.what();
        }
        return "";
    }

    fs::path dir;
};

TEST_F(PileFile, APileIsListedFromTheShelfUpAndItsUpperPlugsNeedNoPosition) {
    json level = Level(0);
    // Plug 0 on plug 3, plug 3 on plug 1: a pile 1, 3, 0 from the shelf up.
    level["plugs"][0] = {{"shape", "Cube"}, {"on", 3}};
    // Plug 3 keeps its position and gains "on", while plug 0 has lost its position, so both ways
    // of writing an upper plug are loaded.
    level["plugs"][3]["on"] = 1;
    const LevelData loaded = Load(level);
    // Plug 2 stands alone and is not listed as a pile of one.
    EXPECT_EQ(Socketfall::PilesOf(loaded), (std::vector<std::vector<size_t>>{{1, 3, 0}}));
    EXPECT_EQ(loaded.plugs[0].on, 3u);
    EXPECT_FALSE(loaded.plugs[2].on.has_value());
    // The shelf laid under the plugs follows only those standing on it.
    json untrayed = Level(0);
    untrayed.erase("tray");
    untrayed["plugs"][3] = {{"shape", "Cube"}, {"on", 0}};
    // Plugs 0, 1 and 2 stand at -1.3, -0.43 and 0.44, so the middle is -0.43. A full row of four
    // would put it at 0.005.
    EXPECT_NEAR(Load(untrayed).tray.position.x, -1.3f + 0.87f, 1e-4f);
}

TEST_F(PileFile, EachBadPileIsRefusedNamingThePlugsOnField) {
    struct Case {
        const char* what;
        int slots;
        // Pairs of the plug's index and the value for its "on" field, held as json so that a case
        // can give a wrong type.
        std::vector<std::pair<int, json>> on;
        const char* message;
    };
    const Case cases[] = {
        {"not a number", 0, {{1, "two"}}, "field 'plugs[1].on' must be a whole number"},
        {"past the last plug", 0, {{1, 4}}, "field 'plugs[1].on' must be between 0 and 3, not 4"},
        {"on itself", 0, {{2, 2}}, "field 'plugs[2].on' names the plug itself"},
        {"two on one", 0, {{1, 0}, {2, 0}}, "field 'plugs[2].on' names plug 0, which already carries plug 1"},
        {"a loop", 0, {{0, 1}, {1, 0}}, "field 'plugs[0].on' makes a pile that stands on itself"},
        {"four high", 0, {{1, 0}, {2, 1}, {3, 2}}, "field 'plugs[3].on' makes a pile more than 3 plugs high"},
        {"on a waiting plug", 2, {{0, 3}}, "field 'plugs[0].on' stacks on plug 3, which waits off the shelf"},
        {"on a riding plug", 0, {{1, 0}}, "field 'plugs[1].on' stacks a plug riding on a stage"},
        {"on a frozen plug", 0, {{1, 0}}, "field 'plugs[1].on' stacks a hidden or frozen plug"},
        {"a mystery plug on another", 0, {{1, 0}}, "field 'plugs[1].on' stacks a hidden or frozen plug"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json level = Level(c.slots);
        for (const auto& [plug, on] : c.on) level["plugs"][static_cast<size_t>(plug)]["on"] = on;
        // These three cases need more than "on" and are found by their text. If the text changes
        // in one place only, the level loads and the case fails.
        if (std::string(c.what) == "on a riding plug") level["stages"][0]["plugs"] = {0};
        // The frozen plug is the one underneath, while the hidden one below is the upper plug; the
        // same message covers both ends.
        if (std::string(c.what) == "on a frozen plug") level["plugs"][0]["ice"] = 2;
        if (std::string(c.what) == "a mystery plug on another") level["plugs"][1]["hidden"] = true;
        const std::string error = LoadError(level);
        EXPECT_NE(error.find("/levels/p.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // Piles on the first places of a shelf with places load.
    json level = Level(2);
    // The piles are 1, 0 and 2, 3. Four plugs fit two places because an upper plug takes no place
    // of its own.
    level["plugs"][0]["on"] = 1;
    level["plugs"][3]["on"] = 2;
    EXPECT_EQ(LoadError(level), "");
}

}  // namespace
