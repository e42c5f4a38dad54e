// The scene-file loader on files made by the content writer and on short byte tables: framing,
// the object table and roots, the quirks of the format, gzip, and the files it refuses.
#include "content/SceneShapes.h"
#include "content/SceneWriter.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Loader.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/World.h"
#include "support/HexBytes.h"
#include "support/HostileFiles.h"
#include "support/PeakMemory.h"
#include "support/SceneLoading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using content::SceneWriter;
using testsupport::hexBytes;
using testsupport::loadBytes;
using testsupport::LoadedScene;
namespace scene = content::scene;

namespace {

// Feeds the loader whole files as bytes and looks at the roots that come back. The files are built
// by the content writer, framed by hand where the exact bytes matter, or taken from finished files
// and then cut or altered. The first tests cover files that load and the rules behind their
// result, together with foreign data and the handling of the stream. Two parameterised tests then
// run tables of broken files, which must give an empty result; the second also limits how much
// memory the attempt may take.
std::vector<uint8_t> written(SceneWriter const& writer) {
    SceneWriter::Output const output = writer.write();
    EXPECT_TRUE(output) << output.error;
    return output.bytes;
}

// Wraps the same scene file in a gzip member. The header argument adds optional gzip fields; by
// default there are none.
std::vector<uint8_t> gzipped(SceneWriter const& writer, content::GzipHeader const& header = {}) {
    SceneWriter::Output const output = writer.writeGzip(header);
    EXPECT_TRUE(output) << output.error;
    return output.bytes;
}

// Returned as a vector so that callers can append sections of their own.
std::vector<uint8_t> identifier() {
    return {SceneWriter::FILE_IDENTIFIER.begin(), SceneWriter::FILE_IDENTIFIER.end()};
}

// A file of the identifier and one section holding the given object bytes.
std::vector<uint8_t> fileWithSection(std::vector<uint8_t> const& objects) {
    std::vector<uint8_t> file = identifier();
    // The declared length covers the section's framing too: 1 byte for the compression scheme, 4
    // for this length, 4 for the uncompressed length and 4 for the checksum. Ten object bytes give
    // a total of 23.
    uint32_t const total = static_cast<uint32_t>(objects.size()) + 13;
    // Counts the object bytes alone, 10 in the same example.
    uint32_t const plain = static_cast<uint32_t>(objects.size());
    // Scheme 0 marks the object bytes as stored without compression.
    file.push_back(0);
    // Lowest byte first, so a total of 23 becomes 17 00 00 00.
    for (int i = 0; i < 4; ++i)
        file.push_back(static_cast<uint8_t>(total >> (8 * i)));
    for (int i = 0; i < 4; ++i)
        file.push_back(static_cast<uint8_t>(plain >> (8 * i)));
    // The bytes go in as given, with no header record added in front, so the caller decides what
    // the section holds.
    file.insert(file.end(), objects.begin(), objects.end());
    file.insert(file.end(), {0xDE, 0xAD, 0xBE, 0xEF});  // a checksum nobody verifies
    return file;
}

// A node record of the given type: no tracks, no parameters, no transforms, enabled, alpha
// 255, then the scope bytes as given, no alignment, and the rest.
std::vector<uint8_t> nodeRecord(uint8_t type, std::string const& userId, std::string const& scope,
                                std::string const& rest) {
    // The caller gives the user ID and the scope as hex text, which lets a test fix their byte
    // order itself. The part up to the end of the alignment flag is 22 bytes long.
    std::vector<uint8_t> data =
        hexBytes(userId + " 00000000 00000000 00 00 01 01 ff " + scope + " 00 " + rest);
    std::vector<uint8_t> record = {type};
    // The length counts the data alone, without the type byte and the length itself. A group with
    // an empty child list has 22 + 4 = 26 bytes, written 1a 00 00 00.
    uint32_t const length = static_cast<uint32_t>(data.size());
    for (int i = 0; i < 4; ++i)
        record.push_back(static_cast<uint8_t>(length >> (8 * i)));
    record.insert(record.end(), data.begin(), data.end());
    return record;
}

}  // namespace

// A file may end right after its identifier; there is simply nothing to return.
TEST(Loader, IdentifierAloneLoadsAsNoObjects) {
    LoadedScene scene(loadBytes(identifier()));
    EXPECT_TRUE(scene.empty());
}

