// Level files made at random by the rules of data/levels/README.md: stages in
// any file order, optional fields left out or given, numbers up to their
// limits, and now and then one rule broken. Whatever the checker accepts the
// game must build and the bot must win, with and without boosters; whatever
// breaks a rule must be refused with the broken field named.
//
// SOCKETFALL_LEVEL_CASES sets how many files are made (default 40);
// SOCKETFALL_LEVEL_CASE=n makes only file n, and SOCKETFALL_LEVEL_VERBOSE=1
// prints the bot's lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/input/input.h"
#include "engine/scene/screen_ray.h"
#include "engine/storage/memory_store.h"
#include "engine/systems/engine_systems.h"
#include "engine/ui/canvas_renderer.h"
#include "game/autoplay/autoplay_player.h"
#include "game/gameplay/level_builder.h"
#include "game/scenes/game_config.h"
#include "game/scenes/game_scenes.h"
#include "game/util/config_error.h"
#include "tools/level_check/level_check.h"

namespace {

using namespace Socketfall;
using nlohmann::json;

constexpr const char* kShapes[] = {"Cube", "Circle", "Hearth", "Plus", "Octagon", "Hexagon", "Star", "Elips"};

// One made file: what it holds, and the field a broken rule should be refused on.
// (nlohmann::json's destructor may allocate while it unwinds nested values, so the
// analysis sees a throw it cannot rule out in this struct's destructor.)
struct Made {  // NOLINT(bugprone-exception-escape)
    json file;
    /// Empty when the file keeps every rule.
    std::string broken;
    /// The rule broken is one the loader enforces (a limit or a malformed field).
    bool atLoad = false;
    /// The plugs stand in an order the shelf rule may refuse.
    bool anyOrder = false;
    /// Some plugs are covered (plugs[].hidden, plugs[].ice): the search may refuse their cover.
    bool covered = false;
    std::string what;
};

class Maker {
public:
    explicit Maker(uint32_t seed) : rng_(seed) {}

