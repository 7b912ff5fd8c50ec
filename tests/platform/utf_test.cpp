// The platform's UTF conversions: round trips and what malformed input becomes.
#include "rtl/Utf.h"

#include <gtest/gtest.h>

// Converts text between UTF-8, UTF-16 and UTF-32 and compares whole strings. Well-formed text must
// survive a round trip unchanged, while malformed input turns into U+FFFD, and the UTF-8 decoder
// can also report where the first error lies.
TEST(Utf, RoundTripsEveryPlane)
{
    // These take one, two, three and four bytes in UTF-8; U+1F600 also needs a surrogate pair in
    // UTF-16.
    const std::u32string text = U"A\u00e9\u20ac\U0001F600z";
    EXPECT_EQ(rtl::Utf8ToUtf32(rtl::Utf32ToUtf8(text)), text);
    EXPECT_EQ(rtl::Utf16ToUtf32(rtl::Utf32ToUtf16(text)), text);
    EXPECT_EQ(rtl::Utf8ToUtf16(rtl::Utf16ToUtf8(u"x\U0001F600y")), u"x\U0001F600y");
}

TEST(Utf, MalformedInputBecomesReplacementAndIsLocated)
{
    struct Case {
        std::string bytes;
        std::u32string expected;
        size_t firstError;
    };
    // A rejected sequence can yield several replacements: ED A0 80 gives three, one per byte. The
    // last field is a byte offset.
    const Case cases[] = {
        {"ok", U"ok", std::string_view::npos},
        {"a\xFF" "b", U"a\uFFFDb", 1},
        {"\xC3", U"\uFFFD", 0},                  // truncated sequence
        {"\xC0\xAF", U"\uFFFD\uFFFD", 0},        // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", 0}, // an encoded surrogate
        {"ab\xF4\x90\x80\x80", U"ab\uFFFD\uFFFD\uFFFD\uFFFD", 2}, // beyond U+10FFFF
    };
    for (const Case& c : cases) {
        // Starting at 0 means the valid case passes only if the call itself stores npos.
        size_t at = 0;
        EXPECT_EQ(rtl::Utf8ToUtf32(c.bytes, &at), c.expected) << c.bytes;
        EXPECT_EQ(at, c.firstError) << c.bytes;
    }
}

TEST(Utf, LoneSurrogatesAndUnencodableCodePointsBecomeReplacement)
{
    EXPECT_EQ(rtl::Utf16ToUtf32(std::u16string{u'a', char16_t(0xD800), u'b'}), U"a\uFFFDb");
    EXPECT_EQ(rtl::Utf16ToUtf32(std::u16string{char16_t(0xDC00)}), U"\uFFFD");
    EXPECT_EQ(rtl::Utf32ToUtf8(std::u32string{char32_t(0x110000)}), "\xEF\xBF\xBD");
    EXPECT_EQ(rtl::Utf32ToUtf16(std::u32string{char32_t(0xD801)}), u"\uFFFD");
}
