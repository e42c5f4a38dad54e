// The data-provider callbacks over engine streams, and reading a stream whole with a cap.
#include "microedition/iphone/InputStreamDataProvider.h"
#include "support/ImageFiles.h"

#include <gtest/gtest.h>

using midp::ReferenceCountedPointer;

TEST(InputStreamDataProvider, CallbacksReadSkipAndRewindTheStream) {
    ReferenceCountedPointer<midp::InputStream> stream(testsupport::byteStream({1, 2, 3, 4, 5}));
    uint8_t buffer[8] = {};
    EXPECT_EQ(midp::InputStreamGetBytes(stream, buffer, 2), 2u);
    EXPECT_EQ(buffer[1], 2);
    EXPECT_EQ(midp::InputStreamSkipBytes(stream, 1), 1);
    // Two of the five bytes went to the first read and one to the skip, so only 4 and 5 are left:
    // asking for 8 returns 2, a short read and not a failure.
    EXPECT_EQ(midp::InputStreamGetBytes(stream, buffer, 8), 2u);
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(midp::InputStreamGetBytes(stream, buffer, 8), 0u);  // the end reads as 0
    midp::InputStreamRewind(stream);
    EXPECT_EQ(midp::InputStreamGetBytes(stream, buffer, 1), 1u);
    EXPECT_EQ(buffer[0], 1);
    // The release callback gives up one reference. This extra one makes the count 2 beforehand, so
    // the pointer above still owns the stream when the count is read.
    midp::INCREF(stream.get());
    midp::InputStreamRelease(stream);
    EXPECT_EQ(stream->getRefCount(), 1);
}

TEST(InputStreamDataProvider, ReadAllStopsPastTheLimit) {
    std::vector<uint8_t> const data(100, 7);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(midp::InputStreamReadAll(testsupport::byteStream(data), 100, bytes));
    EXPECT_EQ(bytes, data);
    // One byte over the cap fails, and the vector, still full from the read before, comes back
    // empty.
    EXPECT_FALSE(midp::InputStreamReadAll(testsupport::byteStream(data), 99, bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(midp::InputStreamReadAll(nullptr, 99, bytes));
    EXPECT_TRUE(midp::InputStreamReadAll(testsupport::byteStream({}), 99, bytes));
    EXPECT_TRUE(bytes.empty());
}
