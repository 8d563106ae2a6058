/*
 * Turns TrueType files and UTF-8 strings into quads over an atlas of distance-field glyphs. A
 * face's bytes are read, checked and copied into a zero-padded block before stb_truetype parses
 * them; the checked faces then form a list that is searched in order for each character. Measuring
 * and laying out share the same decoding and advance sums, but only laying out fills the atlas,
 * taking a glyph from the baked set if it waits there and rasterising it otherwise. A baked file
 * is tied by a hash to the faces and their order, so fallbacks have to be added before it is
 * loaded. The atlas, its shelf position and the glyph cache change together when a glyph is
 * placed.
 */
#include "engine/render/font.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace Engine {

namespace {
// Glyphs are rasterised at this size; the distance field keeps edges smooth
// when scaled up to about three times and down to a fraction of it.
constexpr float kBasePixels = 48.0f;
constexpr int kPadding = 6;
// 0.5 at the edge, falling by 1/kPadding of the range per base pixel outwards.
constexpr unsigned char kOnEdge = 128;
// 128 / 6 is about 21.3 levels per base pixel, so the field falls from 128 at the edge to 0 six
// pixels out, just where the padding ends.
constexpr float kDistanceScale = 128.0f / kPadding;
}  // namespace

// `info` keeps pointers into `padded`, so that block has to live as long as the face does. `data`
// stays after loading because BakeKey hashes the file without the zero slack.
struct Font::FaceInfo {
    stbtt_fontinfo info{};
    /// The file's bytes, as read.
    std::vector<uint8_t> data;
    /// The same bytes followed by kReadSlack zero bytes: what stb_truetype reads.
    std::unique_ptr<uint8_t, decltype(&std::free)> padded{nullptr, &std::free};
    /// Font units to base pixels.
    float scale = 0.0f;
};

namespace {
// One read of the whole file: a byte-by-byte stream copy costs milliseconds on start-up's path.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    // Opening at the end lets tellg give the size; the seek back to 0 must come before the read.
    // An empty file succeeds with no bytes, and both callers then reject it by its missing header.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return false;
    const std::streamoff size = file.tellg();
    if (size < 0) return false;
    out.resize(static_cast<size_t>(size));
    file.seekg(0);
    return static_cast<bool>(file.read(reinterpret_cast<char*>(out.data()), size));
}

// stb_truetype trusts the file: it follows offsets without checking them against its size.
// The offsets that may point anywhere (the table directory, the character maps, the glyph
// locations and composite glyphs' parts) are checked here; what is left are 16-bit counts and
// offsets inside a table, so reads past a table's end stay within kReadSlack zero bytes laid
// after the file, where they find nothing.
constexpr size_t kReadSlack = size_t{1} << 20;

// A view of big-endian data that owns nothing. Reads outside the file give 0 instead of failing,
// so the checks below can read a field first and judge its value afterwards.
struct FontBytes {
    const uint8_t* data;
    size_t size;
    // Subtracting after the first test keeps the sum from wrapping: with size 12, at 10 and length
    // 4, it compares 4 with 2 and fails.
    bool Has(size_t at, size_t length) const { return at <= size && length <= size - at; }
    uint32_t U16(size_t at) const { return Has(at, 2) ? uint32_t(data[at]) << 8 | data[at + 1] : 0; }
    uint32_t U32(size_t at) const { return Has(at, 4) ? U16(at) << 16 | U16(at + 2) : 0; }
};

struct FontTable {
    size_t offset = 0, length = 0;
    bool found = false;
};

