#include "game/gameplay/level_camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/scene/camera_component.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_renderer.h"
#include "game/core/event_handler.h"
#include "game/core/event_manager.h"
#include "game/core/main_manager.h"
#include "game/gameplay/detection_point.h"
#include "game/gameplay/holding_tray.h"
#include "game/gameplay/plug_mover.h"
#include "game/gameplay/stack_steps.h"
#include "game/gameplay/stage_controller.h"
#include "game/levels/level_layout.h"
#include "game/ui/menu_manager.h"

namespace Socketfall {

namespace {

struct Axes {
    glm::vec3 right, up, forward;
};

Axes AxesOf(glm::quat rotation) {
    return {rotation * glm::vec3(1, 0, 0), rotation * glm::vec3(0, 1, 0), rotation * glm::vec3(0, 0, 1)};
}

glm::vec3 Centre(const std::vector<glm::vec3>& points) {
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const glm::vec3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return (lo + hi) * 0.5f;
}

// For a distance, the range of lateral offsets that keeps every point inside
// [a, b] on one screen axis: x0 - b·z·t <= offset <= x0 - a·z·t for each point.
struct Range {
    float lo = -std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::max();
};

bool Solve(const std::vector<glm::vec3>& points, const Axes& axes, glm::vec3 centre, float tanV, float tanH,
           const ViewBox& box, float distance, glm::vec2& offset) {
    Range x, y;
    for (const glm::vec3& p : points) {
        const glm::vec3 rel = p - centre;
        const float z = glm::dot(rel, axes.forward) + distance;
        if (z < 1.0f) return false;
        const float x0 = glm::dot(rel, axes.right), y0 = glm::dot(rel, axes.up);
        x.lo = std::max(x.lo, x0 - box.right * z * tanH);
        x.hi = std::min(x.hi, x0 - box.left * z * tanH);
        y.lo = std::max(y.lo, y0 - box.top * z * tanV);
        y.hi = std::min(y.hi, y0 - box.bottom * z * tanV);
    }
    offset = {(x.lo + x.hi) * 0.5f, (y.lo + y.hi) * 0.5f};
    return x.lo <= x.hi && y.lo <= y.hi;
}

}  // namespace

CameraFit PlaceCamera(const std::vector<glm::vec3>& points, glm::quat rotation, float fovDegrees,
                      float aspect, const ViewBox& box, float distance) {
    CameraFit fit;
    if (points.empty()) return fit;
    const Axes axes = AxesOf(rotation);
    const float tanV = std::tan(glm::radians(fovDegrees) * 0.5f), tanH = tanV * aspect;
    const glm::vec3 centre = Centre(points);
    glm::vec2 offset(0.0f);
    fit.feasible = Solve(points, axes, centre, tanV, tanH, box, distance, offset);
    fit.distance = distance;
    fit.position = centre - axes.forward * distance + axes.right * offset.x + axes.up * offset.y;
    return fit;
}

CameraFit FitCamera(const std::vector<glm::vec3>& points, glm::quat rotation, float fovDegrees, float aspect,
                    const ViewBox& box, float minDistance) {
    float lo = minDistance, hi = 200.0f;
    if (!PlaceCamera(points, rotation, fovDegrees, aspect, box, hi).feasible) return {};
    if (PlaceCamera(points, rotation, fovDegrees, aspect, box, lo).feasible)
        return PlaceCamera(points, rotation, fovDegrees, aspect, box, lo);
    for (int i = 0; i < 40; ++i) {
        const float mid = (lo + hi) * 0.5f;
        (PlaceCamera(points, rotation, fovDegrees, aspect, box, mid).feasible ? hi : lo) = mid;
    }
    return PlaceCamera(points, rotation, fovDegrees, aspect, box, hi);
}

ViewBox LevelCamera::FreeArea() {
    const float w = float(Engine::Screen::Width()), h = float(Engine::Screen::Height());
    const glm::vec4 safe = Engine::Screen::SafeArea();
    // A little air at the sides, so plugs do not touch the screen's edge.
    const float side = w * 0.03f;
    float left = safe.x + side, right = safe.x + safe.z - side;
    float bottom = safe.y + h * 0.02f, top = safe.y + safe.w - h * 0.02f;
    auto* hub = Corvanta::Managers::MainManager::Instance();
    const auto* menu = hub ? hub->menuManager : nullptr;
    if (const auto* hud = menu ? menu->GetGamePanel() : nullptr) {
        // Below the countdown (and the freeze bar under it), above the booster row.
        if (const Engine::GameObject* timeOut = hud->TimeOut.Get())
            top = std::min(top, Engine::UI::RectOf(*timeOut).lowerLeft.y - h * 0.035f);
        if (const Engine::GameObject* bottomPanel = hud->bottompanel.Get())
            bottom = std::max(bottom, Engine::UI::RectOf(*bottomPanel).UpperRight().y);
    }
    auto ndc = [](float pixel, float size) { return pixel / size * 2.0f - 1.0f; };
    return {ndc(left, w), ndc(right, w), ndc(bottom, h), ndc(top, h)};
}

void LevelCamera::CollectPoints() {
    using namespace LevelLayout;
    std::vector<glm::vec3> plugs;
    std::vector<const StageController*> stages;
    for (size_t i = 0; i < GetGameObject().ChildCount(); ++i)
        if (const auto* stage = GetGameObject().Child(i).GetComponent<StageController>())
            stages.push_back(stage);
    // Plugs in play only: one waiting for a place on a short shelf is switched
    // off beyond the shelf's end and slides in to a place already framed.
    std::vector<PlugMover*> movers;
    GetGameObject().GetComponentsInChildren<PlugMover>(movers, false);
    const float hp = kPlugSize * 0.5f, hd = kPlugDepth * 0.5f;
    for (const PlugMover* plug : movers) {
        const glm::vec3 c = plug->GetTransform().Position();
        for (int k = 0; k < 8; ++k)
            plugs.push_back(c + glm::vec3((k & 1) ? hp : -hp, (k & 2) ? hp : -hp, (k & 4) ? hd : -hd));
    }
    // The holding tray's places are where parked plugs will stand: framed from the start.
    if (const auto* holding = GetGameObject().GetComponentInChildren<HoldingTray>())
        for (const glm::vec3& c : holding->places)
            for (int k = 0; k < 8; ++k)
                plugs.push_back(c + glm::vec3((k & 1) ? hp : -hp, (k & 2) ? hp : -hp, (k & 4) ? hd : -hd));
    auto addSockets = [](std::vector<glm::vec3>& points, const StageController& stage, glm::vec3 shift) {
        std::vector<DetectionPoint*> sockets;
        stage.GetGameObject().GetComponentsInChildren<DetectionPoint>(sockets, true);
        for (const DetectionPoint* socket : sockets) {
            const glm::vec3 c = socket->GetTransform().Position() + shift;
            const float hh = kHoleSize * 0.5f;
            for (int q = 0; q < 4; ++q)
                points.push_back(c + glm::vec3((q & 1) ? hh : -hh, (q & 2) ? hh : -hh, 0.0f));
        }
    };
    // A stack that steps down frames only the first places of its staircase:
    // after k drops the stages from the k-th on stand in the places from the
    // front, and the ones beyond wait above the view.
    const auto* steps = GetGameObject().GetComponent<StackSteps>();
    const size_t count = steps ? steps->stages.size() : stages.size();
    statePoints.clear();
    for (size_t k = 0; k <= count; ++k) {
        std::vector<glm::vec3> points = plugs;
        for (size_t s = k; s < count; ++s) {
            if (!steps) {
                addSockets(points, *stages[s], glm::vec3(0.0f));
                continue;
            }
            const StageController* stage = steps->stages[s].Get();
            if (!stage || s - k >= StackSteps::kFramedPlaces || s >= steps->places.size()) continue;
            const Engine::Transform& level = GetTransform();
            const glm::vec3 shift =
                level.TransformPoint(steps->places[s - k]) - level.TransformPoint(steps->places[s]);
            addSockets(points, *stage, shift);
        }
        if (!points.empty()) statePoints.push_back(std::move(points));
    }
}

void LevelCamera::OnSceneLoadComplete() {
    auto* bus = Corvanta::Managers::MainManager::Instance()->eventManager.get();
    bus->Register(Corvanta::Managers::Events::EventTypes::StageDropped,
                  Corvanta::Managers::Events::Bind<&LevelCamera::StageDropped>(this), true);
    CollectPoints();
    state = 0;
    Refit(false);
}

void LevelCamera::Update() {
    if (statePoints.empty()) return;
    if (Engine::Screen::Width() != width_ || Engine::Screen::Height() != height_ || !(FreeArea() == box_))
        Refit(false);
}

void LevelCamera::StageDropped(Corvanta::Managers::Events::EventArgs*) {
    if (state + 1 < int(statePoints.size())) ++state;
    Refit(true);
}

void LevelCamera::Refit(bool ease) {
    Engine::CameraComponent* camera = Engine::CameraComponent::Main();
    if (!camera || statePoints.empty()) return;
    width_ = Engine::Screen::Width();
    height_ = Engine::Screen::Height();
    box_ = FreeArea();
    const glm::quat rotation = camera->GetTransform().Rotation();
    const float aspect = height_ > 0 ? float(width_) / float(height_) : 1.0f;
    // One zoom for the whole level: the distance the most demanding state
    // needs, and never nearer than the authored view, so small levels keep
    // their size on screen.
    const float authored = glm::length(LevelLayout::kCameraPosition - LevelLayout::kCameraTarget);
    float distance = authored;
    for (const auto& points : statePoints)
        distance = std::max(
            distance, FitCamera(points, rotation, camera->fieldOfView, aspect, box_, authored).distance);
    const auto& points = statePoints[size_t(std::min(state, int(statePoints.size()) - 1))];
    const CameraFit fit = PlaceCamera(points, rotation, camera->fieldOfView, aspect, box_, distance);
    move_.Kill();
    if (ease)
        move_ = Engine::TweenPosition(Engine::System<Engine::TweenSystem>(), camera->GetTransform(),
                                      fit.position, followTime)
                    .SetEase(Engine::Ease::InOutCubic);
    else
        camera->GetTransform().SetPosition(fit.position);
}

}  // namespace Socketfall
