#pragma once
// Files a run can write or read for tests and bug reports: the pointer
// events it received (and can be fed back), and where every plug and open
// socket of the front stage is on screen.

#include <deque>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/application.h"
#include "engine/input/input.h"

namespace Socketfall {

/// `--record-input FILE`: a first line with the window size, then one line
/// per input event as the game applies it: a pointer event
/// {"frame":12,"type":"down","x":210.0,"y":640.0} (down, move, up; pixels,
/// origin top-left), a key {"frame":12,"type":"key_down","key":13} (key_down,
/// key_up; the engine's key number) or the window's focus
/// {"frame":12,"type":"focus_lost"} (focus_lost, focus_gained). Lines
/// {"run":{...}} (how the run was made) and {"frame":12,"chaos":"tap"} (what
/// the chaos bot set out to do) are notes and are not replayed. A line
/// {"frame":12,"dt":0.0166667} gives the seconds frame 12 and the frames after
/// it step, until the next such line.
class InputRecorder {
public:
    /// Opens `path` (throws std::runtime_error naming it when it cannot) and starts recording `input`.
    InputRecorder(const std::string& path, Engine::Application& app, Engine::Input& input);
    ~InputRecorder();
    /// Writes `jsonObject` as a line of its own (the "run" note).
    void Note(const std::string& jsonObject);
    /// Before each frame: notes the seconds the coming frame steps when they differ from the last noted.
    void FrameTime(double seconds);

private:
    std::ofstream out_;
    std::string path_;
    Engine::Application& app_;
    Engine::Input& input_;
    double lastFrameTime_ = -1.0;
};

/// `--replay FILE`: reads a recording and pushes each event so that it is
/// applied on the frame it was recorded on. Pixels are scaled when the
/// window differs in size from the recorded one.
class InputReplay {
public:
    /// Reads `path`; throws std::runtime_error naming the file and line of a bad line.
    InputReplay(const std::string& path, Engine::Application& app, Engine::Input& input);
    /// Call before each frame: queues the events of the coming frame and gives
    /// its recorded length in seconds (none in a recording without them).
    std::optional<double> BeforeFrame();
    /// Frame of the last recorded event.
    long LastFrame() const { return lastFrame_; }

private:
    struct Recorded {
        long frame = 0;
        Engine::Event event;
    };
    Engine::Application& app_;
    Engine::Input& input_;
    std::deque<Recorded> events_;
    /// The recorded frame lengths: from each frame on, until the next.
    std::deque<std::pair<long, double>> frameTimes_;
    std::optional<double> frameTime_;
    int width_ = 0, height_ = 0;
    long lastFrame_ = 0;
};

/// `--layout-log FILE`: at each level start and after each stage drop, one
/// line with the frame, the window size and the screen position (pixels,
/// origin top-left) and shape of every plug in play and every open socket of
/// the front stage.
class LayoutLog {
public:
    explicit LayoutLog(const std::string& path);
    /// Asks for a line once the frame in progress has settled (a level start or a stage drop).
    void Due() { due_ = true; }
    /// Call after each frame: writes the line when one is due and the level is in place.
    void AfterFrame(Engine::Application& app);

private:
    std::ofstream out_;
    std::string path_;
    bool due_ = false;
};

}  // namespace Socketfall
