#pragma once
// The socketfall command line.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/renderer.h"

namespace Socketfall {

/// The shortest --frame-time accepted: a tenth of a millisecond.
inline constexpr double kMinFrameTime = 1e-4;

struct CommandLine {
    /// No window, no audio device; frames stepped as fast as the machine allows.
    bool headless = false;
    /// Stop after this many frames (exit 0); unset runs until quit.
    std::optional<long> frames;
    /// Seconds of real time per headless frame; at least kMinFrameTime.
    double frameTime = 1.0 / 60.0;
    /// The save file; empty means the default location.
    std::string saveFile;
    bool memoryStore = false;
    /// Seed of the shared generator; unset means seeded from entropy.
    std::optional<uint32_t> seed;
    bool printSave = false;
    std::vector<std::string> setSave;
    /// Where the authored data is read from; empty means the data beside the executable.
    std::string dataDir;
    /// Every bus event raised, one JSON line each.
    std::string eventsLog;
    /// Every pointer event the game receives, one JSON line each.
    std::string recordInput;
    /// A recording fed back in place of the pointer.
    std::string replay;
    /// Screen positions of the plugs and the front stage's open sockets at each level start and stage drop.
    std::string layoutLog;
    /// `--daily YYYY-MM-DD`: start with that day's daily puzzle instead of the stored level.
    std::string daily;
    /// Start through "EmptyScene" and its unloader instead of "ManagerScene".
    bool startFromEmptyScene = false;
    /// A bot plays this many levels through touch input, printing one line per level (headless or in a
    /// window).
    std::optional<int> autoplay;
    /// How the bot plays: "fast", "human" (a median person: a look before each move, drags timed by
    /// Fitts's law, some drops aimed off or a look-alike plug taken) or "human:slow" (a slower,
    /// error-prone person).
    std::string pace = "fast";
    /// The bot also presses the booster buttons.
    bool boosters = false;
    /// `--chaos SEED`: while the bot plays, ordinary actions at random moments drawn from SEED, the
    /// game's invariants checked after every frame; the run stops at the first one broken.
    std::optional<uint32_t> chaos;
    /// Render frames (default 60) into a hidden window and write the last one as PNG, then exit.
    std::string screenshot;
    /// Write the mixer's output here as a 48 kHz stereo WAV (headless: the mixer runs on the frame clock).
    std::string audioOut;
    /// Print how long the start took, up to the first fully drawn game frame.
    bool reportStartup = false;
    /// `--quality low|high`; unset, the window picks by its GL renderer (low on a CPU rasteriser).
    Engine::RenderQuality quality = Engine::RenderQuality::Auto;
    // The screen: a simulated notch, the window's size and when a screenshot is taken.
    /// Safe-area insets in pixels (a notch and rounded corners), as the platform would report them.
    struct SafeAreaInsets {
        float top = 0.0f, bottom = 0.0f, left = 0.0f, right = 0.0f;
    };
    std::optional<SafeAreaInsets> safeArea;
    /// The window's size in pixels (default 540 x 960).
    std::optional<std::pair<int, int>> windowSize;
    /// With --screenshot: take it this many seconds of frames after the named bus event was first raised.
    struct ScreenshotAt {
        std::string event;
        double delay = 0.0;
    };
    std::optional<ScreenshotAt> screenshotAt;

    /// The window fills the screen for this run (F11 switches; the save remembers F11's choice).
    bool fullscreen = false;
    /// The developer's keys: W wins the level in play, M earns 150 coins.
    bool debugKeys = false;

    /// Exit 0 when a window could be opened here, 1 otherwise (used by `make play`).
    bool probeDisplay = false;
    /// `--sample NAME`: run that sample scene instead of the game (the save is not touched).
    std::string sample;
    /// `--sample` without a name: print the samples, one per line, and exit.
    bool listSamples = false;
    bool help = false;
    /// `--help=markdown` or `--help=man`: the README's option table or the manual page instead of the list.
    std::string helpFormat;
    bool version = false;
};

/// Thrown for bad arguments; the message is one line saying what is wrong.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
/// The exit code of a run that ends with `error`: 2 means bad arguments and
/// only a UsageError gets it; everything else (bad data, an unreadable save,
/// a failure during play, whatever its type) exits 1.
int ExitCodeFor(const std::exception& error);
/// The usage synopsis, several lines (HelpText in app/option_table.h adds every option).
const char* UsageText();

}  // namespace Socketfall
