/*
 * Mirrors the input system's gamepad cursor onto a canvas element each late update: visibility
 * first, then position and press colour.
 */
#include "game/ui/gamepad_pointer.h"

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"

namespace Corvanta::Managers::Menu {

void GamepadPointer::LateUpdate() {
    Engine::GameObject* hand = pointer.Get();
    const Engine::Input* input = Engine::FindSystem<Engine::Input>();
    if (!hand || !input) return;
    const Engine::GamepadCursor& pad = input->Gamepad();
    hand->SetActive(pad.Visible());
    if (!pad.Visible()) return;
    const auto* canvas = GetGameObject().GetComponentInParent<Engine::UI::Canvas>();
    // Dividing by the factor turns screen pixels into canvas pixels: x = 960 at a factor of 1.5
    // becomes 640. Without a canvas they count as equal.
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    // The canvas is laid out from the screen's lower-left corner in its own pixels.
    if (auto* rect = hand->GetComponent<Engine::UI::RectTransform>())
        rect->anchoredPosition = pad.Position() / scale;
    if (Engine::UI::Image* image = ring.Get()) image->color = pad.Pressed() ? pressedColor : restColor;
}

}  // namespace Corvanta::Managers::Menu
