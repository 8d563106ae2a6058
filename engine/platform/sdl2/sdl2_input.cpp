#include "engine/platform/sdl2/sdl2_input.h"

#include <SDL.h>

namespace Engine::Sdl2Input {

Key KeyFromKeycode(int32_t keycode) {
    if (keycode >= SDLK_a && keycode <= SDLK_z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (keycode - SDLK_a));
    }
    if (keycode >= SDLK_0 && keycode <= SDLK_9) {
        return static_cast<Key>(static_cast<int>(Key::Num0) + (keycode - SDLK_0));
    }
    switch (keycode) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        // Android's back button arrives as AC_BACK; the game treats it like Escape.
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_F11:
            return Key::F11;
        default:
            return Key::Unknown;
    }
}

void WindowToPointer(float windowX, float windowY, PixelSize window, PixelSize drawable, float& x, float& y) {
    const float sx =
        window.width > 0 ? static_cast<float>(drawable.width) / static_cast<float>(window.width) : 1.0f;
    const float sy =
        window.height > 0 ? static_cast<float>(drawable.height) / static_cast<float>(window.height) : 1.0f;
    x = windowX * sx;
    y = static_cast<float>(drawable.height) - windowY * sy;
}

void FingerToPointer(float normX, float normY, PixelSize drawable, float& x, float& y) {
    x = normX * static_cast<float>(drawable.width);
    y = (1.0f - normY) * static_cast<float>(drawable.height);
}

int FingerIds::Press(int64_t fingerId) {
    if (const int known = Find(fingerId)) return known;
    for (int i = 0; i < kMaxFingers; ++i) {
        if (!used_[i]) {
            used_[i] = true;
            fingers_[i] = fingerId;
            return i + 1;
        }
    }
    return 0;
}

int FingerIds::Find(int64_t fingerId) const {
    for (int i = 0; i < kMaxFingers; ++i) {
        if (used_[i] && fingers_[i] == fingerId) return i + 1;
    }
    return 0;
}

int FingerIds::Release(int64_t fingerId) {
    const int id = Find(fingerId);
    if (id) used_[id - 1] = false;
    return id;
}

}  // namespace Engine::Sdl2Input
