/*
 * Checks the data streams on top of the byte array streams: what is written is compared byte by
 * byte, then read back as values. Numbers are big-endian, and text is UTF-8 behind a two-byte
 * length that counts bytes. Running out of input raises no C++ exception; the reader returns a
 * substitute value and sets a flag that the caller has to query with eofExceptionThrown. The last
 * tests cover seeking, growth and the release of a wrapped stream on close.
 */
#include "microedition/ByteArrayInputStream.h"
#include "microedition/ByteArrayOutputStream.h"
#include "microedition/DataInputStream.h"
#include "microedition/DataOutputStream.h"
#include "support/Strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using midp::ByteArrayInputStream;
using midp::ByteArrayOutputStream;
using midp::DataInputStream;
using midp::DataOutputStream;
using midp::ReferenceCountedPointer;
using midp::String;
using testsupport::str;
using testsupport::text;

namespace {

// Values are given as ints because 0xFF does not fit a signed char in a braced list; the cast
// turns it into -1 with the same bits.
midp::array<signed char> bytes(std::vector<int> const& values) {
    midp::array<signed char> a(static_cast<int>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) a[static_cast<int>(i)] = static_cast<signed char>(values[i]);
    return a;
}

std::vector<int> contents(midp::array<signed char> const& a) {
    std::vector<int> out;
    // Going through unsigned char undoes the sign, so a stored -1 is reported as 255.
    for (int i = 0; i < a.length; ++i) out.push_back(static_cast<unsigned char>(a[i]));
    return out;
}

// A data reader over the given bytes.
ReferenceCountedPointer<DataInputStream> reader(midp::array<signed char> data) {
    // The inner stream is created without an owner and is handed to the data stream, so the
    // returned holder is the only thing a test has to keep.
    return new DataInputStream(new ByteArrayInputStream(data));
}

}  // namespace

TEST(DataStreams, WritesExactBigEndianBytes) {
    ReferenceCountedPointer<ByteArrayOutputStream> sink(new ByteArrayOutputStream());
    {
        // The writer lives in its own block and is gone before the bytes are read; the sink stays
        // because the test holds it too.
        DataOutputStream out(sink);
        out.writeBoolean(true);
        out.writeByte(0xAB);
        out.writeShort(-2);
        out.writeUnsignedShort(0x1234);
        out.writeInt(258);
        out.writeFloat(1.0f);
        out.writeUTF(str("h\xC3\xA9"));
        out.writeUTF(nullptr);
    }
    // -2 is FF FE, 258 is 0 0 1 2 and 1.0f is 3F 80 0 0. The text has two characters but a length
    // of 3, since bytes are counted, and the null text is written as length 0.
    EXPECT_EQ(contents(sink->toByteArray()),
              (std::vector<int>{1, 0xAB, 0xFF, 0xFE, 0x12, 0x34, 0, 0, 1, 2, 0x3F, 0x80, 0, 0, 0, 3,
                                'h', 0xC3, 0xA9, 0, 0}));
}

TEST(DataStreams, RoundTripOfEveryType) {
    ReferenceCountedPointer<ByteArrayOutputStream> sink(new ByteArrayOutputStream());
    {
        DataOutputStream out(sink);
        out.writeBoolean(false);
        out.writeByte(200);
        out.writeShort(-12345);
        out.writeUnsignedShort(65534);
        out.writeInt(-2);
        out.writeFloat(-3.25f);
        out.writeUTF(str("\xE6\x97\xA5\xE6\x9C\xAC stage"));
    }
    auto in = reader(sink->toByteArray());
    EXPECT_FALSE(in->readBoolean());
    EXPECT_EQ(in->readUnsignedByte(), 200);
    EXPECT_EQ(in->readShort(), -12345);
    EXPECT_EQ(in->readUnsignedShort(), 65534);
    EXPECT_EQ(in->readInt(), -2);
    EXPECT_EQ(in->readFloat(), -3.25f);
    EXPECT_EQ(text(in->readUTF()), "\xE6\x97\xA5\xE6\x9C\xAC stage");
    // Reading the last byte does not set the flag; it takes one more read to do so. That read
    // gives -1, which a real byte 0xFF also gives, so only the flag tells them apart.
    EXPECT_FALSE(in->eofExceptionThrown());
    EXPECT_EQ(in->readByte(), -1);
    EXPECT_TRUE(in->eofExceptionThrown());
}

