#pragma once
// A whole game run around one hand-made level: the real manager scene, loader
// and level flow, physics and touch input, stepped at a fixed 60 frames a second.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/camera_component.h"
#include "engine/scene/screen_ray.h"
#include "engine/services/haptics.h"
#include "engine/storage/memory_store.h"
#include "engine/systems/engine_systems.h"
#include "engine/ui/canvas_renderer.h"
#include "game/autoplay/autoplay_player.h"
#include "game/core/event_manager.h"
#include "game/core/main_manager.h"
#include "game/economy/currency_manager.h"
#include "game/gameplay/detection_point.h"
#include "game/gameplay/igm.h"
#include "game/gameplay/level_builder.h"
#include "game/gameplay/plug_mover.h"
#include "game/gameplay/plug_style_controller.h"
#include "game/gameplay/stage_controller.h"
#include "game/gameplay/time_controller.h"
#include "game/levels/level_data.h"
#include "game/scenes/game_config.h"
#include "game/scenes/game_scenes.h"
#include "game/ui/menu_manager.h"
#include "tests/game/game_test_support.h"

namespace GameplayTest {

using Corvanta::Managers::Events::EventTypes;
inline constexpr double kFrame = 1.0 / 60.0;

/// One stage at the front with `sockets`; `plugs` where the test wants them.
inline Socketfall::LevelData OneStage(std::vector<Socketfall::SocketData> sockets,
                                      std::vector<Socketfall::PlugData> plugs) {
    Socketfall::LevelData level;
    level.name = "Test Level";
    Socketfall::StageData stage;
    stage.size = {3.4f, 2.0f};
    stage.sockets = std::move(sockets);
    level.stages.push_back(stage);
    level.plugs = std::move(plugs);
    level.managerPosition = {0.0f, 0.0f, -3.0f};
    // The usual shelf, wherever the test puts its plugs.
    level.tray = {{0.0f, -2.36f, -1.25f}, {5.0f, 1.2f}};
    level.trayAuthored = true;
    return level;
}

/// A plug standing on the shelf at `x`.
inline Socketfall::PlugData OnShelf(ShapeType shape, float x) {
    return {shape, {x, -2.0f, -1.25f}};
}

class PlayTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine::Application> app;
    Engine::Input* input = nullptr;
    std::map<EventTypes, int> raised;
    /// The save the next Start boots on; a fresh memory store when left empty.
    std::unique_ptr<Engine::KeyValueStore> save;
    /// The win and fail panels come after their authored delays, instead of the
    /// level staying on screen as if the player never pressed the panel's button.
    bool resultPanels = false;

    /// The autoplay bot plays the started level at `pace` (buying boosters when
    /// asked) for at most `frames` frames; returns the lines it printed.
    std::vector<std::string> PlayWithTheBot(Socketfall::AutoplayPace pace, bool boosters, int frames) {
        std::vector<std::string> lines;
        Socketfall::AutoplayPlayer bot(
            *app, *input, 1, [&](const std::string& l) { lines.push_back(l); }, pace);
        bot.SetBoosters(boosters);
        bot.OnLevelStart(nullptr);
        bot.OnLoadSceneFinish(nullptr);
        for (int i = 0; i < frames && !bot.Done(); ++i) {
            bot.BeforeFrame();
            Step();
        }
        return lines;
    }