// Why stb_truetype may not be given `bytes`, or empty.
std::string CheckTrueType(const FontBytes& font) {
    if (!font.Has(0, 12)) return "it is shorter than a font's header";
    const uint32_t version = font.U32(0);
    if (version != 0x00010000 && version != 0x74727565) return "it holds no TrueType outlines";
    // The directory follows the 12-byte header with 16 bytes per table: tag, checksum, offset,
    // length. Record 2 starts at 12 + 32 = 44, so its offset is read at 52 and its length at 56.
    const uint32_t tableCount = font.U16(4);
    if (!font.Has(12, size_t{tableCount} * 16)) return "its table directory runs past its end";
    // Every table inside the file: stb_truetype follows any of them it finds (kerning, GPOS, ...).
    for (uint32_t i = 0; i < tableCount; ++i) {
        const size_t record = 12 + size_t{i} * 16;
        if (!font.Has(font.U32(record + 8), font.U32(record + 12))) return "a table lies outside the file";
    }
    // The directory was checked to lie inside the file, so the tags can be compared in place. A
    // tag that does not occur leaves `found` false.
    const auto find = [&](const char* tag) {
        FontTable table;
        for (uint32_t i = 0; i < tableCount; ++i) {
            const size_t record = 12 + size_t{i} * 16;
            if (std::memcmp(font.data + record, tag, 4) != 0) continue;
            table.offset = font.U32(record + 8);
            table.length = font.U32(record + 12);
            table.found = font.Has(table.offset, table.length);
        }
        return table;
    };
    const FontTable cmap = find("cmap"), head = find("head"), hhea = find("hhea"), hmtx = find("hmtx"),
                    loca = find("loca"), glyf = find("glyf"), maxp = find("maxp");
    if (!cmap.found || !head.found || !hhea.found || !hmtx.found || !loca.found || !glyf.found || !maxp.found)
        return "a table it needs is missing or runs past its end";
    // These lengths cover the fields read next: the location format ends at byte 52 of head, the
    // metric count at byte 36 of hhea and the glyph count at byte 6 of maxp.
    if (head.length < 54 || hhea.length < 36 || maxp.length < 6) return "a table it needs is cut short";
    const uint32_t unitsPerEm = font.U16(head.offset + 18);
    if (unitsPerEm < 16 || unitsPerEm > 16384) return "its em size is out of range";
    // 0 means 16-bit entries holding half the offset, 1 means 32-bit entries holding the offset
    // itself.
    const uint32_t longLoca = font.U16(head.offset + 50);
    if (longLoca > 1) return "its glyph location format is unknown";
    const uint32_t glyphs = font.U16(maxp.offset + 4);
    if (glyphs == 0) return "it holds no glyphs";
    const uint32_t metrics = font.U16(hhea.offset + 34);
    // The first `metrics` glyphs have 4 bytes each, the rest only a 2-byte bearing: 100 glyphs
    // with 90 metrics need 360 + 20 = 380 bytes. Testing metrics > glyphs first keeps the
    // subtraction from wrapping.
    if (metrics == 0 || metrics > glyphs || hmtx.length < size_t{metrics} * 4 + size_t{glyphs - metrics} * 2)
        return "its glyph metrics are cut short";

    // Every glyph inside the glyph table.
    if (loca.length < (size_t{glyphs} + 1) * (longLoca ? 4 : 2)) return "its glyph locations are cut short";
    std::vector<std::pair<size_t, size_t>> spans(glyphs);
    for (uint32_t g = 0; g < glyphs; ++g) {
        // A glyph runs from its own entry to the next one, which is why the table needs one entry
        // more than there are glyphs. A short entry of 50 means byte 100.
        const size_t start =
            longLoca ? font.U32(loca.offset + 4 * g) : size_t{font.U16(loca.offset + 2 * g)} * 2;
        const size_t end =
            longLoca ? font.U32(loca.offset + 4 * (g + 1)) : size_t{font.U16(loca.offset + 2 * (g + 1))} * 2;
        // Equal offsets are an empty glyph, such as a space, and pass. A glyph with data needs at
        // least its 10-byte header.
        if (start > end || end > glyf.length || (end > start && end - start < 10))
            return "glyph " + std::to_string(g) + " lies outside the glyph table";
        // Spans start at offsets in the file, not in the glyph table, so the check below can read
        // through them directly.
        spans[g] = {glyf.offset + start, end - start};
    }
    // Composite glyphs name their parts by index: each part exists and none contains itself.
    std::vector<uint8_t> state(glyphs, 0);  // 0 unchecked, 1 on the path, 2 sound
    std::string problem;
    // Walks a glyph and its parts depth first; the lambda gets itself as `self` because it cannot
    // name itself. If glyph 5 uses 7 and 7 uses 5, the walk meets 5 again in state 1 and fails.
    // State 2 spares a part shared by many glyphs a second walk, and the depth test bounds the
    // recursion.
    const auto check = [&](auto&& self, uint32_t g, int depth) -> bool {
        if (state[g] == 2) return true;
        if (state[g] == 1 || depth > 16) return false;
        state[g] = 1;
        const auto [at, length] = spans[g];
        // The contour count is signed: positive for a plain outline, negative for a composite. An
        // empty glyph counts as 0 and skips both branches.
        const int contours = length > 0 ? static_cast<int16_t>(font.U16(at)) : 0;
        if (contours > 0) {
            // Outline ends that only grow, and a last outline of two points at least: stb_truetype
            // reads the point after an outline's first one, past its own list after a lone last point.
            if (10 + size_t(contours) * 2 > length) return false;
            uint32_t previous = 0;
            for (int c = 0; c < contours; ++c) {
                const uint32_t end = font.U16(at + 10 + 2 * size_t(c));
                if (c > 0 && end <= previous) return false;
                // Contour ends are point indices. Ends 3 and 4 leave the last contour with point 4
                // alone and fail; ends 3 and 5 give it points 4 and 5 and pass. A single contour
                // must end at 1 or later.
                if (c == contours - 1 && end < (c > 0 ? previous + 2 : 1)) return false;
                previous = end;
            }
        }
        if (contours < 0) {
            size_t part = at + 10;
            // Bit 0x20 says that another part follows; starting with it set reads the first part.
            for (uint32_t flags = 0x20; flags & 0x20;) {
                if (part + 4 > at + length) return false;
                flags = font.U16(part);
                // Parts placed by matching points rather than by offsets stop stb_truetype on an assert.
                if (!(flags & 0x02)) return false;
                const uint32_t index = font.U16(part + 2);
                // The index is tested before the call because `state` and `spans` are indexed by
                // it.
                if (index >= glyphs || !self(self, index, depth + 1)) return false;
                // A part takes 4 bytes for flags and index, 4 or 2 for its offsets, and 2, 4 or 8
                // for a scale, a pair of scales or a matrix. Flags 0x23 step 4 + 4 = 8 bytes; 0x2B
                // adds a single scale and steps 10.
                part += 4 + ((flags & 0x01) ? 4 : 2) +
                        ((flags & 0x08)   ? 2
                         : (flags & 0x40) ? 4
                         : (flags & 0x80) ? 8
                                          : 0);
            }
        }
        // Set only once the parts have passed, so that a glyph still on the path is told apart
        // from a finished one.
        state[g] = 2;
        return true;
    };
    for (uint32_t g = 0; g < glyphs; ++g)
        if (!check(check, g, 0)) return "glyph " + std::to_string(g) + " is damaged";

    // Every character map's subtable inside the map.
    if (cmap.length < 4) return "its character map is cut short";
    const uint32_t maps = font.U16(cmap.offset + 2);
    if (cmap.length < 4 + size_t{maps} * 8) return "its character map is cut short";
    // The map stb_truetype settles on (the last Unicode one) must be of a format it reads.
    uint32_t chosenFormat = 4;
    // Later matches overwrite earlier ones, which leaves the format of the last Unicode map.
    // Without such a map the format stays 4 and passes the test below; that case is left to
    // stbtt_InitFont.
    for (uint32_t i = 0; i < maps; ++i) {
        const size_t record = cmap.offset + 4 + 8 * size_t{i};
        const uint32_t platform = font.U16(record), encoding = font.U16(record + 2);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
            const size_t sub = font.U32(record + 4);
            if (sub + 2 > cmap.length) return "a character map lies outside its table";
            chosenFormat = font.U16(cmap.offset + sub);
        }
    }
    if (chosenFormat != 0 && chosenFormat != 4 && chosenFormat != 6 && chosenFormat != 12 &&
        chosenFormat != 13)
        return "its Unicode character map is of format " + std::to_string(chosenFormat) +
               ", which is not read";
    // The second pass covers the maps of the other platforms too, and compares each subtable's
    // full size with the room left in the table.
    for (uint32_t i = 0; i < maps; ++i) {
        const size_t sub = font.U32(cmap.offset + 4 + 8 * i + 4);
        // Eight bytes do not reach the counts of formats 6, 12 and 13. Such a count may come from
        // beyond the table, but `need` is then at least 10 or 16 and the size test below still
        // fails.
        if (sub + 8 > cmap.length) return "a character map lies outside its table";
        const size_t at = cmap.offset + sub;
        const uint32_t format = font.U16(at);
        size_t need = 0;
        if (format == 0) {
            // A 6-byte header and one byte for each of 256 characters.
            need = 262;
        } else if (format == 4) {
            // The field at 6 is twice the segment count, and four arrays of that many bytes
            // follow. For 40 segments it holds 80, so 16 + 320 = 336 bytes are needed.
            need = 16 + size_t{font.U16(at + 6)} * 4;
        } else if (format == 6) {
            need = 10 + size_t{font.U16(at + 8)} * 2;
        } else if (format == 12 || format == 13) {
            need = 16 + size_t{font.U32(at + 12)} * 12;
        } else {
            continue;  // stb_truetype reads no other format
        }
        if (need > cmap.length - sub) return "a character map runs past its table";
    }
    return {};
}

