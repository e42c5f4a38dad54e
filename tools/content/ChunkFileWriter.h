// Writes chunked files the way the game's chunk writer stores them: per chunk the four id
// characters (padded with spaces), a 32-bit big-endian body length, the body and a zero pad
// byte after an odd body. No header, no enclosing chunk; a chunk with an empty body is left
// out, as the game leaves it out.
#pragma once

#include "content/ByteWriter.h"

#include <string_view>

namespace content {

class ChunkFileWriter {
public:
    // Starts a chunk; the previous one is stored. The body goes into the returned writer.
    ByteWriter& chunk(std::string_view id);
    // Appends raw bytes between chunks (damaged files for tests).
    void raw(std::span<uint8_t const> bytes);
    // Stores the last chunk and gives the file.
    std::vector<uint8_t> finish();

private:
    void store();

    ByteWriter m_file;
    ByteWriter m_body;
    char m_id[4] = {' ', ' ', ' ', ' '};
};

}  // namespace content
