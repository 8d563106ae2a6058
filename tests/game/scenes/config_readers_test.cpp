// The config readers (data/config/README.md): the shipped files load with the
// values they hold, absent optional fields take their defaults, and one spoiled
// field at a time stops the load with the file, the field and the problem.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/pool/pool_config.h"
#include "game/scenes/game_config.h"
#include "game/util/config_error.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// A private copy of the shipped config and level files, editable one field at a time.
class ConfigCopy : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("socketfall-config-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that stopped before TearDown may have left files here, and fs::copy without an
        // overwrite option fails on a file that already exists.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(fs::path(SOCKETFALL_DATA) / "config", dir / "config", fs::copy_options::recursive);
        // The levels are needed too, because the catalogue in levels.json names them by paths
        // relative to the data folder.
        fs::copy(fs::path(SOCKETFALL_DATA) / "levels", dir / "levels", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }

    json Read(const std::string& file) const {
        // The name is taken relative to config, which is how "../levels/01.json" reaches a level
        // file through the same helpers.
        std::ifstream in(dir / "config" / file);
        return json::parse(in);
    }
    void Write(const std::string& file, const json& doc) const {
        std::ofstream(dir / "config" / file) << doc.dump(2);
    }
    void Edit(const std::string& file, const std::string& pointer, const json& value) const {
        json doc = Read(file);
        // Indexing by pointer creates what is absent on the way: "/stack/steps" on a level without
        // a stack first makes the stack object, then sets steps in it.
        doc[json::json_pointer(pointer)] = value;
        Write(file, doc);
    }
    void Remove(const std::string& file, const std::string& pointer) const {
        json doc = Read(file);
        const json::json_pointer p(pointer);
        // The parent is looked up first, then the last part of the pointer is erased as a key, so
        // this suits fields of objects and not array entries. Erasing a key that is absent does
        // nothing, so a misspelt pointer leaves the file as it was.
        doc[p.parent_pointer()].erase(p.back());
        Write(file, doc);
    }
    /// The message of the ConfigError that loading everything (every level too) throws, or "" when it loads.
    std::string LoadError() const {
        try {
            const Socketfall::GameConfig config = Socketfall::GameConfig::Load(dir.string());
            // Levels are read when first asked for, so loading the config alone would miss a
            // spoiled level file. Walking the list forces them to be read.
            for (const auto& level : config.levels) EXPECT_NE(level, nullptr);
            // The pool file is not part of GameConfig and needs its own load. The result is
            // dropped, since what matters here is whether it throws.
            Corvanta::Managers::Pool::LoadPoolData(dir.string());
        } catch (const Socketfall::ConfigError& e) {
            return e.what();
        }
        return "";
    }

    fs::path dir;
};

TEST_F(ConfigCopy, TheShippedFilesLoadWithTheirValues) {
    const Socketfall::GameConfig config = Socketfall::GameConfig::Load(dir.string());
    EXPECT_EQ(config.settings.controllerType, Corvanta::InputSystem::ControllerType::Swerve);
    EXPECT_FLOAT_EQ(config.settings.successPanelAppearTime, 1.5f);
    // The count is compared with the file itself, so adding a level does not break the test.
    EXPECT_EQ(config.levels.size(), Read("levels.json")["levelPrefabs"].size());
    EXPECT_GE(config.levels.size(), 8u);
    EXPECT_EQ(config.catalogue.loopStartIndex, 15);
    // The file lists introductions as level paths; loading turns them into indexes into
    // levelPrefabs, which is what is compared here.
    EXPECT_EQ(config.catalogue.introductionLevels,
              (std::vector<int32_t>{0, 1, 2, 5, 8, 11, 15, 30, 45, 60, 75, 90, 105}));
    EXPECT_EQ(config.musicMixerGroup, "music");
    EXPECT_FLOAT_EQ(config.paletteDelta, 0.01f);
    // An ASSERT, not an EXPECT, guards a list whose entries are about to be indexed: it ends the
    // test before a read past the end.
    ASSERT_FALSE(config.currencies.empty());
    // The boosters come in slot order, whatever the file's order.
    ASSERT_EQ(config.boosters.size(), 3u);
    EXPECT_EQ(config.boosters[0].id, "freeze");
    EXPECT_EQ(config.boosters[1].id, "magnet");
    EXPECT_EQ(config.boosters[2].id, "hammer");
    EXPECT_EQ(config.boosters[2].price, 200);
    EXPECT_EQ(config.boosters[1].unlockLevel, 7);
    EXPECT_EQ(config.boosters[1].sound, Corvanta::Managers::Audio::AudioID::Magnet);
    const auto pools = Corvanta::Managers::Pool::LoadPoolData(dir.string());
    ASSERT_EQ(pools.poolObjects.size(), 6u);
    // Rows of the pool file have fixed names by position, so row 3 has to be "Poke"; a bad-value
    // case below swaps in a wrong name to show the refusal.
    EXPECT_EQ(pools.poolObjects[3].poolName, "Poke");
    EXPECT_EQ(pools.poolObjects[3].objectCount, 4);
}

