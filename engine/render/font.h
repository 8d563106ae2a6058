#pragma once
// TrueType text through signed-distance glyphs: each glyph is rasterised once
// at a base size into a single-channel atlas and drawn crisp at any pixel size.
// Glyphs are added to the atlas the first time a string uses them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

/// Horizontal placement of a text line relative to its anchor point.
enum class TextAlign : uint8_t { Left, Center, Right };

/// A loaded font face with its glyph atlas (CPU side; the renderer uploads it).
class Font {
public:
    /// One glyph rectangle ready to draw: pixels relative to the layout origin
    /// (y up) and atlas texture coordinates.
    struct Quad {
        glm::vec2 min{0.0f}, max{0.0f};
        glm::vec2 uvMin{0.0f}, uvMax{0.0f};
    };

    /// One loaded face (defined in font.cpp).
    struct FaceInfo;

    /// Loads a .ttf file. Returns nullptr and fills `error` when the file is missing or not a font.
    static std::shared_ptr<Font> Load(const std::string& path, std::string& error);
    ~Font();
    /// Adds a face consulted for characters the first face lacks (an icon font
    /// whose glyphs sit in the private use area, U+F000...). Its glyphs are
    /// scaled so that its full height matches the first face's. False with
    /// `error` when the file is missing or not a font.
    bool AddFallback(const std::string& path, std::string& error);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Rasterises the glyphs of `codepoints` with this font's faces and writes
    /// them to `path` for LoadBakedGlyphs (the build bakes the game's
    /// characters, so none is rasterised while the first frame waits). False
    /// with `error` when the file cannot be written.
    bool BakeGlyphs(std::u32string_view codepoints, const std::string& path, std::string& error) const;
    /// Takes the glyphs baked into `path` by BakeGlyphs from the same font
    /// files (faces in the same order) and settings; each goes into the atlas,
    /// exactly as if rasterised, the first time a string uses it, and the rest
    /// are rasterised as before. False with `error`, and nothing taken, when
    /// the file is missing, damaged or baked from other fonts or settings.
    bool LoadBakedGlyphs(const std::string& path, std::string& error);

    /// Width of the widest line and total height (lines x line height) in pixels.
    glm::vec2 Measure(std::string_view utf8, float pixelSize) const;
    /// Distance between baselines of consecutive lines, in pixels.
    float LineHeight(float pixelSize) const;
    /// Height of capital letters above the baseline, in pixels.
    float CapHeight(float pixelSize) const;

    /// Appends one quad per visible glyph. `anchor` is in pixels (y up); the
    /// first line is centred vertically on the anchor's y at cap height, and
    /// each line is aligned horizontally to the anchor's x. Adds missing
    /// glyphs to the atlas.
    void Layout(std::string_view utf8, float pixelSize, glm::vec2 anchor, TextAlign align,
                std::vector<Quad>& out);

    /// Atlas size in texels (one byte per texel, top row first). It starts a
    /// few glyph rows tall and doubles its height as glyphs need room, up to a
    /// square; glyph texture coordinates follow, so laid-out quads from before
    /// a growth are stale (lay out again when AtlasHeight changes).
    int AtlasWidth() const { return atlasWidth_; }
    int AtlasHeight() const { return atlasHeight_; }
    const std::vector<uint8_t>& AtlasPixels() const { return atlas_; }
    /// Bumped whenever glyphs are added; the renderer re-uploads when it changes.
    uint32_t AtlasRevision() const { return atlasRevision_; }
    /// Distance-field value at the glyph edge, 0..1 (the text shader's threshold).
    static constexpr float kEdgeValue = 0.5f;

private:
    struct Glyph {
        glm::vec2 offset{0.0f};  // top-left corner from the pen position, base pixels, y down
        glm::vec2 size{0.0f};    // base pixels
        glm::vec2 uvMin{0.0f}, uvMax{0.0f};
        bool visible = false;
    };

    /// A distance field made ahead of time, waiting for its first use.
    struct BakedGlyph {
        int width = 0, height = 0, xoff = 0, yoff = 0;
        std::vector<uint8_t> pixels;
    };

    Font();
    const Glyph& GlyphFor(char32_t codepoint);
    /// Identifies the faces' files and the rasterising settings a baked file must match.
    uint64_t BakeKey() const;
    float LineWidth(const std::u32string& line, float toPixels) const;

    /// The face drawing `codepoint` and its scale for base-size glyphs.
    const FaceInfo& FaceFor(char32_t codepoint) const;
    float Advance(const FaceInfo& face, char32_t codepoint, char32_t next, float toPixels) const;

    /// The first face, then the fallbacks; each keeps its own file bytes.
    std::vector<std::unique_ptr<FaceInfo>> faces_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    /// Baked glyphs not in the atlas yet; each is dropped once placed.
    std::unordered_map<char32_t, BakedGlyph> baked_;
    std::vector<uint8_t> atlas_;
    int atlasWidth_ = 1024;
    int atlasHeight_ = 64;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    uint32_t atlasRevision_ = 0;
    float baseScale_ = 0.0f;
    float ascent_ = 0.0f, descent_ = 0.0f, lineGap_ = 0.0f, capHeight_ = 0.0f;  // font units
};

/// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace Engine
