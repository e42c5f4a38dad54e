// Reads chunked save files written by IFFWriter: the reader is itself the data stream over
// the file and always stands on the header of the next chunk. Callers loop until
// isReadComplete, and on every pass either take the body (readChunk) or skip it (skipChunk).
#pragma once

#include "microedition/DataInputStream.h"

class IFFReader : public midp::DataInputStream {
public:
    // Reads the first chunk header at once.
    explicit IFFReader(midp::InputStream* in);

    bool isReadComplete() const { return m_readComplete; }
    // True while a chunk is pending and its id is the first four characters of id, written
    // with its padding spaces ("VERS", "AB  ").
    bool isIdOfCurrectChunk(char const* id) const;
    // The current chunk's body as a new stream the caller owns, then moves to the next chunk;
    // null once reading is complete.
    midp::InputStream* readChunk();
    // Moves past the current chunk.
    void skipChunk();

private:
    void readChunkHeader();

    bool m_readComplete = false;
    char m_currentId[5] = {0, 0, 0, 0, 0};
    int m_currentLength = 0;
};