    Made Make(bool breakARule) {
        Made made;
        json level;
        level["name"] = "Made " + std::to_string(Int(0, 9999));
        if (Chance(0.5)) level["managerPosition"] = Chance(0.5) ? json{0, 0, -3} : Vec3(1000.0f);
        if (Chance(0.4)) level["act"] = Int(0, 100);
        if (Chance(0.3)) level["hard"] = Chance(0.5);

        // A stack that steps down may stand taller than the view.
        const bool steps = Chance(0.25);
        const int stageCount = steps ? Int(2, 8) : Int(1, 4);
        json stages = json::array();
        // Shapes each stage's sockets need, front first.
        std::vector<std::vector<std::string>> needs;
        // Which of them are locked.
        std::vector<std::vector<bool>> locks;
        for (int k = 0; k < stageCount; ++k) {
            json stage;
            stage["depth"] = 0.6 * k;
            if (k > 0 || Chance(0.5)) stage["height"] = 0.96 * k;
            stage["size"] = {Real(3.4, 4.6), Real(2.0, 2.6)};
            if (Chance(0.5)) stage["color"] = Chance(0.5) ? "#8CDBCC" : "#F0A05A80";
            // Holes on a grid 1.1 apart across and 0.9 up: never touching, always inside the face.
            std::vector<std::pair<double, double>> spots;
            for (double x : {-1.1, 0.0, 1.1})
                for (double y : {-0.45, 0.45}) spots.emplace_back(x, y);
            std::shuffle(spots.begin(), spots.end(), rng_);
            const int sockets = Int(1, 3);
            json list = json::array();
            std::vector<std::string> shapes;
            for (int i = 0; i < sockets; ++i) {
                const std::string shape = kShapes[Int(0, 7)];
                shapes.push_back(shape);
                list.push_back({{"shape", shape}, {"position", {spots[i].first, spots[i].second}}});
            }
            // Padlocks on some sockets of a stage with more than one, never on all of them.
            std::vector<bool> locked(static_cast<size_t>(sockets), false);
            if (sockets > 1 && Chance(0.35)) {
                const int count = Int(1, sockets - 1);
                for (int i = 0; i < sockets; ++i) {
                    locked[static_cast<size_t>(i)] = i < count;
                    if (i < count || Chance(0.2)) list[static_cast<size_t>(i)]["locked"] = i < count;
                }
            }
            locks.push_back(locked);
            stage["sockets"] = list;
            if (Chance(0.35)) stage["motion"] = Motion();
            needs.push_back(shapes);
            stages.push_back(stage);
        }

        // One plug per socket, the front stage's first or in any order.
        std::vector<std::string> plugs;
        std::vector<int> stageOf;
        std::vector<bool> forLock;
        for (int k = 0; k < stageCount; ++k)
            for (size_t i = 0; i < needs[k].size(); ++i) {
                plugs.push_back(needs[k][i]);
                stageOf.push_back(k);
                forLock.push_back(locks[k][i]);
            }
        made.anyOrder = Chance(0.5);
        if (made.anyOrder) {
            std::shuffle(plugs.begin(), plugs.end(), rng_);
        } else {
            // Within a stage any order, a locked socket's plug after the others; stage by stage from the
            // front.
            std::vector<size_t> index(plugs.size());
            for (size_t i = 0; i < index.size(); ++i) index[i] = i;
            std::shuffle(index.begin(), index.end(), rng_);
            std::stable_sort(index.begin(), index.end(), [&](size_t a, size_t b) {
                return stageOf[a] != stageOf[b] ? stageOf[a] < stageOf[b] : forLock[a] < forLock[b];
            });
            std::vector<std::string> ordered;
            for (size_t i : index) ordered.push_back(plugs[i]);
            plugs = ordered;
        }
        const bool withTray = plugs.size() > 6 || Chance(0.6);
        const int slots = plugs.size() > 6 ? Int(1, 6) : (withTray && Chance(0.6) ? Int(1, 6) : 0);
        json list = json::array();
        for (size_t i = 0; i < plugs.size(); ++i) {
            json plug{{"shape", plugs[i]}};
            const double x =
                (static_cast<double>(i) - (static_cast<double>(plugs.size()) - 1.0) * 0.5) * 0.84;
            if (slots == 0 || Chance(0.5)) plug["position"] = {x, -2.0, -1.25};
            // From the slowest the checker takes to the loader's limit.
            if (Chance(0.3)) plug["moveSpeed"] = Chance(0.2) ? 100000.0 : Real(500.0, 3000.0);
            list.push_back(plug);
        }
        // Covered plugs, most often of a shape the front stage does not take (those can come free in
        // time): a mystery plug, or ice of up to one step per socket in front and now and then more.
        if (Chance(0.5)) {
            const std::vector<std::string>& front = needs[0];
            for (json& plug : list) {
                const bool forFront = std::find(front.begin(), front.end(), plug["shape"]) != front.end();
                if (!Chance(forFront ? 0.05 : 0.5)) continue;
                made.covered = true;
                if (Chance(0.5))
                    plug["hidden"] = true;
                else
                    plug["ice"] = Int(1, Chance(0.2) ? 9 : std::max(1, int(front.size())));
            }
        }
        // Scenery: a plug of a shape no socket needs, riding on a stage (with an authored shelf only,
        // since the shelf laid under the plugs would follow it up onto the stage).
        if (withTray && Chance(0.4)) {
            std::vector<std::string> unused;
            for (const char* shape : kShapes)
                if (std::find(plugs.begin(), plugs.end(), shape) == plugs.end()) unused.push_back(shape);
            if (!unused.empty()) {
                const int k = Int(0, stageCount - 1);
                // Standing on the stage's top edge.
                const double top = 0.96 * k + stages[static_cast<size_t>(k)]["size"][1].get<double>() * 0.5;
                list.push_back({{"shape", unused[static_cast<size_t>(Int(0, int(unused.size()) - 1))]},
                                {"position", {0.0, top + 0.36, 0.6 * k}}});
                stages[static_cast<size_t>(k)]["plugs"] = {list.size() - 1};
            }
        }
        // Piles: now and then a plug stands on another (at most three high; with shelf places
        // only on a plug standing on the shelf at the start). A buried plug may lose the level.
        if (Chance(0.35)) made.anyOrder |= Pile(list, plugs.size(), slots);
        level["plugs"] = list;
        if (withTray) {
            json tray{{"position", {0, -2.36, -1.25}}, {"size", {5.2, 1.2}}};
            if (slots > 0) tray["slots"] = slots;
            level["tray"] = tray;
            // A holding tray beside a short shelf: an order the shelf alone stalls on may be won by parking.
            if (slots > 0 && Chance(0.4)) {
                level["holding"] = {{"places", Int(1, 3)}};
                level["tray"]["position"] = {1.2, -2.36, -1.25};
                level["tray"]["size"] = {std::max(2.0, slots * 0.84 + 0.2), 1.2};
            }
        }
        if (Chance(0.2)) level["hint"] = "Park a plug";
        if (steps)
            level["stack"] = {{"steps", true}};
        else if (Chance(0.1))
            level["stack"] = {{"steps", false}};
        // Stages in any order in the file: the smallest depth is the front.
        std::vector<size_t> fileOrder(stages.size());
        for (size_t i = 0; i < fileOrder.size(); ++i) fileOrder[i] = i;
        std::shuffle(fileOrder.begin(), fileOrder.end(), rng_);
        json shuffled = json::array();
        for (size_t i : fileOrder) shuffled.push_back(stages[i]);
        level["stages"] = shuffled;
        made.file = level;
        if (breakARule) Break(made);
        return made;
    }

private:
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    json Vec3(float range) { return {Real(-range, range), Real(-range, range), Real(-range, range)}; }