// Returns a face ready for stb_truetype, or null with `error` set. CheckTrueType has to pass
// before the first stb_truetype call, since that library follows the file's offsets unchecked.
std::unique_ptr<Font::FaceInfo> LoadFace(const std::string& path, std::string& error) {
    auto face = std::make_unique<Font::FaceInfo>();
    if (!ReadWholeFile(path, face->data)) {
        error = "cannot open font file '" + path + "'";
        return nullptr;
    }
    if (const std::string problem = CheckTrueType({face->data.data(), face->data.size()}); !problem.empty()) {
        error = "'" + path + "' is not a TrueType font the game can read (" + problem + ")";
        return nullptr;
    }
    // calloc leaves the slack's pages untouched, so they take no memory.
    face->padded.reset(static_cast<uint8_t*>(std::calloc(face->data.size() + kReadSlack, 1)));
    if (!face->padded) {
        error = "no memory for font file '" + path + "'";
        return nullptr;
    }
    std::memcpy(face->padded.get(), face->data.data(), face->data.size());
    const unsigned char* data = face->padded.get();
    const int offset = face->data.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
    // The checks read the table directory at byte 0, so a face starting anywhere else would not be
    // the one that was checked.
    if (offset != 0 || !stbtt_InitFont(&face->info, data, offset)) {
        error = "'" + path + "' is not a TrueType font";
        return nullptr;
    }
    // Maps the face's ascent minus descent to 48 pixels: 1900 and -500 units give 48 / 2400 =
    // 0.02. Each face gets its own scale, which is how a fallback comes to match the first face's
    // full height.
    face->scale = stbtt_ScaleForPixelHeight(&face->info, kBasePixels);
    return face;
}
}  // namespace