// Data that is not a scene file yields an array of length 0 and no failure the caller would have
// to catch. A null stream is treated the same way.
TEST(Loader, NullStreamAndForeignDataGiveNothing) {
    EXPECT_EQ(m3g::Loader::load(nullptr).length, 0);
    EXPECT_EQ(loadBytes({}).length, 0);
    EXPECT_EQ(loadBytes(hexBytes("ab 4a 53 52 31 38 34 bb 0d 0a 1a")).length, 0);
    EXPECT_EQ(loadBytes(hexBytes("89 50 4e 47 0d 0a 1a 0a 00 00 00 0d 49 48 44 52")).length, 0);
}

TEST(Loader, HeaderTakesIndexOneAndAnEmptyGroupIsTheOnlyRoot) {
    SceneWriter writer;
    scene::Ref const group = writer.add(scene::Group{});
    // References count from 1 and the header holds that place, so the first record added gets 2.
    EXPECT_EQ(group.index, 2u);
    LoadedScene loaded(loadBytes(written(writer)));
    // The header has an index but does not appear among the roots.
    ASSERT_EQ(loaded.classIds(), std::vector<int>{m3g::ClassID::GROUP});
    EXPECT_EQ(loaded.as<m3g::Group>(0, m3g::ClassID::GROUP)->getChildCount(), 0);
}

TEST(Loader, ReferencedObjectsLeaveTheRoots) {
    SceneWriter writer;
    scene::Ref const camera = writer.add(scene::Camera::perspective(60, 1.5f, 1, 100));
    scene::Ref const lonely = writer.add(scene::Group{});
    // The camera is referenced twice, as child and as active camera. Either reference is enough to
    // take it off the list of roots.
    writer.add(scene::World::of({camera}, camera));
    LoadedScene loaded(loadBytes(written(writer)));
    // The remaining roots keep their order in the file, so the unreferenced group comes before the
    // world.
    ASSERT_EQ(loaded.classIds(), (std::vector<int>{m3g::ClassID::GROUP, m3g::ClassID::WORLD}));
    (void)lonely;
    auto* world = loaded.as<m3g::World>(1, m3g::ClassID::WORLD);
    ASSERT_NE(world->getActiveCamera(), nullptr);
    EXPECT_EQ(world->getChild(0), world->getActiveCamera());
    // The loader attaches the camera to the world as a real child, parent link included.
    EXPECT_EQ(world->getActiveCamera()->getParent(), world);
    EXPECT_EQ(world->getBackground(), nullptr);
}

TEST(Loader, RecordsOfTypesNotReadAreSkippedWholeAndResolveToNull) {
    SceneWriter writer;
    scene::Ref const before = writer.add(scene::Group{});
    // A light record with made-up data of an odd length.
    scene::Ref const light = writer.addRecord(12, hexBytes("01 02 03 04 05 06 07"));
    // An external reference (a URI) and a type the format does not define: their class is not
    // known, so any field may name them.
    scene::Ref const external = writer.addRecord(255, {'i', 'm', '.', 'p', 'n', 'g', 0});
    scene::Ref const undefined = writer.addRecord(40, hexBytes("00 01"));
    scene::Ref const texture = writer.add(scene::Texture2D::of(external));
    // Three of the four children are records that were not read. They keep their index, so the
    // reference is valid, but it leads to null.
    writer.add(scene::Group::of({before, light, external, undefined}));
    LoadedScene loaded(loadBytes(written(writer)));
    // The skipped records produce no root, and the first group is gone from the list because it
    // became a child.
    ASSERT_EQ(loaded.classIds(), (std::vector<int>{m3g::ClassID::TEXTURE_2D, m3g::ClassID::GROUP}));
    (void)texture;
    EXPECT_EQ(loaded.as<m3g::Texture2D>(0, m3g::ClassID::TEXTURE_2D)->getImage(), nullptr);
    auto* group = loaded.as<m3g::Group>(1, m3g::ClassID::GROUP);
    EXPECT_EQ(group->getChildCount(), 1);  // null children add nothing
}

