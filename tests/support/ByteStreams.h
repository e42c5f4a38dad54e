// An engine input stream over bytes made in a test.
#pragma once

#include "microedition/DataInputStream.h"
#include "microedition/InputStream.h"

#include <cstdint>
#include <vector>

namespace testsupport {

// A new byte-array stream (count 0) over a copy of the bytes.
midp::InputStream* byteStream(std::vector<uint8_t> const& bytes);

// A data input stream over a copy of the bytes, for readers that take one.
class ByteDataStream {
public:
    explicit ByteDataStream(std::vector<uint8_t> const& bytes)
        : m_bytes(byteStream(bytes)), m_in(new midp::DataInputStream(m_bytes)) {}
    midp::DataInputStream& stream() { return *m_in; }
    midp::InputStream* bytes() const { return m_bytes; }

private:
    midp::ReferenceCountedPointer<midp::InputStream> m_bytes;
    midp::ReferenceCountedPointer<midp::DataInputStream> m_in;
};

}  // namespace testsupport