TEST_F(ConfigCopy, AbsentOptionalFieldsTakeTheirDefaults) {
    // The fields are removed together and loaded once, so the defaults must also hold when several
    // are absent from the same file.
    Remove("game_settings.json", "/startFromGameScene");
    Remove("game_settings.json", "/ActivateDebugger");
    Remove("currencies.json", "/currencies/0/currencySign");
    Remove("currencies.json", "/currencies/0/currencyAmount");
    Remove("levels.json", "/managerScene");
    Remove("levels.json", "/useManagerSceneLightingSettings");
    Remove("levels.json", "/introductionLevels");
    Remove("assets.json", "/textures");
    Remove("assets.json", "/materials/0/shader");
    Remove("pool.json", "/poolObjects/0/objectCount");
    Remove("pool.json", "/poolObjects/0/goBackOnDisable");
    const Socketfall::GameConfig config = Socketfall::GameConfig::Load(dir.string());
    EXPECT_FALSE(config.settings.startFromGameScene);
    EXPECT_FALSE(config.settings.ActivateDebugger);
    EXPECT_EQ(config.currencies[0].currencySign, "");
    EXPECT_EQ(config.currencies[0].currencyAmount, 0);
    EXPECT_EQ(config.catalogue.managerScene.scenePath, "Scenes/ManagerScene.scene");
    // This default and goBackOnDisable below are true, unlike the other flags here, so a reader
    // that fell back to a zeroed value would fail.
    EXPECT_TRUE(config.catalogue.useManagerSceneLightingSettings);
    EXPECT_TRUE(config.catalogue.introductionLevels.empty()) << "a catalogue from before them marks none";
    EXPECT_TRUE(config.assets.textureData.empty());
    EXPECT_EQ(config.assets.materialData[0].value->shader, "Lit");
    const auto pools = Corvanta::Managers::Pool::LoadPoolData(dir.string());
    EXPECT_EQ(pools.poolObjects[0].objectCount, 0);
    EXPECT_TRUE(pools.poolObjects[0].goBackOnDisable);
}

struct BadField {
    const char* file;
    const char* pointer;
    json value;  // null: the field is removed
    // Matched as a part of the error, so it may stop before the end of a long message or leave out
    // the file's path.
    const char* message;
};

