#include "game/ui/looney_toons_script.h"

#include "engine/core/game_object.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "game/core/event_runner.h"

namespace Corvanta::Managers::Menu {

void LooneyToonsScript::Awake() {
    if (!looneyToonsTransition) looneyToonsTransition = GetComponent<Engine::UI::RectTransform>();
    if (Engine::UI::RectTransform* rect = looneyToonsTransition.Get()) _ltTransitionWidth = rect->Width();
}

Engine::TweenHandle LooneyToonsScript::TweenWidth(float to, float duration) {
    Engine::UI::RectTransform* rect = looneyToonsTransition.Get();
    if (!rect) return {};
    Engine::Handle<Engine::UI::RectTransform> target(rect);
    return Engine::TweenFloat(
               Engine::Tweens(), rect->GetGameObject().Id(),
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
    _currentTransitionTween = TweenWidth(_ltTransitionWidth, disappearTime);
}

}  // namespace Corvanta::Managers::Menu
