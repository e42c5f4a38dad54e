// Files that an attacker or a damaged disk can hand the program, each of which once aborted it
// by reserving memory for what it declared before checking what it held, or by tripping
// libplist's own assertion. Made by the content writers; the loader and user-defaults tests
// check that they are refused with little memory, and bench_loader times the refusal.
#pragma once

#include "content/ByteWriter.h"
#include "content/PlistWriter.h"
#include "content/SceneObjects.h"
#include "content/SceneWriter.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

struct HostileFile {
    char const* name;
    std::vector<uint8_t> bytes;
};

// Test names and failure messages show the file's name, not its bytes.
inline void PrintTo(HostileFile const& file, std::ostream* out) {
    *out << file.name;
}

// The identifier and header section, then a section of one triangle-strip array whose index
// encoding the loader does not know (24), holding one strip of `length` vertices.
inline std::vector<uint8_t> stripOfUnknownEncoding(uint32_t length) {
    content::SceneWriter writer;
    content::scene::TriangleStripArray strips;
    strips.encoding = 24;
    strips.stripLengths = {length};
    writer.add(strips);
    return writer.write().bytes;
}

// A section and an RGB image record of 16384 x 16384 pixels that declare nearly 2 GB between
// them but hold a few bytes: read on trust, the image alone would reserve 1 GB.
inline std::vector<uint8_t> imageLongerThanItsFile() {
    constexpr uint32_t RECORD_LENGTH = 0x7FFFFF00;
    content::ByteWriter record(content::ByteOrder::Little);
    record.u8(content::scene::Image2D::TYPE);
    record.u32(RECORD_LENGTH);
    record.u32(0);  // user id
    record.u32(0);  // animation tracks
    record.u32(0);  // user parameters
    record.u8(content::scene::Image2D::RGB);
    record.boolean(false);  // immutable: its pixels follow
    record.u32(16384);
    record.u32(16384);
    record.u32(0);                   // palette bytes
    record.u32(RECORD_LENGTH - 30);  // pixel bytes: the rest of the record
    record.bytes(std::vector<uint8_t>(12, 0x5A));
    content::SceneWriter writer;
    content::SectionFraming framing;
    framing.totalLength = RECORD_LENGTH + 5 + 13;
    writer.beginSection(framing);
    writer.addBytes(record.data());
    return writer.write().bytes;
}

// Every hostile scene file: the strip file as found (the largest UInt32 length), the lengths
// of the fuzzer's slow units (50 million, and the largest whose triangle list an int still
// counts), the image, and the image wrapped in gzip, whose content can only be bounded by
// deflate's largest ratio.
inline std::vector<HostileFile> hostileSceneFiles() {
    return {
        {"StripOfUnknownEncodingAndLargestLength", stripOfUnknownEncoding(0xFFFFFFFF)},
        {"StripOfUnknownEncodingAndFiftyMillionVertices", stripOfUnknownEncoding(50'000'000)},
        {"StripOfUnknownEncodingAndTheLargestCountableList", stripOfUnknownEncoding(715'827'884)},
        {"ImageLongerThanItsFile", imageLongerThanItsFile()},
        {"GzipImageLongerThanItsFile", content::SceneWriter::gzip(imageLongerThanItsFile(), {})},
    };
}

// The player's user defaults as a damaged disk or another program can leave them: the text of
// "APP_VERSION" holds a NUL byte, beside a sound "playerName".
inline std::string defaultsWithNulText() {
    return content::xmlPropertyList(
        {{"APP_VERSION", std::string("1.0\0.2", 6)}, {"playerName", "R\xC3\xA9mi"}});
}

}  // namespace testsupport
