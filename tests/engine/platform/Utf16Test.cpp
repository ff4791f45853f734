// Text to and from a Java host: valid text survives both ways, malformed text becomes U+FFFD.

#include <gtest/gtest.h>

#include "engine/platform/Utf16.h"

using engine::Utf16ToUtf8;
using engine::Utf8ToUtf16;

TEST(Utf16, ValidTextSurvivesTheRoundTrip) {
    // The string with a NUL is built with its length, or it would end after "a". The last sample
    // strings together the edges of the encoded lengths: U+007F, U+0080, U+07FF, U+0800, U+FFFF
    // and U+10FFFF.
    for (const std::string& text :
         {std::string(), std::string("ShowADManager"), std::string("客服邮箱："),
          std::string("😀𝄞 outside the basic plane"), std::string("a\0b", 3),
          std::string("\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf4\x8f\xbf\xbf")}) {
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
    }
    // Checks one direction alone, as two matching mistakes would cancel out in a round trip.
    // U+1F600 less 0x10000 is 0xF600, which splits into 0x3D and 0x200, hence D83D and DE00.
    EXPECT_EQ(Utf8ToUtf16("😀"), u"\xD83D\xDE00");
}

TEST(Utf16, MalformedTextBecomesReplacementCharacters) {
    struct Case {
        const char* what;
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"a stray continuation byte", "a\x80z", u"a\xFFFDz"},
        {"a byte no UTF-8 uses", "\xff", u"\xFFFD"},
        {"an overlong slash", "\xc0\xaf", u"\xFFFD\xFFFD"},
        {"an overlong three-byte form", "\xe0\x80\xaf", u"\xFFFD"},
        {"an encoded surrogate (Java's modified form)", "\xed\xa0\xbd\xed\xb8\x80", u"\xFFFD\xFFFD"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", u"\xFFFD"},
        {"cut short at the end", "ok\xe5\xae", u"ok\xFFFD"},
        {"cut short before ASCII",
         "\xe5\xae"
         "A",
         u"\xFFFD"
         "A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.what;
    }
    // The unpaired half must not swallow the "y" after it.
    EXPECT_EQ(Utf16ToUtf8(u"x\xD83Dy"), "x\xEF\xBF\xBDy") << "a lone high surrogate";
    EXPECT_EQ(Utf16ToUtf8(u"\xDE00"), "\xEF\xBF\xBD") << "a lone low surrogate";
}