TEST_F(ConfigCopy, EachBadValueIsRefusedNamingTheFileAndTheField) {
    // Every level the loop could repeat (all but the two it starts after), marked as an introduction.
    json everyLoopedLevel = Read("levels.json")["levelPrefabs"];
    // Levels 0 and 1 stay unmarked, yet the list is still refused: unmarked levels ahead of the
    // loop's start do not count as levels to repeat.
    everyLoopedLevel.erase(everyLoopedLevel.begin(), everyLoopedLevel.begin() + 2);
    // Some values test the order of checks. 4294967296 is 2^32 and would wrap to 0, a valid
    // amount, if it were cut to 32 bits before the range check; 1e39 is likewise beyond what a
    // float holds. The five plain numbers given as boosters are refused for their count, before an
    // entry is read as an object. For stars, [20, 10] breaks the order, [0, 10] the lower bound
    // and [10, 2000] the general range of numbers.
    const BadField cases[] = {
        {"game_settings.json", "/controllerType", "Joystick",
         "data/config/game_settings.json: field 'controllerType' is \"Joystick\"; expected one of None, Tap"},
        {"game_settings.json", "/failPanelAppearTime", -1,
         "field 'failPanelAppearTime' must hold numbers between 0 and 60, not -1"},
        {"game_settings.json", "/successPanelAppearTime", nullptr,
         "field 'successPanelAppearTime' is missing"},
        {"game_settings.json", "/ActivateDebugger", "yes", "field 'ActivateDebugger' must be true or false"},
        {"game_settings.json", "/secondChancePrice", -1,
         "field 'secondChancePrice' must be between 0 and 1000000, not -1"},
        {"game_settings.json", "/secondChanceSeconds", 0,
         "field 'secondChanceSeconds' must be between 1 and 120, not 0"},
        {"../levels/01.json", "/stars", json::array({20, 10}),
         "/levels/01.json: field 'stars' must be [threeStarSeconds, twoStarSeconds] with 0 < "
         "threeStarSeconds "
         "<= twoStarSeconds"},
        {"../levels/01.json", "/stars", json::array({0, 10}), "field 'stars' must be [threeStarSeconds"},
        {"../levels/01.json", "/stars", json::array({10, 2000}),
         "field 'stars' must hold numbers between -1000 and 1000"},
        {"../levels/01.json", "/stack", json::object(), "/levels/01.json: field 'stack.steps' is missing"},
        {"../levels/01.json", "/stack", json{{"step", true}}, "field 'stack.steps' is missing"},
        {"../levels/01.json", "/stack/steps", "yes", "field 'stack.steps' must be true or false"},
        {"../levels/01.json", "/stack/steps", 1, "field 'stack.steps' must be true or false"},
        {"../levels/01.json", "/stages/0/sockets/1/locked", "yes",
         "/levels/01.json: field 'stages[0].sockets[1].locked' must be true or false"},
        {"../levels/01.json", "/stages/0/sockets/0/locked", 1,
         "field 'stages[0].sockets[0].locked' must be true or false"},
        {"currencies.json", "/currencies", json::array(), "field 'currencies' is empty"},
        {"currencies.json", "/currencies/0/currencyAmount", "ten",
         "field 'currencies[0].currencyAmount' must be a whole number, not \"ten\""},
        {"currencies.json", "/currencies/0/currencyAmount", 4294967296LL,
         "field 'currencies[0].currencyAmount' must be between 0 and 2147483647, not 4294967296"},
        {"assets.json", "/prefabs/0/template", "Nope", "field 'prefabs[0].template' names \"Nope\""},
        {"assets.json", "/sprites/0/key", "", "field 'sprites[0].key' must not be empty"},
        {"palette.json", "/delta", -0.5,
         "data/config/palette.json: field 'delta' must hold numbers between 0 and 1, not -0.5"},
        {"palette.json", "/bgTransitionSpeed", 1e39,
         "field 'bgTransitionSpeed' must hold numbers between 0 and 1000, not 1e+39"},
        {"palette.json", "/colors/0/TopColor", "#12", "field 'colors[0].TopColor' must be a colour"},
        {"palette.json", "/colors", json::array(), "field 'colors' is empty"},
        {"sounds.json", "/soundMixerGroup", "sfx", "field 'soundMixerGroup' names the group \"sfx\""},
        {"sounds.json", "/mixer/groups", json::array(), "field 'mixer.groups' is empty"},
        {"sounds.json", "/audioData/1/audioName", "Collect",
         "field 'audioData[1].audioName' is \"Collect\"; entry 1 is the sound \"Put\""},
        {"sounds.json", "/audioData/0/clip", "../../outside.wav",
         "field 'audioData[0].clip' leaves the data folder"},
        {"sounds.json", "/audioData/2/volume", -1,
         "field 'audioData[2].volume' must hold numbers between 0 and 1, not -1"},
        {"sounds.json", "/audioData/2/minPitch", 0,
         "field 'audioData[2].minPitch' must hold numbers between 0.1 and 4, not 0"},
        {"levels.json", "/levelType", "Random",
         "field 'levelType' is \"Random\"; expected \"Scene\" or \"Prefab\""},
        {"levels.json", "/loopStartIndex", 1000,
         "field 'loopStartIndex' must be between 0 and 999, not 1000"},
        {"levels.json", "/loopStartIndex", -1, "field 'loopStartIndex' must be between 0 and 999, not -1"},
        {"levels.json", "/loopStartIndex", 2.5, "field 'loopStartIndex' must be a whole number"},
        {"levels.json", "/levelPrefabs", json::array(), "field 'levelPrefabs' is empty"},
        {"levels.json", "/levelPrefabs/0", "/etc/hosts",
         "field 'levelPrefabs[0]' must be a path inside the data folder"},
        {"levels.json", "/introductionLevels/1", "levels/999.json",
         "field 'introductionLevels[1]' is \"levels/999.json\", which is not in 'levelPrefabs'"},
        {"levels.json", "/introductionLevels/0", 3,
         "field 'introductionLevels[0]' must be the path of a level file, not 3"},
        {"levels.json", "/introductionLevels", everyLoopedLevel,
         "field 'introductionLevels' leaves no level to repeat after the last one"},
        {"pool.json", "/poolObjects/2/poolName", "Poke",
         "field 'poolObjects[2].poolName' is \"Poke\"; row 2 must be \"CurrencyText\""},
        {"pool.json", "/poolObjects/4/template", "Smoke", "field 'poolObjects[4].template' names \"Smoke\""},
        {"pool.json", "/poolObjects/0/objectCount", -1,
         "field 'poolObjects[0].objectCount' must be between 0 and 1000, not -1"},
        {"boosters.json", "/boosters/0/id", "rocket",
         "boosters.json: field 'boosters[0].id' is \"rocket\"; the game's boosters are freeze, hammer"},
        {"boosters.json", "/boosters/1/id", "freeze", "field 'boosters[1].id' is \"freeze\" again"},
        {"boosters.json", "/boosters/2/price", -5, "field 'boosters[2].price' must be between 0 and 1000000"},
        {"boosters.json", "/boosters/0/price", nullptr, "field 'boosters[0].price' is missing"},
        {"boosters.json", "/boosters/1/icon", "horseshoe",
         "field 'boosters[1].icon' is \"horseshoe\", which is not one of the game's icons"},
        {"boosters.json", "/boosters/1/sound", "Clang",
         "field 'boosters[1].sound' is \"Clang\", which is not an audioName of sounds.json"},
        {"boosters.json", "/boosters/2/slot", 0,
         "field 'boosters[2].slot' is 0, the slot of \"freeze\" already"},
        {"boosters.json", "/boosters/2/slot", 3, "field 'boosters[2].slot' must be between 0 and 2, not 3"},
        {"boosters.json", "/boosters/1/unlockLevel", 0,
         "field 'boosters[1].unlockLevel' must be between 1 and 1000, not 0"},
        {"boosters.json", "/boosters/0/color", "blue", "field 'boosters[0].color' must be a colour"},
        {"boosters.json", "/boosters", json::array({1, 2, 3, 4, 5}),
         "field 'boosters' holds 5 entries; at most 4"},
    };
    for (const BadField& c : cases) {
        SCOPED_TRACE(std::string(c.file) + c.pointer);
        // Kept so that one spoiled field is in place at a time; otherwise an earlier fault could
        // be reported in place of the one being tested.
        const json original = Read(c.file);
        // Null stands for removal, so this table cannot test a field that holds a JSON null.
        if (c.value.is_null())
            Remove(c.file, c.pointer);
        else
            Edit(c.file, c.pointer, c.value);
        // An EXPECT lets the loop go on, so one run shows every case that fails. The second
        // LoadError runs only on failure, to print the actual message.
        EXPECT_NE(LoadError().find(c.message), std::string::npos) << LoadError();
        // The restored file has the same content but not the same bytes, as it is written out
        // again with Write's indentation.
        Write(c.file, original);
    }
    // With the originals back everything loads, which shows that the refusals above came from the
    // edits and that no edit was left behind.
    EXPECT_EQ(LoadError(), "");
}

