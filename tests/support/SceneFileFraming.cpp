/*
 * Splits a scene file in two nested walks, sections outside and records inside, and compares each
 * length with the bytes left before using it. Checksums are stored and computed side by side but
 * not compared, so a file with a wrong one still splits. When a length fails, out keeps what was
 * read up to then.
 */
#include "support/SceneFileFraming.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace testsupport {

namespace {

uint32_t le32(std::span<uint8_t const> bytes, size_t at) {
    // The top byte is widened first, since shifting an int of 128 or more by 24 would run into its
    // sign bit.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t{bytes[at + 3]} << 24;
}

}  // namespace

bool splitSceneFile(std::span<uint8_t const> file, FramedFile& out) {
    static constexpr std::array<uint8_t, 12> IDENTIFIER = {0xAB, 0x4A, 0x53, 0x52, 0x31, 0x38,
                                                           0x34, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
    out = {};
    if (file.size() < IDENTIFIER.size() ||
        !std::equal(IDENTIFIER.begin(), IDENTIFIER.end(), file.begin())) {
        return false;
    }
    size_t at = IDENTIFIER.size();
    while (at < file.size()) {
        // 13 is the smallest section: 1 compression byte, two 4-byte lengths and the 4-byte
        // checksum.
        if (file.size() - at < 13)
            return false;
        FramedSection section;
        section.compression = file[at];
        section.totalLength = le32(file, at + 1);
        section.uncompressedLength = le32(file, at + 5);
        if (section.totalLength < 13 || section.totalLength > file.size() - at)
            return false;
        size_t const objectsEnd = at + section.totalLength - 4;
        section.checksum = le32(file, objectsEnd);
        section.computedChecksum = static_cast<uint32_t>(
            adler32_z(adler32(0, Z_NULL, 0), file.data() + at, objectsEnd - at));
        for (size_t record = at + 9; record < objectsEnd;) {
            if (objectsEnd - record < 5)
                return false;
            uint32_t const length = le32(file, record + 1);
            // The length is compared by subtraction, so one near 4294967295 cannot wrap past the
            // check.
            if (length > objectsEnd - record - 5)
                return false;
            FramedRecord framed{file[record],
                                {file.begin() + record + 5, file.begin() + record + 5 + length}};
            section.records.push_back(framed);
            out.records.push_back(std::move(framed));
            record += 5 + length;
        }
        out.sections.push_back(std::move(section));
        at += out.sections.back().totalLength;
    }
    return true;
}

}  // namespace testsupport