namespace {
// A glyph a damaged font makes huge (thousands of pixels, or of points) would take seconds or
// gigabytes to rasterise; such a glyph is drawn as nothing.
bool Drawable(const Font::FaceInfo& face, char32_t codepoint) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // A glyph without a box, such as a space, passes, as it has nothing to rasterise.
    if (!stbtt_GetCodepointBox(&face.info, static_cast<int>(codepoint), &x0, &y0, &x1, &y1)) return true;
    // 8 x 48 = 384 base pixels per side; at a scale of 0.02 that is 19200 font units.
    const float most = 8.0f * kBasePixels;
    if (static_cast<float>(x1 - x0) * face.scale > most || static_cast<float>(y1 - y0) * face.scale > most ||
        x1 < x0 || y1 < y0)
        return false;
    stbtt_vertex* vertices = nullptr;
    // The shape is built just to count its points and freed at once. A composite's count includes
    // its parts, so many small parts can exceed the limit too.
    const int count = stbtt_GetCodepointShape(&face.info, static_cast<int>(codepoint), &vertices);
    stbtt_FreeShape(&face.info, vertices);
    return count <= 4096;
}
}  // namespace

// The lead byte gives the length and the top bits, and each following byte adds six more: E2 82 AC
// goes 0x2, 0x82, 0x20AC. A malformed byte yields one U+FFFD and decoding goes on at the next
// byte.
std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The last byte of the sequence must exist. E2 82 at the end of the text fails here, then
        // 82 fails as a lead byte, giving two U+FFFD.
        bool valid = i + static_cast<size_t>(extra) < utf8.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!valid) {
            out.push_back(U'\uFFFD');
            // Skipping one byte, not the whole announced length, keeps what follows a broken lead:
            // E2 41 becomes U+FFFD and 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Both are defined here because destroying the list of faces needs the complete FaceInfo, which
// the header only declares.
Font::Font() = default;
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, std::string& error) {
    auto face = LoadFace(path, error);
    if (!face) return nullptr;
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<Font> font(new Font());
    font->faces_.push_back(std::move(face));
    // Line metrics come from the first face alone, so adding fallbacks does not move lines or
    // baselines.
    const stbtt_fontinfo& info = font->faces_[0]->info;
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    font->ascent_ = static_cast<float>(ascent);
    font->descent_ = static_cast<float>(descent);
    font->lineGap_ = static_cast<float>(lineGap);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // In font units. A face without an outline for 'H' gets 0.7 of its ascent instead.
    font->capHeight_ =
        stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1) ? static_cast<float>(y1) : 0.7f * font->ascent_;
    font->baseScale_ = font->faces_[0]->scale;
    font->atlas_.assign(static_cast<size_t>(font->atlasWidth_) * font->atlasHeight_, 0);
    return font;
}

