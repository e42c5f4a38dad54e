/*
 * Checks that a scene described in JSON becomes the same file as one built through the C++
 * descriptions, both by calling sceneFromJson directly and by running the scene tool. One large
 * JSON text and one C++ function describe the same scene, and their written bytes are compared as
 * hex. Because object numbers follow the order of adding, the two must be changed together, record
 * for record. The remaining tests cover refusals: parsing reports where in the description the
 * trouble lies, while references to later records are only caught by write(). The tool tests add
 * exit statuses, messages and the gzip form.
 */
#include "content/SceneJson.h"
#include "support/BuildPaths.h"
#include "support/HexBytes.h"
#include "support/Inflate.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using content::SceneWriter;
using content::scene::Alignment;
using content::scene::AnimationController;
using content::scene::AnimationTrack;
using content::scene::Appearance;
using content::scene::Camera;
using content::scene::ComponentTransform;
using content::scene::CompositingMode;
using content::scene::Group;
using content::scene::Header;
using content::scene::Image2D;
using content::scene::KeyframeSequence;
using content::scene::Mesh;
using content::scene::PolygonMode;
using content::scene::Ref;
using content::scene::SkinnedMesh;
using content::scene::Texture2D;
using content::scene::TriangleStripArray;
using content::scene::VertexArray;
using content::scene::VertexBuffer;
using content::scene::World;
using testsupport::hexText;

namespace {

// Two sections of records of every kind, with names, constants by name and a given checksum.
constexpr char RICH_SCENE[] = R"json({
  "header": {"authoring": "json parity"},
  "sections": [
    {"objects": [
      {"type": "Camera", "name": "eye", "projectionType": "PERSPECTIVE", "fovy": 60,
       "aspectRatio": 1.5, "near": 0.5, "far": 200, "scope": 2,
       "componentTransform": {"translation": [0, 1, 5]}},
      {"type": "Image2D", "name": "checker", "format": "RGB", "width": 2, "height": 1,
       "pixels": "ff0000 00ff00"},
      {"type": "Texture2D", "name": "paint", "image": "checker", "wrappingS": "WRAP_CLAMP",
       "imageFilter": "FILTER_LINEAR", "blendColor": [1, 2, 3]},
      {"type": "CompositingMode", "name": "blend", "blending": "ALPHA", "alphaThreshold": 128},
      {"type": "PolygonMode", "name": "twoSided", "culling": "CULL_NONE"},
      {"type": "Record", "name": "lamp", "recordType": 12, "data": [1, 2, 3]},
      {"type": "Appearance", "name": "look", "layer": -2, "compositingMode": "blend",
       "polygonMode": "twoSided", "material": "lamp", "textures": ["paint"]}
    ]},
    {"checksum": 305419896, "objects": [
      {"type": "VertexArray", "name": "corners", "componentSize": "SHORT", "componentCount": 3,
       "values": [0, 0, 0, 1, 0, 0, 0, 1, 0]},
      {"type": "VertexArray", "name": "normals", "componentSize": "BYTE", "componentCount": 3,
       "values": [0, 0, 127, 0, 0, 127, 0, 0, 127]},
      {"type": "VertexArray", "name": "uv", "componentSize": "HALF", "componentCount": 2,
       "values": [0, 0, 1, 0, 0, 1]},
      {"type": "VertexBuffer", "name": "triangle", "positions": "corners", "positionScale": 0.5,
       "positionBias": [1, 2, 3], "normals": "normals", "texCoords": [{"array": "uv", "scale": 2}],
       "defaultColor": [10, 20, 30, 40]},
      {"type": "TriangleStripArray", "name": "strip", "stripLengths": [3]},
      {"type": "Mesh", "name": "flat", "vertexBuffer": "triangle",
       "submeshes": [{"indexBuffer": "strip", "appearance": "look"}],
       "userParameters": [{"id": 9, "value": "beef"}]},
      {"type": "AnimationController", "name": "clock", "speed": 2},
      {"type": "KeyframeSequence", "name": "lift", "interpolation": "STEP", "repeatMode": "LOOP",
       "encoding": 2, "duration": 800,
       "keyframes": [{"time": 0, "value": [0, 0, 0]}, {"time": 400, "value": [0, 2, 0]}]},
      {"type": "AnimationTrack", "name": "move", "keyframeSequence": "lift",
       "animationController": "clock", "property": "TRANSLATION"},
      {"type": "Group", "name": "bone", "animationTracks": ["move"],
       "alignment": {"zTarget": "ORIGIN", "zReference": "eye"}},
      {"type": "Group", "name": "skeleton", "children": ["bone"]},
      {"type": "SkinnedMesh", "name": "limb", "vertexBuffer": "triangle",
       "submeshes": [{"indexBuffer": "strip", "appearance": "look"}], "skeleton": "skeleton",
       "transforms": [{"bone": "bone", "firstVertex": 0, "vertexCount": 3, "weight": 2}]},
      {"type": "World", "children": ["eye", "flat", "limb"], "activeCamera": "eye",
       "background": null}
    ]}
  ]
})json";

