/*
 * Collects one chunk body at a time and moves it into the file when the next chunk, raw bytes or
 * finish arrives. The length is therefore known before the chunk's header is written and needs no
 * patching.
 */
#include "content/ChunkFileWriter.h"

namespace content {

ByteWriter& ChunkFileWriter::chunk(std::string_view id) {
    store();
    for (size_t i = 0; i < 4; ++i)
        m_id[i] = i < id.size() ? id[i] : ' ';
    return m_body;
}

void ChunkFileWriter::raw(std::span<uint8_t const> bytes) {
    store();
    m_file.bytes(bytes);
}

void ChunkFileWriter::store() {
    if (m_body.size() == 0)
        return;
    std::vector<uint8_t> const body = m_body.take();
    // Assigning a fresh writer keeps the object in place, so references handed out by chunk stay
    // valid but now fill the next body.
    m_body = ByteWriter();
    m_file.bytes(std::string_view(m_id, 4));
    m_file.u32(static_cast<uint32_t>(body.size()));
    m_file.bytes(body);
    // The stored length leaves the pad out: a 3-byte body records 3 and takes 12 bytes with its
    // header.
    if (body.size() % 2 != 0)
        m_file.u8(0);
}

std::vector<uint8_t> ChunkFileWriter::finish() {
    store();
    return m_file.take();
}

}  // namespace content