// The descent is negative below the baseline, hence the subtraction. Since baseScale_ maps ascent
// minus descent to 48 pixels, the result is pixelSize plus the scaled line gap: 24 for a size of
// 24 and no gap.
float Font::LineHeight(float pixelSize) const {
    return (ascent_ - descent_ + lineGap_) * baseScale_ * (pixelSize / kBasePixels);
}

float Font::CapHeight(float pixelSize) const {
    return capHeight_ * baseScale_ * (pixelSize / kBasePixels);
}

// Call this before text is laid out: GlyphFor caches by character, so one already placed from the
// first face keeps that glyph even if the new face has it. It also changes BakeKey, so baked files
// load only after the same faces are in.
bool Font::AddFallback(const std::string& path, std::string& error) {
    auto face = LoadFace(path, error);
    if (!face) return false;
    faces_.push_back(std::move(face));
    return true;
}

// Glyph index 0 is the font's missing-glyph shape, so it counts as not found. If no face has the
// character, the first one draws that shape; the list is never empty, as Load puts a face in
// before handing out the font.
const Font::FaceInfo& Font::FaceFor(char32_t codepoint) const {
    for (const auto& face : faces_)
        if (stbtt_FindGlyphIndex(&face->info, static_cast<int>(codepoint)) != 0) return *face;
    return *faces_.front();
}

// Kerning only applies between two characters of the same face.
float Font::Advance(const FaceInfo& face, char32_t codepoint, char32_t next, float toPixels) const {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&face.info, static_cast<int>(codepoint), &advance, &bearing);
    float width = static_cast<float>(advance) * face.scale;
    // A `next` of 0 marks the end of the line. FaceFor returns references into the list of faces,
    // so comparing addresses tells whether both characters share a face.
    if (next && &FaceFor(next) == &face)
        width += static_cast<float>(stbtt_GetCodepointKernAdvance(&face.info, static_cast<int>(codepoint),
                                                                  static_cast<int>(next))) *
                 face.scale;
    return width * toPixels;
}

// Adds up the same advances that Layout moves its pen by, so centred and right-aligned lines end
// where they were measured to.
float Font::LineWidth(const std::u32string& line, float toPixels) const {
    float width = 0.0f;
    for (size_t i = 0; i < line.size(); ++i)
        width += Advance(FaceFor(line[i]), line[i], i + 1 < line.size() ? line[i + 1] : 0, toPixels);
    return width;
}

glm::vec2 Font::Measure(std::string_view utf8, float pixelSize) const {
    if (utf8.empty()) return glm::vec2(0.0f);
    const float toPixels = pixelSize / kBasePixels;
    const std::u32string text = DecodeUtf8(utf8);
    float widest = 0.0f;
    int lines = 1;
    size_t start = 0;
    // Runs one step past the last character so that the final line is closed as well. "ab\nc"
    // closes at 2 and at 4; a trailing newline adds an empty line that counts towards the height.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == U'\n') {
            widest = std::max(widest, LineWidth(text.substr(start, i - start), toPixels));
            if (i < text.size()) ++lines;
            start = i + 1;
        }
    }
    return {widest, static_cast<float>(lines) * LineHeight(pixelSize)};
}

