// An engine input stream over bytes made in a test.
#pragma once

#include "microedition/InputStream.h"

#include <cstdint>
#include <vector>

namespace testsupport {

// A new byte-array stream (count 0) over a copy of the bytes.
midp::InputStream* byteStream(std::vector<uint8_t> const& bytes);

}  // namespace testsupport
