// The callbacks of a sequential data provider over an engine stream: image decoding pulls
// a stream's bytes through them, and the last one lets go of the stream.
#pragma once

#include "microedition/InputStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace midp {

// Up to count bytes into destination with the stream's read; the number read, 0 at the end.
size_t InputStreamGetBytes(InputStream* stream, void* destination, size_t count);
// The stream's skip; the number skipped.
int64_t InputStreamSkipBytes(InputStream* stream, int64_t count);
// The stream's reset.
void InputStreamRewind(InputStream* stream);
// Drops one counted reference on the stream.
void InputStreamRelease(InputStream* stream);

// Takes a reference on the stream, reads it to the end through InputStreamGetBytes into
// bytes and releases it. False (bytes empty) when there is no stream or it holds more than
// limit bytes.
bool InputStreamReadAll(InputStream* stream, size_t limit, std::vector<uint8_t>& bytes);

}  // namespace midp