    // Stacks one to three plugs on others, keeping the README's rules; true when it did.
    // The first `shelfPlugs` of `list` go to the shelf; any after them ride on a stage.
    bool Pile(json& list, size_t shelfPlugs, int slots) {
        const size_t n = list.size();
        std::vector<int> on(n, -1), carrier(n, -1);
        auto riding = [shelfPlugs](size_t i) { return i >= shelfPlugs; };
        auto height = [&](size_t b) {
            size_t h = 1;
            for (int up = carrier[b]; up >= 0; up = carrier[static_cast<size_t>(up)]) ++h;
            for (int down = on[b]; down >= 0; down = on[static_cast<size_t>(down)]) ++h;
            return h;
        };
        auto entryOf = [&](size_t b) {
            size_t entry = 0;
            for (size_t q = 0; q < b; ++q) entry += on[q] < 0 && !riding(q) ? 1 : 0;
            return entry;
        };
        bool piled = false;
        for (int tries = Int(1, 3); tries > 0; --tries) {
            const size_t top = static_cast<size_t>(Int(0, static_cast<int>(n) - 1));
            const size_t below = static_cast<size_t>(Int(0, static_cast<int>(n) - 1));
            // The one stacked stands alone on the shelf; the one under it is a pile's top (or alone).
            // No plug of a pile is covered.
            auto covered = [&list](size_t i) {
                return list[i].contains("hidden") || list[i].contains("ice");
            };
            if (top == below || riding(top) || riding(below) || on[top] >= 0 || carrier[top] >= 0 ||
                carrier[below] >= 0 || height(below) >= 3 || covered(top) || covered(below))
                continue;
            on[top] = static_cast<int>(below);
            carrier[below] = static_cast<int>(top);
            // With places, every pile's bottom among the first ones (stacking can only move a bottom
            // forward).
            bool fits = true;
            for (size_t b = 0; b < n && slots > 0; ++b)
                if (on[b] < 0 && carrier[b] >= 0 && entryOf(b) >= static_cast<size_t>(slots)) fits = false;
            if (!fits) {
                on[top] = -1;
                carrier[below] = -1;
                continue;
            }
            piled = true;
        }
        for (size_t i = 0; i < n; ++i)
            if (on[i] >= 0) {
                list[i]["on"] = on[i];
                if (Chance(0.5)) list[i].erase("position");
            }
        return piled;
    }

