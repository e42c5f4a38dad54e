// The scene tool's dump: a scene file listed through the engine's loader, record by record,
// with references by number and the roots.
#include "content/SceneShapes.h"
#include "content/SceneWriter.h"
#include "support/BuildPaths.h"
#include "support/Fixtures.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using content::SceneWriter;
namespace scene = content::scene;

namespace {

// The exit status and both texts of one run of the scene tool. The -1 is only a starting value,
// replaced by whatever runProgram returns.
struct Dump {
    int status = -1;
    std::string output;
    std::string errors;
};

// Standard output and errors go to two fixed names inside the test's directory, and their text is
// read back before returning. A second run in the same test can therefore reuse the names without
// touching an earlier Dump.
Dump dump(testsupport::TempDir const& dir, std::string const& path) {
    Dump result;
    result.status = testsupport::runProgram(testsupport::sceneToolProgram(), {"dump", path},
                                            dir.file("out.txt"), dir.file("errors.txt"));
    result.output = testsupport::readFile(dir.file("out.txt"));
    result.errors = testsupport::readFile(dir.file("errors.txt"));
    return result;
}

// EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot be
// used in a function that returns a string. After a failed write the test is marked failed and the
// path is still returned.
std::string writeScene(testsupport::TempDir const& dir, SceneWriter const& writer, bool gzip) {
    SceneWriter::Output const output = gzip ? writer.writeGzip() : writer.write();
    EXPECT_TRUE(output) << output.error;
    return dir.write(gzip ? "scene.m3g.gz" : "scene.m3g",
                     std::string(output.bytes.begin(), output.bytes.end()));
}

}  // namespace

TEST(SceneDump, ListsObjectsReferencesSkippedRecordsAndRoots) {
    testsupport::TempDir dir;
    SceneWriter writer;
    scene::Shape const quad = scene::addQuad(writer, 1, 1);  // objects 2 to 5
    // The writer's own header is object 1 and the quad's last record, its strips, is object 6. The
    // appearance is therefore 7, the mesh 8, the light 9, the camera 10 and the world 11.
    scene::Ref const look = writer.add(scene::Appearance{});
    scene::Mesh mesh = quad.mesh(look);
    mesh.userId = 42;
    scene::Ref const shape = writer.add(mesh);
    // The loader skips a light, yet the record still uses up number 9. The dump shows this twice:
    // the camera stays #10, and the world lists #8 and #10 as children without #9.
    scene::Ref const light = writer.addRecord(12, {1, 2, 3});
    scene::Ref const camera = writer.add(scene::Camera::perspective(60, 1, 1, 10));
    writer.add(scene::World::of({shape, light, camera}, camera));
    // Nothing refers to this group, so it must appear as a second root beside the world.
    writer.add(scene::Group{});
    for (bool gzip : {false, true}) {
        Dump const result = dump(dir, writeScene(dir, writer, gzip));
        ASSERT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(result.output,
                  "#1 skipped type 0 (header)\n"
                  "#2 VertexArray vertices=4 components=3 type=4\n"
                  "#3 VertexArray vertices=4 components=3 type=1\n"
                  "#4 VertexArray vertices=4 components=2 type=4\n"
                  "#5 VertexBuffer vertices=4 positions=#2 normals=#3 colors=- "
                  "texCoords=[#4 -]\n"
                  "#6 TriangleStripArray triangles=2\n"
                  "#7 Appearance layer=0 compositingMode=- polygonMode=- textures=[- -]\n"
                  "#8 Mesh user=42 vertexBuffer=#5 submeshes=[(#6 #7)]\n"
                  "#9 skipped type 12 (light)\n"
                  "#10 Camera projection=perspective\n"
                  "#11 World children=[#8 #10] activeCamera=#10\n"
                  "#12 Group children=[]\n"
                  "roots: #11 #12\n")
            << (gzip ? "gzip" : "plain");
    }
}

TEST(SceneDump, ListsARealExportersFile) {
    SKIP_WITHOUT_FIXTURES();
    testsupport::TempDir dir;
    Dump const result = dump(dir, testsupport::fixturePath("simple.m3g"));
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_NE(result.output.find("#11 Mesh vertexBuffer=#6 submeshes=[(#7 #10)]\n"),
              std::string::npos);
    EXPECT_NE(result.output.find("#13 World children=[#11 #2] activeCamera=#2\n"),
              std::string::npos);
    EXPECT_NE(result.output.find("#3 skipped type 4 (background)\n"), std::string::npos);
    EXPECT_TRUE(result.output.ends_with("roots: #13\n"));
}

TEST(SceneDump, RefusedOrMissingFilesFailWithAMessage) {
    testsupport::TempDir dir;
    SceneWriter writer;
    writer.add(scene::Group{});
    SceneWriter::Output output = writer.write();
    ASSERT_TRUE(output);
    // Of the six bytes, four are the section's checksum and two are the end of the group's child
    // count.
    output.bytes.resize(output.bytes.size() - 6);  // cut inside the group's record
    std::string const cut =
        dir.write("cut.m3g", std::string(output.bytes.begin(), output.bytes.end()));
    Dump const refused = dump(dir, cut);
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.output.empty());
    EXPECT_NE(refused.errors.find("breaks the format"), std::string::npos);

    Dump const missing = dump(dir, dir.file("missing.m3g"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.errors.find("cannot read"), std::string::npos);

    // An option where the path belongs is a usage error with status 2, distinct from status 1 for
    // a file that is missing or refused.
    Dump const usage = dump(dir, "--all");
    EXPECT_EQ(usage.status, 2);
}
