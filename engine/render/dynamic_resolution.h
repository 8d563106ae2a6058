#pragma once
// How many pixels per side the 3D scene is drawn with, so that frames keep to their budget.

namespace Engine {

/// Lowers the scene's scale (down to half the pixels per side) while frames
/// miss their budget and raises it again once they have room to spare. A few
/// frames in a row decide each step, so one slow frame (a level being built)
/// or one fast one changes nothing. The UI is never scaled.
class DynamicResolution {
public:
    static constexpr float kMinScale = 0.5f;
    /// Each step down multiplies the scale by this; a step up divides by it.
    static constexpr float kStep = 0.85f;
    /// Frames in a row over budget (by 10 %) before a step down.
    static constexpr int kOverFrames = 4;
    /// Frames in a row under three quarters of the budget before a step up.
    static constexpr int kHeadroomFrames = 60;

    /// The last frame took `seconds` of work (logic, drawing and presenting,
    /// not the sleep before the next); a frame may take `budget` seconds.
    void FrameTook(double seconds, double budget);
    /// Pixels per side of the scene against the window's, kMinScale to 1.
    float Scale() const { return scale_; }

private:
    float scale_ = 1.0f;
    int over_ = 0;
    int headroom_ = 0;
};

}  // namespace Engine
