/*
 * Pins down the exact bytes the writer produces and the way it fails. Each check starts from a
 * fresh writer, makes one or more writes and compares the bytes as hex text, so a wrong width or
 * byte order shows directly. The failure cases look at ok() as well as at the size or the bytes,
 * since a refused write must not leave half a value behind. Length fields are tested as pairs of
 * beginLength and endLength around the data they count, and the conversion to half floats is
 * tested on its bits.
 */
#include "content/ByteWriter.h"
#include "support/HexBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

using content::ByteOrder;
using content::ByteWriter;
using testsupport::hexBytes;
using testsupport::hexText;

namespace {

// One row of the byte table: the write runs on an empty writer, and expected lists the resulting
// bytes in hex.
struct Case {
    char const* what;
    std::function<void(ByteWriter&)> write;
    char const* expected;
};

std::string written(ByteWriter const& writer) {
    return hexText(writer.data());
}

}  // namespace

TEST(ByteWriter, WritesExactBytesInEitherOrder) {
    // Fixed-point values are scaled by 65536 and rounded: 1.5 gives 98304, which is 00 01 80 00,
    // and 0.7 of a step becomes 1. Text starts with a two-byte length that counts bytes, not
    // characters, so "h" and a two-byte letter give 00 03.
    Case const cases[] = {
        {"u8", [](ByteWriter& w) { w.u8(0xAB); }, "ab"},
        {"negative i8", [](ByteWriter& w) { w.i8(-2); }, "fe"},
        {"booleans", [](ByteWriter& w) { w.boolean(true), w.boolean(false); }, "01 00"},
        {"u16 big", [](ByteWriter& w) { w.u16(0x1234); }, "12 34"},
        {"u16 little", [](ByteWriter& w) { w.u16(0x1234, ByteOrder::Little); }, "34 12"},
        {"negative i16 big", [](ByteWriter& w) { w.i16(-2); }, "ff fe"},
        {"negative i16 little", [](ByteWriter& w) { w.i16(-2, ByteOrder::Little); }, "fe ff"},
        {"u32 big", [](ByteWriter& w) { w.u32(0x01020304); }, "01 02 03 04"},
        {"u32 little", [](ByteWriter& w) { w.u32(0x01020304, ByteOrder::Little); }, "04 03 02 01"},
        {"negative i32 little", [](ByteWriter& w) { w.i32(-2, ByteOrder::Little); }, "fe ff ff ff"},
        {"float big", [](ByteWriter& w) { w.f32(1.0f); }, "3f 80 00 00"},
        {"float little", [](ByteWriter& w) { w.f32(1.0f, ByteOrder::Little); }, "00 00 80 3f"},
        {"negative float", [](ByteWriter& w) { w.f32(-2.5f); }, "c0 20 00 00"},
        {"fixed 1.5", [](ByteWriter& w) { w.fixed(1.5); }, "00 01 80 00"},
        {"fixed -0.5", [](ByteWriter& w) { w.fixed(-0.5); }, "ff ff 80 00"},
        {"fixed -1 little", [](ByteWriter& w) { w.fixed(-1, ByteOrder::Little); }, "00 00 ff ff"},
        {"fixed smallest step", [](ByteWriter& w) { w.fixed(1.0 / 65536); }, "00 00 00 01"},
        {"fixed rounds to nearest", [](ByteWriter& w) { w.fixed(0.7 / 65536); }, "00 00 00 01"},
        {"half", [](ByteWriter& w) { w.half(1.0f); }, "3c 00"},
        {"text with non-ASCII", [](ByteWriter& w) { w.text("h\xC3\xA9"); }, "00 03 68 c3 a9"},
        {"empty text", [](ByteWriter& w) { w.text(""); }, "00 00"},
        {"text little",
         [](ByteWriter& w) {
             // The length of a text follows the order given to the constructor, so this needs a
             // second, little-endian writer; its three text bytes get the prefix 03 00. bytes()
             // then copies the result unchanged.
             ByteWriter little(ByteOrder::Little);
             little.text("\xE6\x97\xA5");
             w.bytes(little.data());
         },
         "03 00 e6 97 a5"},
        {"raw bytes", [](ByteWriter& w) { w.bytes(std::string_view("ab")); }, "61 62"},
    };
    for (Case const& c : cases) {
        ByteWriter writer;
        c.write(writer);
        // The expected text is parsed and printed again, so both sides have the same spacing and
        // letter case.
        EXPECT_EQ(written(writer), hexText(hexBytes(c.expected))) << c.what;
        EXPECT_TRUE(writer.ok()) << c.what;
    }
}

TEST(ByteWriter, TextIsCutAfterTheLastWholeCharacterWithin512Bytes) {
    struct TextCase {
        std::string text;
        size_t kept;
    };
    std::string const e = "\xC3\xA9";             // 2 bytes
    std::string const clef = "\xF0\x9D\x84\x9E";  // 4 bytes
    // The limit is in bytes. 511 letters and a two-byte character make 513, and cutting at 512
    // would split the character, so 511 are kept. 508 letters, a four-byte character and "b" also
    // make 513, but there only the "b" goes.
    TextCase const cases[] = {
        {std::string(600, 'a'), 512},        {std::string(512, 'a'), 512},
        {std::string(510, 'a') + e, 512},    {std::string(511, 'a') + e, 511},
        {std::string(509, 'a') + clef, 509}, {std::string(508, 'a') + clef + "b", 512},
    };
    for (TextCase const& c : cases) {
        ByteWriter writer;
        ASSERT_TRUE(writer.text(c.text));
        ASSERT_EQ(writer.size(), 2 + c.kept);
        // Rebuilds the big-endian length by hand: 511 is stored as 01 FF, and 1 << 8 | 255 gives
        // 511 again.
        EXPECT_EQ(writer.data()[0] << 8 | writer.data()[1], static_cast<int>(c.kept));
        EXPECT_EQ(std::string(writer.data().begin() + 2, writer.data().end()),
                  c.text.substr(0, c.kept));
    }
}

