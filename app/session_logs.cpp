/*
 * Writes and reads logs of one JSON object per line, keyed by frame number. InputRecorder hooks
 * into the input as its observer and writes events as they arrive; InputReplay parses and checks a
 * whole recording when constructed, then hands out its events and frame lengths frame by frame
 * through BeforeFrame. LayoutLog waits until a line is due and then writes where plugs and sockets
 * are on screen. The files count y from the top and the engine from the bottom, so y is flipped on
 * writing and flipped back on replay.
 */
#include "app/session_logs.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/output_paths.h"
#include "engine/scene/camera_component.h"
#include "game/gameplay/detection_point.h"
#include "game/gameplay/igm.h"
#include "game/gameplay/plug_mover.h"
#include "game/gameplay/plug_style_controller.h"
#include "game/gameplay/stage_controller.h"
#include "game/util/json_limits.h"

namespace Socketfall {

namespace {

// These names are the ones InputReplay accepts, so a change here needs the same change there. An
// event type without a case of its own is written as "move".
const char* TypeName(Engine::EventType type) {
    switch (type) {
        case Engine::EventType::PointerDown:
            return "down";
        case Engine::EventType::PointerUp:
            return "up";
        case Engine::EventType::KeyDown:
            return "key_down";
        case Engine::EventType::KeyUp:
            return "key_up";
        case Engine::EventType::FocusLost:
            return "focus_lost";
        case Engine::EventType::FocusGained:
            return "focus_gained";
        default:
            return "move";
    }
}

// A screen point with the origin at the top-left, as players and test scripts count pixels.
nlohmann::json TopLeft(const Engine::GameObject& object) {
    const Engine::CameraComponent* camera = Engine::CameraComponent::Main();
    // Without a main camera the point is taken as 0,0, which comes out as x 0 and y equal to the
    // window height.
    const glm::vec3 p =
        camera ? camera->WorldToScreenPoint(object.GetTransform().Position()) : glm::vec3(0.0f);
    const auto tenth = [](double v) { return std::round(v * 10.0) / 10.0; };
    // In a window 800 pixels high, a point at y 160.04 gives 639.96, written as 640.0.
    return {{"x", tenth(p.x)}, {"y", tenth(static_cast<double>(Engine::Screen::Height()) - p.y)}};
}

}  // namespace

// The observer keeps a pointer to this recorder, so the recorder must stay at one address while
// registered, and the app and input must outlive it. A file that cannot be opened throws, whereas
// a write that fails later is only reported and the run goes on.
InputRecorder::InputRecorder(const std::string& path, Engine::Application& app, Engine::Input& input)
    : out_(path, std::ios::trunc), path_(path), app_(app), input_(input) {
    if (!out_) throw std::runtime_error("cannot write the input recording '" + path + "'");
    // Comes before any event because the replay scales pointer positions from this size.
    out_ << nlohmann::json{{"window",
                            {{"width", Engine::Screen::Width()}, {"height", Engine::Screen::Height()}}}}
                .dump()
         << "\n";
    out_.flush();
    if (!out_) ReportOutputFailure("the input recording", path_);
    input_.SetInputObserver([this](const Engine::Event& event) {
        char line[160];
        // The observer runs while the frame is being stepped, so the count is already that of the
        // frame the event belongs to.
        const long frame = app_.Time().frameCount;
        const char* type = TypeName(event.type);
        // Keys carry only their number, focus changes only their type, and the rest a position.
        // With a height of 800, an engine y of 160 is written as 640.00.
        if (event.type == Engine::EventType::KeyDown || event.type == Engine::EventType::KeyUp)
            std::snprintf(line, sizeof line, "{\"frame\":%ld,\"type\":\"%s\",\"key\":%d}\n", frame, type,
                          static_cast<int>(event.key.key));
        else if (event.type == Engine::EventType::FocusLost || event.type == Engine::EventType::FocusGained)
            std::snprintf(line, sizeof line, "{\"frame\":%ld,\"type\":\"%s\"}\n", frame, type);
        else
            std::snprintf(
                line, sizeof line, "{\"frame\":%ld,\"type\":\"%s\",\"x\":%.2f,\"y\":%.2f}\n", frame, type,
                static_cast<double>(event.pointer.x),
                static_cast<double>(static_cast<float>(Engine::Screen::Height()) - event.pointer.y));
        out_ << line;
        // Flushing each line keeps the recording usable up to the last event if the run dies, and
        // makes a failed write show at once.
        out_.flush();
        if (!out_) ReportOutputFailure("the input recording", path_);
    });
}

// The text goes out as given, so it must be a single line without a line break: the replay parses
// line by line. It skips a "run" object without "frame" and a "chaos" object without "type".
void InputRecorder::Note(const std::string& jsonObject) {
    out_ << jsonObject << "\n";
    out_.flush();
    if (!out_) ReportOutputFailure("the input recording", path_);
}

void InputRecorder::FrameTime(double seconds) {
    // Exact comparison is intended, since the smallest difference would change the replayed step.
    // The stored value starts at -1, so the first length of zero or more is written. The frame
    // number below is one ahead because this runs before the step: at count 11 the line says 12,
    // the number that frame's events will carry.
    if (seconds == lastFrameTime_) return;
    lastFrameTime_ = seconds;
    char line[96];
    // All the digits: the replay must step exactly the same time.
    std::snprintf(line, sizeof line, "{\"frame\":%ld,\"dt\":%.17g}\n", app_.Time().frameCount + 1, seconds);
    out_ << line;
    out_.flush();
}

InputRecorder::~InputRecorder() {
    // Left in place, the observer would write through a destroyed recorder at the next event.
    input_.SetInputObserver(nullptr);
}

namespace {
// The largest window side and pointer coordinate a replay may name, pixels.
constexpr uint64_t kMaxWindowSide = 16384;
// The error text for "x" and "y" spells this limit out, so change both together.
constexpr double kMaxCoordinatePixels = 1e6;
// The longest line a replay may hold; a recorded line is under 100 bytes.
constexpr size_t kMaxLineBytes = 4096;

// Reads one line of at most `most` bytes into `text`; a longer one sets `tooLong` and stops there.
bool ReadLine(std::istream& in, std::string& text, size_t most, bool& tooLong) {
    text.clear();
    tooLong = false;
    char c;
    // Reading byte by byte keeps memory within `most`, however long the line is.
    while (in.get(c)) {
        // Tested before the length, so a line of exactly `most` bytes passes and one more byte
        // makes it too long.
        if (c == '\n') return true;
        if (text.size() == most) {
            tooLong = true;
            // The rest of the long line stays unread in the stream, so the caller must not read on
            // as if at a new line; the replay throws.
            return true;
        }
        text += c;
    }
    // A last line without a line break still counts. A blank line returned true above, so empty
    // text alone does not mean the end.
    return !text.empty();
}
// The last of the engine's keys.
constexpr Engine::Key kLastKey = Engine::Key::F11;
// The longest recorded frame a replay takes, seconds (the engine itself steps at most a third of one).
constexpr double kMaxFrameTime = 10.0;
}  // namespace

// The whole file is checked here, so a bad line shows up before any event is replayed. Lines are
// sorted by their keys in a fixed order: window, notes, frame lengths, then input events.
InputReplay::InputReplay(const std::string& path, Engine::Application& app, Engine::Input& input)
    : app_(app), input_(input) {
    // A FIFO or a device would block or never end.
    std::error_code error;
    // A missing file passes this test and is reported by the failed open below.
    if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error))
        throw std::runtime_error("cannot read the replay '" + path + "': it is not a regular file");
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read the replay '" + path + "'");
    std::string text;
    int lineNumber = 0;
    bool tooLong = false;
    while (ReadLine(in, text, kMaxLineBytes, tooLong)) {
        ++lineNumber;
        // Always throws, and the code after each call relies on that: values are read without a
        // second check. Blank lines are counted too, so the number matches what an editor shows.
        const auto fail = [&](const std::string& what) {
            std::string message = "replay '" + path + "', line ";
            message += std::to_string(lineNumber);
            message += ": ";
            message += what;
            throw std::runtime_error(message);
        };
        if (tooLong)
            fail("longer than " + std::to_string(kMaxLineBytes) + " bytes; a recorded line is one event");
        if (text.empty()) continue;
        nlohmann::json line;
        std::string problem;
        if (!Socketfall::ParseLimitedJson(text, line, problem)) fail(problem);
        if (!line.is_object()) fail("not a JSON object");
        if (line.contains("window")) {
            // Events are scaled from the recorded window: a second size would rescale the earlier ones.
            if (width_ > 0) fail("a second \"window\" line; a recording has one, at its start");
            const nlohmann::json& window = line["window"];
            const auto side = [&](const char* key) {
                // Negative numbers and fractions are not unsigned in the parsed JSON, so they fail
                // here, and the upper limit is tested in 64 bits before the value is read as an
                // int.
                const bool ok = window.is_object() && window.contains(key) &&
                                window[key].is_number_unsigned() && window[key].get<uint64_t>() >= 1 &&
                                window[key].get<uint64_t>() <= kMaxWindowSide;
                if (!ok)
                    fail("\"window\" needs whole numbers \"width\" and \"height\" from 1 to " +
                         std::to_string(kMaxWindowSide));
                return window[key].get<int>();
            };
            width_ = side("width");
            height_ = side("height");
            continue;
        }
        // A note on how the run was made (the chaos bot's seed and options); nothing to replay.
        if (line.contains("run") && !line.contains("frame")) continue;
        // The chaos bot's note of what it set out to do; its input events follow.
        if (line.contains("chaos") && !line.contains("type")) continue;
        // A frame length: this frame and the following ones step this many seconds.
        if (line.contains("dt") && !line.contains("type")) {
            const nlohmann::json& dt = line["dt"];
            // Written as a negated comparison so that a value that is not a number would fail too.
            if (!dt.is_number() || !(dt.get<double>() >= 0.0) || dt.get<double>() > kMaxFrameTime)
                fail("\"dt\" must be a number of seconds from 0 to 10");
            if (!line.contains("frame") || !line["frame"].is_number_unsigned() ||
                line["frame"].get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<long>::max()))
                fail("needs a whole, non-negative \"frame\"");
            const long frame = line["frame"].get<long>();
            // BeforeFrame looks only at the front of the queue, so it must be in frame order.
            // Equal frames are allowed, and the later line wins. Lengths are ordered among
            // themselves, apart from the events.
            if (!frameTimes_.empty() && frame < frameTimes_.back().first) fail("frames must not go back");
            frameTimes_.emplace_back(frame, dt.get<double>());
            continue;
        }
        // Unsigned numbers above the largest long would wrap when read as one.
        if (!line.contains("frame") || !line["frame"].is_number_unsigned() ||
            line["frame"].get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<long>::max()))
            fail("needs a whole, non-negative \"frame\"");
        // Checked first because value() below throws the library's own error, without file and
        // line, for a type that is not a string. A missing type becomes "" and is refused with the
        // list of known ones.
        if (line.contains("type") && !line["type"].is_string()) fail("\"type\" must be a string");
        const std::string type = line.value("type", "");
        Recorded r;
        r.frame = line["frame"].get<long>();
        if (type == "focus_lost" || type == "focus_gained") {
            r.event.type =
                type == "focus_lost" ? Engine::EventType::FocusLost : Engine::EventType::FocusGained;
        } else if (type == "key_down" || type == "key_up") {
            // Bounds the number before the cast to the key type; the comparison in 64 bits keeps a
            // huge number from wrapping into range.
            const bool known = line.contains("key") && line["key"].is_number_unsigned() &&
                               line["key"].get<uint64_t>() <= static_cast<uint64_t>(kLastKey);
            if (!known)
                fail("needs a key number \"key\" from 0 to " + std::to_string(static_cast<int>(kLastKey)));
            r.event.type = type == "key_down" ? Engine::EventType::KeyDown : Engine::EventType::KeyUp;
            r.event.key.key = static_cast<Engine::Key>(line["key"].get<int>());
        } else {
            const auto coordinate = [&](const char* key) {
                return line.contains(key) && line[key].is_number() &&
                       std::isfinite(line[key].get<double>()) &&
                       std::abs(line[key].get<double>()) <= kMaxCoordinatePixels;
            };
            if (type == "down")
                r.event.type = Engine::EventType::PointerDown;
            else if (type == "move")
                r.event.type = Engine::EventType::PointerMove;
            else if (type == "up")
                r.event.type = Engine::EventType::PointerUp;
            else
                fail("\"type\" is \"" + type +
                     "\"; expected down, move, up, key_down, key_up, focus_lost or focus_gained");
            // Comes after the type test, so a misspelt type is reported as such and not as missing
            // coordinates.
            if (!coordinate("x") || !coordinate("y"))
                fail("needs numbers \"x\" and \"y\" between -1000000 and 1000000 pixels");
            // A recording holds neither a pointer id nor a pressed state, so every pointer event
            // gets the id 1, and all but "up" count as pressed.
            r.event.pointer.id = 1;
            // Kept in recorded pixels with y from the top; BeforeFrame converts them to the
            // window's size at that moment.
            r.event.pointer.x = line["x"].get<float>();
            r.event.pointer.y = line["y"].get<float>();
            r.event.pointer.pressed = r.event.type != Engine::EventType::PointerUp;
        }
        // Equal frames are fine, since one frame can hold several events, and they keep the file's
        // order. An earlier frame would be stuck behind a later one in the queue.
        if (!events_.empty() && r.frame < events_.back().frame) fail("frames must not go back");
        lastFrame_ = r.frame;
        events_.push_back(r);
    }
}

