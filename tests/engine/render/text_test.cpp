#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/render/font.h"

namespace Engine {
namespace {

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    EXPECT_EQ(DecodeUtf8("Aé€😀"), std::u32string(U"Aé€😀"));
    EXPECT_EQ(DecodeUtf8("a\xC3"), std::u32string(U"a\uFFFD")) << "truncated sequence";
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "b"),
              std::u32string(U"\uFFFD"
                             "b"));
}

TEST(Font, MissingFileGivesAClearError) {
    std::string error;
    EXPECT_EQ(Font::Load("no-such-font.ttf", error), nullptr);
    EXPECT_NE(error.find("no-such-font.ttf"), std::string::npos);
}

#ifdef SOCKETFALL_TEST_FONT
class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        font = Font::Load(SOCKETFALL_TEST_FONT, error);
        ASSERT_NE(font, nullptr) << error;
    }
    std::shared_ptr<Font> font;
};

TEST_F(FontTest, MeasureScalesWithSizeAndCountsLines) {
    EXPECT_EQ(font->Measure("", 32.0f), glm::vec2(0.0f));
    const glm::vec2 small = font->Measure("Level 7", 20.0f), big = font->Measure("Level 7", 40.0f);
    EXPECT_GT(small.x, 0.0f);
    EXPECT_NEAR(big.x, 2.0f * small.x, 0.01f * big.x);
    const glm::vec2 two = font->Measure("Level 7\nDone", 20.0f);
    EXPECT_NEAR(two.x, small.x, 1e-3f) << "width of the widest line";
    EXPECT_NEAR(two.y, 2.0f * font->LineHeight(20.0f), 1e-3f);
}

TEST_F(FontTest, LayoutHonoursAlignmentAndFillsTheAtlas) {
    const float width = font->Measure("Hi", 30.0f).x;
    std::vector<Font::Quad> left, centre, right;
    font->Layout("Hi", 30.0f, {100.0f, 50.0f}, TextAlign::Left, left);
    font->Layout("Hi", 30.0f, {100.0f, 50.0f}, TextAlign::Center, centre);
    font->Layout("Hi", 30.0f, {100.0f, 50.0f}, TextAlign::Right, right);
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(centre.size(), 2u);
    EXPECT_NEAR(left[0].min.x - centre[0].min.x, width * 0.5f, 1e-3f);
    EXPECT_NEAR(left[0].min.x - right[0].min.x, width, 1e-3f);
    // Capital letters sit centred on the anchor's y (the distance field pads each glyph a little).
    const float capHeight = font->CapHeight(30.0f);
    const float mid = (left[0].min.y + left[0].max.y) * 0.5f;
    EXPECT_NEAR(mid, 50.0f, capHeight * 0.1f);
    EXPECT_GT(font->AtlasRevision(), 0u);
    const uint32_t revision = font->AtlasRevision();
    font->Layout("iH", 30.0f, {0.0f, 0.0f}, TextAlign::Left, left);
    EXPECT_EQ(font->AtlasRevision(), revision) << "known glyphs are not rasterised again";
}

// The atlas starts small and doubles as glyphs need room: a glyph laid out
// before the growth keeps its texels, and its coordinates point at them still.
TEST_F(FontTest, TheAtlasGrowsAndKnownGlyphsKeepTheirTexels) {
    std::vector<Font::Quad> quads;
    font->Layout("A", 30.0f, {0.0f, 0.0f}, TextAlign::Left, quads);
    ASSERT_EQ(quads.size(), 1u);
    const int height = font->AtlasHeight();
    const int width = font->AtlasWidth();
    auto texels = [&](const Font::Quad& q) {
        const int h = font->AtlasHeight();
        const int x0 = static_cast<int>(q.uvMin.x * width), x1 = static_cast<int>(q.uvMax.x * width);
        const int y0 = static_cast<int>(q.uvMax.y * h), y1 = static_cast<int>(q.uvMin.y * h);
        std::vector<uint8_t> out;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                out.push_back(font->AtlasPixels()[static_cast<size_t>(y) * width + x]);
        return std::make_pair(glm::vec4(q.uvMin.x * width, q.uvMin.y * h, q.uvMax.x * width, q.uvMax.y * h),
                              out);
    };
    const auto before = texels(quads[0]);
    std::vector<Font::Quad> many;
    font->Layout("abcdefghijklmnopqrstuvwxyzBCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 30.0f, {0.0f, 0.0f},
                 TextAlign::Left, many);
    EXPECT_GT(font->AtlasHeight(), height) << "more rows than the first size holds";
    EXPECT_EQ(font->AtlasPixels().size(), static_cast<size_t>(width) * font->AtlasHeight());
    quads.clear();
    font->Layout("A", 30.0f, {0.0f, 0.0f}, TextAlign::Left, quads);
    ASSERT_EQ(quads.size(), 1u);
    const auto after = texels(quads[0]);
    EXPECT_EQ(after.first, before.first) << "the same texel rectangle";
    EXPECT_EQ(after.second, before.second) << "with the same distance field";
    for (const Font::Quad& q : many) EXPECT_LE(q.uvMin.y, 1.0f);
}