TEST(ByteWriter, InvalidUtf8TextFailsAndWritesNothing) {
    // In turn: a sequence cut short, an overlong zero, a surrogate, a value above U+10FFFF,
    // another cut sequence and a lone continuation byte.
    char const* const invalid[] = {"\xC3",     "a\xC0\x80", "\xED\xA0\x80", "\xF5\x80\x80\x80",
                                   "\xE2\x82", "\x80"};
    for (char const* text : invalid) {
        ByteWriter writer;
        // This earlier byte must survive; a size of 1 afterwards shows that not even the length
        // prefix was written.
        writer.u8(7);
        EXPECT_FALSE(writer.text(text)) << hexText(
            {reinterpret_cast<uint8_t const*>(text), std::char_traits<char>::length(text)});
        EXPECT_FALSE(writer.ok());
        EXPECT_EQ(writer.size(), 1u);
    }
}

TEST(ByteWriter, FixedPointOutsideThe32BitRangeFails) {
    // 32768 times 65536 is 2 to the 31st, one more than a signed 32-bit number holds, while -32768
    // lands exactly on the lowest value and passes below. NaN compares false with every bound, so
    // it needs its own case.
    for (double value : {32768.0, -32768.5, std::nan("")}) {
        ByteWriter writer;
        EXPECT_FALSE(writer.fixed(value)) << value;
        EXPECT_EQ(writer.size(), 0u);
        EXPECT_FALSE(writer.ok());
    }
    ByteWriter writer;
    EXPECT_TRUE(writer.fixed(-32768.0));
    EXPECT_EQ(written(writer), "80 00 00 00");
}

TEST(ByteWriter, LengthsArePatchedInTheirOwnWidthAndOrder) {
    ByteWriter writer(ByteOrder::Little);
    // A length counts what follows its field, not the field itself. The inner one covers the two
    // bytes of the u16; the outer one covers 1 + 2 + 2 = 5, including the inner field.
    auto outer = writer.beginLength(4);
    writer.u8(1);
    auto inner = writer.beginLength(2);
    writer.u16(0xBEEF);
    ASSERT_TRUE(writer.endLength(inner));
    ASSERT_TRUE(writer.endLength(outer));
    EXPECT_EQ(written(writer), "05 00 00 00 01 02 00 ef be");

    ByteWriter big;
    auto length = big.beginLength(2);
    big.bytes(std::string_view("xyz"));
    ASSERT_TRUE(big.endLength(length));
    // Before the patch the bytes are 00 03 78 79 7a. Writing four bytes at offset 1 replaces the
    // low length byte and "xyz", and the size stays 5.
    big.patchU32(1, 0xA1B2C3D4, ByteOrder::Big);
    EXPECT_EQ(written(big), "00 a1 b2 c3 d4");
}

TEST(ByteWriter, LengthTooWideForItsFieldAndPatchPastTheEndFail) {
    ByteWriter writer;
    // A two-byte field holds at most 65535, so 70000 bytes cannot be recorded.
    auto length = writer.beginLength(2);
    writer.bytes(std::vector<uint8_t>(70000));
    EXPECT_FALSE(writer.endLength(length));
    EXPECT_FALSE(writer.ok());

    ByteWriter shortWriter;
    shortWriter.u16(0);
    // The patch needs four bytes and only two exist; it must fail without touching those two.
    shortWriter.patchU32(0, 1, ByteOrder::Big);
    EXPECT_FALSE(shortWriter.ok());
    EXPECT_EQ(written(shortWriter), "00 00");
}

TEST(ByteWriter, HalfBitsRoundToNearestEven) {
    struct HalfCase {
        float value;
        uint16_t bits;
    };
    // In the ties, 1 + 2^-11 lies midway between 3C00 and 3C01 and goes down to the even one,
    // while 1 + 3 * 2^-11 lies midway between 3C01 and 3C02 and goes up.
    HalfCase const cases[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {std::ldexp(1.0f, -24), 0x0001},  // smallest subnormal
        {std::ldexp(1.0f, -25), 0x0000},  // halfway to it: ties to even
        {std::ldexp(1.5f, -25), 0x0001},  // above halfway
        {std::ldexp(1.0f, -14), 0x0400},  // smallest normal
        {65504.0f, 0x7BFF},               // largest finite
        {65520.0f, 0x7C00},               // rounds up to infinity
        {1e10f, 0x7C00},
        {-std::numeric_limits<float>::infinity(), 0xFC00},
        {1.0f + std::ldexp(1.0f, -11), 0x3C00},      // tie, even stays
        {1.0f + 3 * std::ldexp(1.0f, -11), 0x3C02},  // tie, odd rounds up
        {0.1f, 0x2E66},
    };
    for (HalfCase const& c : cases) {
        EXPECT_EQ(content::halfBits(c.value), c.bits) << c.value;
    }
    // A NaN has many bit patterns, so only its form is checked: all exponent bits set and a
    // nonzero fraction. A zero fraction would mean infinity.
    uint16_t const nan = content::halfBits(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(nan & 0x7C00, 0x7C00);
    EXPECT_NE(nan & 0x03FF, 0);
}