// A start-up reads the catalogue, not the 120 levels: each level file is read
// when its level is first asked for, once, and a copy of the config shares it.
// A level file that is not there is still named at start.
TEST_F(ConfigCopy, LevelFilesAreReadWhenTheirLevelIsFirstAskedFor) {
    const Socketfall::GameConfig config = Socketfall::GameConfig::Load(dir.string());
    ASSERT_GT(config.levels.size(), 3u);
    EXPECT_EQ(config.levels.ReadCount(), 0u);
    // Copied before any level is read, so what the two share later cannot be a result that was
    // already there to copy.
    const Socketfall::GameConfig copy = config;
    EXPECT_EQ(copy.levels[2]->file, config.levels.File(2));
    // The read went through the copy, yet the original counts it: both use one store of loaded
    // levels.
    EXPECT_EQ(config.levels.ReadCount(), 1u);
    // Comparing addresses shows that both hand out the same object, not two equal ones.
    EXPECT_EQ(config.levels[2].get(), copy.levels[2].get()) << "read once";
    // A level whose file went bad after the start is named when it is asked for.
    std::ofstream(dir / config.levels.File(3)) << "{\"name\": ";
    EXPECT_THROW((void)config.levels[3], Socketfall::ConfigError);

    // LoadError starts a fresh load, so the levels already read by the config above play no part
    // in it.
    fs::remove(dir / config.levels.File(1));
    EXPECT_NE(LoadError().find(config.levels.File(1) + ": cannot be opened"), std::string::npos)
        << LoadError();
}