// The record is put together byte by byte, since the point is how the bytes lie in the file. Both
// fields come out as 2; a scope read lowest byte first would be 0x02000000.
TEST(Loader, ScopeIsBigEndianWhileTheUserIdIsLittleEndian) {
    std::vector<uint8_t> objects =
        nodeRecord(m3g::ClassID::GROUP, "02 00 00 00", "00 00 00 02", "00 00 00 00");
    LoadedScene loaded(loadBytes(fileWithSection(objects)));
    auto* group = loaded.as<m3g::Group>(0, m3g::ClassID::GROUP);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getUserID(), 2);
    EXPECT_EQ(group->getScope(), 2);
}

TEST(Loader, ChecksumsAreNotVerifiedAndBytesAReaderLeavesAreSkipped) {
    // The group record claims four more bytes than a group reads; they are passed over.
    std::vector<uint8_t> objects =
        nodeRecord(m3g::ClassID::GROUP, "07 00 00 00", "ff ff ff ff", "00 00 00 00 aa bb cc dd");
    // A second record follows to show where reading resumes. Had the loader gone on from where the
    // group reader stopped, it would have taken the byte aa for an object type.
    std::vector<uint8_t> const second =
        nodeRecord(m3g::ClassID::GROUP, "08 00 00 00", "ff ff ff ff", "00 00 00 00");
    objects.insert(objects.end(), second.begin(), second.end());
    LoadedScene loaded(loadBytes(fileWithSection(objects)));
    // Both groups arrive although the section ends with an arbitrary checksum.
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[0]->getUserID(), 7);
    EXPECT_EQ(loaded[1]->getUserID(), 8);
}

TEST(Loader, KeyframesOfAnotherEncodingAreSizedButNotRead) {
    // A quantised sequence as an exporter writes it (bias, scale, then per keyframe a time
    // and one byte per component): the loader sizes it and reads no values.
    std::vector<uint8_t> data = hexBytes(
        "00000000 00000000 00000000 b0 c0 01 64000000 00000000 "
        "00000000 03000000 01000000");
    // For three components that is 24 bytes of bias and scale as floats, 4 bytes of time and 3
    // bytes of values. The filler is not zero, so a value read from it would be seen.
    std::vector<uint8_t> const quantised(24 + 4 + 3, 0x11);
    data.insert(data.end(), quantised.begin(), quantised.end());
    SceneWriter writer;
    writer.addRecord(m3g::ClassID::KEYFRAME_SEQUENCE, data);
    LoadedScene loaded(loadBytes(written(writer)));
    auto* keys = loaded.as<m3g::KeyframeSequence>(0, m3g::ClassID::KEYFRAME_SEQUENCE);
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->getKeyframeCount(), 1);
    EXPECT_EQ(keys->getComponentCount(), 3);
    // The time is still 0, not 0x11111111, which shows that the filler was passed over.
    EXPECT_EQ(keys->getKeyframeTime(0), 0);
    // The duration stands before the keyframes and is read as usual: 64 00 00 00 is 100.
    EXPECT_EQ(keys->getDuration(), 100);
}

TEST(Loader, GzipWrappedFileLoadsLikeThePlainOne) {
    SceneWriter writer;
    scene::Ref const camera = writer.add(scene::Camera::perspective(45, 1, 1, 10));
    scene::Group inner;
    // Marks the inner group so that the child order can be checked after loading.
    inner.userId = 5;
    scene::Ref const group = writer.add(inner);
    writer.add(scene::World::of({camera, group}, camera));
    // The optional gzip fields vary in length and stand before the compressed data, so the loader
    // has to step over them correctly to find where it starts. The three headers go from no extra
    // fields to several at once.
    for (content::GzipHeader const& header :
         {content::GzipHeader{}, content::GzipHeader{"scene.m3g", "", {}, false},
          content::GzipHeader{"a", "comment", {1, 2, 3}, true}}) {
        LoadedScene loaded(loadBytes(gzipped(writer, header)));
        ASSERT_EQ(loaded.classIds(), std::vector<int>{m3g::ClassID::WORLD}) << header.fileName;
        auto* world = loaded.as<m3g::World>(0, m3g::ClassID::WORLD);
        EXPECT_EQ(world->getChildCount(), 2);
        EXPECT_EQ(world->getChild(1)->getUserID(), 5);
    }
}

