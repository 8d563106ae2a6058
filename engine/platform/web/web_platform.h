#pragma once
// The browser backend: a WebGL2 canvas filling the page, touch and mouse as
// the one pointer, page visibility, safe-area insets and vibration.

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/platform.h"

namespace Engine {

/// The web backend, not yet opened. Draws into the page's `#canvas`.
std::unique_ptr<Platform> CreateWebPlatform();

/// Plays `render` through Web Audio from now on. The page's context starts
/// suspended, as browsers require, until the first touch, click or key; a
/// hidden page suspends it. nullptr with the reason where there is no Web Audio.
std::unique_ptr<AudioOutput> OpenWebAudioOutput(const AudioOutputConfig& config, AudioRenderCallback render,
                                                void* user, std::string& error);

/// navigator.vibrate with the on/off pattern in milliseconds (nothing where the browser has none).
void WebVibrate(const int* pattern, int count);

/// Highest device pixel ratio the canvas is rendered at: a phone with a ratio
/// of 3 draws 2 pixels per CSS pixel, less than half the fill of full resolution.
inline constexpr double kMaxPixelRatio = 2.0;

/// Runs `frame` once per animation frame of the page, for ever (does not return).
void RunBrowserLoop(std::function<void()> frame);

/// Gives the page a `window.socketfall.state()` answering `probe()` (a JSON
/// text, parsed there) when the page was opened with `?probe`, for tests that
/// drive the game from outside. Returns whether the page asked for it.
bool PublishPageProbe(std::function<std::string()> probe);

/// Shows why the game cannot start on the page's loading screen.
void ShowPageError(const std::string& text);

/// Shows `text` as the page's one-line notice over the game for a few seconds;
/// it takes no touch, so play goes on under it.
void ShowPageNotice(const std::string& text);

/// Calls `lost` when the browser takes the canvas's WebGL context away (memory
/// pressure, a phone put to sleep) and `restored` when it gives a fresh one
/// back, with every GL object of the old one gone. Both run between frames.
/// A lost context also reads as the page losing the focus (the game pauses).
void OnGraphicsContextLoss(std::function<void()> lost, std::function<void()> restored);

/// True while the page holds the game still, as its script says: once the
/// player chose to play in another tab (and for good: this page writes nothing
/// more to the save), or while a phone held sideways is asked to turn upright.
bool PageHoldsStill();

/// Tells the page's loading screen that the game shows its first frame.
void HideLoadingScreen();

}  // namespace Engine
