/*
 * Collects each chunk's body in memory, because its length has to be written ahead of it. Starting
 * a chunk stores the one before, and the destructor stores the last. All chunks share one body
 * stream, which the writer keeps.
 */
#include "game/IFFWriter.h"

IFFWriter::IFFWriter(midp::OutputStream* out)
    : m_output(new midp::DataOutputStream(out)),
      m_bodyBuffer(new midp::ByteArrayOutputStream()),
      m_bodyWriter(new midp::DataOutputStream(m_bodyBuffer.get())) {}

IFFWriter::~IFFWriter() {
    storeCurrentChunk();
    m_bodyWriter = nullptr;
    m_bodyBuffer = nullptr;
    // The output's destruction closes the file, which publishes it.
    m_output = nullptr;
}

midp::DataOutputStream* IFFWriter::writeChunk(char const* id) {
    // Must come before the id changes, since the finished body is stored under the old id.
    storeCurrentChunk();
    int i = 0;
    for (; id && i < 4 && id[i] != 0; ++i)
        m_currentId[i] = id[i];
    for (; i < 4; ++i)
        m_currentId[i] = ' ';
    return m_bodyWriter.get();
}

void IFFWriter::storeCurrentChunk() {
    int const size = m_bodyBuffer->size();
    // A chunk with an empty body is left out, header included.
    if (size == 0)
        return;
    m_output->write(m_currentId, 4);
    m_output->writeInt(size);
    m_bodyBuffer->writeTo(m_output.get());
    if (size % 2 != 0)
        m_output->writeByte(0);
    m_bodyBuffer->reset();
}