std::optional<double> InputReplay::BeforeFrame() {
    // Step numbers the frame before applying its input, so the coming frame is one more.
    const long coming = app_.Time().frameCount + 1;
    // Takes in every length up to the coming frame, the last one winning. With lines for frames 1
    // and 12, the first length holds through frame 11 and the second from 12 on, because
    // frameTime_ keeps its value between calls.
    while (!frameTimes_.empty() && frameTimes_.front().first <= coming) {
        frameTime_ = frameTimes_.front().second;
        frameTimes_.pop_front();
    }
    // Worked out on each call, so a window resized during the replay is followed. Without a window
    // line the scale is 1.
    const float sx =
        width_ > 0 ? static_cast<float>(Engine::Screen::Width()) / static_cast<float>(width_) : 1.0f;
    const float sy =
        height_ > 0 ? static_cast<float>(Engine::Screen::Height()) / static_cast<float>(height_) : 1.0f;
    // Events from frames already past are pushed as well instead of blocking the queue.
    while (!events_.empty() && events_.front().frame <= coming) {
        Engine::Event event = events_.front().event;
        events_.pop_front();
        const bool pointer = event.type == Engine::EventType::PointerDown ||
                             event.type == Engine::EventType::PointerMove ||
                             event.type == Engine::EventType::PointerUp;
        if (pointer) {
            event.pointer.x *= sx;
            // Scaled first, then flipped with the current height: recorded at 800 high and played
            // at 1600, y 640 becomes 1280 from the top and 320 from the bottom.
            event.pointer.y = static_cast<float>(Engine::Screen::Height()) - event.pointer.y * sy;
        }
        input_.Push(event);
    }
    return frameTime_;
}

