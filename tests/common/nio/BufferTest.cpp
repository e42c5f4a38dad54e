/*
 * Covers direct byte buffers, the float views made over their memory, and the byte orders that
 * decide how an int is laid out. A view is granted only when the buffer's order is the native
 * order object, and it then keeps its source buffer alive. Positions and limits count bytes in the
 * buffer but floats in the view.
 */
#include "nio/DirectByteBuffer.h"
#include "nio/NativeDirectFloatBuffer.h"

#include <gtest/gtest.h>

using midp::ReferenceCountedPointer;
using nio::ByteBuffer;
using nio::ByteOrder;
using nio::FloatBuffer;

TEST(Buffers, InitialLimits) {
    ReferenceCountedPointer<ByteBuffer> bytes(ByteBuffer::allocateDirect(32));
    EXPECT_EQ(bytes->limit(), 32);
    EXPECT_EQ(bytes->order(), ByteOrder::BIG_ENDIAN_ORDER);
    bytes->order(ByteOrder::nativeOrder());
    ReferenceCountedPointer<FloatBuffer> floats(bytes->asFloatBuffer());
    ASSERT_NE(floats.get(), nullptr);
    EXPECT_EQ(floats->capacity(), 8);
    // Unlike the byte buffer, a fresh view has a limit of 0, so limit() must be raised before
    // relative puts have room.
    EXPECT_EQ(floats->limit(), 0);
    EXPECT_EQ(floats->remaining(), 0);
    EXPECT_EQ(bytes->getClass(), nullptr);
}

TEST(Buffers, FloatViewNeedsNativeOrder) {
    ReferenceCountedPointer<ByteBuffer> bytes(ByteBuffer::allocateDirect(31));
    EXPECT_EQ(bytes->asFloatBuffer(), nullptr);
    bytes->order(ByteOrder::LITTLE_ENDIAN_ORDER);  // equal layout, different object
    EXPECT_EQ(bytes->asFloatBuffer(), nullptr);
    bytes->order(ByteOrder::nativeOrder());
    ReferenceCountedPointer<FloatBuffer> floats(bytes->asFloatBuffer());
    // 31 bytes hold 7 whole floats; the last 3 bytes are out of the view's reach.
    EXPECT_EQ(floats->capacity(), 7);
    EXPECT_EQ(bytes->getRefCount(), 2);  // the view holds its source
}

TEST(Buffers, ViewStartsAtPositionRoundedDownToFour) {
    auto* raw = static_cast<nio::DirectByteBuffer*>(ByteBuffer::allocateDirect(32));
    ReferenceCountedPointer<nio::DirectByteBuffer> bytes(raw);
    bytes->order(ByteOrder::nativeOrder());
    bytes->position(6);
    ReferenceCountedPointer<nio::NativeDirectFloatBuffer> floats(
        static_cast<nio::NativeDirectFloatBuffer*>(bytes->asFloatBuffer()));
    // Position 6 is rounded down to byte 4 for the start, but the capacity still counts from 6: 32
    // - 6 = 26 bytes, and 26 / 4 gives 6 floats, not the 7 that would fit from byte 4.
    EXPECT_EQ(reinterpret_cast<signed char*>(floats->data()), raw->data() + 4);
    EXPECT_EQ(floats->capacity(), 6);  // 26 remaining bytes
}

TEST(Buffers, FloatPutsAndRewind) {
    ReferenceCountedPointer<ByteBuffer> bytes(ByteBuffer::allocateDirect(64));
    bytes->order(ByteOrder::nativeOrder());
    ReferenceCountedPointer<FloatBuffer> floats(bytes->asFloatBuffer());
    floats->limit(16);
    floats->put(1.0f);
    floats->put(2.0f);
    floats->put(3.0f);
    EXPECT_EQ(floats->position(), 3);
    float const more[] = {9.0f, 4.0f, 5.0f};
    // Skips 9.0 and copies two values from index 1, so 4.0 and 5.0 land at 3 and 4 and the
    // position becomes 5.
    floats->put(more, 1, 2);
    // A put with an index overwrites that element and leaves the position alone.
    floats->put(0, -1.0f);
    EXPECT_EQ(floats->position(), 5);
    floats->rewind();
    EXPECT_EQ(floats->position(), 0);
    float* data = floats->lockBuffer();
    EXPECT_EQ(data[0], -1.0f);
    EXPECT_EQ(data[3], 4.0f);
    EXPECT_EQ(data[4], 5.0f);
    floats->unlock();
}

TEST(ByteOrders, PutAndGetInt) {
    int const value = 0x01020304;
    signed char big[4];
    signed char little[4];
    ByteOrder::BIG_ENDIAN_ORDER->putInt(big, value);
    ByteOrder::LITTLE_ENDIAN_ORDER->putInt(little, value);
    EXPECT_EQ((std::vector<int>{big[0], big[1], big[2], big[3]}), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ((std::vector<int>{little[0], little[1], little[2], little[3]}),
              (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(ByteOrder::BIG_ENDIAN_ORDER->getInt(big), value);
    EXPECT_EQ(ByteOrder::LITTLE_ENDIAN_ORDER->getInt(little), value);

    ReferenceCountedPointer<ByteBuffer> bytes(ByteBuffer::allocateDirect(8));
    bytes->putInt(-2);
    bytes->putInt(7);
    bytes->rewind();
    EXPECT_EQ(bytes->getInt(), -2);
    EXPECT_EQ(bytes->getInt(), 7);
    EXPECT_EQ(bytes->getInt(), 0);  // past the block: refused, not read
    // The refused read does not move the position beyond the end.
    EXPECT_EQ(bytes->position(), 8);
}
