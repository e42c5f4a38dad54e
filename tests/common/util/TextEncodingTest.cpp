#include "util/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> bytesOf(std::string const& text) {
    return {text.begin(), text.end()};
}

std::string encode(std::string const& text) {
    return util::base64Encoding(reinterpret_cast<uint8_t const*>(text.data()), text.size());
}

// RFC 4648, section 10.
struct Base64Case {
    char const* plain;
    char const* encoded;
};
constexpr Base64Case RFC4648[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

TEST(TextEncoding_Base64, EncodesTheRfc4648Vectors) {
    for (Base64Case const& c : RFC4648)
        EXPECT_EQ(encode(c.plain), c.encoded) << c.plain;
}

TEST(TextEncoding_Base64, DecodesTheRfc4648Vectors) {
    for (Base64Case const& c : RFC4648) {
        auto const decoded = util::dataWithBase64EncodedString(c.encoded);
        ASSERT_TRUE(decoded) << c.encoded;
        EXPECT_EQ(*decoded, bytesOf(c.plain)) << c.encoded;
    }
}

TEST(TextEncoding_Base64, EncodesEveryByteAndNoLineBreaks) {
    std::vector<uint8_t> all(256 * 3);
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<uint8_t>(i * 7);
    std::string const text = util::base64Encoding(all.data(), all.size());
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(util::dataWithBase64EncodedString(text), all);
}

TEST(TextEncoding_Base64, DecodingSkipsBlanksAndPaddingAndRefusesTheRest) {
    struct Case {
        char const* text;
        std::optional<std::string> plain;
    };
    Case const cases[] = {
        {"Zm9v YmFy", "foobar"},         // a blank in the middle
        {"Zm\n9v\tYm\rFy", "foobar"},    // line breaks and tabs anywhere
        {"Zm=9vYmFy", "foobar"},         // "=" anywhere
        {"Zm9vY", std::nullopt},         // one character left over
        {"Zm9v!mFy", std::nullopt},      // outside the alphabet
        {"Zm9v\xC3\xA9", std::nullopt},  // outside ASCII
        {" = \n", ""},                   // nothing of the alphabet
        {"Zm9vYg", "foob"},              // unpadded ends
        {"Zm9vYmE", "fooba"},
    };
    for (Case const& c : cases) {
        auto const decoded = util::dataWithBase64EncodedString(c.text);
        if (!c.plain) {
            EXPECT_FALSE(decoded) << c.text;
        } else {
            ASSERT_TRUE(decoded) << c.text;
            EXPECT_EQ(*decoded, bytesOf(*c.plain)) << c.text;
        }
    }
}

TEST(TextEncoding_Hex, TwoUpperCaseDigitsPerByte) {
    uint8_t const bytes[] = {0x00, 0x0F, 0xA0, 0xFF, 0x5c};
    EXPECT_EQ(util::stringWithHexBytes(bytes, sizeof bytes), "000FA0FF5C");
    EXPECT_EQ(util::stringWithHexBytes(bytes, 0), "");
}

// RFC 1321, appendix A.5.
TEST(TextEncoding_References, DecodesNamesWholeAndNeverMakesMarkup) {
    struct Case {
        char const* text;
        char const* decoded;
    };
    Case const cases[] = {
        {"A&#x42;C", "ABC"},
        {"A&#66;C", "ABC"},  // digits alone are decimal
        {"A&#X42;C", "ABC"},
        {"x &#x41; y", "x A y"},  // white space after a reference stays
        {"  <a/>", "<a/>"},       // white space at the very start goes
        {"A&#xZZ;C", "AC"},       // no number: dropped
        {"A&#;C", "AC"},
        {"Chlo&#xE9;", "Chlo\xC3\xA9"},  // past 127: UTF-8
        {"Chlo&#233;", "Chlo\xC3\xA9"},
        {"Kenji &#x6728;&#x6751;", "Kenji \xE6\x9C\xA8\xE6\x9D\x91"},  // a Japanese name
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&#x3C;/displayName&#x3E;&#60;x&#62;", "&#x3C;/displayName&#x3E;&#60;x&#62;"},
        {"&#38;&#34;&#39;", "&#38;&#34;&#39;"},         // quotes and ampersand are left as written
        {"A&#0;B&#x1;C&#xD800;D&#x110000;E", "ABCDE"},  // characters XML does not allow
        {"A&#x41", "A&#x41"},                           // no ";": the rest stays
        {"&#99999999999999999999;", ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(util::stringWithHTMLDecodedString(c.text), c.decoded) << c.text;
}

}  // namespace