LayoutLog::LayoutLog(const std::string& path) : out_(path, std::ios::trunc), path_(path) {
    // Thrown at the start, because a log that was asked for and cannot be opened should stop the
    // run early.
    if (!out_) throw std::runtime_error("cannot write the layout log '" + path + "'");
}

void LayoutLog::AfterFrame(Engine::Application& app) {
    if (!due_) return;
    IGM* manager = app.Scenes().FindObjectOfType<IGM>();
    // The request stays pending when there is no manager yet, so the next frame tries again.
    // Several requests before a line is written give one line.
    if (!manager) return;
    due_ = false;
    nlohmann::json line;
    line["frame"] = app.Time().frameCount;
    line["window"] = {{"width", Engine::Screen::Width()}, {"height", Engine::Screen::Height()}};
    nlohmann::json plugs = nlohmann::json::array();
    for (PlugMover* plug : app.Scenes().FindObjectsOfType<PlugMover>()) {
        if (!plug->InPlay()) continue;
        nlohmann::json entry = TopLeft(plug->GetGameObject());
        // A plug without this component is still listed, but without a "shape".
        if (const auto* style = plug->GetComponent<PlugStylecontroller>())
            entry["shape"] = std::string(ShapeTypeName(style->_selectedShape));
        plugs.push_back(entry);
    }
    nlohmann::json sockets = nlohmann::json::array();
    // Without a front stage the line still carries "sockets", as an empty list.
    const StageController* front = manager->stages.empty() ? nullptr : manager->stages.front().Get();
    if (front)
        for (const auto& handle : front->_detectionPoints)
            if (const DetectionPoint* socket = handle.Get(); socket && !socket->closed) {
                nlohmann::json entry = TopLeft(socket->GetGameObject());
                entry["shape"] = std::string(ShapeTypeName(socket->_requiredType));
                sockets.push_back(entry);
            }
    line["plugs"] = plugs;
    line["sockets"] = sockets;
    out_ << line.dump() << "\n";
    out_.flush();
    if (!out_) ReportOutputFailure("the layout log", path_);
}

}  // namespace Socketfall
