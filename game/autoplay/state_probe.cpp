#include "game/autoplay/state_probe.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/scene/camera_component.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/canvas_renderer.h"
#include "game/art/shape_type.h"
#include "game/autoplay/autoplay_player.h"
#include "game/autoplay/level_events.h"
#include "game/autoplay/screen_point.h"
#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/game_save.h"
#include "game/core/main_manager.h"
#include "game/gameplay/detection_point.h"
#include "game/gameplay/igm.h"
#include "game/gameplay/plug_mover.h"
#include "game/gameplay/stack_steps.h"
#include "game/gameplay/stage_controller.h"
#include "game/gameplay/time_controller.h"
#include "game/ui/game_panel.h"
#include "game/ui/menu_manager.h"
#include "game/ui/panel_manager.h"
#include "game/ui/settings_panel.h"

namespace Socketfall {

using Corvanta::Managers::MainManager;
namespace Events = Corvanta::Managers::Events;

namespace {

std::string Point(glm::vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%.1f,%.1f]", static_cast<double>(p.x), static_cast<double>(p.y));
    return buf;
}

// The centre of a button a finger can press now, or null.
std::string Pressable(const Engine::UI::Button* button) {
    if (!button || !button->GetGameObject().ActiveInHierarchy() || !button->IsInteractable()) return "null";
    return Point(Engine::UI::RectOf(button->GetGameObject()).Center());
}

// A UI text as a JSON string, leaving out quotes, backslashes and control characters.
std::string Quoted(const Engine::UI::Text* text) {
    std::string out = "\"";
    if (text)
        for (const char c : text->text)
            if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) out += c;
    return out + "\"";
}

}  // namespace

StateProbe::~StateProbe() {
    if (!hooked_ || Engine::Application::CurrentOrNull() != &app_) return;
    MainManager* hub = MainManager::Find(app_);
    if (!hub || !hub->eventManager) return;
    FollowLevelEvents(*hub->eventManager, this, false);
    hub->eventManager->Unregister(Events::EventTypes::LevelContinue,
                                  Events::Bind<&StateProbe::OnLevelContinue>(this));
}

bool StateProbe::Hook() {
    if (hooked_) return true;
    MainManager* hub = MainManager::Find(app_);
    if (!hub || !hub->eventManager) return false;
    FollowLevelEvents(*hub->eventManager, this, true);
    hub->eventManager->Register(Events::EventTypes::LevelContinue,
                                Events::Bind<&StateProbe::OnLevelContinue>(this), false);
    hooked_ = true;
    return true;
}

void StateProbe::OnLevelStart(Events::EventArgs* args) {
    auto* level = dynamic_cast<Events::IntArgs*>(args);
    level_ = (level ? level->value : 0) + 1;
    phase_ = "loading";
}

// The level is in sight once the iris opens.
void StateProbe::OnLoadSceneFinish(Events::EventArgs*) {
    if (level_ > 0) phase_ = "playing";
}
void StateProbe::OnLevelSuccess(Events::EventArgs*) {
    phase_ = "won";
}
void StateProbe::OnLevelFail(Events::EventArgs*) {
    phase_ = "lost";
}
void StateProbe::OnLevelContinue(Events::EventArgs*) {
    if (std::string(phase_) == "lost") phase_ = "playing";
}

std::string StateProbe::Moves() const {
    IGM* manager = IGM::Instance();
    if (!manager || manager->stages.empty()) return "[]";
    StageController* front = manager->stages.front().Get();
    if (!front || front->IsFalling()) return "[]";
    // Sockets on a stack stepping down are on the move: offered once it has come to rest.
    if (const StackSteps* steps = StackSteps::Of(front->GetGameObject()); steps && steps->Stepping())
        return "[]";
    std::string out = "[";
    for (const auto& handle : front->_detectionPoints) {
        DetectionPoint* socket = handle.Get();
        if (!socket || !socket->TakesPlugs()) continue;
        const auto target = ScreenPoint(socket->GetGameObject());
        if (!target) continue;
        // The nearest free plug of the socket's shape (one under another of its pile is not free).
        std::optional<glm::vec2> best;
        for (PlugMover* plug : app_.Scenes().FindObjectsOfType<PlugMover>()) {
            if (!FreePlugFits(*plug, *socket)) continue;
            const auto point = ScreenPoint(plug->GetGameObject());
            if (point && (!best || glm::distance(*point, *target) < glm::distance(*best, *target)))
                best = point;
        }
        if (!best) continue;
        if (out.size() > 1) out += ',';
        out += "{\"shape\":\"" + std::string(ShapeTypeName(socket->_requiredType)) +
               "\",\"plug\":" + Point(*best) + ",\"socket\":" + Point(*target) + "}";
    }
    return out + "]";
}

