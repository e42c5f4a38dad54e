// The one checked reader of outside data: a count is read at its width and weighed against
// the bytes the stream has left before anything is made for it, and a table is kept only when
// every record in it was read whole and valid. The scene-file loader, the level file's readers
// and the game's table readers share it.
#pragma once

#include "microedition/DataInputStream.h"
#include "microedition/JArray.h"

#include <cstdint>
#include <limits>

namespace CheckedInput {

// How a count is stored in the file.
enum class Count { UNSIGNED_BYTE, SIGNED_BYTE, UNSIGNED_SHORT, SIGNED_SHORT, UNSIGNED_INT_LE };

// The bytes the stream still holds: from its size and position where it knows them (a file,
// a byte array), otherwise what it says is available (a window onto another stream).
inline int64_t bytesLeft(midp::DataInputStream& in) {
    long const position = in.getPosition();
    long const size = in.size();
    if (position >= 0 && size > 0)
        return static_cast<int64_t>(size) - position;
    return in.available();
}

// Whether count records of at least recordBytes bytes each can still follow in the stream. A
// negative count never fits, nor does anything once the stream has ended.
inline bool fits(midp::DataInputStream& in, int64_t count, int64_t recordBytes) {
    if (count < 0 || in.eofExceptionThrown())
        return false;
    int64_t const left = bytesLeft(in);
    if (left < 0)
        return false;
    return recordBytes <= 0 || count <= left / recordBytes;
}

// A count stored as `width`, checked against the records of at least recordBytes bytes that
// must follow it; -1 when the stream ended, the count is negative or its records cannot all be
// there.
inline int readCount(midp::DataInputStream& in, Count width, int64_t recordBytes) {
    int64_t count = 0;
    switch (width) {
        case Count::UNSIGNED_BYTE:
            count = in.readUnsignedByte();
            break;
        case Count::SIGNED_BYTE:
            count = in.readByte();
            break;
        case Count::UNSIGNED_SHORT:
            count = in.readUnsignedShort();
            break;
        case Count::SIGNED_SHORT:
            count = in.readShort();
            break;
        case Count::UNSIGNED_INT_LE: {
            uint32_t const big = static_cast<uint32_t>(in.readInt());
            count =
                ((big & 0xFF) << 24) | ((big & 0xFF00) << 8) | ((big >> 8) & 0xFF00) | (big >> 24);
            break;
        }
    }
    if (count > std::numeric_limits<int>::max() || !fits(in, count, recordBytes))
        return -1;
    return static_cast<int>(count);
}

// A count stored as `width` and that many records, each of at least recordBytes bytes, read
// by `read(in, record)`, which says whether the record is valid. False, leaving out as it was,
// when the count cannot be right, the stream ends first or a record is not valid.
template <typename Record, typename Read>
bool readTable(midp::DataInputStream& in, Count width, int64_t recordBytes,
               midp::array<Record>& out, Read const& read) {
    int const count = readCount(in, width, recordBytes);
    if (count < 0)
        return false;
    midp::array<Record> table(count);
    for (int i = 0; i < count; ++i) {
        if (!read(in, table[i]) || in.eofExceptionThrown())
            return false;
    }
    out = table;
    return true;
}

}  // namespace CheckedInput
