// Byte orders for buffers. Three process-wide instances; buffers compare them by
// identity, so the native order is a different object from little-endian even on a
// little-endian machine.
#pragma once

namespace nio {

class ByteOrder {
public:
    virtual ~ByteOrder() = default;
    virtual void putInt(signed char* p, int value) const = 0;
    virtual int getInt(signed char const* p) const = 0;

    // The C library defines BIG_ENDIAN and LITTLE_ENDIAN as macros, hence the suffix.
    static ByteOrder const* const BIG_ENDIAN_ORDER;
    static ByteOrder const* const LITTLE_ENDIAN_ORDER;
    static ByteOrder const* const NATIVE;
    static ByteOrder const* nativeOrder() { return NATIVE; }
};

class LittleEndianByteOrder : public ByteOrder {
public:
    void putInt(signed char* p, int value) const override;
    int getInt(signed char const* p) const override;
};

class BigEndianByteOrder : public ByteOrder {
public:
    void putInt(signed char* p, int value) const override;
    int getInt(signed char const* p) const override;
};

class NativeByteOrder : public ByteOrder {
public:
    void putInt(signed char* p, int value) const override;
    int getInt(signed char const* p) const override;
};

}  // namespace nio
