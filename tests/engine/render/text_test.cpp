#include <gtest/gtest.h>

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
#endif

}  // namespace
}  // namespace Engine
