#include "tools/autoplay/state_probe.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/physics/collider.h"
#include "engine/scene/camera_component.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/canvas_renderer.h"
#include "game/art/shape_type.h"
#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/main_manager.h"
#include "game/gameplay/detection_point.h"
#include "game/gameplay/igm.h"
#include "game/gameplay/plug_cover.h"
#include "game/gameplay/plug_mover.h"
#include "game/gameplay/plug_piles.h"
#include "game/gameplay/plug_style_controller.h"
#include "game/gameplay/stack_steps.h"
#include "game/gameplay/stage_controller.h"
#include "tools/autoplay/autoplay_player.h"
#include "tools/autoplay/level_events.h"
#include "tools/autoplay/screen_point.h"

namespace Socketfall {

using Corvanta::Managers::MainManager;
namespace Events = Corvanta::Managers::Events;

namespace {

MainManager* Hub(Engine::Application& app) {
    return app.Scenes().FindObjectOfType<MainManager>();
}

std::string Point(glm::vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%.1f,%.1f]", static_cast<double>(p.x), static_cast<double>(p.y));
    return buf;
}

}  // namespace

StateProbe::~StateProbe() {
    if (!hooked_ || Engine::Application::CurrentOrNull() != &app_) return;
    MainManager* hub = Hub(app_);
    if (!hub || !hub->eventManager) return;
    FollowLevelEvents(*hub->eventManager, this, false);
}

bool StateProbe::Hook() {
    if (hooked_) return true;
    MainManager* hub = Hub(app_);
    if (!hub || !hub->eventManager) return false;
    FollowLevelEvents(*hub->eventManager, this, true);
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
        const PlugPiles* piles = manager->piles.Get();
        for (PlugMover* plug : app_.Scenes().FindObjectsOfType<PlugMover>()) {
            const auto* style = plug->GetComponent<PlugStylecontroller>();
            const auto* hull = plug->GetComponent<Engine::Collider>();
            if (!style || style->_selectedShape != socket->_requiredType || !hull || !hull->Enabled() ||
                (piles && piles->Buried(*plug)) || IsCovered(plug->GetGameObject()))
                continue;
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

std::string StateProbe::Json() {
    Hook();
    const Engine::KeyValueStore& store = app_.Store();
    std::string out = "{\"phase\":\"" + std::string(phase_) + "\",\"level\":" + std::to_string(level_) +
                      ",\"storedLevel\":" + std::to_string(store.GetInt("Level")) +
                      ",\"coins\":" + std::to_string(store.GetInt("Currency0")) +
                      ",\"frame\":" + std::to_string(app_.GetTime().frameCount) + ",\"screen\":[" +
                      std::to_string(Engine::Screen::Width()) + "," +
                      std::to_string(Engine::Screen::Height()) +
                      "],\"moves\":" + (std::string(phase_) == "playing" ? Moves() : std::string("[]")) +
                      ",\"button\":" + Button() + "}";
    return out;
}

int StateProbe::SmashedPlugs() const {
    const IGM* manager = IGM::Instance();
    return manager ? static_cast<int>(manager->SmashedPlugs()) : 0;
}

}  // namespace Socketfall
