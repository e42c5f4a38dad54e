// Writes chunked save files (four-character id, 32-bit length, body, pad to an even offset):
// the caller asks for a chunk, writes its body into the returned stream, and the chunk is
// stored when the next one starts or the writer goes. Used as a local object.
#pragma once

#include "microedition/ByteArrayOutputStream.h"
#include "microedition/DataOutputStream.h"
#include "microedition/ReferenceCounted.h"

class IFFWriter {
public:
    explicit IFFWriter(midp::OutputStream* out);
    // Stores the last chunk; the file stream is closed with the output.
    ~IFFWriter();
    IFFWriter(IFFWriter const&) = delete;
    IFFWriter& operator=(IFFWriter const&) = delete;

    // Stores the chunk collected so far and starts one named by the first four characters of
    // id (shorter ids are padded with spaces). The returned stream belongs to the writer.
    midp::DataOutputStream* writeChunk(char const* id);
    // Writes the collected chunk; a chunk with an empty body is never stored.
    void storeCurrentChunk();

private:
    char m_currentId[5] = {' ', ' ', ' ', ' ', 0};
    midp::ReferenceCountedPointer<midp::DataOutputStream> m_output;
    midp::ReferenceCountedPointer<midp::ByteArrayOutputStream> m_bodyBuffer;
    midp::ReferenceCountedPointer<midp::DataOutputStream> m_bodyWriter;
};
