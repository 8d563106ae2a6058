#pragma once
// Icons drawn from the packaged icon font (Font Awesome 4.7, from Debian's
// fonts-font-awesome, copied beside the game with its licence). The renderer's
// font takes it as a fallback face, so an icon is a Text whose text is one of
// these UTF-8 strings, coloured and sized like any text.

namespace Engine::UI::Icons {

inline constexpr const char* kCog = "\uf013";
inline constexpr const char* kPlay = "\uf04b";
inline constexpr const char* kRedo = "\uf01e";
inline constexpr const char* kStar = "\uf005";
inline constexpr const char* kCheck = "\uf00c";
inline constexpr const char* kClose = "\uf00d";
inline constexpr const char* kLock = "\uf023";
inline constexpr const char* kSnowflake = "\uf2dc";
inline constexpr const char* kGavel = "\uf0e3";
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

/// Every icon above (the build bakes their glyphs ahead of time).
inline constexpr const char* kAll[] = {kCog,           kPlay,        kRedo,      kStar,   kCheck,
                                       kClose,         kLock,        kSnowflake, kGavel,  kBolt,
                                       kClock,         kTrophy,      kFrown,     kVolume, kMusic,
                                       kMobile,        kHandPointer, kHandPaper, kArrows, kArrowsHorizontal,
                                       kArrowsVertical};

/// The font file's name in the game's data/fonts folder.
inline constexpr const char* kFontFile = "fontawesome-webfont.ttf";

}  // namespace Engine::UI::Icons