TEST(Loader, GzipMemberOfAnotherMethodOrContentGivesNothing) {
    SceneWriter writer;
    writer.add(scene::Group{});
    std::vector<uint8_t> packed = gzipped(writer);
    // Ten bytes are the fixed part of a gzip header, so the byte changed below is known to exist.
    ASSERT_GT(packed.size(), 10u);
    // The third byte names the compression method, and gzip files use 8 for deflate. The rest of
    // the member stays intact, so the method alone is the reason to refuse it.
    packed[2] = 7;
    EXPECT_EQ(loadBytes(packed).length, 0);
    // A member whose content is not a scene file.
    std::vector<uint8_t> const text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'};
    EXPECT_EQ(loadBytes(SceneWriter::gzip(text, {})).length, 0);
}

TEST(Loader, AStreamIsFreedAfterTheLoadAndClosedOnlyOnSuccess) {
    // A stream in memory that reports its own closing and destruction. It does so through pointers
    // to flags outside it, because the object no longer exists when the test looks at them.
    struct ClosingStream : midp::InputStream {
        ClosingStream(std::vector<uint8_t> bytes, bool* closed, bool* freed)
            : bytes(std::move(bytes)), closed(closed), freed(freed) {}
        ~ClosingStream() override { *freed = true; }
        // Bytes are unsigned, so 0xFF is returned as 255 and cannot be confused with the -1 that
        // marks the end.
        int read() override { return pos < bytes.size() ? bytes[pos++] : -1; }
        int available() const override { return static_cast<int>(bytes.size() - pos); }
        bool markSupported() const override { return true; }
        // The read limit can be ignored because the whole content stays in memory, and reset may
        // go back any distance.
        void mark(int) override { marked = pos; }
        void reset() override { pos = marked; }
        void close() override { *closed = true; }
        std::vector<uint8_t> bytes;
        size_t pos = 0, marked = 0;
        bool* closed;
        bool* freed;
    };
    SceneWriter writer;
    writer.add(scene::Group{});
    bool closed = false, freed = false;
    // The loader takes ownership of the stream, so the test must not delete it.
    LoadedScene good(m3g::Loader::load(new ClosingStream(written(writer), &closed, &freed)));
    EXPECT_EQ(good.size(), 1);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(freed);
    // Cleared so that the second load has to set them itself.
    closed = freed = false;
    // Three bytes that are no scene file: the load is refused before any object, and the stream is
    // freed without having been closed.
    LoadedScene bad(m3g::Loader::load(new ClosingStream({1, 2, 3}, &closed, &freed)));
    EXPECT_TRUE(bad.empty());
    EXPECT_FALSE(closed);
    EXPECT_TRUE(freed);
}

// Files that break the format are refused whole.
struct Refusal {
    char const* name;
    // A plain function pointer, which the captureless lambdas in the table convert to. The file is
    // built when its test runs, not when the table is initialised.
    std::vector<uint8_t> (*make)();
};

// Lets GoogleTest print the case name in failure messages; otherwise it would print the bytes of
// the struct.
void PrintTo(Refusal const& refusal, std::ostream* out) {
    *out << refusal.name;
}

class LoaderRefuses : public testing::TestWithParam<Refusal> {};

// One broken record is enough to lose the whole file: objects that were valid before it must not
// be returned either.
TEST_P(LoaderRefuses, TheWholeFile) {
    std::vector<uint8_t> const bytes = GetParam().make();
    // Empty input also loads as nothing, so without this line a case that failed to build its file
    // would pass.
    ASSERT_FALSE(bytes.empty());
    LoadedScene loaded(loadBytes(bytes));
    EXPECT_TRUE(loaded.empty());
}

namespace {

// Object 2 as given, then a group (object 3) whose children are the given indices.
template <class First = scene::Group>
std::vector<uint8_t> groupFile(std::vector<uint32_t> children, First first = {}) {
    // The header is object 1, so the record added here becomes object 2.
    SceneWriter writer;
    writer.add(first);
    // The fields of a plain node up to the alignment flag. The group is written as raw bytes so
    // that its children can be arbitrary numbers and not just references the writer handed out.
    std::vector<uint8_t> data = hexBytes("00000000 00000000 00000000 00 00 01 01 ff ffffffff 00");
    // The child list is its count followed by the indices, each a 32-bit word.
    std::vector<uint32_t> words = {static_cast<uint32_t>(children.size())};
    words.insert(words.end(), children.begin(), children.end());
    for (uint32_t word : words)
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(word >> (8 * i)));
    writer.addRecord(m3g::ClassID::GROUP, data);
    return written(writer);
}

