#include "game/ui/looney_toons_script.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/scene/camera_component.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "game/core/event_runner.h"

namespace Corvanta::Managers::Menu {

void LooneyToonsScript::Awake() {
    if (!looneyToonsTransition) looneyToonsTransition = GetComponent<Engine::UI::RectTransform>();
    if (Engine::UI::RectTransform* rect = looneyToonsTransition.Get()) _ltTransitionWidth = rect->Width();
}

float LooneyToonsScript::OpenWidth() const {
    const auto* canvas = GetGameObject().GetComponentInParent<Engine::UI::Canvas>();
    if (!canvas) return _ltTransitionWidth;
    const float diagonal = std::hypot(float(Engine::Screen::Width()), float(Engine::Screen::Height()));
    // A little over the diagonal, so the hole's soft edge stays off the corners too.
    return std::max(_ltTransitionWidth, diagonal / canvas->ScaleFactor() * 1.05f);
}

void LooneyToonsScript::LateUpdate() {
    Engine::UI::RectTransform* rect = looneyToonsTransition.Get();
    if (!rect) return;
    const float open = OpenWidth();
    // The hole is as wide as the smaller of the two sides: the height only ever grows.
    rect->size.y = std::max(rect->size.y, open);
    if (!_currentTransitionTween.IsActive() && rect->Width() >= _ltTransitionWidth) rect->SetWidth(open);
}

Engine::TweenHandle LooneyToonsScript::TweenWidth(float to, float duration) {
    Engine::UI::RectTransform* rect = looneyToonsTransition.Get();
    if (!rect) return {};
    Engine::Handle<Engine::UI::RectTransform> target(rect);
    return Engine::TweenFloat(
               Engine::System<Engine::TweenSystem>(), rect->GetGameObject().Id(),
               [target] { return target ? target->Width() : 0.0f; },
               [target](float width) {
                   if (target) target->SetWidth(width);
               },
               to, duration)
        .SetUpdate(true);
}

void LooneyToonsScript::CloseTheCircle(float appearTime, bool finishGame) {
    _currentTransitionTween.Kill(false);
    _currentTransitionTween = TweenWidth(0.0f, appearTime).OnComplete([finishGame] {
        if (finishGame)
            Events::EventRunner::LevelFinish();
        else
            Events::EventRunner::LevelRestart();
    });
}

void LooneyToonsScript::OpenTheCircle(float disappearTime) {
    _currentTransitionTween.Kill(false);
    _currentTransitionTween = TweenWidth(OpenWidth(), disappearTime);
}

}  // namespace Corvanta::Managers::Menu