std::string StateProbe::Button() const {
    const bool won = std::string(phase_) == "won";
    if (!won && std::string(phase_) != "lost") return "null";
    const Engine::GameObject* button = SettledResultButton(app_, won);
    return button ? Point(Engine::UI::RectOf(*button).Center()) : std::string("null");
}

std::string StateProbe::Panels() const {
    namespace Menu = Corvanta::Managers::Menu;
    MainManager* hub = MainManager::Find(app_);
    const Menu::MenuManager* menu = hub ? hub->menuManager : nullptr;
    const Menu::GamePanel* hud = menu ? menu->GetGamePanel() : nullptr;
    const std::string phase(phase_);
    std::string out = ",\"pill\":" + Quoted(hud ? hud->levelText.Get() : nullptr);
    const Engine::GameObject* timeOut = hud ? hud->TimeOut.Get() : nullptr;
    const auto* countdown = timeOut ? timeOut->GetComponent<TimeController>() : nullptr;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f",
                  countdown ? static_cast<double>(countdown->currentTime) : 0.0);
    out += ",\"timeLeft\":" + std::string(seconds);

    const auto* win = menu ? dynamic_cast<const Menu::WinPanel*>(menu->GetSuccessPanel()) : nullptr;
    const bool winSettled = phase == "won" && win && PanelSettled(*win, win->entrance.Get());
    int stars = 0;
    if (winSettled)
        for (const auto& fill : win->starFills)
            if (const Engine::GameObject* star = fill.Get();
                star && star->ActiveInHierarchy() && star->GetTransform().LocalScale().x >= 0.99f)
                ++stars;
    const int earned = winSettled && win->Result().rated ? win->Result().stars : 0;
    out += ",\"stars\":" + std::to_string(stars) + ",\"starsEarned\":" + std::to_string(earned) +
           ",\"timeText\":" + Quoted(winSettled ? win->timeText.Get() : nullptr);
    std::string daily = "null";
    if (winSettled && win->dailyLabel.Get())
        daily = Pressable(win->dailyLabel.Get()->GetGameObject().GetComponentInParent<Engine::UI::Button>());
    else if (phase == "playing" && hud && hud->dailyButton.Get())
        daily = Pressable(hud->dailyButton.Get()->GetComponent<Engine::UI::Button>());
    out += ",\"daily\":" + daily;

    // The settings card open over the level (the page was hidden, or the cog pressed): its cross.
    const auto* settings = menu ? menu->settingsPanel.Get() : nullptr;
    const Engine::GameObject* card =
        settings && settings->IsOpen() && PanelSettled(*settings, settings->animator.Get())
            ? settings->card.Get()
            : nullptr;
    const Engine::GameObject* cross = card ? card->FindChild("CloseButton") : nullptr;
    out += ",\"pause\":" + Pressable(cross ? cross->GetComponent<Engine::UI::Button>() : nullptr);

    const auto* fail = menu ? dynamic_cast<const Menu::FailPanel*>(menu->GetFailPanel()) : nullptr;
    const bool offered =
        phase == "lost" && fail && fail->SecondChanceOffered() && PanelSettled(*fail, fail->entrance.Get());
    return out +
           ",\"secondChance\":" + (offered ? Pressable(fail->secondChanceButton.Get()) : std::string("null"));
}

std::string StateProbe::Json() {
    Hook();
    const Engine::KeyValueStore& store = app_.Store();
    std::string out = "{\"phase\":\"" + std::string(phase_) + "\",\"level\":" + std::to_string(level_) +
                      ",\"storedLevel\":" + std::to_string(Corvanta::Managers::LevelProgress::Stored(store)) +
                      ",\"coins\":" + std::to_string(store.GetInt("Currency0")) +
                      ",\"frame\":" + std::to_string(app_.Time().frameCount) + ",\"screen\":[" +
                      std::to_string(Engine::Screen::Width()) + "," +
                      std::to_string(Engine::Screen::Height()) +
                      "],\"moves\":" + (std::string(phase_) == "playing" ? Moves() : std::string("[]")) +
                      ",\"button\":" + Button() + Panels() + "}";
    return out;
}

int StateProbe::SmashedPlugs() const {
    const IGM* manager = IGM::Instance();
    return manager ? static_cast<int>(manager->SmashedPlugs()) : 0;
}

}  // namespace Socketfall