// Drops bytes from the end. The number must not exceed the file's size, because the subtraction is
// unsigned.
std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t drop) {
    bytes.resize(bytes.size() - drop);
    return bytes;
}

// The smallest file here in which one object refers to another. It ends with the world record and
// a 4-byte checksum: cutting 2 bytes stops inside the checksum, cutting 10 takes 6 bytes off the
// world.
std::vector<uint8_t> smallWorld() {
    SceneWriter writer;
    scene::Ref const camera = writer.add(scene::Camera::perspective(45, 1, 1, 10));
    writer.add(scene::World::of({camera}, camera));
    return written(writer);
}

// The same scene as a gzip member, which ends in an 8-byte trailer. Cutting 9 bytes therefore
// removes the trailer and one byte of the compressed data.
std::vector<uint8_t> smallWorldGzip() {
    SceneWriter writer;
    scene::Ref const camera = writer.add(scene::Camera::perspective(45, 1, 1, 10));
    writer.add(scene::World::of({camera}, camera));
    return gzipped(writer);
}

// Where groupFile is used, the group is object 3 and the last one in the file: child 4 lies past
// the table, 3 is the group itself and 1 is the header. An animation controller is a valid object
// but not a node, so it cannot be a child.
Refusal const REFUSALS[] = {
    {"ReferencePastTheTable", [] { return groupFile({4}); }},
    {"ReferenceToItself", [] { return groupFile({3}); }},
    {"ReferenceToTheHeader", [] { return groupFile({1}); }},
    {"HugeReference", [] { return groupFile({0xFFFFFFFF}); }},
    {"ChildThatIsNotANode", [] { return groupFile({2}, scene::AnimationController{}); }},
    {"TrackNamingAGroupAsItsSequence",
     [] {
         SceneWriter writer;
         scene::Ref const group = writer.add(scene::Group{});
         // The reference is in range and leads to a loaded object, but a group cannot stand where
         // a keyframe sequence is expected.
         writer.add(scene::AnimationTrack::of(group, {}, scene::AnimationTrack::ALPHA));
         return written(writer);
     }},
    {"WorldWhoseCameraIsAGroup",
     [] {
         SceneWriter writer;
         scene::Ref const group = writer.add(scene::Group{});
         // The active camera is checked for its class as well, not just for being a node.
         writer.add(scene::World::of({}, group));
         return written(writer);
     }},
    {"ChildCountBeyondTheRecord",
     [] {
         SceneWriter writer;
         // The count reads as 2147483647 while four bytes follow, room for a single child.
         writer.addRecord(m3g::ClassID::GROUP,
                          hexBytes("00000000 00000000 00000000 00 00 01 01 ff ffffffff 00 "
                                   "ffffff7f 00000000"));
         return written(writer);
     }},
    {"TrackCountBeyondTheRecord",
     [] {
         SceneWriter writer;
         // Declares 16 animation tracks, and the record ends right after the count.
         writer.addRecord(m3g::ClassID::ANIMATION_CONTROLLER, hexBytes("00000000 10000000"));
         return written(writer);
     }},
    {"UserParameterLongerThanTheRecord",
     [] {
         SceneWriter writer;
         // One parameter with ID 5 claims 255 bytes of value, but two are left in the record.
         writer.addRecord(m3g::ClassID::ANIMATION_CONTROLLER,
                          hexBytes("00000000 00000000 01000000 05000000 ff000000 01 02"));
         return written(writer);
     }},
    {"KeyframeCountBeyondTheRecord",
     [] {
         SceneWriter writer;
         // 268435455 keyframes of three floats. At 4 + 3 * 4 = 16 bytes each they would need
         // almost 4 GB, and nothing follows the counts.
         writer.addRecord(m3g::ClassID::KEYFRAME_SEQUENCE,
                          hexBytes("00000000 00000000 00000000 b0 c0 00 00000000 00000000 "
                                   "00000000 03000000 ffffff0f"));
         return written(writer);
     }},
    {"KeyframeCountsWhoseSizeWrapsPast64Bits",
     [] {
         // 2^31 keyframes of 2^31 - 1 float components: (4 + 4 * components) * keyframes is
         // exactly 2^64.
         SceneWriter writer;
         // The product wraps to 0 in 64 bits, so a check on it alone would find that the record
         // has room enough. The counts have to be bounded before they are multiplied.
         writer.addRecord(m3g::ClassID::KEYFRAME_SEQUENCE,
                          hexBytes("00000000 00000000 00000000 b0 c0 00 00000000 00000000 "
                                   "00000000 ffffff7f 00000080"));
         return written(writer);
     }},
    {"KeyframesOfNoComponents",
     [] {
         SceneWriter writer;
         // One keyframe with a time and no values. The record is as long as these counts ask for,
         // so it is the component count of 0 that must be refused.
         writer.addRecord(m3g::ClassID::KEYFRAME_SEQUENCE,
                          hexBytes("00000000 00000000 00000000 b0 c0 00 00000000 00000000 "
                                   "00000000 00000000 01000000 05000000"));
         return written(writer);
     }},
    {"ShortKeyframesOfFiveComponents",
     [] {
         SceneWriter writer;
         // Written with all five values present, so the refusal concerns the number of components
         // in this encoding and not missing data.
         scene::KeyframeSequence sequence = scene::KeyframeSequence::of(
             scene::KeyframeSequence::LINEAR, 10, {{0, {1, 2, 3, 4, 5}}});
         sequence.encoding = scene::KeyframeSequence::ENCODING_SHORT;
         writer.add(sequence);
         return written(writer);
     }},
    {"VertexComponentSizeZero",
     [] {
         SceneWriter writer;
         // A size of 0 bytes for a component names no type, even with no vertices to read.
         writer.add(scene::VertexArray::of(0, 2, {}));
         return written(writer);
     }},
    {"VertexComponentSizeSix",
     [] {
         SceneWriter writer;
         // One vertex of one 6-byte component, with the six bytes present. The record is long
         // enough, so the size itself has to be rejected.
         writer.addRecord(m3g::ClassID::VERTEX_ARRAY,
                          hexBytes("00000000 00000000 00000000 06 01 00 0100 00000000 0000"));
         return written(writer);
     }},
    {"VertexValuesBeyondTheRecord",
     [] {
         SceneWriter writer;
         // 65535 vertices of three 4-byte components need 786420 bytes, and four are there.
         writer.addRecord(m3g::ClassID::VERTEX_ARRAY,
                          hexBytes("00000000 00000000 00000000 04 03 01 ffff 00000000"));
         return written(writer);
     }},
    {"StripOfTwo",
     [] {
         SceneWriter writer;
         // Two vertices make no triangle. The first strip is valid, which does not save the file.
         writer.add(scene::TriangleStripArray::strips(0, {3, 2}));
         return written(writer);
     }},
    {"StripsBeyondTheirIndices",
     [] {
         SceneWriter writer;
         // The strip asks for five indices from a list of four.
         writer.add(scene::TriangleStripArray::indexed({0, 1, 2, 3}, {5}));
         return written(writer);
     }},
    {"IndexWiderThanSixteenBits",
     [] {
         SceneWriter writer;
         // 65536 is one more than 16 bits can hold; cut down it would silently become 0.
         writer.add(scene::TriangleStripArray::indexed({0, 1, 65536}, {3}));
         return written(writer);
     }},
    {"StripsFromAStartIndexPastSixteenBits",
     [] {
         SceneWriter writer;
         // The start index still fits, but the strip covers 65534, 65535 and 65536, and the last
         // one does not.
         writer.add(scene::TriangleStripArray::strips(65534, {3}));
         return written(writer);
     }},
    {"StripsOfAnUnknownEncoding",
     [] {
         SceneWriter writer;
         scene::TriangleStripArray strips = scene::TriangleStripArray::strips(0, {3});
         // Replaces the encoding after the strips were set up, so everything but this number
         // describes a valid array.
         strips.encoding = 3;
         writer.add(strips);
         return written(writer);
     }},
    {"IndexedStripsWithoutIndices",
     [] {
         SceneWriter writer;
         scene::TriangleStripArray strips = scene::TriangleStripArray::indexed({}, {3});
         // Set by hand, since there are no indices whose size could suggest an encoding. The strip
         // of three then has an empty list to draw from.
         strips.encoding = scene::TriangleStripArray::INDICES_BYTE;
         writer.add(strips);
         return written(writer);
     }},
    {"KeyframesOfAnUnknownEncoding",
     [] {
         SceneWriter writer;
         // One keyframe of one component followed by 8 bytes, just what a time and a float take.
         // The encoding byte 03 is the one thing wrong.
         writer.addRecord(m3g::ClassID::KEYFRAME_SEQUENCE,
                          hexBytes("00000000 00000000 00000000 b0 c0 03 64000000 00000000 "
                                   "00000000 01000000 01000000 00000000 00000000"));
         return written(writer);
     }},
    {"VertexValuesOfAnUnknownEncoding",
     [] {
         SceneWriter writer;
         // One vertex of one byte with its value present, so again the encoding byte 02 is the
         // reason to refuse.
         writer.addRecord(m3g::ClassID::VERTEX_ARRAY,
                          hexBytes("00000000 00000000 00000000 01 01 02 0100 00"));
         return written(writer);
     }},
    {"ImageWithTooFewPixels",
     [] {
         SceneWriter writer;
         // Four pixels need at least four bytes in any format, and the pixel data is three bytes
         // long.
         writer.addRecord(m3g::ClassID::IMAGE_2D,
                          hexBytes("00000000 00000000 00000000 63 00 02000000 02000000 "
                                   "00000000 03000000 010203"));
         return written(writer);
     }},
    {"ImageSizeFarBeyondItsPixels",
     [] {
         SceneWriter writer;
         // Width and height are 16384, which makes 268435456 pixels, while the pixel data is four
         // bytes. The sizes must be compared before room for the image is made.
         writer.addRecord(m3g::ClassID::IMAGE_2D,
                          hexBytes("00000000 00000000 00000000 64 00 00400000 00400000 "
                                   "00000000 04000000 01020304"));
         return written(writer);
     }},
    {"PaletteIndexPastThePalette",
     [] {
         SceneWriter writer;
         // Once a palette is set, the two bytes are indices, not colours. Six palette bytes are
         // two RGB entries, so 0 and 1 are valid and 2 is one past the end.
         scene::Image2D image = scene::Image2D::rgb(2, 1, {0, 2});
         image.palette = {1, 2, 3, 4, 5, 6};
         writer.add(image);
         return written(writer);
     }},
    {"HugeMutableImage",
     [] {
         SceneWriter writer;
         scene::Image2D image;
         image.isMutable = true;
         // 10000000000 pixels, more than 32 bits can count. A mutable image carries no pixel data
         // to compare with, so its size needs a limit of its own.
         image.width = 100000;
         image.height = 100000;
         writer.add(image);
         return written(writer);
     }},
    {"BoneRangePastTheVertices",
     [] {
         SceneWriter writer;
         scene::Shape const quad = scene::addQuad(writer, 1, 1);
         scene::Ref const bone = writer.add(scene::Group{});
         scene::Ref const skeleton = writer.add(scene::Group::of({bone}));
         // The quad has four vertices, and a range of three starting at vertex 2 would end at 5.
         writer.add(quad.skinnedMesh({}, skeleton, {{bone, 2, 3, 1}}));
         return written(writer);
     }},
    {"BoneRangeWithANegativeCount",
     [] {
         SceneWriter writer;
         scene::Shape const quad = scene::addQuad(writer, 1, 1);
         scene::Ref const bone = writer.add(scene::Group{});
         scene::Ref const skeleton = writer.add(scene::Group::of({bone}));
         // As signed numbers both are -2147483647, and added in 32 bits they wrap to 2, which is
         // below the four vertices. Checking the end of the range alone would let them through.
         writer.add(quad.skinnedMesh({}, skeleton, {{bone, 0x80000001u, 0x80000001u, 1}}));
         return written(writer);
     }},
    {"MeshWhoseVertexBufferIsAnAppearance",
     [] {
         SceneWriter writer;
         scene::Ref const appearance = writer.add(scene::Appearance{});
         // The appearance is valid in its own place at the end; it is its use as vertex buffer
         // that must be refused.
         writer.add(scene::Mesh::of(appearance, {}, appearance));
         return written(writer);
     }},
    {"RecordShorterThanItsFields",
     [] {
         SceneWriter writer;
         // The record stops after the first of the controller's own values, so the later fields
         // would have to come from beyond its end.
         writer.addRecord(m3g::ClassID::ANIMATION_CONTROLLER,
                          hexBytes("00000000 00000000 00000000 0000803f"));
         return written(writer);
     }},
    {"RecordLongerThanItsSection",
     [] {
         SceneWriter writer;
         // The bytes go into the section without the writer's framing: a record that claims 255
         // bytes of data and has one.
         writer.addBytes(hexBytes("09 ff000000 00"));
         return written(writer);
     }},
    {"SectionShorterThanItsFraming",
     [] {
         std::vector<uint8_t> file = identifier();
         // Declares a total length of 12, one less than the 13 bytes of framing that an empty
         // section needs. Taking off the framing would give a negative size.
         std::vector<uint8_t> const section = hexBytes("00 0c000000 00000000 00000000");
         file.insert(file.end(), section.begin(), section.end());
         return file;
     }},
    {"CompressedSection",
     [] {
         SceneWriter writer = SceneWriter::bare();
         // Opens the section by hand to give it compression scheme 1. Gzip around the whole file
         // is supported, a compressed section inside it is not.
         writer.beginSection(content::SectionFraming{1});
         writer.add(scene::Group{});
         return written(writer);
     }},
    {"FileCutInsideARecord", [] { return cut(smallWorld(), 10); }},
    {"FileCutInsideTheChecksum", [] { return cut(smallWorld(), 2); }},
    {"FileCutInsideASectionHeader",
     [] {
         // A complete file followed by the first two of the nine bytes of another section header.
         // The world before it is whole, but the file is refused all the same.
         std::vector<uint8_t> file = smallWorld();
         file.push_back(0);
         file.push_back(0x20);
         return file;
     }},
    {"GzipCutShort", [] { return cut(smallWorldGzip(), 20); }},
    {"GzipCutBeforeTheEndOfTheDeflateData",
     [] {
         // Only the trailer and the last bytes of the deflate data are missing: every section
         // still inflates whole.
         return cut(smallWorldGzip(), 9);
     }},
    {"GzipWithDamagedData",
     [] {
         std::vector<uint8_t> packed = smallWorldGzip();
         // Starts behind the 10-byte gzip header and a few bytes of data and stops before the
         // 8-byte trailer, so the member still looks like gzip. The mask is not zero, so each byte
         // it touches really changes.
         for (size_t i = 14; i < packed.size() - 8; i += 3)
             packed[i] ^= 0x5A;
         return packed;
     }},
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Cases, LoaderRefuses, testing::ValuesIn(REFUSALS),
                         [](testing::TestParamInfo<Refusal> const& info) {
                             // GoogleTest needs unique names made of letters and digits here, so a
                             // new row has to follow that too.
                             return std::string(info.param.name);
                         });

