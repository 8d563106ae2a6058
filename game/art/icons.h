#pragma once
// The game's icons, drawn from the packaged icon font (Font Awesome 4.7, see
// engine/ui/icon_font.h): an icon is a Text whose text is one of these UTF-8
// strings, coloured and sized like any text. The web build cuts the font down
// to the code points named here (scripts/build-web.sh reads this file).

#include <string_view>

namespace Socketfall::Art::Icons {

inline constexpr const char* kCog = "\uf013";
inline constexpr const char* kPlay = "\uf04b";
inline constexpr const char* kRedo = "\uf01e";
inline constexpr const char* kStar = "\uf005";
inline constexpr const char* kCheck = "\uf00c";
inline constexpr const char* kClose = "\uf00d";
inline constexpr const char* kLock = "\uf023";
inline constexpr const char* kSnowflake = "\uf2dc";
inline constexpr const char* kGavel = "\uf0e3";
inline constexpr const char* kMagnet = "\uf076";
inline constexpr const char* kBolt = "\uf0e7";
inline constexpr const char* kClock = "\uf017";
inline constexpr const char* kTrophy = "\uf091";
inline constexpr const char* kFrown = "\uf119";
inline constexpr const char* kVolume = "\uf028";
inline constexpr const char* kMusic = "\uf001";
inline constexpr const char* kMobile = "\uf10b";
inline constexpr const char* kHandPointer = "\uf25a";
inline constexpr const char* kHandPaper = "\uf256";
inline constexpr const char* kArrows = "\uf047";
inline constexpr const char* kArrowsHorizontal = "\uf07e";
inline constexpr const char* kArrowsVertical = "\uf07d";
inline constexpr const char* kCalendar = "\uf073";

struct Named {
    const char* name;
    const char* glyph;
};

/// Every icon above by the name data files use for it (the build bakes their glyphs ahead of time).
inline constexpr Named kAll[] = {
    {"cog", kCog},
    {"play", kPlay},
    {"redo", kRedo},
    {"star", kStar},
    {"check", kCheck},
    {"close", kClose},
    {"lock", kLock},
    {"snowflake", kSnowflake},
    {"gavel", kGavel},
    {"magnet", kMagnet},
    {"bolt", kBolt},
    {"clock", kClock},
    {"trophy", kTrophy},
    {"frown", kFrown},
    {"volume", kVolume},
    {"music", kMusic},
    {"mobile", kMobile},
    {"hand-pointer", kHandPointer},
    {"hand-paper", kHandPaper},
    {"arrows", kArrows},
    {"arrows-horizontal", kArrowsHorizontal},
    {"arrows-vertical", kArrowsVertical},
    {"calendar", kCalendar},
};

/// The icon of that name, or null.
constexpr const char* Find(std::string_view name) {
    for (const Named& icon : kAll)
        if (name == icon.name) return icon.glyph;
    return nullptr;
}

}  // namespace Socketfall::Art::Icons
