/*
 * Keeps the command-line options in one constant table and renders it as terminal help, a Markdown
 * table or a manual page. HelpText prints the short text of each row, while OptionsMarkdown and
 * ManPage share the long one, which is written as Markdown: Escaped keeps it inside a table cell
 * and ManText turns it into roff. main picks one of the three from the --help format and prints
 * the string it gets back. A new row therefore shows up in all three without further code, but the
 * prose around the rows, such as the exit codes and the save path in ManPage, is kept by hand.
 */
#include "app/option_table.h"

#include <algorithm>
#include <cstring>

#include "app/command_line.h"

namespace Socketfall {

namespace {

// clang-format off
const OptionInfo kOptions[] = {
    {"--headless", "", "no window, no audio device; frames stepped as fast as the machine allows",
     "no window, no audio device; frames are stepped with a fixed frame time as fast as the machine allows"},
    {"--frames", "N", "stop after N frames and exit 0",
     "stop after N frames and exit 0"},
    {"--frame-time", "S", "seconds per headless frame (default 1/60, at least 0.0001)",
     "seconds per headless frame (default 1/60, at least 0.0001); the engine advances at most 1/3 s per frame however long the frame"},
    {"--save-file", "PATH", "the save (default ~/.local/share/socketfall/save.sqlite)",
     "the save (default `$XDG_DATA_HOME/socketfall/save.sqlite`, i.e. `~/.local/share/socketfall/`); its folder must exist. Beside it: `-lock` (one copy of the game at a time, even when the save is replaced under it), `-wal`, and `.last-good`, a whole copy made at each level end. A damaged save is kept as `.damaged-YYYYMMDD-HHMMSS` and rebuilt from what is still readable in it over the last-good copy, told in one line; a disk that refuses writes never stops play: \"Progress can't be saved: the disk is full\" once, and the writes land when space is back"},
    {"--memory-store", "", "keep nothing",
     "keep nothing"},
    {"--seed", "N", "seed the shared random generator (unseeded by default)",
     "seed the shared random generator (unseeded by default)"},
    {"--print-save", "", "print the save as one JSON object and exit (only reads)",
     "print every stored key with its type and value as one JSON object, then exit; only reads (a missing save is an error, exit 1, and nothing is created) and may be used while the game plays on that save"},
    {"--set-save", "KEY=int:5", "change one stored value (float:X, string:TEXT, delete) and exit; repeatable",
     "change one stored value (`float:0.5`, `string:TEXT`, `delete`) and exit; repeatable: every value is checked first (the game's own keys for their type and range, exit 2), then all are written in one transaction (a crash leaves all or none)"},
    {"--data-dir", "DIR", "read the authored data (config, levels, fonts) from DIR",
     "read the authored data (config, levels, fonts) from DIR"},
    {"--events-log", "FILE", "write every bus event raised, one JSON line each",
     "write every bus event raised, one JSON line each: `{\"frame\":12,\"event\":\"CheckPins\"}`; if a line cannot be written the game says so once, plays on, and exits 1 at the end"},
    {"--start-from-empty-scene", "", "start through \"EmptyScene\" instead of \"ManagerScene\"",
     "start through \"EmptyScene\" and its unloader instead of \"ManagerScene\""},
    {"--daily", "YYYY-MM-DD", "start with that day's daily puzzle instead of the stored level",
     "start with that day's daily puzzle instead of the stored level (a real date, else exit 2); headless too, e.g. `--headless --daily 2027-01-03 --autoplay 1`, whose line reads `daily 2027-01-03 won …`; after it Next goes on with the stored level"},
    {"--autoplay", "N", "a bot plays N levels through touch input; exit 1 unless all were won",
     "a bot plays N levels through touch input only (dragging plugs, tapping Next or Retry), headless or in a window, printing `level <n> <won|lost> time_left=<s> pins=<n> frames=<n>` per level (`daily <date> …` for a daily puzzle) and `autoplay: <won>/<N> won` at the end; exits 0 when all were won, 1 otherwise"},
    {"--pace", "fast|human|human:slow", "with --autoplay: how the bot plays (default fast)",
     "with `--autoplay`: `human` plays like a median person (a look before each move that grows with what is on the shelf and with look-alike shapes, drags timed by Fitts's law from the layout, drops that scatter about the hole and are let go and retried when they miss, now and then a look-alike plug taken by mistake; `game/autoplay/README.md`); `human:slow` like a slower, error-prone one; `fast` (the default) drags at 40 px a frame and never errs"},
    {"--record-input", "FILE", "write every input event the game receives, one JSON line each",
     "write every input event the game receives, one JSON line each, after a first line with the window size: `{\"window\":{\"width\":540,\"height\":960}}`, then pointer events `{\"frame\":62,\"type\":\"down\",\"x\":229.68,\"y\":845.52}` (`down`, `move`, `up`; pixels, origin top-left), keys `{\"frame\":70,\"type\":\"key_down\",\"key\":13}` (`key_down`, `key_up`; the engine's key number, M is 13) and the window's focus `{\"frame\":80,\"type\":\"focus_lost\"}` (`focus_lost`, `focus_gained`; a minimised window or hidden page loses it too), and the seconds a frame steps whenever they change `{\"frame\":1,\"dt\":0.016666666666666666}` (once in a headless run; nearly every frame in a window, whose frames last as long as the machine takes). A chaos run adds notes that are not replayed: `{\"run\":{\"chaos\":7,\"seed\":7,\"autoplay\":30,…}}` (how it was made) and `{\"frame\":91,\"chaos\":\"drag-plug\"}` (each action as it starts). Older recordings, pointer lines only, replay as before"},
    {"--replay", "FILE", "feed such a recording back in place of the player",
     "feed such a recording back in place of the pointer (headless or in a window, scaled to the window's size), each frame stepping the seconds it was recorded with; with the same seed and data (and `--debug-keys` if the recording was made with them) it gives the same events log, frame for frame, as the run it was recorded from, a window's run too, so a player's bug becomes a file (a recording without `dt` lines steps `--frame-time`, or in a window real time)"},
    {"--layout-log", "FILE", "the screen positions of plugs and open sockets at each level start and drop",
     "at each level start and after each stage drop, one JSON line with the frame, the window size, and the screen position (pixels, origin top-left) and shape of every plug in play and every open socket of the front stage: `{\"frame\":2,\"plugs\":[{\"shape\":\"Cube\",\"x\":229.6,\"y\":842.8},…],\"sockets\":[…],\"window\":{…}}`; scripts aim with it"},
    {"--boosters", "", "with --autoplay: the bot also presses the booster buttons",
     "with `--autoplay`: on every level, right after its first drag has seated a plug, the bot taps the freeze button once, on a level of three or more stages then the hammer button once, and on a level of four or more stages then the magnet button once, affordable or not, and drags nothing while a hammer is on its way; each level line gains `coins=<balance>` (counting coins still in flight; the line waits up to a second of game time for every seat to pay, the winning one included). Over an `--events-log` of such a run, the saved balance is the start + 10 × `CheckPins` (the level lines' `pins` added up) − 50 × `TimeFreeze` − 200 × `CrashTime` − 250 × `MagnetPull`"},
    {"--chaos", "SEED", "with --headless --autoplay N: random actions, the invariants checked",
     "with `--headless --autoplay N`: while the bot plays, at moments drawn from SEED (a generator of its own: the game's `--seed`, which defaults to SEED here, and the bot's moves are not changed by it) it also taps anywhere, drags a plug somewhere odd, holds a finger on a seated plug, buys a freeze or a hammer (earning coins on the M key first), opens the settings card and flips its switches (sound, music, vibration, timer), restarts, or loses the focus for up to two seconds, also during the iris and level changes. After every frame it checks the invariants below; the first one broken prints `chaos: invariant <name> broke on level <n> at frame <f>: <what> [<the scene>]` and stops the run. The input is always recorded (`--record-input`, by default `socketfall-chaos-<SEED>.jsonl`, deleted after a clean run); the last line names it: `--replay` it with `--seed SEED --memory-store --debug-keys` (its coin top-ups are presses of M). Ends with `chaos: seed <s>, <n> actions, <e>/<N> levels ended, …`; exits 0 when every level ended and no invariant broke, 1 otherwise"},
    {"--report-startup", "", "in a window: print how long the start took",
     "in a window: print how long it took from start to the first frame on screen, and how much of it went to decoding the sounds"},
    {"--quality", "low|high", "the window's look: low or high (by default picked by the GL renderer)",
     "the window's MSAA and shadow map: `low` (none, 512²) or `high` (4×, 1024²); by default a CPU rasteriser (llvmpipe, SwiftShader, …) gets low and a GPU high, and screenshots high"},
    {"--audio-out", "FILE.wav", "write everything the mixer plays as a 48 kHz stereo WAV",
     "write everything the mixer plays as a 48 kHz stereo float WAV, in any mode; headless (or with no sound device) the mixer then runs on the frame clock, so a bot run can be listened to"},
    {"--sample", "[NAME]", "run a sample scene of the template instead of the game; alone, list them",
     "run one of the template's sample scenes instead of the game (never touching the save); alone, list them one per line; an unknown name prints the list and exits 2"},
    {"--screenshot", "FILE.png", "render frames in a hidden window and write the last one as PNG",
     "render frames (60 unless `--frames N`, or until the bot is done) in a hidden window and write the last one as PNG; works without a display (SDL's offscreen driver on Mesa); with `--autoplay`, exits 1 when the bot lost a level before the picture was taken"},
    {"--screenshot-at", "EVENT[+S]", "with --screenshot: take it S seconds after the bus event EVENT",
     "with `--screenshot`: take it S seconds of frames after the bus event EVENT (`LevelSuccess`, `LevelFail`, `LoadSceneStart`, …) is first raised; exits 1 if it never comes"},
    {"--safe-area", "T,B,L,R", "simulate a notch: safe-area insets in pixels",
     "simulate a notch: safe-area insets in pixels at the top, bottom, left and right"},
    {"--window-size", "WxH", "the window's size in pixels (default 540x960)",
     "the window's size in pixels (default 540x960)"},
    {"--fullscreen", "", "open covering the screen at the desktop's size (F11 switches in play)",
     "open covering the screen at the desktop's size, for this run only (F11 switches in play, and F11's choice is what the save keeps: `\"Fullscreen\"`, int 1 or 0, read when neither `--fullscreen` nor `--window-size` is given)"},
    {"--debug-keys", "", "the developer's keys: W wins the level in play, M earns 150 coins",
     "the developer's keys answer: W wins the level while it is in play with no panel over it (never from the pause card, a result panel or a level change), M earns 150 coins that are saved; off by default (a `--chaos` run turns them on for its coin top-ups)"},
    {"--probe-display", "", "exit 0 when a window can be opened here, 1 otherwise",
     "exit 0 when a window can be opened here, 1 with one line saying why not (`make play` asks before it starts the game)"},
    {"--help", "[FORMAT]", "this list; --help=markdown the README's table, --help=man the manual page",
     "print the usage and one line per option, then exit; `--help=markdown` prints this table, `--help=man` the manual page"},
    {"--version", "", "print the game's name and version and exit",
     "print `socketfall` and its version (`socketfall 0.1.0`), then exit"},
};
// clang-format on

// Markdown code spans and table cells hold text that roff and a terminal show plainly.
std::string ManText(const std::string& markdown) {
    // Characters are only appended to out and never read again as input, so the backslashes added
    // here are not escaped a second time. For example, "`--seed`" comes out as "\fB\-\-seed\fR".
    std::string out;
    // True between an opening backtick and its closing one; the same character does both, so this
    // flag is what tells bold on from bold off.
    bool code = false;
    for (size_t i = 0; i < markdown.size(); ++i) {
        const char c = markdown[i];
        if (c == '`') {
            out += code ? "\\fR" : "\\fB";
            code = !code;
        } else if (c == '\\') {
            // A backslash starts an escape in roff, so a literal one has to be spelled \e to be
            // printed.
            out += "\\e";
        } else if (c == '-') {
            // A bare hyphen may be typeset as a typographic hyphen; \- keeps the minus sign that
            // an option needs when a reader searches for it or copies it.
            out += "\\-";
        } else if (c == '.' && (out.empty() || out.back() == '\n')) {
            // Roff takes a line that begins with a dot as a request and would not print it. The
            // zero-width \& moves the dot off the line start, so ".last" becomes "\&.last". The
            // test looks at out, not at the input: after a backtick the line already begins with
            // \fB or \fR, and the dot needs no help.
            out += "\\&.";
        } else {
            // The bytes of UTF-8 characters such as "…" all lie above ASCII, so they match none of
            // the cases above and pass through whole.
            out += c;
        }
    }
    // An odd number of backticks would leave bold switched on for whatever the page appends next,
    // so the span is closed here.
    if (code) out += "\\fR";
    return out;
}

// Puts a backslash before each character of text that occurs in special and leaves the rest alone.
// With "|" as special, "low|high" becomes "low\|high". A backslash already in the text is doubled
// only if special lists it.
std::string Escaped(const char* text, const char* special) {
    std::string out;
    for (const char* c = text; *c; ++c) {
        // strchr also finds the terminating zero of special, but the loop ends before *c can be
        // zero, so that match never happens.
        if (std::strchr(special, *c)) out += '\\';
        out += *c;
    }
    return out;
}

// Gives the option as a user types it, "--frames N" or just "--headless". HelpText measures and
// prints this same string, so a change here moves its columns too; ManPage joins the two parts
// itself, escaping each.
std::string Spelled(const OptionInfo& option) {
    std::string spelled = option.name;
    if (option.TakesValue()) spelled += std::string(" ") + option.argument;
    return spelled;
}

}  // namespace

// The span views the static table without copying it, so it and the pointers from FindOption stay
// valid for the whole run.
std::span<const OptionInfo> Options() {
    return kOptions;
}

// Searches the table from the top for an exact, case-sensitive match. No name in the table holds a
// "=", so "--help=man" finds nothing: a caller has to cut the value off first.
const OptionInfo* FindOption(const std::string& name) {
    // The short form has no row of its own; mapping it here lets it share the --help row and stay
    // out of the printed lists.
    const std::string wanted = name == "-h" ? "--help" : name;
    for (const OptionInfo& option : kOptions)
        if (wanted == option.name) return &option;
    // Null is the answer for an unknown name, so check the result before using it.
    return nullptr;
}

// ManPage puts this same text in its header, so the page and --version agree on the version.
std::string VersionText() {
    return std::string("socketfall ") + SOCKETFALL_VERSION;
}

// Works in two passes, because the column of the descriptions depends on the longest spelling and
// that is known only after all rows have been measured.
std::string HelpText() {
    std::string text = UsageText();
    text += "\noptions (--opt VALUE or --opt=VALUE):\n";
    size_t width = 0;
    // Lengths are counted in bytes, which equal columns as long as names and arguments stay ASCII,
    // as they are now.
    for (const OptionInfo& option : kOptions) width = std::max(width, Spelled(option).size());
    for (const OptionInfo& option : kOptions) {
        const std::string spelled = Spelled(option);
        // width is the maximum over these same strings, so the unsigned subtraction cannot wrap.
        // "--pace fast|human|human:slow" is the longest at 28 and gets 2 spaces, while
        // "--headless" at 10 gets 20, and both descriptions start in the same column.
        text += "  " + spelled + std::string(width - spelled.size() + 2, ' ') + option.help + "\n";
    }
    return text;
}

std::string OptionsMarkdown() {
    // Markdown recognises the table by the dashed second line, so it has to follow the header
    // directly.
    std::string table = "| option | what it does |\n|---|---|\n";
    // A pipe splits a cell even inside a code span, so both columns are escaped: "fast|human"
    // would otherwise spill into extra cells. The long text keeps its own backticks as Markdown.
    // It must hold no line break, which would end the row, and the spelling no backtick, which
    // would end its code span.
    for (const OptionInfo& option : kOptions)
        table += "| `" + Escaped(Spelled(option).c_str(), "|") + "` | " + Escaped(option.text, "|") + " |\n";
    return table;
}

// Builds the page from top to bottom as roff source. Requests such as .SH count only at the start
// of a line, so each piece appended here ends with a newline. Table and usage text goes through
// ManText; the literal strings do not and carry their roff escapes themselves.
std::string ManPage() {
    // The version text contains a space, so it is quoted to stay a single argument of .TH. Section
    // 6 is the manual's section for games.
    std::string page = ".TH SOCKETFALL 6 \"\" \"" + VersionText() + "\" \"Games\"\n";
    page += ".SH NAME\nsocketfall \\- a casual 3D puzzle game: drag the plugs into their sockets\n";
    // The synopsis without its "usage: " and the indent that lines up under it.
    std::string synopsis = UsageText();
    // Removes the first seven characters without looking at them, so the usage text has to begin
    // with exactly this prefix.
    synopsis.erase(0, std::strlen("usage: "));
    // Each match is a newline and seven spaces, the width of "usage: "; erasing from at + 1 keeps
    // the newline. The next search starts past that newline, so a line indented deeper loses seven
    // spaces once and keeps the rest.
    for (size_t at = synopsis.find("\n       "); at != std::string::npos;
         at = synopsis.find("\n       ", at + 1))
        synopsis.erase(at + 1, 7);
    // .nf stops roff from joining the lines, so the synopsis keeps its line breaks until .fi. The
    // usage text must end with a newline, or .fi would land in the middle of a line and be
    // printed. ManText runs after the indent is gone, because its check for a leading dot needs
    // the final line starts.
    page += ".SH SYNOPSIS\n.nf\n" + ManText(synopsis) + ".fi\n";
    page +=
        ".SH DESCRIPTION\n"
        "A level is a stack of platforms, each carrying sockets that take one plug shape. "
        "Drag the plugs into their sockets: a full platform falls away and the next comes to the front, "
        "and the level is won when none is left, against a 120 s countdown. "
        "Without options the game opens a window and plays on the player's save.\n";
    page += ".SH OPTIONS\n";
    // .TP takes the next line as the tag and what follows as its indented body. The --frames row
    // gives ".TP", ".B \-\-frames N" and then the long text; name and argument share the .B line,
    // so both are bold.
    for (const OptionInfo& option : kOptions) {
        page += ".TP\n.B " + ManText(option.name);
        if (option.TakesValue()) page += " " + ManText(option.argument);
        page += "\n" + ManText(option.text) + "\n";
    }
    // Written by hand to match main, which returns 2 for a command line it cannot parse, an
    // unknown sample or a refused --set-save value. Change the two together.
    page +=
        ".SH EXIT STATUS\n0 on success, 2 for bad arguments, 1 for anything else "
        "(bad data, an unreadable save, a level the bot lost).\n";
    // The default path also stands in the --save-file row, so a move of the save has to be made in
    // both places.
    page +=
        ".SH FILES\n.TP\n.I ~/.local/share/socketfall/save.sqlite\nthe save "
        "(under \\fB$XDG_DATA_HOME\\fR when it is set)\n";
    return page;
}

}  // namespace Socketfall