// A level file is checked without reading every link of the data folder's
// path, but a link inside the folder still cannot lead out of it.
TEST_F(ConfigCopy, ALevelFileLinkedFromOutsideTheDataFolderIsRefused) {
    // Beside the test's directory, not in it, so the link leads out of the data folder. TearDown
    // does not reach this file, hence the removal at the end.
    const fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside.json");
    // SetUp clears the test's directory but not this file, so one left by a stopped run has to be
    // overwritten.
    fs::copy_file(dir / "levels" / "01.json", outside, fs::copy_options::overwrite_existing);
    fs::remove(dir / "levels" / "01.json");
    // The target is a good level file, so the refusal can come only from where the link leads and
    // not from what it holds.
    fs::create_symlink(outside, dir / "levels" / "01.json");
    EXPECT_NE(LoadError().find("leaves the data folder"), std::string::npos) << LoadError();
    fs::remove(dir / "levels" / "01.json");
    // A relative target is resolved from the link's own directory, so this is levels/02.json, and
    // level 01 loads with the content of 02.
    fs::create_symlink("02.json", dir / "levels" / "01.json");
    EXPECT_EQ(LoadError(), "") << "a link that stays inside is fine";
    fs::remove(outside);
}

TEST_F(ConfigCopy, AFileThatIsNotJsonOrIsMissingIsNamed) {
    // The text breaks off after the colon: the file opens but does not parse. The parser's own
    // exception must arrive as a ConfigError, since LoadError catches nothing else.
    std::ofstream(dir / "config" / "palette.json") << "{\"delta\": ";
    EXPECT_NE(LoadError().find("palette.json: is not valid JSON"), std::string::npos) << LoadError();
    // The same file is now absent, and the message has to tell this apart from the broken text
    // before it.
    fs::remove(dir / "config" / "palette.json");
    EXPECT_NE(LoadError().find("palette.json: cannot be opened"), std::string::npos) << LoadError();
}

}  // namespace