    json Motion() {
        switch (Int(0, 2)) {
            case 0: {
                const double reach = Real(0.1, 0.6);
                return {{"type", "SineMoveAnimation"},
                        {"speed", Real(0.1, 0.5)},
                        {"startPos", {-reach, 0, 0}},
                        {"endPos", {reach, Real(-0.2, 0.2), 0}}};
            }
            case 1: {
                const double swing = Real(3.0, 20.0);
                return {{"type", "RotateAnimation"},
                        {"speed", Real(0.1, 0.5)},
                        {"offset", Real(0.0, 3.0)},
                        {"from", {0, 0, -swing}},
                        {"to", {0, 0, swing}}};
            }
            default:
                return {{"type", "SimpleRotator"}, {"rotationSpeed", {0, 0, Real(-30.0, 30.0)}}};
        }
    }

    // Breaks one rule of the README, on a stage or plug picked at random.
    void Break(Made& made) {
        json& level = made.file;
        json& stages = level["stages"];
        const size_t s = static_cast<size_t>(Int(0, int(stages.size()) - 1));
        const std::string stage = "stages[" + std::to_string(s) + "]";
        json& plugs = level["plugs"];
        auto load = [&made](std::string what, std::string field) {
            made.what = std::move(what);
            made.broken = std::move(field);
            made.atLoad = true;
        };
        auto check = [&made](std::string what, std::string field) {
            made.what = std::move(what);
            made.broken = std::move(field);
        };
        switch (Int(0, 23)) {
            case 17:
                level["stack"] = {{"steps", "yes"}};
                return load("a stack that steps \"yes\"", "'stack.steps'");
            case 18:
                stages[s]["sockets"][0]["locked"] = "yes";
                return load("a padlock that is not true or false", "'" + stage + ".sockets[0].locked'");
            case 19:
                for (json& socket : stages[s]["sockets"]) socket["locked"] = true;
                return check("a stage whose every socket is locked", stage + ".sockets[0].locked");
            case 20:
                plugs[0]["ice"] = 10;
                return load("ice of ten steps", "'plugs[0].ice'");
            case 21:
                plugs[0]["hidden"] = true;
                plugs[0]["ice"] = 2;
                return load("a plug both hidden and frozen", "'plugs[0].ice'");
            case 22:
                plugs[0]["on"] = 0;
                return load("a plug standing on itself", "'plugs[0].on'");
            case 23:
                if (plugs.size() < 2) {
                    plugs[0]["on"] = 0;
                    return load("a plug standing on itself", "'plugs[0].on'");
                }
                for (json& plug : plugs) plug.erase("on");
                plugs[0].erase("hidden");
                plugs[0]["ice"] = 1;
                plugs[1]["on"] = 0;
                return load("a plug stacked on a frozen one", "'plugs[1].on'");
            case 16:
                level["holding"] = {{"places", 7}};
                return load("seven holding places", "'holding.places'");
            case 0:
                stages = json::array();
                return load("no stage", "'stages'");
            case 1:
                level["act"] = 101;
                return load("an act past 100", "'act'");
            case 2:
                level["tray"] = {{"position", {0, -2.36, -1.25}}, {"size", {5.2, 1.2}}, {"slots", 65}};
                return load("65 shelf places", "'tray.slots'");
            case 3:
                plugs[0]["moveSpeed"] = 0;
                return load("a plug that never moves", "'plugs[0].moveSpeed'");
            case 4:
                stages[s]["sockets"][0]["shape"] = "Heart";
                return load("a shape misspelt", "'" + stage + ".sockets[0].shape'");
            case 5:
                stages[s]["depth"] = 1000.5;
                return load("a depth past the limit", "'" + stage + ".depth'");
            case 6:
                stages[s]["plugs"] = {plugs.size()};
                return load("a riding plug that is not there", "'" + stage + ".plugs'");
            case 7:
                stages[s]["motion"] = {{"type", "SimpleRotator"}, {"rotationSpeed", {0, 0, 2e6}}};
                return load("a spin past the limit", "'" + stage + ".motion.rotationSpeed'");
            case 8: {
                if (stages.size() < 2) {
                    stages.push_back(stages[0]);
                    stages[1]["depth"] = stages[0]["depth"];
                    return check("two stages at one depth", "stages[1].depth");
                }
                // The later of the two in the file is the one named.
                const size_t other = (s + 1) % stages.size();
                stages[s]["depth"] = stages[other]["depth"];
                return check("two stages at one depth",
                             "stages[" + std::to_string(std::max(s, other)) + "].depth");
            }
            case 9: {
                json empty = stages[s];
                empty["sockets"] = json::array();
                empty["depth"] = 0.6 * 6;
                empty["height"] = 0.96 * 6;
                empty.erase("plugs");
                stages.push_back(empty);
                return check("a stage without sockets",
                             "stages[" + std::to_string(stages.size() - 1) + "].sockets");
            }
            case 10:
                stages[s]["sockets"][0]["position"] = {stages[s]["size"][0].get<double>() * 0.5, -0.45};
                return check("a hole past the rim", stage + ".sockets[0].position");
            case 11:
                plugs.erase(plugs.begin());
                for (json& st : stages) st.erase("plugs");
                return check("a socket without its plug", "plugs");
            case 12:
                stages[s]["height"] = stages[s].value("height", 0.0) + 0.8;
                return check("a stage above the slope", stage + ".height");
            case 13:
                plugs[0]["moveSpeed"] = 120;
                return check("a plug too slow to drag", "plugs[0].moveSpeed");
            case 14:
                stages[s]["motion"] = {{"type", "SineMoveAnimation"},
                                       {"speed", 3.0},
                                       {"startPos", {-0.3, 0, 0}},
                                       {"endPos", {0.3, 0, 0}}};
                return check("a stage sliding faster than a finger", stage + ".motion.speed");
            default: {
                // A plug of a shape a socket needs, riding away with its stage.
                const std::string shape = stages[s]["sockets"][0]["shape"];
                plugs.push_back({{"shape", shape}, {"position", {0, -2.0, -1.25}}});
                stages[s]["plugs"] = {plugs.size() - 1};
                return check("a needed shape riding away", stage + ".plugs");
            }
        }
    }