// Blank glyphs are cached as well, so a space or a glyph that found no room is not tried again.
// The returned reference stays valid as more glyphs are added, since the map never moves its
// elements and nothing here erases them.
const Font::Glyph& Font::GlyphFor(char32_t codepoint) {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return it->second;
    Glyph glyph;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = nullptr;
    const unsigned char* pixels = nullptr;
    const auto baked = baked_.find(codepoint);
    if (baked != baked_.end()) {
        w = baked->second.width;
        h = baked->second.height;
        xoff = baked->second.xoff;
        yoff = baked->second.yoff;
        pixels = baked->second.pixels.data();
    } else {
        const FaceInfo& face = FaceFor(codepoint);
        if (Drawable(face, codepoint))
            sdf = stbtt_GetCodepointSDF(&face.info, face.scale, static_cast<int>(codepoint), kPadding,
                                        kOnEdge, kDistanceScale, &w, &h, &xoff, &yoff);
        pixels = sdf;
    }
    if (pixels && w > 0 && h > 0) {
        // Glyphs fill shelves from left to right with a texel between neighbours. At x 1000 a
        // 30-texel glyph needs 1031 of 1024, so a new shelf starts below the tallest glyph of the
        // current one.
        if (shelfX_ + w + 1 > atlasWidth_) {
            shelfX_ = 0;
            shelfY_ += shelfHeight_ + 1;
            shelfHeight_ = 0;
        }
        // Most screens need a few rows of glyphs: the atlas grows by doubling
        // (new rows at the bottom), and the glyphs already in it keep their
        // texels. Halving a power-of-two coordinate is exact, so they sample
        // exactly as before.
        while (shelfY_ + h + 1 > atlasHeight_ && atlasHeight_ < atlasWidth_) {
            atlasHeight_ *= 2;
            // The width stays fixed, so appending rows moves no texel. Row 32 of 64 was at v 0.5
            // and is at 0.25 of 128. The glyph being placed is not in the cache yet; its
            // coordinates are worked out below from the final height.
            atlas_.resize(static_cast<size_t>(atlasWidth_) * atlasHeight_, 0);
            for (auto& [code, known] : glyphs_) {
                known.uvMin.y *= 0.5f;
                known.uvMax.y *= 0.5f;
            }
        }
        // A full atlas draws further new glyphs as blanks rather than failing the frame.
        if (shelfY_ + h + 1 <= atlasHeight_) {
            for (int row = 0; row < h; ++row) {
                std::memcpy(&atlas_[static_cast<size_t>(shelfY_ + row) * atlasWidth_ + shelfX_],
                            &pixels[static_cast<size_t>(row) * w], static_cast<size_t>(w));
            }
            const glm::vec2 inv(1.0f / static_cast<float>(atlasWidth_),
                                1.0f / static_cast<float>(atlasHeight_));
            glyph.uvMin = glm::vec2(static_cast<float>(shelfX_), static_cast<float>(shelfY_)) * inv;
            glyph.uvMax = glm::vec2(static_cast<float>(shelfX_ + w), static_cast<float>(shelfY_ + h)) * inv;
            glyph.offset = glm::vec2(static_cast<float>(xoff), static_cast<float>(yoff));
            glyph.size = glm::vec2(static_cast<float>(w), static_cast<float>(h));
            glyph.visible = true;
            shelfX_ += w + 1;
            shelfHeight_ = std::max(shelfHeight_, h);
            ++atlasRevision_;
        }
    }
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    // Has to follow the copy into the atlas, because `pixels` points into this entry.
    if (baked != baked_.end()) baked_.erase(baked);
    return glyphs_.emplace(codepoint, glyph).first->second;
}

