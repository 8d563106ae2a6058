#pragma once
// Conversions from SDL's input conventions to ours, kept free of SDL types so
// they can be checked without a window.

#include <array>
#include <cstdint>

#include "engine/platform/platform.h"

namespace Engine::Sdl2Input {

/// Our key for an SDL keycode (SDL_Keycode value); Key::Unknown when unmapped.
Key KeyFromKeycode(int32_t keycode);

/// Converts a mouse position in window units with a top-left origin into
/// drawable pixels with a lower-left origin. Window and drawable sizes differ on HiDPI screens.
void WindowToPointer(float windowX, float windowY, PixelSize window, PixelSize drawable, float& x, float& y);

/// Converts SDL's normalised finger position (0..1, top-left origin) into
/// drawable pixels with a lower-left origin.
void FingerToPointer(float normX, float normY, PixelSize drawable, float& x, float& y);

/// Hands out small pointer ids (1..kMaxFingers) for SDL's 64-bit finger ids,
/// so the game can index per-finger state. Ids are reused once a finger lifts.
class FingerIds {
public:
    /// Most simultaneous fingers tracked; further fingers are ignored.
    static constexpr int kMaxFingers = 10;

    /// Id for a finger that just touched; 0 when all slots are taken.
    int Press(int64_t fingerId);
    /// Id of a finger that is down; 0 when unknown (for example it went down before the window opened).
    int Find(int64_t fingerId) const;
    /// Frees the finger's id and returns it; 0 when unknown.
    int Release(int64_t fingerId);

private:
    std::array<int64_t, kMaxFingers> fingers_{};
    std::array<bool, kMaxFingers> used_{};
};

}  // namespace Engine::Sdl2Input
