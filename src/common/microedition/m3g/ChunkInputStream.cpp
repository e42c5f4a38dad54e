#include "microedition/m3g/ChunkInputStream.h"

#include <algorithm>

namespace m3g {

ChunkInputStream::ChunkInputStream(midp::InputStream* source, int length)
    : m_source(source), m_length(std::max(length, 0)) {}

int ChunkInputStream::read() {
    if (m_position >= m_length)
        return -1;
    int const byte = m_source->read();
    // A source that ran dry does not move the window, so available() still tells how many
    // bytes the record promised.
    if (byte >= 0)
        ++m_position;
    return byte;
}

int ChunkInputStream::read(signed char* buffer, int n) {
    if (m_position >= m_length)
        return -1;
    int const count = m_source->read(buffer, std::min(n, m_length - m_position));
    if (count > 0)
        m_position += count;
    return count;
}

long ChunkInputStream::skip(long n) {
    long const wanted = std::clamp(n, 0L, static_cast<long>(m_length - m_position));
    long const skipped = wanted > 0 ? m_source->skip(wanted) : 0;
    // The window moves by what the source really passed over; a short source shows in the
    // count returned.
    m_position += static_cast<int>(std::max(skipped, 0L));
    return skipped;
}

}  // namespace m3g
