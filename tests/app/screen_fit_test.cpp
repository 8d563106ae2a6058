// Every phone shape the game ships for, and landscape windows: the HUD inside
// the safe area with no two elements overlapping, and every plug and open
// socket of every shipped level on screen, clear of the HUD and big enough to
// play, at the start, after each stage drops and after a live resize.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/game_session.h"
#include "engine/scene/camera_component.h"
#include "engine/storage/memory_store.h"
#include "engine/ui/canvas_renderer.h"
#include "game/core/event_runner.h"
#include "game/core/main_manager.h"
#include "game/gameplay/detection_point.h"
#include "game/gameplay/igm.h"
#include "game/gameplay/plug_mover.h"
#include "game/gameplay/stack_steps.h"
#include "game/gameplay/stage_controller.h"
#include "game/ui/looney_toons_script.h"
#include "game/ui/menu_manager.h"
#include "game/ui/panel_manager.h"
#include "game/ui/settings_panel.h"

namespace {

using Engine::UI::RectOf;
using Engine::UI::ScreenRect;

struct Phone {
    const char* name;
    int width, height;
    Engine::SafeAreaInsets insets;
};

std::ostream& operator<<(std::ostream& out, const Phone& phone) {
    return out << phone.name;
}

class ScreenFit : public ::testing::TestWithParam<Phone> {
protected:
    // A run of the real game, headless, on this phone, at stored level `level`.
    void Boot(int level) { Boot(level, GetParam().width, GetParam().height, GetParam().insets); }
    void Boot(int level, int width, int height, Engine::SafeAreaInsets insets) {
        session.reset();
        cl.memoryStore = true;
        cl.seed = 1;
        // The build's data folder: it holds the sounds the build synthesises.
        cl.dataDir = SOCKETFALL_BUILD_DATA;
        auto store = std::make_unique<Engine::MemoryStore>();
        store->SetInt("Level", level);
        session = std::make_unique<Socketfall::GameSession>(cl, std::move(store));
        Engine::Screen::SetSize(width, height);
        Engine::Screen::SetSafeAreaInsets(insets);
        session->Start();
        Step(150);  // loaded, the iris open
    }
    void PressKey(Engine::Key key) {
        Engine::Event e;
        e.type = Engine::EventType::KeyDown;
        e.key.key = key;
        session->Input().Push(e);
        Step(1);
        e.type = Engine::EventType::KeyUp;
        session->Input().Push(e);
        Step(1);
    }
    // The card, its ribbon and every button on it wholly on the screen.
    void ExpectCardOnScreen(const Engine::GameObject& card, const std::string& what) {
        const ScreenRect screen{{0.0f, 0.0f},
                                {float(Engine::Screen::Width()), float(Engine::Screen::Height())}};
        std::function<void(const Engine::GameObject&)> check = [&](const Engine::GameObject& object) {
            if (!object.ActiveSelf()) return;
            if (object.GetComponent<Engine::UI::RectTransform>()) {
                const ScreenRect r = RectOf(object);
                EXPECT_TRUE(screen.Contains(r.lowerLeft) && screen.Contains(r.UpperRight()))
                    << what << ": " << object.Name() << " is cut off by the screen's edge";
            }
            for (size_t i = 0; i < object.ChildCount(); ++i) check(object.Child(i));
        };
        check(card);
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) session->App().Step(1.0 / 60.0);
    }
    Corvanta::Managers::Menu::GamePanel& Hud() {
        return *Corvanta::Managers::MainManager::Instance()->menuManager->GetGamePanel();
    }
    ScreenRect Safe() const {
        const glm::vec4 s = Engine::Screen::SafeArea();
        return {{s.x, s.y}, {s.z, s.w}};
    }
    // The HUD elements a player must see, by name.
    std::vector<std::pair<std::string, ScreenRect>> HudElements() {
        auto& hud = Hud();
        std::vector<std::pair<std::string, ScreenRect>> rects = {
            {"coins", RectOf(*hud.currencyParent)},
            {"level",
             RectOf(hud.levelText->GetGameObject().Parent() ? *hud.levelText->GetGameObject().Parent()
                                                            : hud.levelText->GetGameObject())},
            {"settings", RectOf(*hud.settingsButton)},
            {"countdown", RectOf(*hud.TimeOut)},
        };
        for (size_t i = 0; i < hud.bottompanel->ChildCount(); ++i)
            rects.emplace_back("booster slot " + std::to_string(i), RectOf(hud.bottompanel->Child(i)));
        return rects;
    }
    void ExpectHudInsideTheSafeAreaWithNoOverlaps() {
        const auto elements = HudElements();
        for (size_t i = 0; i < elements.size(); ++i) {
            const ScreenRect& r = elements[i].second;
            EXPECT_TRUE(Safe().Contains(r.lowerLeft) && Safe().Contains(r.UpperRight()))
                << elements[i].first << " leaves the safe area";
            for (size_t j = i + 1; j < elements.size(); ++j)
                EXPECT_FALSE(r.Overlaps(elements[j].second))
                    << elements[i].first << " overlaps " << elements[j].first;
        }
    }
    // The open iris paints nothing: its hole holds every corner of the screen.
    void ExpectTheIrisOpenOverTheWholeScreen() {
        const auto* loading = Corvanta::Managers::MainManager::Instance()->menuManager->loadingPanel.Get();
        ASSERT_NE(loading, nullptr);
        ASSERT_TRUE(loading->looneyToons.IsValid());
        const ScreenRect hole = RectOf(loading->looneyToons->GetGameObject());
        const glm::vec2 screen(static_cast<float>(Engine::Screen::Width()),
                               static_cast<float>(Engine::Screen::Height()));
        const glm::vec2 far = glm::max(glm::abs(hole.Center()), glm::abs(screen - hole.Center()));
        EXPECT_LT(glm::length(far), std::min(hole.size.x, hole.size.y) * 0.5f)
            << "the open iris hides a corner";
    }
    // Plugs on the shelf and the sockets of every standing stage, as screen
    // points; each plug at least `minPlugShare` of the screen's shorter side wide.
    void ExpectLevelOnScreen(const std::string& when, float minPlugShare = kMinPlugShare) {
        const auto* camera = Engine::CameraComponent::Main();
        ASSERT_NE(camera, nullptr);
        const auto hud = HudElements();
        auto check = [&](const Engine::GameObject& object, float halfSize, const std::string& what) {
            const glm::vec3 c = object.GetTransform().Position();
            for (const glm::vec3 corner :
                 {glm::vec3(-halfSize, -halfSize, 0), glm::vec3(halfSize, halfSize, 0),
                  glm::vec3(-halfSize, halfSize, 0), glm::vec3(halfSize, -halfSize, 0)}) {
                const glm::vec2 p(camera->WorldToScreenPoint(c + corner));
                EXPECT_TRUE(Safe().Contains(p)) << what << " " << object.Name() << " off screen " << when;
                for (const auto& [name, rect] : hud)
                    EXPECT_FALSE(rect.Contains(p))
                        << what << " " << object.Name() << " under the " << name << " " << when;
            }
        };
        auto& scenes = session->App().Scenes();
        const float shorter = float(std::min(Engine::Screen::Width(), Engine::Screen::Height()));
        for (const PlugMover* plug : scenes.FindObjectsOfType<PlugMover>()) {
            check(plug->GetGameObject(), 0.35f, "plug");
            const glm::vec3 c = plug->GetTransform().Position();
            const float wide = camera->WorldToScreenPoint(c + glm::vec3(0.35f, 0, 0)).x -
                               camera->WorldToScreenPoint(c - glm::vec3(0.35f, 0, 0)).x;
            EXPECT_GE(wide, minPlugShare * shorter)
                << "plug " << plug->GetGameObject().Name() << " only " << wide << " px wide " << when;
        }
        // A stack that steps down frames its first places only: the stages
        // beyond them wait above the view until they step down.
        const bool steps = !scenes.FindObjectsOfType<StackSteps>().empty();
        std::vector<const StageController*> standing;
        for (const auto& stage : IGM::Instance()->stages)
            if (stage && !stage->IsFalling()) standing.push_back(stage.Get());
        if (steps && standing.size() > StackSteps::kFramedPlaces) standing.resize(StackSteps::kFramedPlaces);
        for (const DetectionPoint* socket : scenes.FindObjectsOfType<DetectionPoint>()) {
            const auto* stage = socket->GetGameObject().GetComponentInParent<StageController>();
            if (!socket->closed && std::find(standing.begin(), standing.end(), stage) != standing.end())
                check(socket->GetGameObject(), 0.38f, "socket");
        }
    }

