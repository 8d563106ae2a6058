/*
 * Reads the JSON files under the data directory into one GameConfig, checking values as they are
 * read so that a mistake is reported with its file and field at start-up and not in play. Load
 * runs one loader after another on the same config, and each adds its own part. Levels and sounds
 * are only checked as paths at this stage: level files are read when played, and clips are decoded
 * by a separate call to DecodeSounds after Load. Several lists are addressed by position, so their
 * order in the files carries meaning.
 */
#include "game/scenes/game_config.h"

#include <algorithm>

#include "game/art/icons.h"
#include "game/gameplay/boosters.h"
#include "game/gameplay/level_builder.h"
#include "game/scenes/daily_catalogue.h"
#include "game/scenes/template_library.h"
#include "game/util/json_fields.h"
#include "game/util/json_limits.h"

namespace Socketfall {

using namespace Corvanta::Managers;

namespace {

// Lets callers join paths by plain concatenation: "data" becomes "data/", while "data/" stays as
// it is. An empty string stays empty, so paths remain relative and do not turn into ones starting
// at the root "/".
std::string WithSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

void LoadSettings(GameConfig& config) {
    // This name is for messages only; the file opened on the next line lies under dataDir, which
    // can be somewhere else. The other loaders follow the same pattern.
    const std::string file = "data/config/game_settings.json";
    const auto doc = JsonFields::ParseFile(config.dataDir + "config/game_settings.json");
    JsonFields f(doc, file);
    const std::string controller = f.String("controllerType");
    using Corvanta::InputSystem::ControllerType;
    // Names are compared exactly, including case. A new scheme needs a row here and its name in
    // the message below, which is written out by hand.
    static constexpr std::pair<const char*, ControllerType> kSchemes[] = {
        {"None", ControllerType::None},         {"Tap", ControllerType::Tap},
        {"HoldDown", ControllerType::HoldDown}, {"Swipe", ControllerType::Swipe},
        {"Swerve", ControllerType::Swerve},     {"HorizontalSwerve", ControllerType::HorizontalSwerve}};
    bool known = false;
    for (const auto& [name, type] : kSchemes)
        if (controller == name) {
            config.settings.controllerType = type;
            known = true;
        }
    if (!known)
        f.Fail("controllerType",
               "is \"" + controller +
                   "\"; expected one of None, Tap, HoldDown, Swipe, Swerve, HorizontalSwerve");
    config.settings.startFromGameScene = f.Bool("startFromGameScene", false);
    config.settings.ActivateDebugger = f.Bool("ActivateDebugger", false);
    config.settings.failPanelAppearTime = f.Float("failPanelAppearTime", 0.0f, kMaxPanelDelay);
    config.settings.successPanelAppearTime = f.Float("successPanelAppearTime", 0.0f, kMaxPanelDelay);
    // Here 100 is the value for an absent field and the last two arguments are the allowed range;
    // the panel times above pass a range alone.
    config.settings.secondChancePrice = f.Int("secondChancePrice", 100, 0, kMaxSecondChancePrice);
    config.settings.secondChanceSeconds = f.Int("secondChanceSeconds", 20, 1, kMaxSecondChanceSeconds);
}

// A currency's position in the list is its number, so reordering the file changes which one is
// currency 0, the coins.
void LoadCurrencies(GameConfig& config) {
    const std::string file = "data/config/currencies.json";
    const auto doc = JsonFields::ParseFile(config.dataDir + "config/currencies.json");
    JsonFields f(doc, file);
    const auto& list = f.Array("currencies", kMaxCurrencies);
    if (list.empty()) f.Fail("currencies", "is empty; the coins (currency 0) are required");
    for (size_t i = 0; i < list.size(); ++i) {
        JsonFields c = f.Element("currencies", i);
        Currencies::Currency currency;
        currency.currencySign = c.String("currencySign", "");
        // The upper bound is the largest 32-bit signed integer, and the lower one rules out
        // starting in debt.
        currency.currencyAmount = c.Int("currencyAmount", 0, 0, INT32_MAX);
        currency.resetOnLevelChange = c.Bool("resetOnLevelChange", false);
        // Without the field currencyImage stays null, which tells a currency with no picture from
        // one whose path is wrong.
        if (c.Has("currencyImage"))
            currency.currencyImage = std::make_shared<Sprite>(Sprite{c.String("currencyImage"), ""});
        config.currencies.push_back(std::move(currency));
    }
}

void LoadAssets(GameConfig& config) {
    const std::string file = "data/config/assets.json";
    const auto doc = JsonFields::ParseFile(config.dataDir + "config/assets.json");
    JsonFields f(doc, file);
    // Shared walk over one section of the file: an absent section is skipped, its length is
    // capped, and each row must have a non-empty key before add stores it. A new kind of asset
    // needs only another call with its own add.
    auto rows = [&](const char* key, auto&& add) {
        if (!f.Has(key)) return;
        const auto& list = f.Array(key, kMaxAssetRows);
        for (size_t i = 0; i < list.size(); ++i) {
            JsonFields row = f.Element(key, i);
            const std::string k = row.String("key");
            if (k.empty()) row.Fail("key", "must not be empty");
            add(row, k);
        }
    };
    rows("sprites", [&](JsonFields& row, const std::string& key) {
        config.assets.spriteData.push_back({key, std::make_shared<Sprite>(Sprite{key, row.String("path")})});
    });
    rows("prefabs", [&](JsonFields& row, const std::string& key) {
        const std::string name = row.String("template");
        // Templates are looked up by name among those the game knows, so an unknown name stops the
        // loading here and not at the first attempt to place the prefab.
        auto tmpl = FindTemplate(name);
        if (!tmpl) row.Fail("template", "names \"" + name + "\", which the game does not know");
        config.assets.prefabData.push_back({key, tmpl});
    });
    rows("materials", [&](JsonFields& row, const std::string& key) {
        auto material = std::make_shared<MaterialAsset>();
        material->name = key;
        // A material row needs nothing but its key: the shader falls back to "Lit" and the colour
        // to opaque white.
        material->shader = row.String("shader", "Lit");
        material->baseColor = row.Color("baseColor", glm::vec4(1.0f));
        config.assets.materialData.push_back({key, material});
    });
    rows("textures", [&](JsonFields& row, const std::string& key) {
        config.assets.textureData.push_back(
            {key, std::make_shared<Texture2D>(Texture2D{key, row.String("path")})});
    });
}

void LoadPalette(GameConfig& config) {
    const std::string file = "data/config/palette.json";
    const auto doc = JsonFields::ParseFile(config.dataDir + "config/palette.json");
    JsonFields f(doc, file);
    config.paletteDelta = f.Float("delta", 0.0f, 1.0f);
    config.backgroundTransitionSpeed = f.Float("bgTransitionSpeed", 0.0f, 1000.0f);
    auto palette = std::make_shared<ColorPalette>();
    const auto& list = f.Array("colors", kMaxPaletteColors);
    // An empty list is refused here so that code choosing a colour set can count on at least one.
    if (list.empty()) f.Fail("colors", "is empty; the background needs at least one colour set");
    for (size_t i = 0; i < list.size(); ++i) {
        JsonFields c = f.Element("colors", i);
        palette->colors.push_back(
            ColorBP{c.Color("blockColor"), c.Color("TopColor"), c.Color("BottomColor")});
    }
    config.palette = palette;
}

// Mixer groups a sounds file may declare, and the playback rates a sound may use.
constexpr size_t kMaxMixerGroups = 16;
// The lower bound stays above 0 because a clip played at rate 0 would never advance. At the upper
// bound a clip lasts a quarter of its normal time.
constexpr float kMinPitch = 0.1f;
constexpr float kMaxPitch = 4.0f;

void LoadSounds(GameConfig& config) {
    const std::string file = "data/config/sounds.json";
    const auto doc = JsonFields::ParseFile(config.dataDir + "config/sounds.json");
    JsonFields f(doc, file);
    // The groups are read before anything else because groupNamed below looks names up in
    // config.mixer.
    JsonFields mixer = f.Object("mixer");
    const auto& groups = mixer.Array("groups", kMaxMixerGroups);
    if (groups.empty()) mixer.Fail("groups", "is empty; the mixer needs at least one group");
    for (size_t i = 0; i < groups.size(); ++i) {
        JsonFields g = mixer.Element("groups", i);
        Engine::Audio::MixerGroupDef group;
        group.name = g.String("name");
        group.volumeParameter = g.String("volumeParameter", "");
        group.lowpassParameter = g.String("lowpassParameter", "");
        config.mixer.groups.push_back(group);
    }
    // Returns the name only if a declared group has it. There is no return after Fail, so the
    // lambda depends on Fail not coming back.
    auto groupNamed = [&](const char* key) {
        std::string name = f.String(key);
        for (const auto& g : config.mixer.groups)
            if (g.name == name) return name;
        f.Fail(key, "names the group \"" + name + "\", which the mixer does not have");
    };
    config.soundMixerGroup = groupNamed("soundMixerGroup");
    config.musicMixerGroup = groupNamed("musicMixerGroup");

    using Corvanta::Managers::Audio::AudioIDName;
    using Corvanta::Managers::Audio::kAudioIDCount;
    // The cap here and the size check below together demand exactly kAudioIDCount entries.
    const auto& list = f.Array("audioData", static_cast<size_t>(kAudioIDCount));
    // Both lists start empty so that index i of each belongs to AudioID i.
    config.sounds.audioData.clear();
    config.soundFiles.clear();
    if (list.size() < static_cast<size_t>(kAudioIDCount))
        f.Fail("audioData", "holds " + std::to_string(list.size()) +
                                " entries; it needs one for every sound (" + std::to_string(kAudioIDCount) +
                                "), in the order Collect, Put, Throw, ...");
    for (size_t i = 0; i < list.size(); ++i) {
        JsonFields e = f.Element("audioData", i);
        Corvanta::Managers::Audio::AudioData data;
        data.audioName = e.String("audioName");
        // Entries are found by position, so a swapped pair would play the wrong sounds without any
        // error. Comparing each audioName with the name of AudioID i catches that and tells which
        // entry is out of place.
        if (i < static_cast<size_t>(kAudioIDCount)) {
            const std::string expected(AudioIDName(static_cast<Corvanta::Managers::Audio::AudioID>(i)));
            if (data.audioName != expected)
                e.Fail("audioName", "is \"" + data.audioName + "\"; entry " + std::to_string(i) +
                                        " is the sound \"" + expected + "\"");
        }
        data.volume = e.Float("volume", 0.0f, 1.0f);
        data.minPitch = e.Float("minPitch", kMinPitch, kMaxPitch);
        data.maxPitch = e.Float("maxPitch", kMinPitch, kMaxPitch);
        data.pitchIncrementValue = e.Float("pitchIncrementValue", 0.0f, kMaxPitch);
        data.picthIncreaseMode = e.Bool("picthIncreaseMode");
        data.isMusic = e.Bool("isMusic");
        const std::string clip = e.String("clip");
        // Called for its check alone: the resolved path is dropped, and DecodeSounds later joins
        // dataDir and the clip's path itself.
        ResolveDataPath(config.dataDir, clip, file, "audioData[" + std::to_string(i) + "].clip");
        config.sounds.audioData.push_back(std::move(data));
        // Pushed together with audioData, which keeps the two lists in step for DecodeSounds.
        config.soundFiles.push_back(clip);
    }
}

// Every booster row names a known component, icon and sound, and takes a
// slot of its own; the slots are 0, 1, ... with no gap, left to right.
std::vector<Boosters::BoosterDef> ReadBoosters(const std::string& dataDir) {
    const std::string file = "data/config/boosters.json";
    const auto doc = JsonFields::ParseFile(dataDir + "config/boosters.json");
    JsonFields f(doc, file);
    const auto& list = f.Array("boosters", kMaxBoosters);
    std::vector<Boosters::BoosterDef> boosters;
    for (size_t i = 0; i < list.size(); ++i) {
        JsonFields b = f.Element("boosters", i);
        Boosters::BoosterDef def;
        def.id = b.String("id");
        if (!Boosters::FindKind(def.id)) {
            // Joins the registered ids as "a, b, c" for the message, so the text follows the
            // registry when a booster is added.
            std::string known;
            for (const auto& kind : Boosters::Registry())
                known += std::string(known.empty() ? "" : ", ") + kind.id;
            b.Fail("id", "is \"" + def.id + "\"; the game's boosters are " + known);
        }
        // Compares with the rows already read, so of two equal ids the later row is the one
        // reported.
        for (const auto& other : boosters)
            if (other.id == def.id) b.Fail("id", "is \"" + def.id + "\" again; each booster appears once");
        def.price = b.Int("price", 0, kMaxBoosterPrice);
        const std::string icon = b.String("icon");
        def.icon = Socketfall::Art::Icons::Find(icon);
        if (!def.icon)
            b.Fail("icon", "is \"" + icon + "\", which is not one of the game's icons (game/art/icons.h)");
        const std::string sound = b.String("sound");
        const auto id = Corvanta::Managers::Audio::AudioIDFromName(sound);
        if (!id) b.Fail("sound", "is \"" + sound + "\", which is not an audioName of sounds.json");
        def.sound = *id;
        // The range and the uniqueness check below leave no room for gaps: three rows can only use
        // 0, 1 and 2, each once. With an empty list the loop body does not run, so the upper bound
        // is never -1.
        def.slot = b.Int("slot", 0, static_cast<int>(list.size()) - 1);
        for (const auto& other : boosters)
            if (other.slot == def.slot)
                b.Fail("slot", "is " + std::to_string(def.slot) + ", the slot of \"" + other.id +
                                   "\" already; each booster takes a slot of its own");
        // Levels are counted from 1 here, and a booster without the field is available from the
        // first one.
        def.unlockLevel = b.Int("unlockLevel", 1, 1, static_cast<int>(kMaxLevels));
        def.color = b.Color("color");
        def.hint = b.String("hint", "");
        boosters.push_back(std::move(def));
    }
    // Slots are unique and without gaps, so after sorting a booster's index equals its slot,
    // whatever the order in the file.
    std::sort(boosters.begin(), boosters.end(), [](const auto& a, const auto& b) { return a.slot < b.slot; });
    return boosters;
}

// Fills the level manager and the level store side by side. The level list must be complete before
// loopStartIndex and the introductions can be checked, since both refer to positions in it.
void LoadCatalogue(GameConfig& config) {
    const std::string file = "data/config/levels.json";
    const auto doc = JsonFields::ParseFile(config.dataDir + "config/levels.json");
    JsonFields f(doc, file);
    LevelManager& c = config.catalogue;
    const std::string type = f.String("levelType");
    if (type == "Scene")
        c.levelType = LevelTypes::Scene;
    else if (type == "Prefab")
        c.levelType = LevelTypes::Prefab;
    else
        f.Fail("levelType", "is \"" + type + "\"; expected \"Scene\" or \"Prefab\"");
    c.prefabLevelScene.scenePath = f.String("prefabLevelScene");
    c.managerScene.scenePath = f.String("managerScene", "Scenes/ManagerScene.scene");
    c.useManagerSceneLightingSettings = f.Bool("useManagerSceneLightingSettings", true);
    c.isRandomAfterFinish = f.Bool("isRandomAfterFinish");
    // Only a first, coarse limit, because the number of levels is not known yet; the exact one is
    // checked after the list has been read.
    c.loopStartIndex = f.Int("loopStartIndex", 0, static_cast<int>(kMaxLevels) - 1);

    // Just the list belonging to levelType is read. The key is kept because the later messages
    // name it too.
    const char* listKey = c.levelType == LevelTypes::Scene ? "scenes" : "levelPrefabs";
    const auto& list = f.Array(listKey, kMaxLevels);
    if (list.empty()) f.Fail(listKey, "is empty; the catalogue needs at least one level");
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string field = std::string(listKey) + "[" + std::to_string(i) + "]";
        if (!list[i].is_string())
            f.Fail(field, "must be the path of a level file, not " + ShortJson(list[i]));
        const std::string path = list[i].get<std::string>();
        // Checks the path and the file now, so a missing level is found at start-up even if a
        // player would reach it much later.
        JsonFields::CheckDataFile(ResolveDataPath(config.dataDir, path, file, field));
        // Read when played: a start-up reads the one level it plays, however many there are.
        config.levels.AddFile(config.dataDir, path);
        // The file was added above for both types, and one is added per entry, so One(i) is the
        // level of this very row.
        if (c.levelType == LevelTypes::Scene)
            c.scenes.push_back(Corvanta::Utility::SceneReference{path});
        else
            c.levelPrefabs.push_back(MakeLevelTemplate(config.levels.One(i)));
    }
    // The daily puzzle is placed like a template, so only a Prefab catalogue offers it.
    if (c.levelType == LevelTypes::Prefab) c.dailyLevel = DailyLevelMaker();
    const int count = static_cast<int>(list.size());
    // With 40 levels, 39 is the last index accepted. The list is known not to be empty, so count -
    // 1 is at least 0.
    if (c.loopStartIndex < 0 || c.loopStartIndex >= count)
        f.Fail("loopStartIndex", "is " + std::to_string(c.loopStartIndex) + "; it must be between 0 and " +
                                     std::to_string(count - 1) + " (the catalogue holds " +
                                     std::to_string(count) + " levels)");

