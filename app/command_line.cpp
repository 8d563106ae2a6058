#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <functional>

#include "game/core/event_types.h"
#include "game/util/calendar_date.h"

namespace Socketfall {

const char* UsageText() {
    return "usage: socketfall [--headless] [--frames N] [--frame-time S] [--seed N]\n"
           "                  [--save-file PATH | --memory-store] [--data-dir DIR] [--events-log FILE]\n"
           "                  [--start-from-empty-scene] [--daily YYYY-MM-DD] [--screenshot FILE.png]\n"
           "                  [--autoplay N [--pace fast|human|human:slow] [--boosters] [--chaos SEED]]\n"
           "                  [--record-input FILE | --replay FILE] [--layout-log FILE]\n"
           "                  [--screenshot-at EVENT[+SECONDS]] [--safe-area TOP,BOTTOM,LEFT,RIGHT]\n"
           "                  [--window-size WxH]\n"
           "                  [--audio-out FILE.wav] [--quality low|high] [--report-startup]\n"
           "       socketfall --sample [NAME] [--headless --frames N | --screenshot FILE.png]\n"
           "       socketfall [--save-file PATH] --print-save\n"
           "       socketfall [--save-file PATH] --set-save KEY=int:N|float:X|string:TEXT|delete [--set-save "
           "...]\n";
}

namespace {

template <class T>
T ParseNumber(const std::string& flag, const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) throw UsageError(flag + " expects a number, got '" + text + "'");
    return value;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

// The options of the screen, kept apart so that other options merge cleanly.
bool ParseScreenOption(const std::string& arg, const std::function<const std::string&()>& value,
                       CommandLine& cl) {
    if (arg == "--safe-area") {
        const auto parts = Split(value(), ',');
        if (parts.size() != 4) throw UsageError("--safe-area expects TOP,BOTTOM,LEFT,RIGHT in pixels");
        CommandLine::SafeAreaInsets insets;
        float* fields[] = {&insets.top, &insets.bottom, &insets.left, &insets.right};
        for (size_t i = 0; i < 4; ++i) {
            *fields[i] = ParseNumber<float>(arg, parts[i]);
            if (!(*fields[i] >= 0.0f) || !std::isfinite(*fields[i]))
                throw UsageError("--safe-area insets must be non-negative pixels");
        }
        cl.safeArea = insets;
    } else if (arg == "--window-size") {
        const auto parts = Split(value(), 'x');
        if (parts.size() != 2) throw UsageError("--window-size expects WIDTHxHEIGHT, e.g. 540x1170");
        const int w = ParseNumber<int>(arg, parts[0]), h = ParseNumber<int>(arg, parts[1]);
        if (w < 64 || h < 64 || w > 8192 || h > 8192)
            throw UsageError("--window-size must be between 64 and 8192 pixels on each side");
        cl.windowSize = std::make_pair(w, h);
    } else if (arg == "--screenshot-at") {
        const std::string& text = value();
        const size_t plus = text.find('+');
        CommandLine::ScreenshotAt at;
        at.event = text.substr(0, plus);
        if (plus != std::string::npos) at.delay = ParseNumber<double>(arg, text.substr(plus + 1));
        if (!(at.delay >= 0.0) || !std::isfinite(at.delay))
            throw UsageError("--screenshot-at: the delay must be a non-negative number of seconds");
        if (!Corvanta::Managers::Events::EventTypeFromName(at.event))
            throw UsageError("--screenshot-at: '" + at.event +
                             "' is not an event (e.g. LevelSuccess, LevelFail, LoadSceneStart)");
        cl.screenshotAt = at;
    } else {
        return false;
    }
    return true;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            return args[++i];
        };
        // A path option given an empty value would quietly mean "the default".
        auto path = [&]() -> const std::string& {
            const std::string& text = value();
            if (text.empty()) throw UsageError(arg + " needs a path, not an empty value");
            return text;
        };
        if (arg == "--headless") {
            cl.headless = true;
        } else if (arg == "--frames") {
            const long n = ParseNumber<long>(arg, value());
            if (n < 0) throw UsageError("--frames must not be negative");
            cl.frames = n;
        } else if (arg == "--frame-time") {
            cl.frameTime = ParseNumber<double>(arg, value());
            if (!(cl.frameTime >= kMinFrameTime) || !std::isfinite(cl.frameTime))
                throw UsageError("--frame-time must be a number of seconds, at least 0.0001");
        } else if (arg == "--save-file") {
            cl.saveFile = path();
        } else if (arg == "--memory-store") {
            cl.memoryStore = true;
        } else if (arg == "--seed") {
            cl.seed = ParseNumber<uint32_t>(arg, value());
        } else if (arg == "--print-save") {
            cl.printSave = true;
        } else if (arg == "--set-save") {
            cl.setSave.push_back(value());
        } else if (arg == "--data-dir") {
            // Files are named by appending to the folder, so "data" and "data/" mean the same.
            cl.dataDir = path();
            if (cl.dataDir.back() != '/') cl.dataDir += '/';
        } else if (arg == "--events-log") {
            cl.eventsLog = path();
        } else if (arg == "--record-input") {
            cl.recordInput = path();
        } else if (arg == "--replay") {
            cl.replay = path();
        } else if (arg == "--layout-log") {
            cl.layoutLog = path();
        } else if (arg == "--audio-out") {
            cl.audioOut = path();
        } else if (arg == "--screenshot") {
            cl.screenshot = path();
        } else if (arg == "--boosters") {
            cl.boosters = true;
        } else if (arg == "--chaos") {
            cl.chaos = ParseNumber<uint32_t>(arg, value());
        } else if (arg == "--autoplay") {
            const int n = ParseNumber<int>(arg, value());
            if (n < 1) throw UsageError("--autoplay needs at least one level");
            cl.autoplay = n;
        } else if (arg == "--pace") {
            const std::string& pace = value();
            if (pace != "fast" && pace != "human" && pace != "human:slow")
                throw UsageError("--pace is 'fast', 'human' or 'human:slow', not '" + pace + "'");
            cl.pace = pace;
        } else if (arg == "--daily") {
            const std::string& date = value();
            if (!CalendarDate::Parse(date))
                throw UsageError("--daily expects a date as YYYY-MM-DD, e.g. 2027-01-03, not '" + date + "'");
            cl.daily = date;
        } else if (arg == "--start-from-empty-scene") {
            cl.startFromEmptyScene = true;
        } else if (arg == "--report-startup") {
            cl.reportStartup = true;
        } else if (arg == "--quality") {
            const std::string& level = value();
            if (level == "low")
                cl.quality = Engine::RenderQuality::Low;
            else if (level == "high")
                cl.quality = Engine::RenderQuality::High;
            else
                throw UsageError("--quality expects low or high, got '" + level + "'");
        } else if (arg == "--sample") {
            if (i + 1 < args.size() && args[i + 1].empty())
                throw UsageError("--sample needs a sample's name, not ''");
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
                cl.sample = args[++i];
            else
                cl.listSamples = true;
        } else if (arg == "--probe-display") {
            cl.probeDisplay = true;
        } else if (arg == "--help" || arg == "-h") {
            cl.help = true;
        } else if (ParseScreenOption(arg, value, cl)) {
        } else {
            throw UsageError("unknown argument '" + arg + "'");
        }
    }
    if (cl.memoryStore && !cl.saveFile.empty())
        throw UsageError("--memory-store and --save-file exclude each other");
    if (cl.headless && !cl.screenshot.empty())
        throw UsageError("--screenshot needs the window; drop --headless");
    if (cl.autoplay && !cl.replay.empty())
        throw UsageError("--replay stands in for the player; drop --autoplay");
    if (cl.screenshotAt && cl.screenshot.empty())
        throw UsageError("--screenshot-at needs --screenshot FILE.png");
    if (!cl.sample.empty() && cl.autoplay) throw UsageError("--autoplay plays the game, not a sample");
    if (!cl.sample.empty() && !cl.daily.empty()) throw UsageError("--daily plays the game, not a sample");
    if (cl.boosters && !cl.autoplay) throw UsageError("--boosters is a way for --autoplay to play");
    if (cl.chaos && !cl.autoplay) throw UsageError("--chaos plays along with --autoplay N");
    if (cl.chaos && !cl.headless) throw UsageError("--chaos runs headless; add --headless");
    if (cl.printSave && !cl.setSave.empty())
        throw UsageError("--print-save and --set-save exclude each other");
    return cl;
}

int ExitCodeFor(const std::exception& error) {
    return dynamic_cast<const UsageError*>(&error) ? 2 : 1;
}

}  // namespace Socketfall