    // A plug narrower than this share of the screen's shorter side is too small to pick.
    static constexpr float kMinPlugShare = 0.04f;
    // The first shipped levels, the first whose stack steps down (22) and the
    // first with the holding tray (31), stored zero-based.
    static constexpr int kLevels[] = {0, 1, 2, 3, 4, 5, 6, 7, 21, 30};

    Socketfall::CommandLine cl;
    std::unique_ptr<Socketfall::GameSession> session;
};

TEST_P(ScreenFit, TheHudSitsInsideTheSafeAreaWithNoTwoElementsOverlapping) {
    Boot(0);
    ExpectHudInsideTheSafeAreaWithNoOverlaps();
    ExpectTheIrisOpenOverTheWholeScreen();
}

TEST_P(ScreenFit, EveryPlugAndOpenSocketOfEveryShippedLevelIsOnScreenAsStagesDrop) {
    for (const int level : kLevels) {
        Boot(level);
        SCOPED_TRACE("level " + std::to_string(level + 1));
        ExpectLevelOnScreen("at the start");
        // Stages drop as the hammer would make them: the camera follows, the plugs stay.
        IGM* manager = IGM::Instance();
        ASSERT_NE(manager, nullptr);
        int drops = 0;
        while (manager->stages.size() > 1 && drops++ < 8) {
            StageController* front = manager->stages.front().Get();
            ASSERT_NE(front, nullptr);
            front->DropStage();
            Step(90);
            ExpectLevelOnScreen("after " + std::to_string(drops) + " drops");
        }
    }
}