namespace {

// A baked glyph file: the magic, the key of the faces and settings, the
// glyph count, then per glyph its codepoint, width, height, x and y offset
// (little-endian 32-bit) and width x height distance bytes, top row first.
constexpr char kBakedMagic[8] = {'S', 'F', 'G', 'L', 'Y', 'P', 'H', '1'};
// A face counts its glyphs in 16 bits; the limit also stops a damaged count before the loop
// starts.
constexpr uint32_t kMaxBakedGlyphs = 1u << 16;

// Continues from the hash passed in, so calls chain and their order affects the result.
void Fnv1a(uint64_t& hash, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
}

// Writes the low byte first on any machine: 0x01020304 becomes 04 03 02 01.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

// Reads little-endian fields from a file's bytes; every read past the end fails.
class BakedReader {
public:
    explicit BakedReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    // Hands out a pointer into the buffer, which must outlive the reader. The position never
    // passes the end, so the subtraction cannot wrap, and a failed read leaves it where it was.
    bool Bytes(size_t count, const uint8_t*& at) {
        if (bytes_.size() - pos_ < count) return false;
        at = bytes_.data() + pos_;
        pos_ += count;
        return true;
    }
    bool U32(uint32_t& v) {
        const uint8_t* at = nullptr;
        if (!Bytes(4, at)) return false;
        v = uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
        return true;
    }
    bool AtEnd() const { return pos_ == bytes_.size(); }

private:
    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
};

}  // namespace

// Covers four settings and each face's bytes in list order. Any new setting that changes the
// distance fields must be hashed here too, or files baked with the old value would still be
// accepted.
uint64_t Font::BakeKey() const {
    uint64_t hash = 14695981039346656037ull;
    const float base = kBasePixels, scale = kDistanceScale;
    const int padding = kPadding, edge = kOnEdge;
    for (const float* field : {&base, &scale}) Fnv1a(hash, field, sizeof(float));
    for (const int* field : {&padding, &edge}) Fnv1a(hash, field, sizeof(int));
    for (const auto& face : faces_) {
        // Hashing the size first marks where one face ends and the next begins.
        const uint64_t size = face->data.size();
        Fnv1a(hash, &size, sizeof size);
        Fnv1a(hash, face->data.data(), face->data.size());
    }
    return hash;
}

bool Font::BakeGlyphs(std::u32string_view codepoints, const std::string& path, std::string& error) const {
    std::string out(kBakedMagic, sizeof kBakedMagic);
    const uint64_t key = BakeKey();
    PutU32(out, static_cast<uint32_t>(key));
    PutU32(out, static_cast<uint32_t>(key >> 32));
    PutU32(out, static_cast<uint32_t>(codepoints.size()));
    for (const char32_t codepoint : codepoints) {
        int w = 0, h = 0, xoff = 0, yoff = 0;
        const FaceInfo& face = FaceFor(codepoint);
        unsigned char* sdf =
            !Drawable(face, codepoint)
                ? nullptr
                : stbtt_GetCodepointSDF(&face.info, face.scale, static_cast<int>(codepoint), kPadding,
                                        kOnEdge, kDistanceScale, &w, &h, &xoff, &yoff);
        // A glyph with no field is still written, with zero size, so that after loading GlyphFor
        // finds it and caches a blank without rasterising.
        if (!sdf) w = h = xoff = yoff = 0;
        // Negative offsets go out as their 32-bit pattern, -40 as 0xFFFFFFD8, and the loader casts
        // them back through int32_t.
        for (const int v : {static_cast<int>(codepoint), w, h, xoff, yoff})
            PutU32(out, static_cast<uint32_t>(v));
        if (sdf)
            out.append(reinterpret_cast<const char*>(sdf), static_cast<size_t>(w) * static_cast<size_t>(h));
        if (sdf) stbtt_FreeSDF(sdf, nullptr);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // The flush brings out write errors that buffering would otherwise hide until after success
    // was returned.
    if (!file || !file.write(out.data(), static_cast<std::streamsize>(out.size())) || !file.flush()) {
        error = "cannot write baked glyphs to '" + path + "'";
        return false;
    }
    return true;
}

bool Font::LoadBakedGlyphs(const std::string& path, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        error = "cannot open baked glyphs '" + path + "'";
        return false;
    }
    BakedReader in(bytes);
    const uint8_t* magic = nullptr;
    uint32_t keyLow = 0, keyHigh = 0, count = 0;
    if (!in.Bytes(sizeof kBakedMagic, magic) || std::memcmp(magic, kBakedMagic, sizeof kBakedMagic) != 0 ||
        !in.U32(keyLow) || !in.U32(keyHigh) || !in.U32(count)) {
        error = "'" + path + "' is not a baked glyph file";
        return false;
    }
    if ((uint64_t{keyHigh} << 32 | keyLow) != BakeKey()) {
        error = "'" + path + "' was baked from other font files or settings";
        return false;
    }
    if (count > kMaxBakedGlyphs) {
        error = "'" + path + "' claims " + std::to_string(count) + " glyphs, more than a font holds";
        return false;
    }
    // Glyphs gather in a local map and move to baked_ only after the whole file has passed, so a
    // failure halfway leaves the font as it was.
    std::unordered_map<char32_t, BakedGlyph> glyphs;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t codepoint = 0, w = 0, h = 0, xoff = 0, yoff = 0;
        const uint8_t* pixels = nullptr;
        // Both sides are limited to the atlas width, the most its height can grow to, before they
        // are multiplied. A negative size reads as a huge unsigned number and fails here.
        const bool ok = in.U32(codepoint) && in.U32(w) && in.U32(h) && in.U32(xoff) && in.U32(yoff) &&
                        w <= static_cast<uint32_t>(atlasWidth_) && h <= static_cast<uint32_t>(atlasWidth_) &&
                        in.Bytes(size_t{w} * h, pixels);
        if (!ok) {
            error = "'" + path + "' is cut short or damaged at glyph " + std::to_string(i);
            return false;
        }
        BakedGlyph& glyph = glyphs[static_cast<char32_t>(codepoint)];
        glyph.width = static_cast<int>(w);
        glyph.height = static_cast<int>(h);
        glyph.xoff = static_cast<int>(static_cast<int32_t>(xoff));
        glyph.yoff = static_cast<int>(static_cast<int32_t>(yoff));
        glyph.pixels.assign(pixels, pixels + size_t{w} * h);
    }
    if (!in.AtEnd()) {
        error = "'" + path + "' has bytes after its last glyph";
        return false;
    }
    // Glyphs already in the atlas keep theirs.
    for (auto& [codepoint, glyph] : glyphs)
        if (!glyphs_.count(codepoint)) baked_.insert_or_assign(codepoint, std::move(glyph));
    return true;
}