class BakedGlyphs : public FontTest {
protected:
    std::string PathFor(const char* what) const {
        return ::testing::TempDir() + "baked_glyphs_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + what + ".sdf";
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::shared_ptr<Font> Fresh() {
        std::string error;
        return Font::Load(SOCKETFALL_TEST_FONT, error);
    }
};

TEST_F(BakedGlyphs, FillTheAtlasExactlyAsRasterisingDoes) {
    const std::string path = PathFor("ok");
    std::string error;
    ASSERT_TRUE(font->BakeGlyphs(U"Lvel 7", path, error)) << error;
    auto baked = Fresh();
    ASSERT_TRUE(baked->LoadBakedGlyphs(path, error)) << error;
    std::vector<Font::Quad> want, got;
    // "Level 7!" also needs a glyph that was not baked.
    font->Layout("Level 7!", 30.0f, {10.0f, 20.0f}, TextAlign::Center, want);
    baked->Layout("Level 7!", 30.0f, {10.0f, 20.0f}, TextAlign::Center, got);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].min, want[i].min) << i;
        EXPECT_EQ(got[i].max, want[i].max) << i;
        EXPECT_EQ(got[i].uvMin, want[i].uvMin) << i;
        EXPECT_EQ(got[i].uvMax, want[i].uvMax) << i;
    }
    EXPECT_TRUE(baked->AtlasPixels() == font->AtlasPixels());
}

TEST_F(BakedGlyphs, AreWhatTheAtlasReceives) {
    const std::string path = PathFor("marked");
    std::string error;
    ASSERT_TRUE(font->BakeGlyphs(U"H", path, error)) << error;
    // The distance bytes are the file's last: mark them all, and the atlas shows the mark.
    std::string bytes = Read(path);
    const size_t header = 8 + 4 + 4 + 4 + 5 * 4;
    ASSERT_GT(bytes.size(), header);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(header), bytes.end(), '\x7b');
    Write(path, bytes);
    auto baked = Fresh();
    ASSERT_TRUE(baked->LoadBakedGlyphs(path, error)) << error;
    std::vector<Font::Quad> quads;
    baked->Layout("H", 30.0f, {0.0f, 0.0f}, TextAlign::Left, quads);
    const auto& atlas = baked->AtlasPixels();
    EXPECT_EQ(static_cast<size_t>(std::count(atlas.begin(), atlas.end(), uint8_t{0x7b})),
              bytes.size() - header);
}

TEST_F(BakedGlyphs, FromAnotherFontOrDamagedAreRefusedAndNothingIsTaken) {
    std::string error;
    const std::string good = PathFor("good");
    ASSERT_TRUE(font->BakeGlyphs(U"AB", good, error)) << error;
    const std::string bytes = Read(good);
    // Baked with a second face: the key no longer matches a font of one face.
    auto twoFaces = Fresh();
    ASSERT_TRUE(twoFaces->AddFallback(SOCKETFALL_TEST_FONT, error)) << error;
    const std::string other = PathFor("other");
    ASSERT_TRUE(twoFaces->BakeGlyphs(U"AB", other, error)) << error;
    std::string badMagic = bytes;
    badMagic[0] = 'X';
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"magic", badMagic, "not a baked glyph file"},
        {"short", bytes.substr(0, bytes.size() - 3), "cut short"},
        {"trailing", bytes + "x", "after its last glyph"},
        {"other", Read(other), "other font files"},
        {"empty", "", "not a baked glyph file"},
    };
    for (const auto& c : cases) {
        const std::string path = PathFor(c.name);
        Write(path, c.bytes);
        auto target = Fresh();
        error.clear();
        EXPECT_FALSE(target->LoadBakedGlyphs(path, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(path), std::string::npos) << c.name << ": " << error;
        std::vector<Font::Quad> want, got;
        font->Layout("AB", 30.0f, {0.0f, 0.0f}, TextAlign::Left, want);
        target->Layout("AB", 30.0f, {0.0f, 0.0f}, TextAlign::Left, got);
        EXPECT_TRUE(target->AtlasPixels() == font->AtlasPixels()) << c.name << ": rasterised as before";
    }
    auto target = Fresh();
    EXPECT_FALSE(target->LoadBakedGlyphs(PathFor("missing"), error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}
#endif

}  // namespace
}  // namespace Engine
