/*
 * Walks a file of chunks, each a four-character id, a 32-bit length and a body. Taking or skipping
 * a body ends by reading the next header, so the stored id and length describe the body that comes
 * next. Once m_readComplete is set, no further chunk is given out.
 */
#include "game/IFFReader.h"

#include "microedition/ByteArrayInputStream.h"

IFFReader::IFFReader(midp::InputStream* in) : midp::DataInputStream(in) {
    readChunkHeader();
}

void IFFReader::readChunkHeader() {
    // A header needs eight bytes, four for the id and four for the length.
    if (available() <= 7) {
        m_readComplete = true;
        return;
    }
    readFully(reinterpret_cast<signed char*>(m_currentId), 4);
    m_currentLength = readInt();
    // A negative length would claim a body that no file holds: it ends reading like a body
    // longer than what is left.
    if (eofExceptionThrown() || m_currentLength < 0 || m_currentLength > available())
        m_readComplete = true;
}

bool IFFReader::isIdOfCurrectChunk(char const* id) const {
    if (m_readComplete || !id)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (id[i] != m_currentId[i])
            return false;
        if (id[i] == 0)
            break;
    }
    return true;
}

midp::InputStream* IFFReader::readChunk() {
    if (m_readComplete)
        return nullptr;
    midp::array<signed char> body(m_currentLength);
    readFully(body);
    // The length leaves out the padding: a 5-byte body occupies 6 bytes.
    if (m_currentLength % 2 != 0 && available() > 0)
        skip(1);
    readChunkHeader();
    return new midp::ByteArrayInputStream(body);
}

void IFFReader::skipChunk() {
    if (m_readComplete)
        return;
    long const length = m_currentLength + (m_currentLength % 2 != 0 ? 1 : 0);
    skip(length);
    readChunkHeader();
}