// The same scene through the C++ descriptions.
SceneWriter richScene() {
    // A default writer already holds its header as object 1, so the authoring text is set in
    // place. Adding another header would shift every later number.
    SceneWriter w;
    w.get<Header>(Ref{1})->authoring = "json parity";
    w.beginSection();
    Camera camera = Camera::perspective(60, 1.5f, 0.5f, 200);
    camera.scope = 2;
    camera.componentTransform = ComponentTransform{{0, 1, 5}};
    Ref const eye = w.add(camera);
    // The inner add runs before the outer call, so the image is object 3. The texture follows as
    // object 4 when it is added for the appearance below, the same order as "checker" and "paint"
    // in the JSON.
    Texture2D paint = Texture2D::of(w.add(Image2D::rgb(2, 1, {0xFF, 0, 0, 0, 0xFF, 0})));
    paint.wrappingS = Texture2D::WRAP_CLAMP;
    paint.imageFilter = Texture2D::FILTER_LINEAR;
    paint.blendColor = {1, 2, 3};
    Appearance look = Appearance::textured(w.add(paint));
    CompositingMode blend;
    blend.blending = CompositingMode::ALPHA;
    blend.alphaThreshold = 128;
    look.compositingMode = w.add(blend);
    PolygonMode twoSided;
    twoSided.culling = PolygonMode::CULL_NONE;
    look.polygonMode = w.add(twoSided);
    // The raw record takes a number like a described one. Blend, polygon mode and lamp become 5, 6
    // and 7, so the appearance has to be added last, as object 8, with all its references before
    // it.
    look.material = w.addRecord(12, {1, 2, 3});
    look.layer = -2;
    Ref const appearance = w.add(look);

    // The given checksum stands in for a computed one, and its bytes are part of the comparison.
    // The section before it sets none and gets the computed value.
    w.beginSection({.checksum = 305419896});
    VertexBuffer buffer;
    buffer.positions = w.add(VertexArray::of(VertexArray::SHORT, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0}));
    buffer.normals =
        w.add(VertexArray::of(VertexArray::BYTE, 3, {0, 0, 127, 0, 0, 127, 0, 0, 127}));
    // The empty braces leave the bias at its default, matching the JSON, which gives only the
    // array and a scale of 2.
    buffer.texCoords = {{w.add(VertexArray::of(VertexArray::HALF, 2, {0, 0, 1, 0, 0, 1})), {}, 2}};
    buffer.positionScale = 0.5f;
    buffer.positionBias = {1, 2, 3};
    buffer.defaultColor = {10, 20, 30, 40};
    Ref const triangle = w.add(buffer);
    Ref const strip = w.add(TriangleStripArray::strips(0, {3}));
    Mesh flat = Mesh::of(triangle, strip, appearance);
    // The same two bytes that the JSON spells as the hex text "beef", under id 9.
    flat.userParameters = {{9, {0xBE, 0xEF}}};
    Ref const flatRef = w.add(flat);
    AnimationController clock;
    clock.speed = 2;
    Ref const clockRef = w.add(clock);
    KeyframeSequence lift =
        KeyframeSequence::of(KeyframeSequence::STEP, 800, {{0, {0, 0, 0}}, {400, {0, 2, 0}}});
    lift.repeatMode = KeyframeSequence::LOOP;
    // The JSON gives this encoding as the plain number 2, so the comparison also ties the constant
    // to its number.
    lift.encoding = KeyframeSequence::ENCODING_SHORT;
    // The sequence is added as the argument is evaluated and so comes just before its track: clock
    // 15, lift 16, move 17.
    Ref const move = w.add(AnimationTrack::of(w.add(lift), clockRef, AnimationTrack::TRANSLATION));
    Group bone;
    bone.animationTracks = {move};
    // The JSON names only the z target and z reference. The y half is spelled out here as NONE
    // with a null reference, which is what the parser's defaults must amount to.
    bone.alignment = Alignment{Alignment::ORIGIN, Alignment::NONE, eye, Ref{}};
    Ref const boneRef = w.add(bone);
    Ref const skeleton = w.add(Group::of({boneRef}));
    // The transform reads as bone, first vertex, vertex count and weight: all three vertices of
    // the triangle follow the bone with weight 2.
    Ref const limb =
        w.add(SkinnedMesh::of(triangle, strip, appearance, skeleton, {{boneRef, 0, 3, 2}}));
    w.add(World::of({eye, flatRef, limb}, eye));
    return w;
}

