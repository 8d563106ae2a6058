#include "game/levels/game_manager.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/services/publisher_sdk.h"
#include "engine/storage/key_value_store.h"
#include "game/core/event_runner.h"
#include "game/core/game_save.h"
#include "game/core/hx_behaviour.h"
#include "game/core/main_manager.h"
#include "game/ui/menu_manager.h"
#include "game/util/list_extension.h"
#include "game/util/saturating.h"

namespace Corvanta::Managers {

using Events::EventTypes;

void GameManager::Initialize() {
    auto* bus = MainManager::Instance()->eventManager.get();
    bus->Register(EventTypes::LevelRestart, Events::Bind<&GameManager::LoadLevel>(this), false);
    bus->Register(EventTypes::LevelFinish, Events::Bind<&GameManager::Finished>(this), false);
    bus->Register(EventTypes::LevelSuccess, Events::Bind<&GameManager::LevelSuccess>(this), false);
    bus->Register(EventTypes::LevelLoaded, Events::Bind<&GameManager::LevelLoaded>(this), false);
    bus->Register(EventTypes::OnPause, Events::Bind<&GameManager::Paused>(this), false);
}

void GameManager::Paused(Events::EventArgs*) {
    Engine::Application::Current().Store().Checkpoint();
}

void GameManager::LevelLoaded(Events::EventArgs* args) {
    if (auto* loaded = dynamic_cast<Events::LevelLoadedArgs*>(args)) {
        if (!loaded->useManagerSceneLightSettings) {
            auto& scenes = Engine::Application::Current().Scenes();
            scenes.SetActiveScene(scenes.Find(MainManager::Instance()->lastLoadedScene));
        }
        tutorialLevelCount = loaded->tutorialLevelCount;
        totalLevelCount = loaded->totalLevelCount;
        shuffle = loaded->shuffle;
        introductionLevels = loaded->introductionLevels;
    }
    Game::HXBehaviour::Initialize();
    Events::EventRunner::LevelStart();
}

// A level end while the previous load's loader scene is still there (its
// second not over) takes that load over: the old loader goes now, without its
// LoadSceneFinish, so one loader scene is ever loaded and the new one announces
// the level.
void GameManager::LoadLevel(Events::EventArgs*) {
    // Between levels nobody watches the frame: fold the level's saves into the file now.
    Engine::Application::Current().Store().Checkpoint();
    auto& scenes = Engine::Application::Current().Scenes();
    scenes.UnloadScene("LevelLoaderScene");
    scenes.LoadScene("LevelLoaderScene", Engine::LoadSceneMode::Additive);
    if (auto* menu = MainManager::Instance()->menuManager)
        if (auto* hud = menu->GetGamePanel())
            if (auto* timeOut = hud->TimeOut.Get()) timeOut->SetActive(true);
}

void GameManager::Finished(Events::EventArgs* args) {
    // The win panel's Next (and the fail panel's way back) of a daily level
    // return to the player's own level; a Retry (LevelRestart) replays the daily.
    MainManager::Instance()->dailyDate.clear();
    LoadLevel(args);
}

void GameManager::LevelSuccess(Events::EventArgs*) {
    if (!MainManager::Instance()->dailyDate.empty()) return;
    auto& app = Engine::Application::Current();
    auto& store = app.Store();
    // At the largest level the count stays put: wrapping would send the player back to level 1.
    const int32_t level = Socketfall::SaturatingAdd(LevelProgress::Stored(store), 1);
    LevelProgress::Set(store, level);

    Scene::LevelList stored;
    std::string error;
    if (!Scene::LevelList::FromJson(store.GetString("LevelList"), stored, error)) {
        // The loader repairs a damaged list at every load; one damaged since
        // then is read as the natural order rather than stopping the game.
        app.Log().Warning("stored \"LevelList\" is unreadable (" + error + "); using the natural order");
        stored = CreateLevelList();
    }
    const int32_t n = static_cast<int32_t>(stored.levels.size());
    bool passEnded;
    if (level == n)
        passEnded = true;
    else if (level < 1)
        passEnded = false;
    else
        passEnded = (n == 0 ? level - totalLevelCount : (level - totalLevelCount) % n) == 0;
    if (!passEnded) return;

    Scene::LevelList next = CreateLevelList();
    const auto drop =
        std::min<size_t>(static_cast<size_t>(std::max(tutorialLevelCount, 0)), next.levels.size());
    next.levels.erase(next.levels.begin(), next.levels.begin() + static_cast<long>(drop));
    // An introduction teaches what the player already knows by now; the loop
    // keeps them out unless nothing else would be left to play.
    std::vector<int32_t> loop;
    for (int32_t index : next.levels)
        if (std::find(introductionLevels.begin(), introductionLevels.end(), index) ==
            introductionLevels.end())
            loop.push_back(index);
    if (!loop.empty()) next.levels = std::move(loop);
    if (shuffle) Extensions::ListExtension::Shuffle(next.levels);
    AvoidReplay(next, JustPlayed(stored, level), level);
    store.SetString("LevelList", next.ToJson());
}

// The catalogue level the loader picked for the win that made "Level" `level`.
int32_t GameManager::JustPlayed(const Scene::LevelList& list, int32_t level) const {
    const auto n = static_cast<int64_t>(list.levels.size());
    if (n == 0 || totalLevelCount <= 0 || level < 1) return -1;
    const int64_t entry = list.levels[static_cast<size_t>((static_cast<int64_t>(level) - 1) % n)];
    return static_cast<int32_t>(((entry % totalLevelCount) + totalLevelCount) % totalLevelCount);
}

// The new pass starts at entry `level` mod n; when that entry is the level just
// won it trades places with another, so no level is played twice in a row. A
// shuffled pass trades with a random other entry (the order stays uniform over
// the orders that avoid the replay); an ordered pass with the entry it plays
// last, which keeps the rest ascending.
void GameManager::AvoidReplay(Scene::LevelList& list, int32_t justPlayed, int32_t level) const {
    const auto n = static_cast<int32_t>(list.levels.size());
    if (n < 2 || justPlayed < 0 || level < 0) return;
    const int32_t first = level % n;
    if (list.levels[static_cast<size_t>(first)] != justPlayed) return;
    int32_t other = (first + n - 1) % n;
    if (shuffle) {
        other = Engine::Application::Current().Rng().Range(0, n - 1);
        if (other >= first) ++other;
    }
    Extensions::ListExtension::Swap(list.levels, first, other);
}

Scene::LevelList GameManager::CreateLevelList() const {
    Scene::LevelList list;
    for (int32_t i = 0; i < totalLevelCount; ++i) list.levels.push_back(i);
    return list;
}

void GameManager::StartGame(Events::EventArgs*) {
    Engine::System<Engine::PublisherSdk>().LevelStarted(LevelProgress::Stored(), {}, "");
    Events::EventRunner::LevelStart();
    MainManager::Instance()->eventManager->Unregister(EventTypes::OnHoldStart,
                                                      Events::Bind<&GameManager::StartGame>(this));
}

}  // namespace Corvanta::Managers
