/*
 * Pins down the bytes SceneWriter produces, from single record fields to section framing,
 * checksums and the gzip wrapper. Expected data is written by hand as hex, and most tests write a
 * scene, split it again by length and compare the pieces. The tests depend on object numbers: a
 * default writer holds a header as object 1, while a bare one starts empty, so its first record is
 * 1. Scenes that must fail go through a shared table check, which wants an error text and no
 * bytes. Descriptions stay open to change through get() until they are written.
 */
#include "content/SceneWriter.h"
#include "support/HexBytes.h"
#include "support/Inflate.h"
#include "support/SceneFileFraming.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>

using content::SceneWriter;
using content::SectionFraming;
using content::scene::Alignment;
using content::scene::AnimationController;
using content::scene::AnimationTrack;
using content::scene::Appearance;
using content::scene::Camera;
using content::scene::ComponentTransform;
using content::scene::CompositingMode;
using content::scene::Group;
using content::scene::Header;
using content::scene::IDENTITY;
using content::scene::Image2D;
using content::scene::KeyframeSequence;
using content::scene::Matrix;
using content::scene::Mesh;
using content::scene::PolygonMode;
using content::scene::Ref;
using content::scene::SkinnedMesh;
using content::scene::Texture2D;
using content::scene::TriangleStripArray;
using content::scene::VertexArray;
using content::scene::VertexBuffer;
using content::scene::World;
using testsupport::FramedFile;
using testsupport::hexBytes;
using testsupport::hexText;