    // Optional: catalogues written before it have no introductions.
    if (!f.Has("introductionLevels")) return;
    const auto& intros = f.Array("introductionLevels", kMaxLevels);
    for (size_t i = 0; i < intros.size(); ++i) {
        const std::string field = "introductionLevels[" + std::to_string(i) + "]";
        if (!intros[i].is_string())
            f.Fail(field, "must be the path of a level file, not " + ShortJson(intros[i]));
        // Entries are matched as written, so an introduction must repeat its path from the level
        // list character for character. If the list holds a path twice, the first position is
        // taken.
        const auto at = std::find(list.begin(), list.end(), intros[i]);
        if (at == list.end())
            f.Fail(field, "is \"" + intros[i].get<std::string>() + "\", which is not in '" + listKey + "'");
        const auto index = static_cast<int32_t>(at - list.begin());
        // A level named twice is stored once, and the order of first mention is kept.
        if (std::find(c.introductionLevels.begin(), c.introductionLevels.end(), index) ==
            c.introductionLevels.end())
            c.introductionLevels.push_back(index);
    }
    // Counts the levels from loopStartIndex on that are not introductions, as those are what
    // remains to repeat. With 5 levels, a loop start of 3 and introductions 3 and 4 the count is 0
    // and the file is refused; with only 3 as an introduction, level 4 is left and it passes.
    int looped = 0;
    for (int32_t index = c.loopStartIndex; index < count; ++index)
        if (std::find(c.introductionLevels.begin(), c.introductionLevels.end(), index) ==
            c.introductionLevels.end())
            ++looped;
    if (looped == 0)
        f.Fail("introductionLevels",
               "leaves no level to repeat after the last one: it holds every level from 'loopStartIndex' on");
}

}  // namespace

