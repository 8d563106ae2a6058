#include "engine/ui/button.h"

#include "engine/core/game_object.h"
#include "engine/input/pointer_event.h"
#include "engine/tween/shortcuts.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/rect_transform.h"

namespace Engine::UI {

bool Button::IsInteractable() const {
    if (!interactable) return false;
    for (const GameObject* o = &GetGameObject(); o; o = o->Parent())
        if (const auto* group = o->GetComponent<CanvasGroup>();
            group && group->Enabled() && !group->interactable)
            return false;
    return true;
}

void Button::Punch() {
    punchTween_.Kill(true);
    punchTween_ =
        PunchScale(Tweens(), GetTransform(), glm::vec3(punch, punch, punch), punchDuration, vibrato, 1.0f)
            .SetUpdate(true);
}

void Button::Click() {
    ++clicks_;
    OnClicking();
    if (punchOnClick) Punch();
    // The handler may destroy this button: copy it first.
    const std::function<void()> handler = onClick;
    if (handler) handler();
}

void Button::OnPointerDown(const PointerEventData&) {
    pressed_ = true;
}

void Button::OnPointerUp(const PointerEventData& event) {
    if (!pressed_) return;
    pressed_ = false;
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    if (!PlacementOf(GetGameObject()).rect.Contains(event.position)) return;
    Click();
}

}  // namespace Engine::UI
