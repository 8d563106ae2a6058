// Every phone shape the game ships for: the HUD inside the safe area with no
// two elements overlapping, and every plug and open socket of every shipped
// level on screen and clear of the HUD, at the start and after each stage drops.

#include <gtest/gtest.h>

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
#include "game/gameplay/stage_controller.h"
#include "game/ui/menu_manager.h"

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
    void Boot(int level) {
        session.reset();
        cl.memoryStore = true;
        cl.seed = 1;
        cl.dataDir = SOCKETFALL_BUILD_DATA;  // the sounds are made at build time
        auto store = std::make_unique<Engine::MemoryStore>();
        store->SetInt("Level", level);
        session = std::make_unique<Socketfall::GameSession>(cl, std::move(store));
        Engine::Screen::SetSize(GetParam().width, GetParam().height);
        Engine::Screen::SetSafeAreaInsets(GetParam().insets);
        session->Start();
        Step(150);  // loaded, the iris open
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
    // Plugs on the shelf and the sockets of every standing stage, as screen points.
    void ExpectLevelOnScreen(const std::string& when) {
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
        for (const PlugMover* plug : scenes.FindObjectsOfType<PlugMover>())
            check(plug->GetGameObject(), 0.35f, "plug");
        for (const DetectionPoint* socket : scenes.FindObjectsOfType<DetectionPoint>()) {
            const auto* stage = socket->GetGameObject().GetComponentInParent<StageController>();
            if (!socket->closed && stage && !stage->IsFalling())
                check(socket->GetGameObject(), 0.38f, "socket");
        }
    }

    Socketfall::CommandLine cl;
    std::unique_ptr<Socketfall::GameSession> session;
};

TEST_P(ScreenFit, TheHudSitsInsideTheSafeAreaWithNoTwoElementsOverlapping) {
    Boot(0);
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

TEST_P(ScreenFit, EveryPlugAndOpenSocketOfEveryShippedLevelIsOnScreenAsStagesDrop) {
    for (int level = 0; level < 8; ++level) {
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

INSTANTIATE_TEST_SUITE_P(Phones, ScreenFit,
                         ::testing::Values(Phone{"Tablet_3x4", 600, 800, {}},
                                           Phone{"Phone_9x16", 540, 960, {}},
                                           Phone{"Phone_9x19_5", 540, 1170, {}},
                                           Phone{"Phone_9x21", 540, 1260, {}},
                                           Phone{"Notch_9x19_5", 540, 1170, {88.0f, 34.0f, 0.0f, 0.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
