// Splits a scene file into its sections and records by their lengths alone, so that tests can
// check framing and pick out one record's data; no record's content is interpreted.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace testsupport {

struct FramedRecord {
    uint8_t type = 0;
    std::vector<uint8_t> data;
};

struct FramedSection {
    uint8_t compression = 0;
    uint32_t totalLength = 0;
    uint32_t uncompressedLength = 0;
    uint32_t checksum = 0;
    // Adler-32 of the section's bytes from the compression byte to the last object byte.
    uint32_t computedChecksum = 0;
    std::vector<FramedRecord> records;
};

// Every record of the file, in file order (so record i has object index i + 1).
struct FramedFile {
    std::vector<FramedSection> sections;
    std::vector<FramedRecord> records;
};

// False when the file does not start with the scene-file identifier or its lengths do not add
// up: sections running past the end, records running past their section.
bool splitSceneFile(std::span<uint8_t const> file, FramedFile& out);

}  // namespace testsupport