    std::mt19937 rng_;
};

// The level played on its own by the bot, from a save with coins enough for every booster.
bool BotWins(const GameConfig& base, const std::shared_ptr<const LevelData>& level, bool boosters) {
    GameConfig one = base;
    one.levels = {level};
    one.catalogue.levelPrefabs = {MakeLevelTemplate(level)};
    Engine::ApplicationConfig appConfig;
    appConfig.seeded = true;
    appConfig.seed = 1;
    appConfig.consoleLog = false;
    Engine::Application app(appConfig);
    auto store = std::make_unique<Engine::MemoryStore>();
    store->SetInt("Currency0", 100000);
    app.SetStore(std::move(store));
    Engine::AddEngineSystems(app);
    Engine::Input& input = app.System<Engine::Input>();
    input.SetScreenRay(Engine::MainCameraRay);
    // As in the game: the booster buttons take their taps.
    input.SetUiHitTest(Engine::UI::HitTest);
    RegisterGameScenes(app.Scenes(), std::make_shared<const GameConfig>(one));
    StartGame(app.Scenes());
    AutoplayPlayer bot(app, input, 1, [](const std::string& line) {
        if (std::getenv("SOCKETFALL_LEVEL_VERBOSE")) std::printf("%s\n", line.c_str());
    });
    bot.SetBoosters(boosters);
    constexpr double kFrame = 1.0 / 60.0;
    const long limit = static_cast<long>((AutoplayPlayer::kLevelTimeout + 15.0) / kFrame);
    for (long frame = 0; frame < limit && !bot.Done(); ++frame) {
        bot.BeforeFrame();
        app.Step(kFrame);
    }
    if (std::getenv("SOCKETFALL_LEVEL_VERBOSE"))
        std::printf("played %d won %d frames %ld\n", bot.Played(), bot.Won(),
                    static_cast<long>(app.Time().frameCount));
    return bot.Won() == 1;
}

int CaseCount() {
    const char* env = std::getenv("SOCKETFALL_LEVEL_CASES");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 40;
}

TEST(LevelFiles, WhatTheCheckerAcceptsIsBuiltAndWonAndWhatBreaksARuleIsRefusedOnItsField) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("socketfall_made_levels_" + std::to_string(::getpid()));
    fs::create_directories(dir / "levels");
    const GameConfig base = GameConfig::Load(SOCKETFALL_DATA);
    int accepted = 0, refused = 0, acceptedPiles = 0, acceptedCovered = 0;
    const char* only = std::getenv("SOCKETFALL_LEVEL_CASE");
    for (int n = only ? std::atoi(only) : 0; n < (only ? std::atoi(only) + 1 : CaseCount()); ++n) {
        Maker maker(static_cast<uint32_t>(n) * 7919u + 3u);
        const Made made = maker.Make(n % 3 == 2);
        const std::string name = "levels/made" + std::to_string(n) + ".json";
        std::ofstream(dir / name) << made.file.dump(1);
        SCOPED_TRACE("case " + std::to_string(n) + (made.what.empty() ? "" : " (" + made.what + ")") + ": " +
                     made.file.dump());
        std::shared_ptr<const LevelData> level;
        try {
            level = std::make_shared<const LevelData>(LevelData::Load(dir.string(), name));
        } catch (const ConfigError& e) {
            EXPECT_TRUE(made.atLoad) << "a file within the rules failed to load: " << e.what();
            EXPECT_TRUE(!made.atLoad || std::string(e.what()).find(made.broken) != std::string::npos)
                << made.broken << " is not named in: " << e.what();
            ++refused;
            continue;
        }
        ASSERT_FALSE(made.atLoad) << "loaded though it breaks a limit on " << made.broken;
        const auto problems = CheckLevel(*level);
        std::string named;
        for (const auto& p : problems) named += p.field + ": " + p.message + "\n";
        if (!made.broken.empty()) {
            bool found = false;
            for (const auto& p : problems) found |= p.field == made.broken;
            EXPECT_TRUE(found) << "breaks " << made.broken << " but the checker says:\n" << named;
            ++refused;
            continue;
        }
        if (!problems.empty()) {
            // Within the rules, only a shelf order in which the places can fill is refused, a pile
            // burying a plug needed first, or a cover that does not come off in time.
            for (const auto& p : problems) {
                const bool cover = p.field.ends_with(".hidden") || p.field.ends_with(".ice");
                const bool pile = p.field.starts_with("plugs[") && p.field.ends_with(".on");
                EXPECT_TRUE(p.field == "tray.slots" || pile || (made.covered && cover)) << named;
            }
            EXPECT_TRUE(made.anyOrder || made.covered) << "plugs ordered front stage first were refused:\n"
                                                       << named;
            const auto search = Solver::Analyse(Solver::FromLevel(*level));
            EXPECT_FALSE(search.winnable && !search.hammerStall) << named;
            ++refused;
            continue;
        }
        ++accepted;
        acceptedPiles += PilesOf(*level).empty() ? 0 : 1;
        acceptedCovered += made.covered ? 1 : 0;
        EXPECT_TRUE(BotWins(base, level, false)) << "accepted, but the bot did not win it";
        EXPECT_TRUE(BotWins(base, level, true)) << "accepted, but the bot with boosters did not win it";
    }
    fs::remove_all(dir);
    std::printf("%d files accepted and won (%d with piles, %d with covered plugs), %d refused\n", accepted,
                acceptedPiles, acceptedCovered, refused);
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
