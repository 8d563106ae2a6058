#pragma once
// The contract between the game and the machine it runs on: one window with a
// GLES 3.0 (or WebGL2) context, input events, a real clock and the data folder.
//
// A new backend (Android, web, ...) supplies exactly these:
//   - a class deriving from Platform that implements every pure virtual below
//     (Open, Close, HasGraphics, GlLoader, DrawableSize, SwapBuffers,
//     PumpEvents, DataDirectory), translating focus loss and minimising (a
//     hidden page) into FocusLost/FocusGained events, and where the machine
//     has them the optional ones (SafeArea, Visible, SetFullscreen and
//     Fullscreen), with game controllers as Gamepad* events;
//   - a factory `std::unique_ptr<Platform> Create<Name>Platform()` declared in
//     its own header, which engine/platform/default_platform.cpp returns from
//     CreatePlatform() when CMake selects that backend;
//   - `std::unique_ptr<AudioOutput> Open<Name>AudioOutput(...)` and
//     `void <Name>Vibrate(const int*, int)` with the contracts of
//     OpenAudioOutput and Vibrate below, returned and called by
//     default_platform.cpp the same way (a backend without sound or
//     vibration returns nullptr with a reason, or does nothing).
// RealTimeSeconds and SleepSeconds are plain C++ and shared by every backend.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace Engine {

/// Keys the game reacts to. Backends map their native key codes onto these;
/// anything else arrives as Unknown.
enum class Key : uint16_t {
    Unknown = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Space,
    Escape,
    Enter,
    Backspace,
    Tab,
    Left,
    Right,
    Up,
    Down,
    // After the others, so that recorded key numbers keep their meaning.
    F11,
};

/// Buttons of a game controller, named by their place on an Xbox-style pad
/// (A at the bottom of the four, Start on the right of the centre).
enum class GamepadButton : uint8_t {
    Unknown = 0,
    A,
    B,
    X,
    Y,
    Back,
    Start,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
};

/// A game controller's left stick, the one that moves the cursor.
enum class GamepadAxis : uint8_t { Unknown = 0, LeftX, LeftY };

/// Kinds of Event.
enum class EventType : uint8_t {
    PointerDown,
    PointerMove,
    PointerUp,
    KeyDown,
    KeyUp,
    WindowResized,
    Quit,
    /// The window lost the input focus or was minimised (on the web: the page was hidden).
    FocusLost,
    /// The window has the focus again and is shown.
    FocusGained,
    /// A game controller's button went down or up, or its stick moved.
    GamepadButtonDown,
    GamepadButtonUp,
    GamepadAxisMotion,
};

/// Pointer id of the mouse; touch fingers get ids from 1 upwards, reused once lifted.
inline constexpr int kMousePointerId = 0;

/// A mouse or finger position in drawable pixels, origin at the lower-left corner.
struct PointerEvent {
    /// kMousePointerId for the mouse, 1.. for touch fingers (stable while the finger is down).
    int id = kMousePointerId;
    /// Drawable pixels from the left edge.
    float x = 0.0f;
    /// Drawable pixels from the bottom edge.
    float y = 0.0f;
    /// For PointerMove: true while the button or finger is down (mouse hover sends false).
    bool pressed = false;
};

/// A key press or release.
struct KeyEvent {
    Key key = Key::Unknown;
    /// True for auto-repeated presses while the key is held.
    bool repeat = false;
};

/// A game controller's button, or where its stick now stands.
struct GamepadEvent {
    GamepadButton button = GamepadButton::Unknown;
    GamepadAxis axis = GamepadAxis::Unknown;
    /// For GamepadAxisMotion: -1..1, right and down positive as the stick is
    /// pushed; 0 at rest.
    float value = 0.0f;
};

/// The drawable's new size in pixels.
struct ResizeEvent {
    int width = 0;
    int height = 0;
};

/// One input or window event. Only the member matching `type` is meaningful.
struct Event {
    EventType type = EventType::Quit;
    PointerEvent pointer;
    KeyEvent key;
    ResizeEvent resize;
    GamepadEvent gamepad;
};

/// Window and context request. Sizes are in window units (pixels on non-HiDPI screens).
struct WindowConfig {
    /// Title bar text where there is one.
    std::string title = "Socketfall";
    /// Portrait phone proportions by default.
    int width = 540;
    int height = 960;
    bool resizable = true;
    /// Hidden windows still render (offscreen previews, GL tests).
    bool hidden = false;
    /// A hidden window with no display to show on (see DisplayAvailable)
    /// renders into an offscreen surface instead of failing to open.
    bool offscreenWithoutDisplay = false;
    /// A BMP shown as the window's icon where the desktop shows one; empty or unreadable: none.
    std::string iconFile;
    /// Opens covering the whole screen at the desktop's size (width and height
    /// are then the window's size once fullscreen is left). Ignored for hidden windows.
    bool fullscreen = false;
};

/// Width and height in pixels.
struct PixelSize {
    int width = 0;
    int height = 0;
};

