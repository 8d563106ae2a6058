// The browser save's text form: every value comes back exactly, and damaged
// items are refused rather than read as something else.
#include "engine/platform/web/stored_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace Engine {
namespace {

using namespace std::string_literals;

StoredValue RoundTrip(const StoredValue& value) {
    StoredValue back;
    EXPECT_TRUE(StoredText::Decode(StoredText::Encode(value), back)) << StoredText::Encode(value);
    return back;
}

TEST(StoredTextTest, EveryValueComesBackExactly) {
    const StoredValue cases[] = {
        int32_t{0},
        int32_t{-1},
        std::numeric_limits<int32_t>::max(),
        std::numeric_limits<int32_t>::min(),
        0.1f,
        -0.0f,
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::max(),
        1.0f / 3.0f,
        ""s,
        "{\"levels\":[0,1,2]}"s,
        "100% sure\nnext line"s,
        "nul\0inside"s,
        "\xff\xfe bytes, \xc3\xa9"s,
    };
    for (const StoredValue& value : cases) {
        const StoredValue back = RoundTrip(value);
        ASSERT_EQ(back.index(), value.index());
        if (const float* f = std::get_if<float>(&value)) {
            EXPECT_EQ(std::signbit(*f), std::signbit(std::get<float>(back)));
        }
        EXPECT_EQ(back, value);
    }
}

TEST(StoredTextTest, EscapedTextIsPrintableAsciiWithoutLineBreaks) {
    const std::string bytes = "a%b\nc\x01\x7f\xff"s + '\0';
    const std::string text = StoredText::Escape(bytes);
    for (const char c : text) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << int(c);
    EXPECT_EQ(text, "a%25b%0Ac%01%7F%FF%00");
    std::string back;
    ASSERT_TRUE(StoredText::Unescape(text, back));
    EXPECT_EQ(back, bytes);
}

TEST(StoredTextTest, DamagedItemsAreRefused) {
    const char* cases[] = {
        "",       "i",      "i:",  "x:1",  "i:12a", "i:2147483648", "i:-2147483649", "f:", "f:nan", "f:inf",
        "f:1e99", "f:1.5x", "s:%", "s:%4", "s:%G0", "42",           "I:1",
    };
    for (const char* text : cases) {
        StoredValue out = int32_t{7};
        EXPECT_FALSE(StoredText::Decode(text, out)) << text;
    }
}

}  // namespace
}  // namespace Engine