// A refused scene fails the test through EXPECT, but the function still returns, so the caller's
// comparison runs too and may add a second failure.
std::vector<uint8_t> plainBytes(SceneWriter const& writer) {
    SceneWriter::Output output = writer.write();
    EXPECT_TRUE(output) << output.error;
    return output.bytes;
}

// Starts from a default writer, header included, as the parser's callers here do. A description
// with "header": false must therefore get rid of that header itself.
std::vector<uint8_t> fromJson(std::string_view json) {
    SceneWriter writer;
    std::string error;
    EXPECT_TRUE(content::sceneFromJson(json, writer, error)) << error;
    return plainBytes(writer);
}

// Runs the scene tool with stderr into a file; the exit status, or -1 when it did not exit.
int runTool(std::vector<std::string> args, std::string const& errorsPath) {
    // The tool's standard output is discarded; these tests look only at the status, the error text
    // and the files written.
    return testsupport::runProgram(testsupport::sceneToolProgram(), std::move(args), "/dev/null",
                                   errorsPath);
}

std::vector<uint8_t> fileBytes(std::string const& path) {
    std::string const text = testsupport::readFile(path);
    return {text.begin(), text.end()};
}

}  // namespace

// Any difference in record order, default value, constant or number conversion between the two
// routes shows up here as differing hex.
TEST(SceneJson, WritesTheSameBytesAsTheDescriptions) {
    EXPECT_EQ(hexText(fromJson(RICH_SCENE)), hexText(plainBytes(richScene())));
}

// Without a header the group is object 1, which is what the number in "children" refers to. Loose
// bytes take no object number, so the world is object 2 although it is third in the list. The
// group's name leaves no trace in the file, as the unnamed C++ group gives equal bytes.
TEST(SceneJson, BareFileWithNumberedReferencesAndLooseBytes) {
    constexpr char json[] = R"({"header": false, "objects": [
        {"type": "Group", "name": "g"},
        {"type": "Bytes", "data": "01 02"},
        {"type": "World", "children": [1], "activeCamera": null}]})";
    SceneWriter writer = SceneWriter::bare();
    Ref const group = writer.add(Group{});
    writer.addBytes({1, 2});
    writer.add(World::of({group}, Ref{}));
    EXPECT_EQ(hexText(fromJson(json)), hexText(plainBytes(writer)));
}

// Each message is only a part of the error, so wording around it may change. What is held fast is
// the place: list index, the record's name if it has one, its type, then the path to the field, as
// in objects[0] "m" (Mesh).submeshes[0].appearance.
TEST(SceneJson, MalformedDescriptionsAreRefusedWithWhereAndWhy) {
    struct Case {
        char const* json;
        char const* message;
    };
    Case const cases[] = {
        {"{", "not valid JSON"},
        {"[1]", "must be a JSON object"},
        {R"({"objects": [], "sections": []})", "either \"objects\" or \"sections\""},
        {R"({"object": []})", "unknown member \"object\""},
        {R"({"objects": [{"name": "x"}]})", "objects[0]: a record needs a \"type\""},
        {R"({"objects": [{"type": "Light"}]})", "objects[0]: unknown type \"Light\""},
        {R"({"objects": [{"type": "Group", "childs": []}]})",
         "objects[0] (Group): unknown field \"childs\""},
        {R"({"objects": [{"type": "Group", "children": ["nobody"]}]})",
         "objects[0] (Group).children: no record is named \"nobody\""},
        {R"({"objects": [{"type": "Group", "name": "a"}, {"type": "Group", "name": "a"}]})",
         "objects[1]: the name \"a\" is taken"},
        {R"({"objects": [{"type": "Camera", "projectionType": "SIDEWAYS"}]})",
         "unknown constant \"SIDEWAYS\""},
        {R"({"objects": [{"type": "Group", "alphaFactor": 300}]})",
         "alphaFactor: expected an integer from 0 to 255"},
        {R"({"objects": [{"type": "Image2D", "pixels": "abc"}]})", "even number of hex digits"},
        {R"({"objects": [{"type": "Mesh", "name": "m", "submeshes": [{"appearance": "x"}]}]})",
         "objects[0] \"m\" (Mesh).submeshes[0].appearance: no record is named \"x\""},
        {R"({"objects": [{"type": "Bytes", "name": "b", "data": "00"}]})", "take no name"},
        {R"({"sections": [{"compresion": 1}]})", "sections[0]: unknown field \"compresion\""},
        {R"({"header": {"version": 2}})", "header: unknown field \"version\""},
    };
    for (Case const& c : cases) {
        // A fresh writer and error for each case, so that no record, name or message carries over
        // from the description before.
        SceneWriter writer;
        std::string error;
        EXPECT_FALSE(content::sceneFromJson(c.json, writer, error)) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << "\n  gave: " << error;
    }
}