// A live window resized between shapes is laid out again within one frame.
TEST_P(ScreenFit, ALiveResizeReLaysTheHudAndTheLevelWithinAFrame) {
    for (const int level : {0, 21}) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        Boot(level, 540, 960, {});
        Engine::Screen::SetSize(GetParam().width, GetParam().height);
        Engine::Screen::SetSafeAreaInsets(GetParam().insets);
        Step(1);
        ExpectHudInsideTheSafeAreaWithNoOverlaps();
        ExpectTheIrisOpenOverTheWholeScreen();
        ExpectLevelOnScreen("after a resize to " + std::string(GetParam().name));
        Engine::Screen::SetSize(900, 600);
        Engine::Screen::SetSafeAreaInsets({});
        Step(1);
        ExpectHudInsideTheSafeAreaWithNoOverlaps();
        ExpectLevelOnScreen("after a resize to 900x600");
    }
}

// The pause card and the win card (the fail card is built the same way) are
// whole on screen, their ribbons and buttons too, however short the window.
TEST_P(ScreenFit, ThePauseAndWinCardsAreWholeOnScreen) {
    cl.debugKeys = true;
    Boot(0);
    auto* menu = Corvanta::Managers::MainManager::Instance()->menuManager;
    ASSERT_NE(menu, nullptr);
    menu->OpenSettings();
    Step(60);
    ASSERT_TRUE(menu->settingsPanel->IsOpen());
    ASSERT_NE(menu->settingsPanel->card.Get(), nullptr);
    ExpectCardOnScreen(*menu->settingsPanel->card, "the pause card");
    PressKey(Engine::Key::Escape);
    Step(60);
    PressKey(Engine::Key::W);
    Step(240);
    const Engine::GameObject* win =
        menu->GetSuccessPanel() ? &menu->GetSuccessPanel()->GetGameObject() : nullptr;
    ASSERT_TRUE(win && win->ActiveInHierarchy()) << "the win panel did not open";
    const Engine::GameObject* fit = win->FindChild("CardFit");
    ASSERT_NE(fit, nullptr);
    ExpectCardOnScreen(*fit->FindChild("Card"), "the win card");
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenFit,
                         ::testing::Values(Phone{"Tablet_3x4", 600, 800, {}},
                                           Phone{"Phone_9x16", 540, 960, {}},
                                           Phone{"Phone_9x19_5", 540, 1170, {}},
                                           Phone{"Phone_9x21", 540, 1260, {}},
                                           Phone{"Notch_9x19_5", 540, 1170, {88.0f, 34.0f, 0.0f, 0.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Desktop and web windows, wide or maximised.
INSTANTIATE_TEST_SUITE_P(Landscape, ScreenFit,
                         ::testing::Values(Phone{"Wide_16x9", 1280, 720, {}},
                                           Phone{"Full_16x9", 1920, 1080, {}},
                                           Phone{"Ultra_21x9", 2520, 1080, {}},
                                           Phone{"Monitor_4x3", 1024, 768, {}},
                                           Phone{"Strip_16x3", 1600, 300, {}},
                                           Phone{"Notch_19_5x9", 1170, 540, {0.0f, 0.0f, 88.0f, 34.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