    /// The bot's lines say it won its one level, and the level was never lost on the way.
    void ExpectTheBotWonTheLevel(const std::vector<std::string>& lines) {
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("level 1 won", 0), 0u) << lines[0];
        EXPECT_EQ(raised[EventTypes::LevelFail], 0);
    }

    /// Boots the game with `level` as its only level on a save holding `coins`
    /// and steps until the level has started.
    void Start(const Socketfall::LevelData& level, int coins = 0) {
        auto config = Socketfall::GameConfig::Load(SOCKETFALL_DATA);
        auto shared = std::make_shared<const Socketfall::LevelData>(level);
        config.levels = {shared};
        config.catalogue.levelPrefabs = {Socketfall::MakeLevelTemplate(shared)};
        if (!resultPanels)
            config.settings.successPanelAppearTime = config.settings.failPanelAppearTime = 1.0e4f;
        Engine::ApplicationConfig appConfig;
        appConfig.seeded = true;
        appConfig.seed = 11;
        appConfig.consoleLog = false;
        app = std::make_unique<GameTest::SessionApp>(appConfig);
        std::unique_ptr<Engine::KeyValueStore> store =
            save ? std::move(save) : std::make_unique<Engine::MemoryStore>();
        if (coins != 0) store->SetInt("Currency0", coins);
        app->SetStore(std::move(store));
        app->AddSystem(std::make_unique<Engine::Audio::AudioSystem>(config.mixer));
        input = &app->System<Engine::Input>();
        input->SetScreenRay(Engine::MainCameraRay);
        // As in the game: a press on a button never reaches a plug behind it.
        input->SetUiHitTest(Engine::UI::HitTest);
        Socketfall::RegisterGameScenes(app->Scenes(), std::make_shared<const Socketfall::GameConfig>(config));
        Socketfall::StartGame(app->Scenes());
        Step();
        Bus().SetRaiseObserver([this](EventTypes type, auto*) { ++raised[type]; });
        for (int i = 0; i < 10 && raised[EventTypes::LevelStart] == 0; ++i) Step();
        ASSERT_EQ(raised[EventTypes::LevelStart], 1);
        // The level's components start (and register) on their first frame.
        Step();
    }
    void TearDown() override { app.reset(); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) app->Step(kFrame);
    }
    void StepSeconds(double seconds) { Step(static_cast<int>(std::lround(seconds * 60.0))); }
    /// Steps until the iris has opened (LoadSceneFinish), as a player waits to see the level.
    void WaitForIris() {
        for (int i = 0; i < 120 && raised[EventTypes::LoadSceneFinish] == 0; ++i) Step();
        ASSERT_EQ(raised[EventTypes::LoadSceneFinish], 1);
    }

    Corvanta::Managers::MainManager& Hub() { return *Corvanta::Managers::MainManager::Instance(); }
    Corvanta::Managers::Events::EventManager& Bus() { return *Hub().eventManager; }
    Engine::Haptics& Haptics() { return Engine::System<Engine::Haptics>(); }
    int Coins() { return Hub().currencyManager->At(0).currencyAmount; }
    bool GameState() { return Hub().menuManager->gamestate; }
    TimeController& Countdown() {
        return *Hub().menuManager->gamePanel->TimeOut->GetComponent<TimeController>();
    }

    std::vector<StageController*> Stages() { return app->Scenes().FindObjectsOfType<StageController>(true); }
    std::vector<DetectionPoint*> Sockets() { return app->Scenes().FindObjectsOfType<DetectionPoint>(true); }
    std::vector<PlugMover*> Plugs() { return app->Scenes().FindObjectsOfType<PlugMover>(true); }

    DetectionPoint& SocketFor(ShapeType shape) {
        for (DetectionPoint* s : Sockets())
            if (s->_requiredType == shape) return *s;
        throw std::logic_error("no such socket");
    }
    PlugMover& PlugOf(ShapeType shape) {
        for (PlugMover* p : Plugs())
            if (p->GetComponent<PlugStylecontroller>()->_selectedShape == shape) return *p;
        throw std::logic_error("no such plug");
    }
    /// A plug of `shape` still in play (not seated, not smashed), or nullptr.
    PlugMover* FreePlug(ShapeType shape) {
        for (PlugMover* plug : app->Scenes().FindObjectsOfType<PlugMover>())
            if (plug->GetComponent<PlugStylecontroller>()->_selectedShape == shape && plug->InPlay())
                return plug;
        return nullptr;
    }
    /// A socket of `shape` that is still open, or nullptr.
    DetectionPoint* OpenSocket(ShapeType shape) {
        for (DetectionPoint* s : Sockets())
            if (s->_requiredType == shape && !s->closed) return s;
        return nullptr;
    }

    glm::vec2 ScreenPoint(glm::vec3 world) {
        const glm::vec3 s = Engine::CameraComponent::Main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    glm::vec2 ScreenPoint(const Engine::Component& c) { return ScreenPoint(c.GetTransform().Position()); }

    /// A tap on a UI element's centre: down this frame, up the next.
    void Tap(const Engine::GameObject& element) {
        const glm::vec2 at = Engine::UI::RectOf(element).Center();
        Pointer(Engine::EventType::PointerDown, at);
        Step();
        Pointer(Engine::EventType::PointerUp, at);
        Step();
    }

    void Pointer(Engine::EventType type, glm::vec2 pixel) {
        Engine::Event e;
        e.type = type;
        e.pointer = Engine::PointerEvent{1, pixel.x, pixel.y, type != Engine::EventType::PointerUp};
        input->Push(e);
    }
    /// Drags `plug` onto `socket` and holds it until the socket takes it, then lets go.
    /// Returns the frames from the press to the socket taking the pin.
    int DragUntilTaken(PlugMover& plug, DetectionPoint& socket) {
        glm::vec2 at = ScreenPoint(plug);
        const glm::vec2 to = ScreenPoint(socket);
        Pointer(Engine::EventType::PointerDown, at);
        int frames = 0;
        for (; frames < 300 && !socket.closed; ++frames) {
            if (glm::distance(at, to) > 0.0f) {
                const glm::vec2 d = to - at;
                const float len = glm::length(d);
                at += len > 40.0f ? d * (40.0f / len) : d;
                Pointer(Engine::EventType::PointerMove, at);
            }
            Step();
        }
        Pointer(Engine::EventType::PointerUp, at);
        Step();
        return frames;
    }
    /// Presses at `from`, moves to `to` in steps of at most 40 px a frame, holds `holdFrames`, lets go.
    void Drag(glm::vec2 from, glm::vec2 to, int holdFrames = 20) {
        Pointer(Engine::EventType::PointerDown, from);
        Step();
        glm::vec2 at = from;
        while (glm::distance(at, to) > 0.0f) {
            const glm::vec2 d = to - at;
            const float len = glm::length(d);
            at += len > 40.0f ? d * (40.0f / len) : d;
            Pointer(Engine::EventType::PointerMove, at);
            Step();
        }
        Step(holdFrames);
        Pointer(Engine::EventType::PointerUp, at);
        Step();
    }
};

}  // namespace GameplayTest
