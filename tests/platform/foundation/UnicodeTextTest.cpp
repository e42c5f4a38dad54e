// UTF-16 bundle texts read into UTF-8.
#include "platform/foundation/UnicodeText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

// Writes each UTF-16 unit as two bytes in the wanted order, so U+00E9 becomes 00 E9 big-endian and
// E9 00 little-endian. The strings are built from character lists, which keeps the zero bytes that
// a C string would end at.
std::string utf16(std::u16string_view text, bool bigEndian, bool mark) {
    std::string bytes;
    if (mark)
        bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        char const high = static_cast<char>(unit >> 8);
        char const low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

TEST(UnicodeText, Utf16ReadsByItsMarkAndRefusesBrokenText) {
    struct Case {
        char const* name;
        std::string bytes;
        std::optional<std::string> text;
    };
    // The refused cases each break one rule: "ok" with its mark is 6 bytes and the added "x" makes
    // 7, so the last unit is half there. The low surrogate is written as two joined literals
    // because the "a" would otherwise be read as another hex digit of the escape. Empty input is
    // valid and gives an empty text, not a missing one.
    Case const cases[] = {
        {"little-endian with mark", utf16(u"Caf\u00e9", false, true), "Caf\xC3\xA9"},
        {"big-endian with mark", utf16(u"Caf\u00e9", true, true), "Caf\xC3\xA9"},
        {"big-endian without mark", utf16(u"ok", true, false), "ok"},
        {"a surrogate pair", utf16(u"\U0001F600", false, true), "\xF0\x9F\x98\x80"},
        {"an odd length", utf16(u"ok", false, true) + "x", std::nullopt},
        {"a lone high surrogate", utf16(u"a\xD800", false, true), std::nullopt},
        {"a lone low surrogate",
         utf16(u"\xDC00"
               u"a",
               false, true),
         std::nullopt},
        {"empty", "", ""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::utf8FromUtf16(c.bytes), c.text);
    }
}

}  // namespace
