#include "game/gameplay/drag_hint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/scene/camera_component.h"
#include "engine/storage/key_value_store.h"
#include "engine/tween/ease.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_save.h"
#include "game/core/main_manager.h"
#include "game/gameplay/detection_point.h"
#include "game/gameplay/igm.h"
#include "game/gameplay/plug_mover.h"
#include "game/ui/menu_manager.h"

namespace {
glm::vec2 ScreenOf(const Engine::CameraComponent& camera, const Engine::Component& c) {
    const glm::vec3 s = camera.WorldToScreenPoint(c.GetTransform().Position());
    return {s.x, s.y};
}
}  // namespace

// The front stage's first open socket that some free plug fits; false when
// there is none, or when any socket of the level has been closed already.
bool DragHint::FindMove() {
    IGM* igm = IGM::Instance();
    const Engine::CameraComponent* camera = Engine::CameraComponent::Main();
    if (!igm || !camera || igm->stages.empty() || igm->LevelEnded()) return false;
    auto& scenes = Engine::Application::Current().Scenes();
    for (const DetectionPoint* socket : scenes.FindObjectsOfType<DetectionPoint>())
        if (socket->closed) return false;
    StageController* front = igm->stages.front().Get();
    if (!front) return false;
    const std::vector<PlugMover*> plugs = scenes.FindObjectsOfType<PlugMover>();
    for (const auto& handle : front->_detectionPoints) {
        const DetectionPoint* socket = handle.Get();
        if (!socket || !socket->TakesPlugs()) continue;
        for (const PlugMover* plug : plugs) {
            if (!FreePlugFits(*plug, *socket)) continue;
            from_ = ScreenOf(*camera, *plug);
            to_ = ScreenOf(*camera, *socket);
            return true;
        }
    }
    return false;
}

void DragHint::Show(bool on) {
    if (on == showing_) return;
    showing_ = on;
    clock_ = 0.0f;
    if (Engine::GameObject* h = hand.Get()) h->SetActive(on);
}

void DragHint::Update() {
    auto& app = Engine::Application::Current();
    const auto* hub = Corvanta::Managers::MainManager::Instance();
    const auto* menu = hub ? hub->menuManager : nullptr;
    const Engine::Input* input = Engine::FindSystem<Engine::Input>();
    const bool wanted = menu && menu->gamestate &&
                        Corvanta::Managers::LevelProgress::Stored(app.Store()) == shownOnLevel &&
                        !(input && input->GetMouseButton(0)) && FindMove();
    Show(wanted);
    Engine::GameObject* h = hand.Get();
    if (!showing_ || !h) return;
    clock_ = std::fmod(clock_ + static_cast<float>(app.Time().unscaledDeltaTime), moveSeconds + restSeconds);
    const float t = std::min(clock_ / moveSeconds, 1.0f);
    const glm::vec2 at = from_ + (to_ - from_) * Engine::EvaluateEase(Engine::Ease::InOutQuad, t);
    // The hand lives in canvas pixels, the camera speaks screen pixels.
    const Engine::UI::Canvas* canvas = h->GetComponentInParent<Engine::UI::Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    if (auto* rect = h->GetComponent<Engine::UI::RectTransform>()) rect->SetAnchoredPosition(at / scale);
}
