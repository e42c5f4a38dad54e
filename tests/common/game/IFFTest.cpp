/*
 * Checks the chunk format from both sides: what IFFWriter stores is compared with literal bytes,
 * and files built by the content tool's ChunkFileWriter are fed to IFFReader. The helpers turn
 * streams into byte vectors so that the tests compare plain values. While reading, the current
 * chunk has to be read or skipped before the next one comes up, and damage shows as an early end,
 * not as an error.
 */
#include "game/IFFReader.h"
#include "game/IFFWriter.h"

#include "content/ChunkFileWriter.h"
#include "microedition/ByteArrayOutputStream.h"
#include "support/ByteStreams.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// What an IFFWriter stores when `fill` writes its chunks.
Bytes writtenBy(std::function<void(IFFWriter&)> const& fill) {
    midp::ReferenceCountedPointer<midp::ByteArrayOutputStream> out(
        new midp::ByteArrayOutputStream());
    {
        // The inner block destroys the writer before the bytes are taken, so anything it stores
        // only on destruction is included.
        IFFWriter writer(out.get());
        fill(writer);
    }
    midp::array<signed char> bytes = out->toByteArray();
    return Bytes(bytes.begin(), bytes.end());
}

Bytes bodyBytes(midp::InputStream* stream) {
    // Keeps the stream alive for the loop and releases it on return. A null stream gives an empty
    // body: c starts at -1, so stream->read() is not reached.
    midp::ReferenceCountedPointer<midp::InputStream> hold(stream);
    Bytes body;
    for (int c = stream ? stream->read() : -1; c >= 0; c = stream->read())
        body.push_back(static_cast<uint8_t>(c));
    return body;
}

// Every chunk as id and body, reading "KEEP" chunks and skipping the others.
std::vector<std::pair<std::string, Bytes>> chunksOf(Bytes const& file) {
    midp::ReferenceCountedPointer<midp::InputStream> in(testsupport::byteStream(file));
    IFFReader reader(in.get());
    std::vector<std::pair<std::string, Bytes>> chunks;
    while (!reader.isReadComplete()) {
        // Each pass must read or skip, since that is what moves the reader on. Skipped chunks add
        // no entry, so the result's size counts KEEP chunks alone.
        if (reader.isIdOfCurrectChunk("KEEP"))
            chunks.emplace_back("KEEP", bodyBytes(reader.readChunk()));
        else
            reader.skipChunk();
    }
    EXPECT_EQ(reader.readChunk(), nullptr);
    return chunks;
}

TEST(IFFTest, ChunksAreIdLengthBodyAndAPadAfterOddBodies) {
    Bytes const file = writtenBy([](IFFWriter& writer) {
        writer.writeChunk("AB")->write("hello", 5);
        writer.writeChunk("NEXT")->writeInt(7);
    });
    // The id AB is filled up to four characters with spaces, and lengths are big-endian. The
    // length 5 leaves out the pad, so the first chunk takes 8 + 5 + 1 = 14 bytes and the second,
    // with an even body, 8 + 4 = 12.
    Bytes const expected = {'A', 'B', ' ', ' ', 0,   0, 0, 5, 'h', 'e', 'l', 'l', 'o',
                            0,   'N', 'E', 'X', 'T', 0, 0, 0, 4,   0,   0,   0,   7};
    EXPECT_EQ(file, expected);
    // The pipeline's chunk writer stores the same bytes.
    content::ChunkFileWriter tool;
    tool.chunk("AB").bytes(std::string_view("hello"));
    tool.chunk("NEXT").i32(7);
    EXPECT_EQ(tool.finish(), expected);
}

TEST(IFFTest, ChunksWithNothingWrittenAreNotStored) {
    Bytes const file = writtenBy([](IFFWriter& writer) {
        writer.writeChunk("NONE");
        writer.writeChunk("KEEP")->writeByte(1);
        writer.writeChunk("LAST");
    });
    EXPECT_EQ(file, (Bytes{'K', 'E', 'E', 'P', 0, 0, 0, 1, 1, 0}));
    EXPECT_TRUE(writtenBy([](IFFWriter&) {}).empty());
}

TEST(IFFTest, TheReaderDeliversKnownChunksAndSkipsTheRest) {
    // The bodies of 3 and 7 bytes each carry a pad. A reader that missed it, after reading or
    // after skipping, would start the next header one byte early.
    content::ChunkFileWriter file;
    file.chunk("KEEP").bytes(std::string_view("one"));
    file.chunk("SKIP").bytes(std::string_view("skipped"));
    file.chunk("KEEP").bytes(std::string_view("four"));
    auto const chunks = chunksOf(file.finish());
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].second, (Bytes{'o', 'n', 'e'}));
    EXPECT_EQ(chunks[1].second, (Bytes{'f', 'o', 'u', 'r'}));
}

TEST(IFFTest, DamagedFilesEndReadingAtTheDamage) {
    content::ChunkFileWriter good;
    good.chunk("KEEP").bytes(std::string_view("abc"));
    Bytes const whole = good.finish();  // 12 bytes with the pad

    struct Case {
        char const* what;
        Bytes file;
        size_t chunks;
    };
    Bytes withoutPad(whole.begin(), whole.end() - 1);
    auto followedBy = [&](Bytes tail) {
        Bytes file = whole;
        file.insert(file.end(), tail.begin(), tail.end());
        return file;
    };
    // Both tails use the id KEEP, so accepting either would raise the count to 2. This one claims
    // 9 bytes and holds 1; the length 0xFFFFFFFE below is -2 as a signed 32-bit number.
    Bytes const cutLast = followedBy({'K', 'E', 'E', 'P', 0, 0, 0, 9, 'x'});
    Bytes const negative = followedBy({'K', 'E', 'E', 'P', 0xFF, 0xFF, 0xFF, 0xFE, 'x', 'y'});
    Case const cases[] = {
        {"an odd body without its pad still counts", withoutPad, 1},
        {"a last chunk longer than the file is dropped", cutLast, 1},
        {"a negative length ends reading", negative, 1},
        {"fewer than 8 bytes are no chunk", Bytes{'K', 'E', 'E', 'P', 0, 0, 0}, 0},
        {"an empty file", Bytes{}, 0},
    };
    for (Case const& c : cases)
        EXPECT_EQ(chunksOf(c.file).size(), c.chunks) << c.what;
}

TEST(IFFTest, OnlyAPendingChunkMatchesAnId) {
    content::ChunkFileWriter file;
    file.chunk("AB").u8(1);
    midp::ReferenceCountedPointer<midp::InputStream> in(testsupport::byteStream(file.finish()));
    IFFReader reader(in.get());
    EXPECT_TRUE(reader.isIdOfCurrectChunk("AB  "));
    EXPECT_FALSE(reader.isIdOfCurrectChunk("ABCD"));
    reader.skipChunk();
    EXPECT_TRUE(reader.isReadComplete());
    // With no chunk left, even the id just skipped no longer matches.
    EXPECT_FALSE(reader.isIdOfCurrectChunk("AB  "));
}

}  // namespace
