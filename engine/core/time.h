#pragma once
// The clocks of a running application.

namespace Engine {

/// Game time is the scaled clock; real time ignores the scale.
/// Seconds everywhere. Owned by the Application; read anywhere, written only by the frame loop.
struct Time {
    /// Game (scaled) seconds since start.
    double time = 0.0;
    /// Real (unscaled) seconds since start.
    double unscaledTime = 0.0;
    /// Game seconds of this frame: unscaledDeltaTime × timeScale.
    float deltaTime = 0.0f;
    /// Real seconds of this frame (clamped to maximumDeltaTime).
    float unscaledDeltaTime = 0.0f;
    /// Multiplier of game time; 0 stops game time, physics and scaled tweens.
    float timeScale = 1.0f;
    /// Game seconds per physics step.
    float fixedDeltaTime = 0.02f;
    /// Longest real frame that is taken into account, so a stall does not explode physics.
    float maximumDeltaTime = 1.0f / 3.0f;
    /// Frames stepped so far.
    long frameCount = 0;
    /// Frames per second the platform paces to; -1 means as fast as possible.
    int targetFrameRate = -1;
    /// 0 means no vertical sync.
    int vSyncCount = 1;
};

}  // namespace Engine