TEST(DataStreams, ReadsSignedAndUnsignedValues) {
    EXPECT_EQ(reader(bytes({0, 0, 1, 2}))->readInt(), 258);
    EXPECT_EQ(reader(bytes({0xFF, 0xFF, 0xFF, 0xFE}))->readInt(), -2);
    // The same two bytes give -2 with the sign extended and 65534 without it.
    EXPECT_EQ(reader(bytes({0xFF, 0xFE}))->readShort(), -2);
    EXPECT_EQ(reader(bytes({0xFF, 0xFE}))->readUnsignedShort(), 65534);
}

TEST(DataStreams, LongTextIsCutToFiveHundredTwelveBytes) {
    ReferenceCountedPointer<ByteArrayOutputStream> sink(new ByteArrayOutputStream());
    {
        DataOutputStream out(sink);
        out.writeUTF(str(std::string(600, 'z')));
    }
    auto written = sink->toByteArray();
    // 512 bytes of text follow the two length bytes. The length is written after the cut, as 2 *
    // 256 + 0, so a reader stays in step.
    ASSERT_EQ(written.length, 514);
    EXPECT_EQ(static_cast<unsigned char>(written[0]), 2);
    EXPECT_EQ(static_cast<unsigned char>(written[1]), 0);
    EXPECT_EQ(text(reader(written)->readUTF()), std::string(512, 'z'));
}

TEST(DataStreams, EndOfFileRules) {
    // A value cut short counts its missing bytes as 0 and sets the flag for good.
    auto in = reader(bytes({0x01, 0x02}));
    // The two bytes present stay in the high half and the missing ones count as 0.
    EXPECT_EQ(in->readInt(), 0x01020000);
    EXPECT_TRUE(in->eofExceptionThrown());
    EXPECT_EQ(in->readByte(), -1);
    EXPECT_TRUE(in->eofExceptionThrown());

    // A text longer than what remains yields empty and leaves the stream at its end.
    auto truncated = reader(bytes({0x00, 0x05, 'a', 'b'}));
    // The length says 5 but only two bytes are left. They are used up and not returned as partial
    // text.
    EXPECT_EQ(text(truncated->readUTF()), "");
    EXPECT_EQ(truncated->available(), 0);

    // Length zero, or too little left for a length at all.
    EXPECT_EQ(text(reader(bytes({0, 0}))->readUTF()), "");
    EXPECT_EQ(text(reader(bytes({7}))->readUTF()), "");

    // Invalid UTF-8 still consumes its bytes.
    auto invalid = reader(bytes({0, 2, 0xC3, 0x28, 'k'}));
    // C3 needs a continuation byte and 0x28 is not one, so the text is empty. The reader still
    // moves past both bytes, so the next value starts in the right place.
    EXPECT_EQ(text(invalid->readUTF()), "");
    EXPECT_EQ(invalid->readByte(), 'k');
}

TEST(DataStreams, ReadFullyIntoArrays) {
    auto in = reader(bytes({1, 2, 3}));
    midp::array<signed char> target(5);
    // The arguments are the offset in the target and the number of bytes, so elements 0, 3 and 4
    // keep their zeros.
    in->readFully(target, 1, 2);
    EXPECT_EQ(contents(target), (std::vector<int>{0, 1, 2, 0, 0}));
    EXPECT_FALSE(in->eofExceptionThrown());
    // Offset 4 plus 3 bytes would end at 7 in an array of 5. The flag is set and the array stays
    // as it was, with not even the one element that would fit written.
    in->readFully(target, 4, 3);  // a range past the array is refused
    EXPECT_TRUE(in->eofExceptionThrown());
    EXPECT_EQ(contents(target), (std::vector<int>{0, 1, 2, 0, 0}));

    auto shortRead = reader(bytes({9}));
    midp::array<unsigned char> unsignedTarget(2);
    shortRead->readFully(unsignedTarget);
    EXPECT_TRUE(shortRead->eofExceptionThrown());
    // The byte that did arrive is kept although the read as a whole fell short.
    EXPECT_EQ(unsignedTarget[0], 9);
}

