#pragma once
// The iris of a scene change: a circle whose width closes to cover the screen
// and opens again on the next level.

#include "engine/core/component.h"
#include "engine/tween/tween_handle.h"
#include "engine/ui/rect_transform.h"

namespace Corvanta::Managers::Menu {

/// Animates the width of `looneyToonsTransition` (its height never changes);
/// the look (an Image with `invert`, painting the screen around the circle)
/// is scene data. Both tweens count real time, so the transition completes
/// while the game is paused, and each replaces the running one: the level
/// changes only behind a closed screen.
class LooneyToonsScript : public Engine::Component {
public:
    /// The rectangle whose width is animated; defaults to the one on this object.
    Engine::Handle<Engine::UI::RectTransform> looneyToonsTransition;
    /// The open width, taken from the rectangle when the component is created.
    float _ltTransitionWidth = 0.0f;
    /// The running close or open.
    Engine::TweenHandle _currentTransitionTween;

    void Awake() override;
    /// Keeps the open iris clear of the corners of a canvas wider than the
    /// open width covers (a landscape window), through live resizes too.
    void LateUpdate() override;
    /// Closes to width 0 over `appearTime` real seconds, then raises
    /// LevelFinish when `finishGame`, else LevelRestart.
    void CloseTheCircle(float appearTime, bool finishGame);
    /// Opens back to the open width over `disappearTime` real seconds; raises nothing.
    void OpenTheCircle(float disappearTime);

private:
    Engine::TweenHandle TweenWidth(float to, float duration);
    /// The open width: the authored one, or the canvas's diagonal when that is larger.
    float OpenWidth() const;
};

}  // namespace Corvanta::Managers::Menu