// The parser resolves "eye" to its number even though the camera comes after the world, so parsing
// succeeds. The refusal comes from write(), which knows the order: the header is 1, the world 2
// and the camera 3. The message also shows that names from the JSON reach the writer.
TEST(SceneJson, ReferenceToALaterRecordIsRefusedWhenWriting) {
    constexpr char json[] = R"({"objects": [
        {"type": "World", "name": "w", "activeCamera": "eye"},
        {"type": "Camera", "name": "eye"}]})";
    SceneWriter writer;
    std::string error;
    ASSERT_TRUE(content::sceneFromJson(json, writer, error)) << error;
    SceneWriter::Output const output = writer.write();
    EXPECT_FALSE(output);
    EXPECT_NE(output.error.find("object 2 (World \"w\"): activeCamera names object 3"),
              std::string::npos)
        << output.error;
}

TEST(SceneTool, WritesPlainAndGzipFilesFromADescription) {
    testsupport::TempDir dir;
    std::string const description = dir.write("scene.json", RICH_SCENE);
    std::string const errors = dir.file("errors.txt");
    // The expected bytes come from the C++ descriptions rather than from the parser, so the tool
    // is checked against a separate route.
    std::vector<uint8_t> const expected = plainBytes(richScene());

    ASSERT_EQ(runTool({"write", description, dir.file("scene.m3g")}, errors), 0)
        << testsupport::readFile(errors);
    EXPECT_EQ(hexText(fileBytes(dir.file("scene.m3g"))), hexText(expected));

    ASSERT_EQ(
        runTool({"write", "--gzip-name", "level.m3g", description, dir.file("scene.gz")}, errors),
        0)
        << testsupport::readFile(errors);
    std::vector<uint8_t> const packed = fileBytes(dir.file("scene.gz"));
    // Guards the fixed offsets below, which read up to byte 18.
    ASSERT_GT(packed.size(), 20u);
    // Byte 3 of a gzip file holds its flags, and bit 8 says that a file name is stored.
    EXPECT_EQ(packed[3] & 8, 8);
    // The fixed gzip header is 10 bytes long, so the nine characters of the name sit at bytes 10
    // to 18.
    EXPECT_EQ(std::string(packed.begin() + 10, packed.begin() + 19), "level.m3g");
    EXPECT_EQ(testsupport::gunzip(packed), expected);
}

TEST(SceneTool, ReportsBadInputAndBadUsage) {
    testsupport::TempDir dir;
    std::string const errors = dir.file("errors.txt");
    std::string const bad = dir.write("bad.json", R"({"objects": [{"type": "Light"}]})");
    EXPECT_EQ(runTool({"write", bad, dir.file("out.m3g")}, errors), 1);
    EXPECT_NE(testsupport::readFile(errors).find("unknown type \"Light\""), std::string::npos);
    // Nothing of a refused scene may turn up at the output path.
    EXPECT_TRUE(testsupport::readFile(dir.file("out.m3g")).empty());

    EXPECT_EQ(runTool({"write", dir.file("missing.json"), dir.file("out.m3g")}, errors), 1);
    EXPECT_NE(testsupport::readFile(errors).find("cannot read"), std::string::npos);
    // A missing output path and an unknown command give the usage status 2, while unreadable or
    // refused input gives 1. Asking for help counts as success.
    EXPECT_EQ(runTool({"write", bad}, errors), 2);
    EXPECT_EQ(runTool({"frobnicate"}, errors), 2);
    EXPECT_EQ(runTool({"--help"}, errors), 0);
}
