// The byte writer every content writer sits on: integers in either byte order, floats,
// 16.16 fixed point, the engine's 16-bit-length UTF-8 texts, raw bytes and lengths patched in
// once the data they count is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace content {

enum class ByteOrder { Big, Little };

// The IEEE 754 half-precision bits nearest to a float (ties to even; overflow gives infinity).
uint16_t halfBits(float value);

class ByteWriter {
public:
    // The engine's data files are big-endian; scene files pass Little.
    explicit ByteWriter(ByteOrder order = ByteOrder::Big) : m_order(order) {}

    // Where a length field was written and how wide it is; see beginLength.
    struct LengthMark {
        size_t at = 0;
        unsigned width = 4;
        ByteOrder order = ByteOrder::Big;
    };

    ByteOrder order() const { return m_order; }

    void u8(uint8_t value) { m_bytes.push_back(value); }
    void i8(int8_t value) { u8(static_cast<uint8_t>(value)); }
    void boolean(bool value) { u8(value ? 1 : 0); }
    void u16(uint16_t value) { u16(value, m_order); }
    void u16(uint16_t value, ByteOrder order);
    void i16(int16_t value) { u16(static_cast<uint16_t>(value), m_order); }
    void i16(int16_t value, ByteOrder order) { u16(static_cast<uint16_t>(value), order); }
    void u32(uint32_t value) { u32(value, m_order); }
    void u32(uint32_t value, ByteOrder order);
    void i32(int32_t value) { u32(static_cast<uint32_t>(value), m_order); }
    void i32(int32_t value, ByteOrder order) { u32(static_cast<uint32_t>(value), order); }
    // The 4 bytes of the single-precision bit pattern.
    void f32(float value) { f32(value, m_order); }
    void f32(float value, ByteOrder order);
    // A half-precision float in 2 bytes (see halfBits).
    void half(float value) { u16(halfBits(value), m_order); }
    // Signed 16.16 fixed point, rounded to nearest; a value outside the 32-bit range fails.
    bool fixed(double value) { return fixed(value, m_order); }
    bool fixed(double value, ByteOrder order);
    // The engine's data-file text: an unsigned 16-bit length in the writer's order, then at most
    // 512 bytes of UTF-8, cut after the last whole character that fits. Text that is not valid
    // UTF-8 fails and writes nothing.
    bool text(std::string_view utf8) { return text(utf8, MAX_TEXT_BYTES); }
    // The same form cut at maxBytes (at most 65535, what the length field holds): string files
    // carry longer texts than the engine itself writes.
    bool text(std::string_view utf8, size_t maxBytes);
    void bytes(std::span<uint8_t const> data) {
        m_bytes.insert(m_bytes.end(), data.begin(), data.end());
    }
    void bytes(std::string_view data) { m_bytes.insert(m_bytes.end(), data.begin(), data.end()); }

    // Writes a zero placeholder of 2 or 4 bytes for a length not yet known.
    LengthMark beginLength(unsigned width = 4);
    // Fills the placeholder with the number of bytes written after it; fails when that does not
    // fit its width.
    bool endLength(LengthMark mark);
    // Overwrites bytes written earlier; a position past the end fails.
    void patchU16(size_t at, uint16_t value, ByteOrder order);
    void patchU32(size_t at, uint32_t value, ByteOrder order);

    size_t size() const { return m_bytes.size(); }
    std::vector<uint8_t> const& data() const { return m_bytes; }
    std::vector<uint8_t> take() { return std::move(m_bytes); }
    // False once any write failed; the failed write left the bytes as they were.
    bool ok() const { return m_ok; }

    // The longest text the data-file form carries.
    static constexpr size_t MAX_TEXT_BYTES = 512;

private:
    bool fail() {
        m_ok = false;
        return false;
    }

    ByteOrder m_order;
    std::vector<uint8_t> m_bytes;
    bool m_ok = true;
};

}  // namespace content