namespace {

// The bytes every record's shared parts take with nothing set.
constexpr char OBJECT3D[] = "00000000 00000000 00000000 ";
// After the object part come two flag bytes, for the component and the general transform. An
// absent transform takes up nothing but its zero flag.
constexpr char TRANSFORMABLE[] = "00000000 00000000 00000000 00 00 ";
// The transformable part followed by rendering and picking enabled, full alpha, a scope with all
// bits set and a zero flag for no alignment: 22 bytes in all. Tests that read at fixed offsets
// rely on this layout.
constexpr char NODE[] = "00000000 00000000 00000000 00 00 01 01 ff ffffffff 00 ";

// A refused scene fails the test but still returns its bytes, so callers that go on to index into
// them need their own size check.
std::vector<uint8_t> written(SceneWriter const& writer) {
    SceneWriter::Output output = writer.write();
    EXPECT_TRUE(output) << output.error;
    return output.bytes;
}

// Writes the scene anew on each call and splits the result. If splitting fails, the test is marked
// failed and the file comes back as far as it was filled.
FramedFile framed(SceneWriter const& writer) {
    FramedFile file;
    EXPECT_TRUE(testsupport::splitSceneFile(written(writer), file));
    return file;
}

// Calling adler32 with a null buffer gives the start value, which is 1 for this checksum and not
// 0.
uint32_t adler(std::vector<uint8_t> const& bytes) {
    return static_cast<uint32_t>(adler32_z(adler32(0, Z_NULL, 0), bytes.data(), bytes.size()));
}

// Lowest byte first, each cast keeping just the low eight bits: 172 becomes ac 00 00 00.
std::vector<uint8_t> le32(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

// The left side is taken by value, extended and returned, so several parts can be joined in one
// expression without changing any of them.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, std::vector<uint8_t> const& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A scene with the header, a group and a world: small enough to spell out byte by byte.
SceneWriter smallScene() {
    // Objects are numbered header 1, group 2, controller 3 and world 4. The hand-made bytes in the
    // first test and the size and gzip tests use this scene, so a change here means recounting the
    // lengths there.
    SceneWriter writer;
    writer.get<Header>(Ref{1})->authoring = "ab";
    Group group;
    group.userId = 2;
    group.alphaFactor = 0x80;
    group.scope = 2;
    Ref const child = writer.add(group);
    AnimationController controller;
    controller.weight = 0.5f;
    writer.add(controller);
    writer.add(World::of({child}, Ref{}));
    return writer;
}

// A scene that write() must refuse, and the words its error must hold.
struct RefusedCase {
    char const* what;
    // Gets a default writer, header included, so the first record it adds is object 2. The
    // expected messages count on that.
    std::function<void(SceneWriter&)> build;
    char const* message;
};

// Taking the table as a reference to an array lets the compiler work out its length, so cases can
// be added without a count.
template <size_t N>
void expectRefused(RefusedCase const (&cases)[N]) {
    for (RefusedCase const& c : cases) {
        SceneWriter writer;
        c.build(writer);
        SceneWriter::Output const output = writer.write();
        EXPECT_FALSE(output) << c.what;
        // A refusal must not leave a partly written file behind for a caller who overlooks the
        // error.
        EXPECT_TRUE(output.bytes.empty()) << c.what;
        EXPECT_NE(output.error.find(c.message), std::string::npos)
            << c.what << ": " << output.error;
    }
}

}  // namespace

TEST(SceneWriter, SmallSceneMatchesHandMadeBytes) {
    std::vector<uint8_t> const identifier = hexBytes("ab 4a 53 52 31 38 34 bb 0d 0a 1a 0a");
    // File size: 12 + 32 + 128 = 172 (0xac).
    std::vector<uint8_t> const headerSection = hexBytes(
        "00 20000000 13000000"  // compression, 13 + 19 bytes, 19 object bytes
        "00 0e000000"           // header record, 14 bytes
        "01 00 00 ac000000 ac000000 61 62 00");
    // The object bytes are three records, each with 5 bytes of type and length: 31 for the group,
    // 41 for the controller and 43 for the world. That makes 115 (0x73), and 128 (0x80) with the
    // framing.
    std::vector<uint8_t> const objectSection = hexBytes(
        "00 80000000 73000000"        // 13 + 115 bytes
        "09 1a000000"                 // group, 26 bytes
        "02000000 00000000 00000000"  // user id 2, no tracks, no parameters
        "00 00"                       // no component or general transform
        "01 01 80 00000002 00"        // enabled, pickable, alpha, big-endian scope
        "00000000"                    // no children
        "01 24000000"                 // animation controller, 36 bytes
        "00000000 00000000 00000000"
        "0000803f 0000003f"  // speed 1, weight 0.5
        "00000000 00000000 00000000 00000000"
        "16 26000000"  // world, 38 bytes
        "00000000 00000000 00000000 00 00 01 01 ff ffffffff 00"
        "01000000 02000000"    // one child: object 2
        "00000000 00000000");  // no camera, no background
    // A section's checksum covers everything from its compression byte to its last object byte,
    // follows directly after them and is stored lowest byte first.
    std::vector<uint8_t> const expected = identifier + headerSection + le32(adler(headerSection)) +
                                          objectSection + le32(adler(objectSection));
    EXPECT_EQ(hexText(written(smallScene())), hexText(expected));
}

// Each case adds one record to a prepared writer and gives the type and data expected for it. The
// data is the record's body alone, since the type and length in front are taken off when the file
// is split.
TEST(SceneWriter, EveryRecordTypeWritesItsFieldsInFileOrder) {
    struct Case {
        char const* what;
        std::function<Ref(SceneWriter&)> add;
        uint8_t type;
        std::string data;
    };
    // Sets every shared part to something other than its default, so that a part left out or
    // written in the wrong place changes the bytes.
    auto group = [] {
        Group g;
        g.userId = 7;
        g.animationTracks = {Ref{1}};
        g.userParameters = {{5, {0xAA, 0xBB}}};
        g.componentTransform = ComponentTransform{{1, 2, 3}, {1, 1, 1}, 90, {0, 0, 1}};
        Matrix m = IDENTITY;
        // The matrix is written row by row: the 2 is the fourth float of the first row.
        m[3] = 2;
        g.generalTransform = m;
        g.renderingEnabled = false;
        g.pickingEnabled = false;
        g.alphaFactor = 0x40;
        // The four different bytes show that the scope is written highest byte first, unlike the
        // other numbers of the record.
        g.scope = 0x01020304;
        g.alignment = Alignment{Alignment::ORIGIN, Alignment::NONE, Ref{2}, Ref{}};
        g.children = {Ref{3}};
        return g;
    };
    // The returned function keeps its own copy of the description, because it is called from the
    // table long after the argument has gone.
    auto strips = [](TriangleStripArray s) { return [s](SceneWriter& w) { return w.add(s); }; };
    // Overrides the encoding that the writer would otherwise choose by size. A start of 5 normally
    // takes one byte (01 05), but with START_INT it is written as 00 05000000. For the unknown
    // value 7 neither start nor indices are written, only the encoding and the strip lengths.
    auto explicitEncoding = [](uint8_t encoding, TriangleStripArray s) {
        s.encoding = encoding;
        return s;
    };
    // The vertex cases mix signs on purpose: in a byte array -1 and 255 both give ff, so signed
    // and unsigned values are accepted alike. Fixed values are scaled by 65536, which turns 1.5
    // into 0x00018000, written 00800100.
    auto array = [](VertexArray a) { return [a](SceneWriter& w) { return w.add(a); }; };
    auto sequence = [](uint8_t encoding) {
        return [encoding](SceneWriter& w) {
            KeyframeSequence s =
                KeyframeSequence::of(KeyframeSequence::LINEAR, 1000, {{0, {1, 2}}, {500, {3, 4}}});
            s.repeatMode = KeyframeSequence::LOOP;
            // The 16-bit form stores a bias and a scale for each component and then fractions of
            // 65535. The first component runs from 1 to 3, so its bias is 1 and its scale 2; the
            // value 1 becomes 0000 and 3 becomes ffff. An encoding of 1 is not known to the
            // writer, so no keyframes follow the head.
            s.encoding = encoding;
            return w.add(s);
        };
    };
    // Linear, looping, the encoding to be filled in, a duration of 1000 (0x3e8), a valid range
    // from keyframe 0 to 1, two components and two keyframes.
    std::string const sequenceFields = "b0 c1 %02x e8030000 00000000 01000000 02000000 02000000 ";
    auto sequenceHead = [&](int encoding) {
        // The filled-in text is 54 characters long and fits with its ending zero.
        char text[80];
        std::snprintf(text, sizeof text, sequenceFields.c_str(), encoding);
        return std::string(OBJECT3D) + text;
    };
    std::string const identity =
        "0000803f 00000000 00000000 00000000 00000000 0000803f 00000000 00000000 "
        "00000000 00000000 0000803f 00000000 00000000 00000000 00000000 0000803f";

    Case const cases[] = {
        {"controller",
         [](SceneWriter& w) {
             // The empty braces stand for the shared object part; the other values follow the
             // order of the members. As they all differ, two swapped fields would show.
             return w.add(AnimationController{{}, 2, 0.5f, 10, 20, 1.5f, 100});
         },
         1, std::string(OBJECT3D) + "00000040 0000003f 0a000000 14000000 0000c03f 64000000"},
        {"track",
         [](SceneWriter& w) {
             return w.add(AnimationTrack::of(Ref{1}, Ref{2}, AnimationTrack::TRANSLATION));
         },
         2, std::string(OBJECT3D) + "01000000 02000000 13010000"},
        {"appearance",
         [](SceneWriter& w) {
             Appearance a = Appearance::textured(Ref{3});
             a.layer = -1;
             // References left unset are written as 0. One stands between the compositing and
             // polygon modes and one before the texture count, so the members here do not sit side
             // by side in the file.
             a.compositingMode = Ref{1};
             a.polygonMode = Ref{2};
             return w.add(a);
         },
         3, std::string(OBJECT3D) + "ff 01000000 00000000 02000000 00000000 01000000 03000000"},
        {"perspective camera",
         [](SceneWriter& w) { return w.add(Camera::perspective(60, 2, 1, 100)); }, 5,
         std::string(NODE) + "32 00007042 00000040 0000803f 0000c842"},
        {"generic camera", [](SceneWriter& w) { return w.add(Camera{}); }, 5,
         std::string(NODE) + "30 " + identity},
        {"compositing mode",
         [](SceneWriter& w) {
             CompositingMode c;
             // Only the depth test is turned off. The three enable bytes after it stay 1, which
             // shows that its byte comes first.
             c.depthTestEnabled = false;
             c.blending = CompositingMode::ALPHA;
             c.alphaThreshold = 128;
             c.depthOffsetFactor = -1;
             c.depthOffsetUnits = 2;
             return w.add(c);
         },
         6, std::string(OBJECT3D) + "00 01 01 01 40 80 000080bf 00000040"},
        {"polygon mode",
         [](SceneWriter& w) {
             // True, false, true for the last three flags, so that a swap of two neighbours is
             // noticed.
             return w.add(PolygonMode{{},
                                      PolygonMode::CULL_NONE,
                                      PolygonMode::SHADE_FLAT,
                                      PolygonMode::WINDING_CW,
                                      true,
                                      false,
                                      true});
         },
         8, std::string(OBJECT3D) + "a2 a4 a9 01 00 01"},
        {"group with every base part", [&](SceneWriter& w) { return w.add(group()); }, 9,
         "07000000 01000000 01000000 01000000 05000000 02000000 aa bb "
         "01 0000803f 00000040 00004040 0000803f 0000803f 0000803f 0000b442 00000000 00000000 "
         "0000803f "
         "01 0000803f 00000000 00000000 00000040 00000000 0000803f 00000000 00000000 "
         "00000000 00000000 0000803f 00000000 00000000 00000000 00000000 0000803f "
         "00 00 40 01020304 01 91 90 02000000 00000000 "
         "01000000 03000000"},
        {"world", [](SceneWriter& w) { return w.add(World::of({Ref{1}, Ref{2}}, Ref{3})); }, 22,
         std::string(NODE) + "02000000 01000000 02000000 03000000 00000000"},
        {"image", [](SceneWriter& w) { return w.add(Image2D::rgb(1, 1, {1, 2, 3})); }, 10,
         std::string(OBJECT3D) + "63 00 01000000 01000000 00000000 03000000 010203"},
        {"mutable image",
         [](SceneWriter& w) {
             // For a mutable image the record ends after width and height, with no palette and no
             // pixels.
             Image2D i;
             i.format = Image2D::RGBA;
             i.isMutable = true;
             i.width = 4;
             i.height = 2;
             return w.add(i);
         },
         10, std::string(OBJECT3D) + "64 01 04000000 02000000"},
        {"palette image",
         [](SceneWriter& w) {
             // With a palette each pixel is one index byte, so 2 by 1 pixels need 2 bytes instead
             // of the 6 that plain RGB would take. The palette's three bytes are a single RGB
             // entry.
             Image2D i = Image2D::rgb(2, 1, {0, 0});
             i.palette = {9, 8, 7};
             return w.add(i);
         },
         10, std::string(OBJECT3D) + "63 00 02000000 01000000 03000000 090807 02000000 0000"},
        {"strips from a byte start", strips(TriangleStripArray::strips(5, {3})), 11,
         std::string(OBJECT3D) + "01 05 01000000 03000000"},
        {"strips from a short start", strips(TriangleStripArray::strips(300, {3})), 11,
         std::string(OBJECT3D) + "02 2c01 01000000 03000000"},
        {"strips from an int start", strips(TriangleStripArray::strips(70000, {3, 4})), 11,
         std::string(OBJECT3D) + "00 70110100 02000000 03000000 04000000"},
        {"byte indices", strips(TriangleStripArray::indexed({0, 1, 2}, {3})), 11,
         std::string(OBJECT3D) + "81 03000000 000102 01000000 03000000"},
        {"short indices", strips(TriangleStripArray::indexed({0, 1, 300}, {3})), 11,
         std::string(OBJECT3D) + "82 03000000 0000 0100 2c01 01000000 03000000"},
        {"int indices", strips(TriangleStripArray::indexed({0, 1, 70000}, {3})), 11,
         std::string(OBJECT3D) + "80 03000000 00000000 01000000 70110100 01000000 03000000"},
        {"int start given",
         strips(explicitEncoding(TriangleStripArray::START_INT, TriangleStripArray::strips(5, {3}))),
         11, std::string(OBJECT3D) + "00 05000000 01000000 03000000"},
        {"unknown strip encoding", strips(explicitEncoding(7, TriangleStripArray::strips(5, {3}))),
         11, std::string(OBJECT3D) + "07 01000000 03000000"},
        {"mesh",
         [](SceneWriter& w) {
             Mesh m = Mesh::of(Ref{1}, Ref{2}, Ref{3});
             // A submesh without an index buffer is not refused; the null reference is written as
             // 0 and the submesh still counts.
             m.submeshes.push_back({Ref{}, Ref{3}});
             return w.add(m);
         },
         14, std::string(NODE) + "01000000 02000000 02000000 03000000 00000000 03000000"},
        {"skinned mesh",
         [](SceneWriter& w) {
             // A weight of -1 is written as it stands, as ffffffff. The skeleton comes after the
             // submeshes and before the count of transforms.
             return w.add(SkinnedMesh::of(Ref{1}, Ref{2}, Ref{3}, Ref{3}, {{Ref{2}, 4, 8, -1}}));
         },
         16,
         std::string(NODE) + "01000000 01000000 02000000 03000000 03000000 "
                             "01000000 02000000 04000000 08000000 ffffffff"},
        {"texture",
         [](SceneWriter& w) {
             Texture2D t = Texture2D::of(Ref{1});
             t.blendColor = {1, 2, 3};
             t.blending = Texture2D::FUNC_DECAL;
             // Only the s direction is changed. The t direction keeps its default f1, so the pair
             // f0 f1 shows which of the two is written first.
             t.wrappingS = Texture2D::WRAP_CLAMP;
             t.levelFilter = Texture2D::FILTER_LINEAR;
             t.imageFilter = Texture2D::FILTER_LINEAR;
             return w.add(t);
         },
         17, std::string(TRANSFORMABLE) + "01000000 010203 e2 f0 f1 d1 d1"},
        {"float keyframes", sequence(KeyframeSequence::ENCODING_FLOAT), 19,
         sequenceHead(0) + "00000000 0000803f 00000040 f4010000 00004040 00008040"},
        {"16-bit keyframes", sequence(KeyframeSequence::ENCODING_SHORT), 19,
         sequenceHead(2) + "0000803f 00000040 00000040 00000040 "  // bias (1, 2), scale (2, 2)
                           "00000000 0000 0000 f4010000 ffff ffff"},
        {"keyframes of an unknown encoding", sequence(1), 19, sequenceHead(1)},
        {"byte vertices", array(VertexArray::of(VertexArray::BYTE, 3, {-1, 127, 255})), 20,
         std::string(OBJECT3D) + "01 03 00 0100 ff 7f ff"},
        {"short vertices", array(VertexArray::of(VertexArray::SHORT, 2, {-2, 65535})), 20,
         std::string(OBJECT3D) + "02 02 00 0100 feff ffff"},
        {"fixed vertices", array(VertexArray::of(VertexArray::FIXED, 1, {1.5, -1})), 20,
         std::string(OBJECT3D) + "03 01 00 0200 00800100 0000ffff"},
        {"float vertices", array(VertexArray::of(VertexArray::FLOAT, 1, {1})), 20,
         std::string(OBJECT3D) + "04 01 00 0100 0000803f"},
        {"half vertices", array(VertexArray::of(VertexArray::HALF, 2, {1, -2})), 20,
         std::string(OBJECT3D) + "05 02 00 0100 003c 00c0"},
        {"vertices of an unknown encoding",
         [](SceneWriter& w) {
             // With an encoding the writer does not know, the record stops after the vertex count
             // and the value 1 is not written.
             VertexArray a = VertexArray::of(VertexArray::FLOAT, 1, {1});
             a.encoding = 1;
             return w.add(a);
         },
         20, std::string(OBJECT3D) + "04 01 01 0100"},
        {"vertex count as given",
         [](SceneWriter& w) {
             VertexArray a = VertexArray::of(VertexArray::FLOAT, 3, {});
             // A count that is set wins over the one worked out from the values, so a record can
             // claim 65535 vertices and hold none.
             a.vertexCount = 0xFFFF;
             return w.add(a);
         },
         20, std::string(OBJECT3D) + "04 03 00 ffff"},
        {"vertex buffer",
         [](SceneWriter& w) {
             VertexBuffer b;
             b.defaultColor = {1, 2, 3, 4};
             b.positions = Ref{1};
             b.positionBias = {0.5f, 0, 0};
             b.positionScale = 2;
             b.normals = Ref{2};
             // Only the array is named; the expected bytes show the defaults for the rest, a bias
             // of three zeros and a scale of 1.
             b.texCoords = {{Ref{3}}};
             return w.add(b);
         },
         21,
         std::string(OBJECT3D) + "01020304 01000000 0000003f 00000000 00000000 00000040 "
                                 "02000000 00000000 01000000 03000000 "
                                 "00000000 00000000 00000000 0000803f"},
        {"header", [](SceneWriter& w) { return w.add(Header{1, 0, false, 7, 9, ""}); }, 0,
         "01 00 00 07000000 09000000 00"},
        {"raw record", [](SceneWriter& w) { return w.addRecord(12, {1, 2, 3}); }, 12, "010203"},
    };
    for (Case const& c : cases) {
        // Without a header, the three empty records are objects 1 to 3 and the one under test is
        // 4. The fillers are needed because write() refuses references to objects that do not come
        // earlier.
        SceneWriter writer = SceneWriter::bare();
        for (int i = 0; i < 3; ++i)
            writer.addRecord(255, {});  // objects 1 to 3 to refer to
        Ref const ref = c.add(writer);
        // Also catches a case that adds more than one record or returns the wrong reference.
        ASSERT_EQ(ref.index, 4u) << c.what;
        FramedFile const file = framed(writer);
        ASSERT_EQ(file.records.size(), 4u) << c.what;
        EXPECT_EQ(file.records[3].type, c.type) << c.what;
        EXPECT_EQ(hexText(file.records[3].data), hexText(hexBytes(c.data))) << c.what;
    }
}

TEST(SceneWriter, ObjectsAreNumberedInFileOrderAcrossSections) {
    SceneWriter writer;
    Ref const light = writer.addRecord(12, {});
    // Loose bytes get no number: the light is 2 and the group after them is still 3.
    writer.addBytes({0xEE});
    writer.beginSection();
    Ref const group = writer.add(Group{});
    Mesh mesh;
    // The mesh names a light as its vertex buffer and a group as its appearance, and the scene is
    // still written. The references must name earlier objects, here even in an earlier section,
    // but need not fit by type.
    mesh.vertexBuffer = light;
    mesh.submeshes = {{Ref{}, group}};
    Ref const meshRef = writer.add(mesh);
    EXPECT_EQ(light.index, 2u);
    EXPECT_EQ(group.index, 3u);
    EXPECT_EQ(meshRef.index, 4u);
    EXPECT_EQ(writer.objectCount(), 4u);

    std::vector<uint8_t> const bytes = written(writer);
    testsupport::FramedFile file;
    // The loose byte sits after the light; the framing reader cannot split that section.
    EXPECT_FALSE(testsupport::splitSceneFile(bytes, file));
    SceneWriter::Output const clean = [] {
        SceneWriter w;
        w.addRecord(12, {});
        w.beginSection();
        w.add(Group{});
        return w.write();
    }();
    ASSERT_TRUE(clean);
    // The same variable already went through the failed split above, so the count of sections
    // below also needs splitSceneFile to drop what that left behind.
    ASSERT_TRUE(testsupport::splitSceneFile(clean.bytes, file));
    // The header sits in a section of its own. The first record added after it opens the second
    // section, and beginSection() the third.
    ASSERT_EQ(file.sections.size(), 3u);
    EXPECT_EQ(file.sections[1].records.size(), 1u);
    EXPECT_EQ(file.sections[2].records[0].type, Group::TYPE);
}

TEST(SceneWriter, MeshRefersToItsPartsByIndex) {
    SceneWriter writer;
    Ref const buffer = writer.add(VertexBuffer{});
    Ref const strips = writer.add(TriangleStripArray::strips(0, {3}));
    Ref const look = writer.add(Appearance{});
    writer.add(Mesh::of(buffer, strips, look));
    FramedFile const file = framed(writer);
    ASSERT_EQ(file.records.size(), 5u);
    std::vector<uint8_t> const& mesh = file.records[4].data;
    // After the node part: vertex buffer 2, one submesh of strips 3 and appearance 4.
    EXPECT_EQ(hexText({mesh.end() - 16, mesh.end()}),
              hexText(hexBytes("02000000 01000000 03000000 04000000")));
}

TEST(SceneWriter, ReferencesToLaterOrUnknownObjectsAreRefused) {
    RefusedCase const cases[] = {
        {"a child added after its group",
         [](SceneWriter& w) {
             // The name is there for the message, which quotes it after the type. The child
             // becomes object 3, one after the group that lists it.
             Ref const group = w.add(Group{}, "parent");
             w.get<Group>(group)->children.push_back(w.add(Group{}));
         },
         "object 2 (Group \"parent\"): children names object 3, which does not come before it"},
        {"an object naming itself",
         [](SceneWriter& w) {
             // An object's own number counts as not coming before it, so a record cannot refer to
             // itself.
             Ref const group = w.add(Group{});
             w.get<Group>(group)->animationTracks.push_back(group);
         },
         "object 2 (Group): animationTracks names object 2, which does not come before it"},
        {"an index beyond the file",
         [](SceneWriter& w) { w.add(AnimationTrack::of(Ref{40}, Ref{}, 0)); },
         "object 2 (AnimationTrack): keyframeSequence names object 40, which does not exist"},
        {"an alignment reference",
         [](SceneWriter& w) {
             Camera camera;
             camera.alignment = Alignment{Alignment::ORIGIN, Alignment::NONE, Ref{3}, Ref{}};
             w.add(camera);
             // Makes object 3 exist, so that the camera is refused for the order and not for an
             // unknown number. The message gives the field inside the alignment by its path.
             w.add(Group{});
         },
         "object 2 (Camera): alignment.zReference names object 3"},
    };
    expectRefused(cases);
}

TEST(SceneWriter, ValuesTheirFieldCannotHoldAreRefused) {
    RefusedCase const cases[] = {
        {"byte vertex out of range",
         [](SceneWriter& w) { w.add(VertexArray::of(VertexArray::BYTE, 1, {300})); }, "value 300"},
        {"short vertex with a fraction",
         [](SceneWriter& w) { w.add(VertexArray::of(VertexArray::SHORT, 1, {1.5})); },
         "is not a 16-bit integer"},
        {"fixed vertex too large",
         [](SceneWriter& w) { w.add(VertexArray::of(VertexArray::FIXED, 1, {40000})); },
         "beyond 16.16"},
        {"unknown component size", [](SceneWriter& w) { w.add(VertexArray::of(6, 1, {1})); },
         "component size 6"},
        {"partial vertex",
         [](SceneWriter& w) {
             // Two values cannot fill a vertex of three components, so no vertex count can be
             // worked out.
             w.add(VertexArray::of(VertexArray::FLOAT, 3, {1, 2}));
         },
         "whole vertices of 3"},
        {"byte start index too large",
         [](SceneWriter& w) {
             TriangleStripArray s = TriangleStripArray::strips(256, {3});
             // Left to itself the writer would use a short for 256. Forcing the byte form makes
             // the value one too large.
             s.encoding = TriangleStripArray::START_BYTE;
             w.add(s);
         },
         "startIndex does not fit in a byte"},
        {"keyframe of the wrong size",
         [](SceneWriter& w) {
             // The first keyframe sets the number of values, here 2, and the second with its
             // single value breaks it.
             w.add(KeyframeSequence::of(KeyframeSequence::LINEAR, 10, {{0, {1, 2}}, {5, {1}}}));
         },
         "every keyframe needs 2 values"},
        {"RGB pixels of the wrong size",
         [](SceneWriter& w) {
             // 2 by 2 pixels of three bytes need 12, and only 3 are given.
             w.add(Image2D::rgb(2, 2, {1, 2, 3}));
         },
         "need 12"},
    };
    expectRefused(cases);
}

// Fields that are set are written unchanged even when they contradict the content, and the others
// are still computed. This is what lets broken files be made on purpose.
TEST(SceneWriter, OddFramingIsWrittenAsGiven) {
    SceneWriter writer = SceneWriter::bare();
    // The total of 99 and the checksum are taken as given, while the uncompressed length, which is
    // not set, is computed as 5 for the empty record. Compression 1 only changes the byte; the
    // record itself is written plain.
    writer.beginSection({.compression = 1, .totalLength = 99, .checksum = 0x01020304});
    writer.addRecord(9, {});
    // Here the total is the computed one: 13 bytes of framing plus 3 loose bytes give 16, while
    // the uncompressed length says 7.
    writer.beginSection({.uncompressedLength = 7});
    writer.addBytes({0x09, 0x10, 0x00});  // a record whose length runs past its section
    std::vector<uint8_t> const bytes = written(writer);
    std::vector<uint8_t> const expected = hexBytes(
        "ab 4a 53 52 31 38 34 bb 0d 0a 1a 0a"
        "01 63000000 05000000 09 00000000 04030201"
        "00 10000000 07000000 09 10 00");
    // The four extra bytes are the last section's checksum, which is left out of the hex above and
    // checked separately.
    ASSERT_EQ(bytes.size(), expected.size() + 4);
    EXPECT_EQ(hexText({bytes.begin(), bytes.end() - 4}), hexText(expected));
    // The last section is 16 bytes long. The checksum covers the first 12 as they were written,
    // with the given length of 7 among them.
    std::vector<uint8_t> const lastSection(bytes.end() - 16, bytes.end() - 4);
    EXPECT_EQ(hexText({bytes.end() - 4, bytes.end()}), hexText(le32(adler(lastSection))));
}

TEST(SceneWriter, EmptyWritersGiveTheIdentifierAndTheHeaderSection) {
    EXPECT_EQ(hexText(written(SceneWriter::bare())), "ab 4a 53 52 31 38 34 bb 0d 0a 1a 0a");
    FramedFile const file = framed(SceneWriter());
    ASSERT_EQ(file.sections.size(), 1u);
    ASSERT_EQ(file.records.size(), 1u);
    EXPECT_EQ(file.records[0].type, Header::TYPE);
}

TEST(SceneWriter, HeaderCarriesTheFileSize) {
    SceneWriter writer = smallScene();
    // The scene is written once here and again inside framed(), so the test also relies on writing
    // the same writer twice giving the same file.
    std::vector<uint8_t> const bytes = written(writer);
    FramedFile const file = framed(writer);
    std::vector<uint8_t> const size = le32(static_cast<uint32_t>(bytes.size()));
    std::vector<uint8_t> const& header = file.records[0].data;
    // After two version bytes and one flag byte come two sizes of four bytes, at 3 to 6 and 7 to
    // 10. The expected hex has the size of the file in both.
    EXPECT_EQ(hexText({header.begin() + 3, header.begin() + 11}), hexText(size + size));
}

TEST(SceneWriter, GzipOutputInflatesToThePlainFile) {
    SceneWriter const writer = smallScene();
    std::vector<uint8_t> const plain = written(writer);
    SceneWriter::Output const packed = writer.writeGzip();
    ASSERT_TRUE(packed) << packed.error;
    ASSERT_GT(packed.bytes.size(), 10u);
    // The two identifying bytes of gzip, method 8 for deflate, and no flags because no optional
    // header field is set.
    EXPECT_EQ(hexText({packed.bytes.begin(), packed.bytes.begin() + 4}), "1f 8b 08 00");
    EXPECT_EQ(testsupport::gunzip(packed.bytes), plain);
}

TEST(SceneWriter, GzipHeaderFieldsSetTheirFlags) {
    SceneWriter const writer = smallScene();
    std::vector<uint8_t> const plain = written(writer);
    content::GzipHeader header;
    header.fileName = "scene.m3g";
    SceneWriter::Output named = writer.writeGzip(header);
    ASSERT_TRUE(named) << named.error;
    EXPECT_EQ(named.bytes[3], 0x08);  // FNAME alone
    // The name follows the fixed 10-byte header and ends with a zero byte. The length 10 is passed
    // to the string so that this zero is compared as well.
    EXPECT_EQ(std::string(named.bytes.begin() + 10, named.bytes.begin() + 20),
              std::string("scene.m3g\0", 10));
    EXPECT_EQ(testsupport::gunzip(named.bytes), plain);

    // A single subfield in gzip's own layout: two identifying bytes, a little-endian length of 1,
    // then one byte of data.
    header.extra = {0x41, 0x42, 1, 0, 7};
    header.comment = "made by a test";
    header.headerCrc = true;
    SceneWriter::Output const full = writer.writeGzip(header);
    ASSERT_TRUE(full) << full.error;
    // In order: header checksum, extra field, file name and comment. The name is still set from
    // the first half of the test.
    EXPECT_EQ(full.bytes[3], 0x02 | 0x04 | 0x08 | 0x10);
    // FEXTRA comes first: its little-endian length, then its bytes.
    EXPECT_EQ(hexText({full.bytes.begin() + 10, full.bytes.begin() + 17}), "05 00 41 42 01 00 07");
    EXPECT_EQ(testsupport::gunzip(full.bytes), plain);

    // A zero byte ends the comment in the file, so one inside the text would cut it short and
    // leave the rest to be read as what follows. Such a header is refused.
    header.comment = std::string("a\0b", 3);
    EXPECT_FALSE(writer.writeGzip(header));
}

TEST(SceneWriter, DescriptionsCanBeChangedUntilWritten) {
    SceneWriter writer;
    Ref const camera = writer.add(Camera{});
    ASSERT_NE(writer.get<Camera>(camera), nullptr);
    // get() checks the type as well as the number: both a wrong type and a number that does not
    // exist give null.
    EXPECT_EQ(writer.get<Group>(camera), nullptr);
    EXPECT_EQ(writer.get<Camera>(Ref{9}), nullptr);
    writer.get<Camera>(camera)->scope = 4;
    // Copied into a vector because framed() returns a temporary; a reference into its records
    // would dangle after this statement.
    std::vector<uint8_t> const data = framed(writer).records[1].data;
    // In the node part the scope comes after 12 bytes of object part, two transform flags, two
    // enable flags and the alpha byte, which puts it at 17 to 20, highest byte first.
    EXPECT_EQ(hexText({data.begin() + 17, data.begin() + 21}), "00 00 00 04");
}
