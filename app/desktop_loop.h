#pragma once
// The game in a window: events in, frames stepped in real time, frames presented.

#include <memory>
#include <string>

#include "app/game_session.h"
#include "engine/render/dynamic_resolution.h"
#include "engine/render/image_io.h"

namespace Engine {
class Platform;
class Renderer;
}  // namespace Engine

namespace Socketfall {

/// Tries to open a (hidden) window with a GL context here; false with a reason when it can't.
bool ProbeDisplay(std::string& reason);

/// For a run that would show a window where there is no display: the one
/// line saying so and how to play anyway; empty when the run can go ahead.
std::string NoDisplayMessage(const CommandLine& cl);

/// A window with its renderer, showing one game session.
class DesktopWindow {
public:
    DesktopWindow();
    ~DesktopWindow();

    /// Opens the window (hidden for screenshots: then SDL's offscreen driver
    /// serves when there is no display), starts the renderer and loads the
    /// session's first scene. A shown window opens fullscreen as
    /// OpensFullscreen decides. False with a reason in `error`.
    bool Open(GameSession& session, const CommandLine& cl, bool hidden, std::string& error);
    /// Steps one frame of `seconds` real time and presents it unless hidden;
    /// F11 in that frame switches a shown window to fullscreen or back.
    /// While the splash shows, a frame without any mesh (the level is not in
    /// place yet) is stepped but neither drawn nor presented, for at most
    /// kMaxSplashFrames frames.
    void Frame(double seconds);
    /// Frames in real time, paced to the target frame rate, until the window
    /// closes or `frames` have run (negative: no limit).
    void Run(long frames);
    /// Seconds on the process clock when the first frame (the splash colour) was presented (0 before).
    double FirstPresentedAt() const { return firstPresented_; }
    /// Seconds on the process clock when the first frame showing both the
    /// scene's meshes and the HUD's text was presented (0 before).
    double FirstFullFrameAt() const { return firstFullFrame_; }
    /// True while the window covers the screen.
    bool Fullscreen() const;
    /// True when the last Frame was drawn (and presented unless hidden).
    bool DrewLastFrame() const { return drewLastFrame_; }
    /// The last frame as top-down RGBA.
    Engine::Image Capture();

    /// Frames the splash may stay up for while the scene has no mesh to draw.
    static constexpr long kMaxSplashFrames = 30;

private:
    GameSession* session_ = nullptr;
    bool hidden_ = false;
    long frames_ = 0;
    bool drewLastFrame_ = false;
    double firstPresented_ = 0.0;
    double firstFullFrame_ = 0.0;
    std::unique_ptr<Engine::Platform> platform_;
    std::unique_ptr<Engine::Renderer> renderer_;
    /// The scene's scale in a shown window (a screenshot keeps the full picture).
    Engine::DynamicResolution dynamicResolution_;
};

/// Runs the session in a window until it is closed (or --frames runs out);
/// with --screenshot writes the last frame as PNG. Returns the exit code.
int RunDesktop(GameSession& session, const CommandLine& cl);

}  // namespace Socketfall