TEST(ByteArrayInputStream, ReadsSkipsAndSeeks) {
    auto data = bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    ReferenceCountedPointer<ByteArrayInputStream> in(new ByteArrayInputStream(data));
    signed char buffer[16];
    EXPECT_EQ(in->skip(8), 8);
    // Eight of the ten bytes are skipped, so a request for 10 can return only 2.
    EXPECT_EQ(in->read(buffer, 10), 2);
    EXPECT_EQ(in->read(buffer, 10), 0);  // 0, not -1, at the end
    EXPECT_EQ(in->read(), -1);

    // A target outside the data returns false but still moves the position to the nearest end: -5
    // from the start goes to 0, and 2 past the end goes to 10.
    EXPECT_FALSE(in->seek(-5, 0));
    EXPECT_EQ(in->getPosition(), 0);
    EXPECT_FALSE(in->seek(2, 2));
    EXPECT_EQ(in->getPosition(), 10);
    // Mode 1 counts from the current position, so 10 - 3 lands on the byte 7.
    EXPECT_TRUE(in->seek(-3, 1));
    EXPECT_EQ(in->read(), 7);
    // An unknown mode is refused and the position stays at 8, which the mark below then remembers.
    EXPECT_FALSE(in->seek(0, 3));

    in->mark(0);
    in->read();
    in->reset();
    EXPECT_EQ(in->read(), 8);
    data[9] = 42;  // storage is shared with the caller's array
    EXPECT_EQ(in->read(), 42);
}

TEST(ByteArrayOutputStream, GrowthRules) {
    ReferenceCountedPointer<ByteArrayOutputStream> single(new ByteArrayOutputStream());
    // Storage has to grow without losing earlier bytes as single writes arrive; the last byte read
    // back equals its index.
    for (int i = 0; i < 33; ++i) single->write(static_cast<unsigned char>(i));
    EXPECT_EQ(single->size(), 33);
    EXPECT_EQ(single->toByteArray()[32], 32);

    ReferenceCountedPointer<ByteArrayOutputStream> block(new ByteArrayOutputStream());
    std::vector<unsigned char> hundred(100, 7);
    // The whole block arrives in one call, so storage must grow to fit the request and not by a
    // single small step.
    block->write(hundred.data(), 100);
    EXPECT_EQ(block->size(), 100);

    ReferenceCountedPointer<ByteArrayOutputStream> copy(new ByteArrayOutputStream());
    block->writeTo(copy);
    EXPECT_EQ(contents(copy->toByteArray()), std::vector<int>(100, 7));
    block->reset();
    EXPECT_EQ(block->size(), 0);
}

TEST(DataOutputStream, CloseReleasesWrappedStreamOnce) {
    ReferenceCountedPointer<ByteArrayOutputStream> sink(new ByteArrayOutputStream());
    ReferenceCountedPointer<DataOutputStream> out(new DataOutputStream(sink));
    // One count is held by the test and one by the data stream, which gives its count up on close.
    EXPECT_EQ(sink->getRefCount(), 2);
    EXPECT_TRUE(out->close());
    EXPECT_EQ(sink->getRefCount(), 1);
    // The second close reports false and releases nothing. Another release would take the count to
    // 0 and delete the sink while the test still holds it.
    EXPECT_FALSE(out->close());
    out->writeInt(5);  // ignored after close
    EXPECT_EQ(sink->size(), 0);
}
