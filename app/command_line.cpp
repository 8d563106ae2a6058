/*
 * Turns the argument list into a CommandLine, throwing UsageError at the first thing it cannot
 * accept. ParseCommandLine walks an ArgumentReader, which separates each option's name from its
 * value and looks the name up in the option table. The name is then offered to one group of
 * options after another until a group claims it, converts its value and stores the result in the
 * shared CommandLine. Rules that involve two options are checked only once every argument has been
 * read, so their order on the line does not matter. A repeated option replaces its earlier value,
 * except --set-save, which collects them.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "app/option_table.h"
#include "game/core/event_types.h"
#include "game/util/calendar_date.h"

namespace Socketfall {

// The adjacent literals join into one static string, so the caller has nothing to free.
const char* UsageText() {
    return "usage: socketfall [--headless] [--frames N] [--frame-time S] [--seed N]\n"
           "                  [--save-file PATH | --memory-store] [--data-dir DIR] [--events-log FILE]\n"
           "                  [--start-from-empty-scene] [--daily YYYY-MM-DD] [--screenshot FILE.png]\n"
           "                  [--autoplay N [--pace fast|human|human:slow] [--boosters] [--chaos SEED]]\n"
           "                  [--record-input FILE | --replay FILE] [--layout-log FILE]\n"
           "                  [--screenshot-at EVENT[+SECONDS]] [--safe-area TOP,BOTTOM,LEFT,RIGHT]\n"
           "                  [--window-size WxH] [--fullscreen] [--debug-keys]\n"
           "                  [--audio-out FILE.wav] [--quality low|high] [--report-startup]\n"
           "       socketfall --sample [NAME] [--headless --frames N | --screenshot FILE.png]\n"
           "       socketfall --help [markdown|man] | --version\n"
           "       socketfall [--save-file PATH] --print-save\n"
           "       socketfall [--save-file PATH] --set-save KEY=int:N|float:X|string:TEXT|delete [--set-save "
           "...]\n";
}

namespace {

// Reads the whole text as a T or throws. std::from_chars ignores the locale and accepts neither
// leading spaces nor a "+"; for an unsigned T it refuses "-1" as well. For floating types it does
// accept "inf" and "nan", which is why those callers test the result again.
template <class T>
T ParseNumber(const std::string& flag, const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The error code covers empty, non-numeric and out-of-range text; the pointer test covers
    // leftovers, such as "60fps", where reading stops at the "f".
    if (ec != std::errc() || ptr != end) throw UsageError(flag + " expects a number, got '" + text + "'");
    return value;
}

// Empty parts are kept, so the result has one part more than there are separators: "1,,2" gives
// three and "" gives one. Callers rely on this to check the number of fields.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The loop runs one step past the last character so that the end of the text closes the final
    // part as a separator would. For "540x1170", i = 3 stores "540" and moves start to 4, then i =
    // 8 stores "1170".
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == separator) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

// The value of the option being read: the text after "=" or the next argument.
using ValueReader = std::function<const std::string&()>;

// The options of the screen, kept apart so that other options merge cleanly.
bool ParseScreenOption(const std::string& arg, const ValueReader& value, CommandLine& cl) {
    if (arg == "--safe-area") {
        const auto parts = Split(value(), ',');
        if (parts.size() != 4) throw UsageError("--safe-area expects TOP,BOTTOM,LEFT,RIGHT in pixels");
        CommandLine::SafeAreaInsets insets;
        // The pointers follow the order of the text, not of the screen's edges: "44,20,0,8" means
        // top 44, bottom 20, left 0, right 8.
        float* fields[] = {&insets.top, &insets.bottom, &insets.left, &insets.right};
        for (size_t i = 0; i < 4; ++i) {
            *fields[i] = ParseNumber<float>(arg, parts[i]);
            // Written as a negated comparison because every comparison with NaN is false, so "nan"
            // is refused here too; infinity needs the second test.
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
        // Without a "+", plus is npos and the whole text is the event. "LevelSuccess+1.5" gives
        // the event "LevelSuccess" and a delay of 1.5, while a bare trailing "+" leaves an empty
        // number, which ParseNumber refuses.
        at.event = text.substr(0, plus);
        if (plus != std::string::npos) at.delay = ParseNumber<double>(arg, text.substr(plus + 1));
        if (!(at.delay >= 0.0) || !std::isfinite(at.delay))
            throw UsageError("--screenshot-at: the delay must be a non-negative number of seconds");
        // Checking the name now makes a misspelt event fail before the game starts instead of
        // being waited for in vain.
        if (!Corvanta::Managers::Events::EventTypeFromName(at.event))
            throw UsageError("--screenshot-at: '" + at.event +
                             "' is not an event (e.g. LevelSuccess, LevelFail, LoadSceneStart)");
        cl.screenshotAt = at;
    } else {
        // False means the option belongs to another group, not that it is wrong. No value has been
        // read by then, so the reader's position is unchanged for whoever claims it.
        return false;
    }
    return true;
}

// The arguments as options: "--opt=value" and "--opt value" read alike, and
// only the options of the table are accepted, each with a value only if its
// row takes one.
class ArgumentReader {
public:
    // Only a reference is kept, so the list must outlive the reader.
    explicit ArgumentReader(const std::vector<std::string>& args) : args_(args) {}

    // Moves to the next option; false at the end.
    bool Next() {
        if (next_ >= args_.size()) return false;
        const std::string& arg = args_[next_++];
        // Only the first "=" splits, so "--set-save=KEY=int:5" keeps "KEY=int:5" whole as its
        // value.
        const size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        name_ = arg.substr(0, equals);
        // "--opt=" yields a present but empty value, which is different from nullopt, where the
        // value may still come from the next argument.
        inline_ = equals == std::string::npos ? std::nullopt : std::optional(arg.substr(equals + 1));
        option_ = FindOption(name_);
        if (!option_) throw UsageError("unknown argument '" + arg + "'");
        // The parse functions compare against the table's spelling, not the typed text.
        name_ = option_->name;
        if (inline_ && !option_->TakesValue()) throw UsageError(name_ + " takes no value");
        return true;
    }
    const std::string& Name() const { return name_; }
    // Call this once per option: without an inline value, each call consumes another argument. A
    // reference to the inline value lasts only until the next call of Next.
    const std::string& Value() {
        if (inline_) return *inline_;
        if (next_ >= args_.size()) throw UsageError(name_ + " needs a value");
        return args_[next_++];
    }
    // A path option given an empty value would quietly mean "the default".
    const std::string& Path() {
        const std::string& text = Value();
        if (text.empty()) throw UsageError(name_ + " needs a path, not an empty value");
        return text;
    }
    // The value of an option whose value may be left out: nullopt when it is.
    std::optional<std::string> OptionalValue() {
        if (inline_) return *inline_;
        // An argument starting with "--" is left in place as the next option, so "--sample
        // --headless" has no name and still runs headless.
        if (next_ < args_.size() && args_[next_].rfind("--", 0) != 0) return args_[next_++];
        return std::nullopt;
    }

private:
    const std::vector<std::string>& args_;
    size_t next_ = 0;
    std::string name_;
    std::optional<std::string> inline_;
    const OptionInfo* option_ = nullptr;
};

// How a run plays: its clock, its seed, its data and where it starts.
bool ParseRunOption(const std::string& arg, ArgumentReader& in, CommandLine& cl) {
    if (arg == "--headless") {
        cl.headless = true;
    } else if (arg == "--frames") {
        const long n = ParseNumber<long>(arg, in.Value());
        // Zero is accepted.
        if (n < 0) throw UsageError("--frames must not be negative");
        cl.frames = n;
    } else if (arg == "--frame-time") {
        // The value is stored before it is checked; that is harmless because a throw abandons the
        // whole CommandLine.
        cl.frameTime = ParseNumber<double>(arg, in.Value());
        if (!(cl.frameTime >= kMinFrameTime) || !std::isfinite(cl.frameTime))
            throw UsageError("--frame-time must be a number of seconds, at least 0.0001");
    } else if (arg == "--seed") {
        cl.seed = ParseNumber<uint32_t>(arg, in.Value());
    } else if (arg == "--data-dir") {
        // Files are named by appending to the folder, so "data" and "data/" mean the same.
        cl.dataDir = in.Path();
        // back() needs a non-empty string, which Path has ensured.
        if (cl.dataDir.back() != '/') cl.dataDir += '/';
    } else if (arg == "--daily") {
        const std::string& date = in.Value();
        // The parsed date serves only as a check; the text itself is stored.
        if (!CalendarDate::Parse(date))
            throw UsageError("--daily expects a date as YYYY-MM-DD, e.g. 2027-01-03, not '" + date + "'");
        cl.daily = date;
    } else if (arg == "--start-from-empty-scene") {
        cl.startFromEmptyScene = true;
    } else if (arg == "--report-startup") {
        cl.reportStartup = true;
    } else if (arg == "--quality") {
        const std::string& level = in.Value();
        if (level == "low")
            cl.quality = Engine::RenderQuality::Low;
        else if (level == "high")
            cl.quality = Engine::RenderQuality::High;
        else
            throw UsageError("--quality expects low or high, got '" + level + "'");
    } else if (arg == "--sample") {
        const std::optional<std::string> name = in.OptionalValue();
        // An empty name would fall through to the game, on the real save.
        if (name && name->empty()) throw UsageError("--sample needs a sample's name, not ''");
        cl.sample = name.value_or("");
        // Both fields are set each time, so a later --sample fully replaces an earlier one.
        cl.listSamples = !name;
    } else if (arg == "--fullscreen") {
        cl.fullscreen = true;
    } else if (arg == "--debug-keys") {
        cl.debugKeys = true;
    } else {
        return false;
    }
    return true;
}

// The save: which one, and the tester's way to read and change it.
bool ParseSaveOption(const std::string& arg, ArgumentReader& in, CommandLine& cl) {
    if (arg == "--save-file") {
        cl.saveFile = in.Path();
    } else if (arg == "--memory-store") {
        cl.memoryStore = true;
    } else if (arg == "--print-save") {
        cl.printSave = true;
    } else if (arg == "--set-save") {
        // Kept in the order given and not interpreted here.
        cl.setSave.push_back(in.Value());
    } else {
        return false;
    }
    return true;
}

// The files a run writes beside playing, and the recording it may play from.
bool ParseFileOption(const std::string& arg, ArgumentReader& in, CommandLine& cl) {
    std::string* target = arg == "--events-log"     ? &cl.eventsLog
                          : arg == "--record-input" ? &cl.recordInput
                          : arg == "--replay"       ? &cl.replay
                          : arg == "--layout-log"   ? &cl.layoutLog
                          : arg == "--audio-out"    ? &cl.audioOut
                          : arg == "--screenshot"   ? &cl.screenshot
                                                    : nullptr;
    // Must come before the path is read, or another group's option would lose its value.
    if (!target) return false;
    *target = in.Path();
    return true;
}

// The bot and the ways it plays.
bool ParseBotOption(const std::string& arg, ArgumentReader& in, CommandLine& cl) {
    if (arg == "--autoplay") {
        const int n = ParseNumber<int>(arg, in.Value());
        if (n < 1) throw UsageError("--autoplay needs at least one level");
        cl.autoplay = n;
    } else if (arg == "--pace") {
        const std::string& pace = in.Value();
        if (pace != "fast" && pace != "human" && pace != "human:slow")
            throw UsageError("--pace is 'fast', 'human' or 'human:slow', not '" + pace + "'");
        cl.pace = pace;
    } else if (arg == "--boosters") {
        cl.boosters = true;
    } else if (arg == "--chaos") {
        cl.chaos = ParseNumber<uint32_t>(arg, in.Value());
    } else {
        return false;
    }
    return true;
}

// The options that answer and exit instead of playing.
bool ParseInfoOption(const std::string& arg, ArgumentReader& in, CommandLine& cl) {
    if (arg == "--help") {
        cl.help = true;
        // A bare --help and "--help=" both leave the format empty, which selects the plain list.
        cl.helpFormat = in.OptionalValue().value_or("");
        if (!cl.helpFormat.empty() && cl.helpFormat != "markdown" && cl.helpFormat != "man")
            throw UsageError("--help prints the list, 'markdown' or 'man', not '" + cl.helpFormat + "'");
    } else if (arg == "--version") {
        cl.version = true;
    } else if (arg == "--probe-display") {
        cl.probeDisplay = true;
    } else {
        return false;
    }
    return true;
}

// Options that each make sense alone but not together.
void CheckCombinations(const CommandLine& cl) {
    if (cl.memoryStore && !cl.saveFile.empty())
        throw UsageError("--memory-store and --save-file exclude each other");
    if (cl.headless && !cl.screenshot.empty())
        throw UsageError("--screenshot needs the window; drop --headless");
    if (cl.autoplay && !cl.replay.empty())
        throw UsageError("--replay stands in for the player; drop --autoplay");
    if (cl.screenshotAt && cl.screenshot.empty())
        throw UsageError("--screenshot-at needs --screenshot FILE.png");
    // A bare --sample leaves the name empty and so passes these two checks.
    if (!cl.sample.empty() && cl.autoplay) throw UsageError("--autoplay plays the game, not a sample");
    if (!cl.sample.empty() && !cl.daily.empty()) throw UsageError("--daily plays the game, not a sample");
    if (cl.boosters && !cl.autoplay) throw UsageError("--boosters is a way for --autoplay to play");
    // The optional is tested for presence, so a seed of 0 counts as given.
    if (cl.chaos && !cl.autoplay) throw UsageError("--chaos plays along with --autoplay N");
    if (cl.chaos && !cl.headless) throw UsageError("--chaos runs headless; add --headless");
    if (cl.printSave && !cl.setSave.empty())
        throw UsageError("--print-save and --set-save exclude each other");
}

}  // namespace

// Reading starts at the first element, so the program's own name must not be in the list.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    ArgumentReader in(args);
    // The explicit return type matters: without it the lambda would return a copy, and the
    // reference handed on by ValueReader would dangle.
    const ValueReader value = [&in]() -> const std::string& { return in.Value(); };
    while (in.Next()) {
        const std::string& arg = in.Name();
        // Evaluation stops at the first group that claims the option, so its value is consumed
        // once.
        const bool known = ParseRunOption(arg, in, cl) || ParseSaveOption(arg, in, cl) ||
                           ParseFileOption(arg, in, cl) || ParseBotOption(arg, in, cl) ||
                           ParseInfoOption(arg, in, cl) || ParseScreenOption(arg, value, cl);
        // Every row of the option table has its branch above; a row without one is the game's fault.
        if (!known) throw std::logic_error("the option " + arg + " is listed but not read");
    }
    CheckCombinations(cl);
    return cl;
}

// The cast looks at the exception's real type, so pass the caught reference, not a copy sliced to
// std::exception, which would turn a 2 into a 1.
int ExitCodeFor(const std::exception& error) {
    return dynamic_cast<const UsageError*>(&error) ? 2 : 1;
}

}  // namespace Socketfall