// dataDir is set first because each loader builds its paths from it. The first error ends the
// loading, so a caller never receives a half-filled config.
GameConfig GameConfig::Load(const std::string& dataDir) {
    GameConfig config;
    config.dataDir = WithSlash(dataDir);
    LoadSettings(config);
    LoadCurrencies(config);
    LoadAssets(config);
    LoadPalette(config);
    LoadSounds(config);
    config.boosters = ReadBoosters(config.dataDir);
    LoadCatalogue(config);
    return config;
}

// Reads the boosters with the same checks as Load but without the rest of the configuration; the
// slash is added here because no GameConfig has done it.
std::vector<Boosters::BoosterDef> LoadBoosters(const std::string& dataDir) {
    return ReadBoosters(WithSlash(dataDir));
}

// Pairs each sound with its file by index and stops at the shorter list. With musicLater set,
// music entries are passed over and their clip is left as it was, so someone must fill them before
// they are played.
void GameConfig::DecodeSounds(bool musicLater) {
    for (size_t i = 0; i < sounds.audioData.size() && i < soundFiles.size(); ++i) {
        if (musicLater && sounds.audioData[i].IsMusic()) continue;
        try {
            sounds.audioData[i].clip = Engine::Audio::LoadClip(dataDir + soundFiles[i]);
        } catch (const Engine::Audio::AudioError& e) {
            // A decoding error knows nothing of the configuration, so it is rethrown as a
            // ConfigError naming the entry and the file. Clips decoded before the failing one stay
            // in place.
            throw ConfigError("data/config/sounds.json: field 'audioData[" + std::to_string(i) +
                              "].clip' names \"" + soundFiles[i] + "\", which cannot be played: " + e.what());
        }
    }
}

}  // namespace Socketfall