// Files whose declared sizes once reserved gigabytes before anything was checked against the
// bytes that follow: refused before any of it is reserved.
class LoaderRefusesHostile : public testing::TestWithParam<testsupport::HostileFile> {};

// The peak of resident memory cannot fall, so the difference between the two readings shows how
// far this load pushed it up, even if the memory was released again at once.
TEST_P(LoaderRefusesHostile, BeforeReservingWhatItDeclares) {
    // 16 MB in kilobytes, leaving room for ordinary allocations while still exposing a buffer
    // sized from a declared length.
    constexpr long MAX_GROWTH_KB = 16 * 1024;
    std::vector<uint8_t> const& bytes = GetParam().bytes;
    ASSERT_FALSE(bytes.empty());
    // Taken after the file's bytes exist, so that they do not count as growth.
    long const before = testsupport::peakResidentKb();
    LoadedScene loaded(loadBytes(bytes));
    // Being frugal is not enough; the file must be refused as well.
    EXPECT_TRUE(loaded.empty());
    EXPECT_LT(testsupport::peakResidentKb() - before, MAX_GROWTH_KB);
}

// The files come from a shared support function, so one added there is tested here without a
// change to this code.
INSTANTIATE_TEST_SUITE_P(Files, LoaderRefusesHostile,
                         testing::ValuesIn(testsupport::hostileSceneFiles()),
                         [](testing::TestParamInfo<testsupport::HostileFile> const& info) {
                             return std::string(info.param.name);
                         });
