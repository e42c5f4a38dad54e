// The writer's framing against a scene file written by a real exporter: sections, records and
// checksums are split by length alone and written back through the writer.
#include "content/SceneWriter.h"
#include "support/Fixtures.h"
#include "support/HexBytes.h"
#include "support/SceneFileFraming.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using content::SceneWriter;
using content::scene::Header;
using testsupport::FramedFile;

namespace {

std::vector<uint8_t> simpleFile() {
    return testsupport::fixtureBytes("simple.m3g");
}

}  // namespace

TEST(RealSceneFile, SectionsAndRecordsAreFramedAsTheWriterFramesThem) {
    SKIP_WITHOUT_FIXTURES();
    std::vector<uint8_t> const bytes = simpleFile();
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(std::equal(SceneWriter::FILE_IDENTIFIER.begin(), SceneWriter::FILE_IDENTIFIER.end(),
                           bytes.begin()));
    FramedFile file;
    ASSERT_TRUE(testsupport::splitSceneFile(bytes, file));
    ASSERT_EQ(file.sections.size(), 2u);
    for (testsupport::FramedSection const& section : file.sections) {
        uint32_t objectBytes = 0;
        for (testsupport::FramedRecord const& record : section.records) {
            objectBytes += 5 + static_cast<uint32_t>(record.data.size());
        }
        EXPECT_EQ(section.compression, 0);
        EXPECT_EQ(section.totalLength, objectBytes + 13);
        EXPECT_EQ(section.uncompressedLength, objectBytes);
        EXPECT_EQ(section.checksum, section.computedChecksum);
    }
    std::vector<int> types;
    for (testsupport::FramedRecord const& record : file.records)
        types.push_back(record.type);
    // Header alone, then camera, background, two vertex arrays, vertex buffer, strips, polygon
    // mode, material, appearance, mesh, light, world.
    EXPECT_EQ(types, (std::vector<int>{0, 5, 4, 20, 20, 21, 11, 8, 13, 3, 14, 12, 22}));
    EXPECT_EQ(file.sections[0].records.size(), 1u);
}

TEST(RealSceneFile, RewritingItsRecordsGivesTheSameBytes) {
    SKIP_WITHOUT_FIXTURES();
    std::vector<uint8_t> const bytes = simpleFile();
    FramedFile file;
    ASSERT_TRUE(testsupport::splitSceneFile(bytes, file));

    // The header described field by field (its sizes computed), every other record as is.
    SceneWriter writer = SceneWriter::bare();
    for (testsupport::FramedSection const& section : file.sections) {
        writer.beginSection();
        for (testsupport::FramedRecord const& record : section.records) {
            if (record.type == Header::TYPE) {
                Header header;
                header.authoring = "Blender M3G Export";
                writer.add(header);
            } else {
                writer.addRecord(record.type, record.data);
            }
        }
    }
    SceneWriter::Output const output = writer.write();
    ASSERT_TRUE(output) << output.error;
    EXPECT_EQ(testsupport::hexText(output.bytes), testsupport::hexText(bytes));
}