// Appends to `out` without clearing it. Not const, because GlyphFor may place glyphs and grow the
// atlas on the way.
void Font::Layout(std::string_view utf8, float pixelSize, glm::vec2 anchor, TextAlign align,
                  std::vector<Quad>& out) {
    const float toPixels = pixelSize / kBasePixels;
    const std::u32string text = DecodeUtf8(utf8);
    // With y up, a cap height of 16 and an anchor at 100 put the baseline at 92, so capitals span
    // 92 to 108.
    float baseline = anchor.y - CapHeight(pixelSize) * 0.5f;
    size_t start = 0;
    for (size_t end = 0; end <= text.size(); ++end) {
        if (end < text.size() && text[end] != U'\n') continue;
        const std::u32string line = text.substr(start, end - start);
        const float width = LineWidth(line, toPixels);
        float pen = anchor.x;
        if (align == TextAlign::Center) pen -= width * 0.5f;
        if (align == TextAlign::Right) pen -= width;
        for (size_t i = 0; i < line.size(); ++i) {
            const Glyph& g = GlyphFor(line[i]);
            if (g.visible) {
                Quad q;
                // Glyph offsets point down from the baseline; screen y points up.
                q.min = {pen + g.offset.x * toPixels, baseline - (g.offset.y + g.size.y) * toPixels};
                q.max = {pen + (g.offset.x + g.size.x) * toPixels, baseline - g.offset.y * toPixels};
                // The v coordinates swap because the atlas stores its top row first while the
                // quad's min is its bottom edge.
                q.uvMin = {g.uvMin.x, g.uvMax.y};
                q.uvMax = {g.uvMax.x, g.uvMin.y};
                out.push_back(q);
            }
            // Runs for invisible glyphs too, so that spaces still move the pen.
            pen += Advance(FaceFor(line[i]), line[i], i + 1 < line.size() ? line[i + 1] : 0, toPixels);
        }
        baseline -= LineHeight(pixelSize);
        start = end + 1;
    }
}

}  // namespace Engine