/// Edges of the screen covered by notches, rounded corners or system bars, in drawable pixels.
struct SafeAreaInsets {
    float top = 0.0f;
    float bottom = 0.0f;
    float left = 0.0f;
    float right = 0.0f;

    friend bool operator==(const SafeAreaInsets&, const SafeAreaInsets&) = default;
};

/// Resolves a GL entry point by name; returns nullptr when it is missing.
using GlProcLoader = void* (*)(const char* name);

/// One window, its GL context and its event stream. Owned by the application;
/// main thread only. Destroying it closes the window.
class Platform {
public:
    virtual ~Platform() = default;

    /// Opens the window and makes its GLES 3.0 context current (no GL for
    /// headless backends). On failure returns false and fills `error`.
    virtual bool Open(const WindowConfig& config, std::string& error) = 0;
    /// Destroys the context and window; safe to call twice.
    virtual void Close() = 0;
    /// True when a GL context is current on this thread.
    virtual bool HasGraphics() const = 0;
    /// Loader for GL entry points of the current context; nullptr without graphics.
    virtual GlProcLoader GlLoader() const = 0;
    /// Size of the default framebuffer in pixels (can exceed the window size on HiDPI screens).
    virtual PixelSize DrawableSize() const = 0;
    /// Presents the back buffer. Swap interval is 0: pacing is the caller's job.
    virtual void SwapBuffers() = 0;
    /// Moves pending native events into the queue (through Enqueue).
    virtual void PumpEvents() = 0;
    /// Folder of shipped game data ("data" beside the executable), with a trailing separator.
    virtual std::string DataDirectory() const = 0;

    /// The parts of the drawable hidden by the device (none on a desktop window).
    virtual SafeAreaInsets SafeArea() const { return {}; }
    /// False while the game cannot be seen (a hidden page or a backgrounded app); loops stop stepping.
    virtual bool Visible() const { return true; }
    /// Covers the whole screen at the desktop's size, or goes back to the
    /// window it was. The new drawable size arrives as a WindowResized event.
    /// False where the machine has no such choice (headless, the web).
    virtual bool SetFullscreen(bool) { return false; }
    /// True while the window covers the screen.
    virtual bool Fullscreen() const { return false; }

    /// Takes the next event; pumps native events first when the queue is empty.
    /// Returns false when there is nothing left this frame.
    virtual bool PollEvent(Event& out);
    /// Appends an event as if the system had sent it (tests, replays).
    void InjectEvent(const Event& event) { Enqueue(event); }

protected:
    /// Backends deliver translated events here.
    void Enqueue(const Event& event) { queue_.push_back(event); }

private:
    std::deque<Event> queue_;
};

/// The backend CMake selected for this build (SOCKETFALL_PLATFORM), not yet opened.
std::unique_ptr<Platform> CreatePlatform();

/// Fills `frames` interleaved stereo float frames (-1..1) at the output's rate.
/// Called on the platform's audio thread (a single-threaded backend such as
/// the web may call it from its own audio callback): it must not block, lock
/// or allocate. `user` is the pointer given to OpenAudioOutput.
using AudioRenderCallback = void (*)(void* user, float* interleavedStereo, int frames);

/// What the game asks of the sound device.
struct AudioOutputConfig {
    /// Frames per second the callback renders; the backend converts if the device differs.
    int sampleRate = 48000;
    /// Frames per callback the backend aims for (latency: 512 frames = 10.7 ms at 48 kHz).
    int bufferFrames = 512;
};

/// A sound device pulling from a render callback from the moment it is opened.
/// Destroying it stops the callback before returning; after that the callback
/// is never called again. Created and destroyed on the main thread.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    /// Frames per second the callback is asked for (the config's rate).
    virtual int SampleRate() const = 0;
    /// The driver in use, for messages ("pulseaudio", "alsa", "dummy", "disk", ...).
    virtual std::string DriverName() const = 0;
};

/// Opens the default sound device of this build's backend and starts calling
/// `render`. Returns nullptr and fills `error` where there is none (headless
/// builds, machines without a sound card): the game then runs silent.
std::unique_ptr<AudioOutput> OpenAudioOutput(const AudioOutputConfig& config, AudioRenderCallback render,
                                             void* user, std::string& error);

/// Vibrates the device: `pattern` alternates on and off times in milliseconds,
/// starting with on (the web's navigator.vibrate pattern). Does nothing where
/// there is no vibration motor (desktop, headless). Main thread only.
void Vibrate(const int* pattern, int count);

/// Seconds on a steady clock since the first call in this process; never goes backwards.
double RealTimeSeconds();
/// Blocks the calling thread for about `seconds` (no-op for zero or negative values).
void SleepSeconds(double seconds);
/// Folder holding the running executable, with a trailing separator ("" when unknown).
std::string ExecutableDirectory();

/// True when a window can be shown: a display server is named (DISPLAY,
/// WAYLAND_DISPLAY) or a video driver was chosen for this process.
bool DisplayAvailable();

}  // namespace Engine
