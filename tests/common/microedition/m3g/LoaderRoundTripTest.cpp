// Scenes written by the content writer load back into equal graphs: one case per object type,
// each checked plain and wrapped in gzip.
#include "content/SceneShapes.h"
#include "content/SceneWriter.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Loader.h"
#include "microedition/m3g/SkinnedMesh.h"
#include "microedition/m3g/World.h"
#include "support/SceneGraph.h"
#include "support/SceneLoading.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using content::SceneWriter;
using testsupport::LoadedScene;
namespace scene = content::scene;

namespace {

// Writes small scenes, reads them back with the loader and compares the loaded fields with the
// written ones. A table pairs a function that adds records to a writer with a function that checks
// the loaded object. The parameterised test at the end joins the two: it runs the first,
// serialises the records plain or as gzip, parses the bytes into a loader state and hands the last
// object to the second. Order therefore matters in a writing function: a record is added after the
// ones it refers to, and the object to check comes last.
struct RoundTrip {
    char const* name;
    // Adds the records; the last record added is the object the check looks at.
    std::function<void(SceneWriter&)> write;
    // Returns void so that the ASSERT macros can be used inside a check. A failed ASSERT leaves
    // the check alone, not the test body that called it.
    std::function<void(m3g::Object3D*)> check;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failure message would show the raw bytes of the struct in place of the case name.
void PrintTo(RoundTrip const& roundTrip, std::ostream* out) {
    *out << roundTrip.name;
}

// Casts a loaded object to the type a check expects. The static_cast verifies nothing at run time,
// so the class ID comparison is what reports a record that came back as another type. The EXPECT
// macros are used because ASSERT cannot return from a function that yields a value.
template <typename T>
T* as(m3g::Object3D* object, int classId) {
    EXPECT_NE(object, nullptr);
    // The failure is already recorded; this return keeps the class ID from being asked of a null
    // object.
    if (!object)
        return nullptr;
    EXPECT_EQ(object->getM3GUniqueClassID(), classId);
    return static_cast<T*>(object);
}

// Reads a whole vertex array back as floats whatever its component type, vertex after vertex. Two
// vertices of two components give four values, so a check can compare them with the list that was
// written.
std::vector<float> floatsOf(m3g::VertexArray const* array) {
    // The cast comes before the multiplication so that the product is computed in size_t.
    std::vector<float> values(static_cast<size_t>(array->getVertexCount()) *
                              array->getComponentCount());
    // The range starts at vertex 0 and counts vertices, not components; the vector above is sized
    // for exactly this many.
    EXPECT_TRUE(array->get(0, array->getVertexCount(), values.data()));
    return values;
}

// Returns the index list as the buffer hands it out. For strips that is a plain triangle list,
// three indices for each triangle, not the strip as it was written.
std::vector<int> indicesOf(m3g::IndexBuffer const* buffer) {
    // getIndices fills an array the caller provides, so it gets its full length first.
    midp::array<int> indices(buffer->getIndexCount());
    buffer->getIndices(indices);
    return {indices.begin(), indices.end()};
}

// Row-major, with scales 1, 2, 3 on the diagonal and the translation 4, 5, 6 in the last column:
// the point (1, 1, 1) goes to (5, 7, 9). The unequal numbers make a transposed or shifted read
// visible. It serves both as a projection and as a node's general transform.
scene::Matrix const MATRIX = {1, 0, 0, 4, 0, 2, 0, 5, 0, 0, 3, 6, 0, 0, 0, 1};

// A name becomes part of a test name, so it must be unique in the table and hold nothing but
// letters and digits.
RoundTrip const ROUND_TRIPS[] = {
    {"AnimationController",
     [](SceneWriter& w) {
         scene::AnimationController controller;
         controller.userId = 11;
         controller.speed = 2;
         controller.weight = 0.25f;
         controller.activeIntervalStart = 10;
         // The active interval closes long before the world times 1000 and 1010 used in the check;
         // the sequence position is expected to be computed regardless of it.
         controller.activeIntervalEnd = 20;
         controller.referenceSequenceTime = 100;
         controller.referenceWorldTime = 1000;
         w.add(controller);
     },
     [](m3g::Object3D* object) {
         auto* controller =
             as<m3g::AnimationController>(object, m3g::ClassID::ANIMATION_CONTROLLER);
         EXPECT_EQ(controller->getUserID(), 11);
         EXPECT_EQ(controller->getWeight(), 0.25f);
         // At the reference world time the speed has no influence, so this isolates the reference
         // sequence time.
         EXPECT_EQ(controller->getPosition(1000), 100.0f);
         // Ten units later the speed counts: 100 + 2 * (1010 - 1000) = 120.
         EXPECT_EQ(controller->getPosition(1010), 120.0f);
     }},
    {"AnimationTrackOnAGroup",
     [](SceneWriter& w) {
         // The default controller leaves the weight at 1, which the sum in the check relies on.
         scene::Ref const controller = w.add(scene::AnimationController{});
         scene::Ref const sequence = w.add(scene::KeyframeSequence::of(
             scene::KeyframeSequence::LINEAR, 1000, {{0, {0, 0, 0}}, {1000, {10, 20, 30}}}));
         scene::Ref const track = w.add(
             scene::AnimationTrack::of(sequence, controller, scene::AnimationTrack::TRANSLATION));
         scene::Group group;
         // The same track is listed twice on purpose: both references must resolve to one shared
         // object, and both must contribute when the group is animated.
         group.animationTracks = {track, track};
         w.add(group);
     },
     [](m3g::Object3D* object) {
         auto* group = as<m3g::Group>(object, m3g::ClassID::GROUP);
         ASSERT_EQ(group->getAnimationTrackCount(), 2);
         m3g::AnimationTrack* track = group->getAnimationTrack(0);
         EXPECT_EQ(group->getAnimationTrack(1), track);
         EXPECT_EQ(track->getTargetProperty(), m3g::AnimationTrack::TRANSLATION);
         // The track must bring its controller and sequence along, since the animation below
         // depends on both.
         ASSERT_NE(track->getController(), nullptr);
         ASSERT_NE(track->getKeyframeSequence(), nullptr);
         // At 500 of 1000 the linear sequence stands at (5, 10, 15). The two tracks add up, so the
         // group's translation becomes (10, 20, 30).
         group->animate(500);
         m3g::Transform composite;
         group->getCompositeTransform(&composite);
         // In row-major order element 7 is row 1, column 3, which is the y translation.
         float m[16];
         composite.get(m);
         EXPECT_NEAR(m[7], 20.0f, 1e-3f);  // two tracks at weight 1, half way to 20
     }},
    {"Appearance",
     [](SceneWriter& w) {
         // One image is shared by the three textures, so the check can tell sharing from copying.
         scene::Ref const image = w.add(scene::Image2D::rgb(1, 1, {1, 2, 3}));
         scene::Ref const t0 = w.add(scene::Texture2D::of(image));
         scene::Ref const t1 = w.add(scene::Texture2D::of(image));
         scene::Ref const t2 = w.add(scene::Texture2D::of(image));
         scene::Ref const compositing = w.add(scene::CompositingMode{});
         scene::Ref const polygon = w.add(scene::PolygonMode{});
         scene::Appearance appearance;
         // A negative layer shows that the field is read as a signed value.
         appearance.layer = -3;
         appearance.compositingMode = compositing;
         appearance.polygonMode = polygon;
         appearance.textures = {t0, t1, t2};
         w.add(appearance);
     },
     [](m3g::Object3D* object) {
         auto* appearance = as<m3g::Appearance>(object, m3g::ClassID::APPEARANCE);
         EXPECT_EQ(appearance->getLayer(), -3);
         ASSERT_NE(appearance->getCompositingMode(), nullptr);
         ASSERT_NE(appearance->getPolygonMode(), nullptr);
         // Fog and material were left unset above, and an unset reference has to load as null.
         EXPECT_EQ(appearance->getFog(), nullptr);
         EXPECT_EQ(appearance->getMaterial(), nullptr);
         ASSERT_NE(appearance->getTexture(0), nullptr);
         ASSERT_NE(appearance->getTexture(1), nullptr);
         // The textures are equal in content but come from separate records, so they must be
         // separate objects. The image was written once and must be one object behind both.
         EXPECT_NE(appearance->getTexture(0), appearance->getTexture(1));
         EXPECT_EQ(appearance->getTexture(0)->getImage(), appearance->getTexture(1)->getImage());
     }},
    {"PerspectiveCamera", [](SceneWriter& w) { w.add(scene::Camera::perspective(90, 2, 1, 3)); },
     [](m3g::Object3D* object) {
         auto* camera = as<m3g::Camera>(object, m3g::ClassID::CAMERA);
         m3g::Transform projection;
         // The call returns the kind of projection and fills in the matrix. With near 1 and far 3
         // the depth row is -(3 + 1) / (3 - 1) = -2 and -2 * 3 * 1 / (3 - 1) = -3; the -1 in the
         // last row puts -z into w for the perspective divide.
         EXPECT_EQ(camera->getProjection(&projection), m3g::Camera::PERSPECTIVE);
         // tan(45 degrees) = 1: x scale 1 / aspect, y scale 1, depth from near 1 and far 3.
         testsupport::expectMatrixNear(
             projection, {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -3, 0, 0, -1, 0}, 1e-5f);
     }},
    {"ParallelCamera", [](SceneWriter& w) { w.add(scene::Camera::parallel(4, 2, 1, 3)); },
     [](m3g::Object3D* object) {
         auto* camera = as<m3g::Camera>(object, m3g::ClassID::CAMERA);
         m3g::Transform projection;
         EXPECT_EQ(camera->getProjection(&projection), m3g::Camera::PARALLEL);
         // Height 4 gives a y scale of 2 / 4 = 0.5, and aspect 2 halves that to 0.25 for x. Depth
         // is -2 / (3 - 1) = -1 with an offset of -(3 + 1) / (3 - 1) = -2. The last row stays 0,
         // 0, 0, 1 because there is no perspective divide.
         testsupport::expectMatrixNear(
             projection, {0.25f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -1, -2, 0, 0, 0, 1}, 1e-5f);
     }},
    {"GenericCamera",
     [](SceneWriter& w) {
         scene::Camera camera;
         // Giving the camera a matrix, in place of the parameters used in the two cases above, is
         // what makes it load as GENERIC.
         camera.projection = MATRIX;
         w.add(camera);
     },
     [](m3g::Object3D* object) {
         auto* camera = as<m3g::Camera>(object, m3g::ClassID::CAMERA);
         m3g::Transform projection;
         EXPECT_EQ(camera->getProjection(&projection), m3g::Camera::GENERIC);
         testsupport::expectMatrixNear(projection, MATRIX);
     }},
    {"CompositingMode",
     [](SceneWriter& w) {
         scene::CompositingMode mode;
         // Depth test and depth write get opposite values, so a reader that swapped the two flags
         // would fail the check.
         mode.depthTestEnabled = false;
         mode.depthWriteEnabled = true;
         mode.colorWriteEnabled = false;
         mode.alphaWriteEnabled = false;
         mode.blending = scene::CompositingMode::ALPHA_ADD;
         mode.alphaThreshold = 255;
         // The offsets -1.5 and 2 are exact in binary, which lets the check compare them without a
         // tolerance.
         mode.depthOffsetFactor = -1.5f;
         mode.depthOffsetUnits = 2;
         w.add(mode);
     },
     [](m3g::Object3D* object) {
         auto* mode = as<m3g::CompositingMode>(object, m3g::ClassID::COMPOSITING_MODE);
         EXPECT_FALSE(mode->isDepthTestEnabled());
         EXPECT_TRUE(mode->isDepthWriteEnabled());
         EXPECT_FALSE(mode->isColorWriteEnabled());
         EXPECT_FALSE(mode->isAlphaWriteEnabled());
         EXPECT_EQ(mode->getBlending(), m3g::CompositingMode::ALPHA_ADD);
         // The threshold is written as a byte and read back as a fraction: 255 / 255 = 1.
         EXPECT_NEAR(mode->getAlphaThreshold(), 1.0f, 1e-4f);
         EXPECT_EQ(mode->getDepthOffsetFactor(), -1.5f);
         EXPECT_EQ(mode->getDepthOffsetUnits(), 2.0f);
     }},
    {"PolygonMode",
     [](SceneWriter& w) {
         scene::PolygonMode mode;
         // The six settings differ from those of a newly made M3G polygon mode, so a field the
         // loader passed over would keep its default and be noticed.
         mode.culling = scene::PolygonMode::CULL_NONE;
         mode.shading = scene::PolygonMode::SHADE_FLAT;
         mode.winding = scene::PolygonMode::WINDING_CW;
         mode.twoSidedLightingEnabled = true;
         mode.localCameraLightingEnabled = true;
         mode.perspectiveCorrectionEnabled = true;
         w.add(mode);
     },
     [](m3g::Object3D* object) {
         auto* mode = as<m3g::PolygonMode>(object, m3g::ClassID::POLYGON_MODE);
         EXPECT_EQ(mode->getCulling(), m3g::PolygonMode::CULL_NONE);
         EXPECT_EQ(mode->getShading(), m3g::PolygonMode::SHADE_FLAT);
         EXPECT_EQ(mode->getWinding(), m3g::PolygonMode::WINDING_CW);
         EXPECT_TRUE(mode->isTwoSidedLightingEnabled());
         EXPECT_TRUE(mode->isLocalCameraLightingEnabled());
         EXPECT_TRUE(mode->isPerspectiveCorrectionEnabled());
     }},
    {"GroupWithNodeFields",
     [](SceneWriter& w) {
         scene::Ref const a = w.add(scene::Group{});
         scene::Ref const b = w.add(scene::Camera::perspective(60, 1, 1, 10));
         // The children are listed in the reverse of the order in which they were added. The check
         // then proves that child order follows the reference list, not the position of the
         // records in the file.
         scene::Group group = scene::Group::of({b, a});
         group.userId = 77;
         group.renderingEnabled = false;
         group.pickingEnabled = false;
         // Alpha is stored as a byte, and 51 / 255 = 0.2 is what the check expects.
         group.alphaFactor = 51;
         // Four different bytes, so that a wrong byte order cannot give the same number.
         group.scope = 0x01020304;
         group.componentTransform = scene::ComponentTransform{{1, 2, 3}, {2, 2, 2}, 90, {0, 0, 1}};
         group.generalTransform = MATRIX;
         // Parameters vary in length and stand before the transforms in the record. Misjudging the
         // size of either one, above all the empty second one, would shift the fields read after
         // it.
         group.userParameters = {{5, {1, 2, 3}}, {6, {}}};
         scene::Alignment alignment;
         // The alignment refers to one of the group's own children. It lies between the scope and
         // the child list, so the child checks also show that its fields were consumed correctly.
         alignment.zReference = a;
         group.alignment = alignment;
         w.add(group);
     },
     [](m3g::Object3D* object) {
         auto* group = as<m3g::Group>(object, m3g::ClassID::GROUP);
         EXPECT_EQ(group->getUserID(), 77);
         EXPECT_FALSE(group->isRenderingEnabled());
         EXPECT_NEAR(group->getAlphaFactor(), 0.2f, 1e-4f);
         EXPECT_EQ(group->getScope(), 0x01020304);
         ASSERT_EQ(group->getChildCount(), 2);
         // The camera was listed first although its record comes second.
         EXPECT_EQ(group->getChild(0)->getM3GUniqueClassID(), m3g::ClassID::CAMERA);
         EXPECT_EQ(group->getChild(1)->getM3GUniqueClassID(), m3g::ClassID::GROUP);
         // Loading a child list must also set the parent link of the children.
         EXPECT_EQ(group->getChild(1)->getParent(), group);
         // Translation, then 90 degrees about z, scale 2, then the general matrix.
         m3g::Transform expected;
         // The post calls multiply on the right, so a point meets them in reverse order. The
         // origin goes to (4, 5, 6) by the general matrix, to (8, 10, 12) by the scale, to (-10,
         // 8, 12) by the rotation and to (-9, 10, 15) by the translation. Another order of these
         // steps would describe another transform.
         expected.postTranslate(1, 2, 3);
         expected.postRotate(90, 0, 0, 1);
         expected.postScale(2, 2, 2);
         m3g::Transform general = testsupport::transformOf(MATRIX);
         expected.postMultiply(&general);
         m3g::Transform composite;
         group->getCompositeTransform(&composite);
         testsupport::expectMatrixNear(composite, testsupport::matrixOf(expected), 1e-4f);
     }},
    {"RgbImage",
     [](SceneWriter& w) {
         // Red and green form the first row, blue and white the second.
         w.add(scene::Image2D::rgb(2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}));
     },
     [](m3g::Object3D* object) {
         auto* image = as<m3g::Image2D>(object, m3g::ClassID::IMAGE_2D);
         EXPECT_EQ(image->getFormat(), m3g::Image2D::RGB);
         EXPECT_EQ(image->getWidth(), 2);
         // An image that comes with its pixels loads as immutable.
         EXPECT_FALSE(image->isMutable());
         // A 2 by 2 image has one smaller level of 1 by 1. The file holds none, so the loaded
         // image must have produced it.
         ASSERT_EQ(image->getNumMipMapLevels(), 2);
         unsigned char const* top = image->getMipMapData(0);
         // Six bytes are the first row, two pixels of three bytes.
         EXPECT_EQ(std::vector<int>(top, top + 6), (std::vector<int>{255, 0, 0, 0, 255, 0}));
         unsigned char const* small = image->getMipMapData(1);
         // The small level is the average of the four pixels. Each channel is 255 in two of them,
         // so (255 + 255) / 4 = 127.5, cut down to 127.
         EXPECT_EQ(std::vector<int>(small, small + 3), (std::vector<int>{127, 127, 127}));
     }},
    {"PaletteImage",
     [](SceneWriter& w) {
         scene::Image2D image;
         image.format = scene::Image2D::RGBA;
         image.width = 2;
         image.height = 1;
         // Two entries of four bytes, because the format is RGBA.
         image.palette = {1, 2, 3, 4, 5, 6, 7, 8};
         image.pixels = {1, 0};
         w.add(image);
     },
     [](m3g::Object3D* object) {
         auto* image = as<m3g::Image2D>(object, m3g::ClassID::IMAGE_2D);
         unsigned char const* top = image->getMipMapData(0);
         // The indices are replaced by their colours on loading: index 1 gives 5, 6, 7, 8 and
         // index 0 gives 1, 2, 3, 4. Listing them out of order shows that the palette is really
         // looked up.
         EXPECT_EQ(std::vector<int>(top, top + 8), (std::vector<int>{5, 6, 7, 8, 1, 2, 3, 4}));
         EXPECT_FALSE(image->isMutable());
     }},
    {"MutableImage",
     [](SceneWriter& w) {
         scene::Image2D image;
         image.format = scene::Image2D::LUMINANCE;
         // A mutable image is written without pixels, so size and format are what can be compared.
         // Width and height differ so that swapping them would show.
         image.isMutable = true;
         image.width = 8;
         image.height = 4;
         w.add(image);
     },
     [](m3g::Object3D* object) {
         auto* image = as<m3g::Image2D>(object, m3g::ClassID::IMAGE_2D);
         EXPECT_TRUE(image->isMutable());
         EXPECT_EQ(image->getFormat(), m3g::Image2D::LUMINANCE);
         EXPECT_EQ(image->getWidth(), 8);
         EXPECT_EQ(image->getHeight(), 4);
     }},
    {"StripsFromAByteStartIndex",
     [](SceneWriter& w) {
         w.add(scene::TriangleStripArray::strips(2, {4, 3}));
     },
     [](m3g::Object3D* object) {
         auto* strips = as<m3g::IndexBuffer>(object, m3g::ClassID::TRIANGLE_STRIP_ARRAY);
         // A strip of n vertices makes n - 2 triangles: 2 from the strip of four and 1 from the
         // strip of three.
         EXPECT_EQ(strips->getPrimitiveCount(), 3);
         // The start index 2 runs on through both strips: the first covers 2 to 5, the second 6 to
         // 8. Every second triangle of a strip has its first two corners swapped to keep the
         // winding, hence 4, 3, 5 in place of 3, 4, 5. The second strip starts again with an
         // unswapped triangle.
         EXPECT_EQ(indicesOf(strips), (std::vector<int>{2, 3, 4, 4, 3, 5, 6, 7, 8}));
     }},
    {"StripsFromAShortStartIndex",
     [](SceneWriter& w) { w.add(scene::TriangleStripArray::strips(300, {3})); },
     [](m3g::Object3D* object) {
         auto* strips = as<m3g::IndexBuffer>(object, m3g::ClassID::TRIANGLE_STRIP_ARRAY);
         // 300 is above 255, so a start index cut down to one byte would give 44 here.
         EXPECT_EQ(indicesOf(strips), (std::vector<int>{300, 301, 302}));
     }},
    {"StripsFromAnIntStartIndex",
     [](SceneWriter& w) {
         scene::TriangleStripArray strips = scene::TriangleStripArray::strips(7, {3});
         // The encoding is forced because 7 would fit the narrower forms too.
         strips.encoding = scene::TriangleStripArray::START_INT;
         w.add(strips);
     },
     [](m3g::Object3D* object) {
         auto* strips = as<m3g::IndexBuffer>(object, m3g::ClassID::TRIANGLE_STRIP_ARRAY);
         EXPECT_EQ(indicesOf(strips), (std::vector<int>{7, 8, 9}));
     }},
    {"StripsOfByteIndices",
     [](SceneWriter& w) {
         w.add(scene::TriangleStripArray::indexed({9, 8, 7, 6}, {4}));
     },
     [](m3g::Object3D* object) {
         auto* strips = as<m3g::IndexBuffer>(object, m3g::ClassID::TRIANGLE_STRIP_ARRAY);
         // Explicit indices follow the same winding rule: the second triangle 8, 7, 6 comes out as
         // 7, 8, 6.
         EXPECT_EQ(indicesOf(strips), (std::vector<int>{9, 8, 7, 7, 8, 6}));
     }},
    {"StripsOfShortIndices",
     [](SceneWriter& w) {
         w.add(scene::TriangleStripArray::indexed({1000, 2, 65535}, {3}));
     },
     [](m3g::Object3D* object) {
         auto* strips = as<m3g::IndexBuffer>(object, m3g::ClassID::TRIANGLE_STRIP_ARRAY);
         // 65535 is the largest index that fits in 16 bits, and it must not turn into -1 on the
         // way.
         EXPECT_EQ(indicesOf(strips), (std::vector<int>{1000, 2, 65535}));
     }},
    {"StripsOfIntIndices",
     [](SceneWriter& w) {
         scene::TriangleStripArray strips = scene::TriangleStripArray::indexed({5, 6, 7}, {3});
         // Forced as well, since these small indices do not need four bytes.
         strips.encoding = scene::TriangleStripArray::INDICES_INT;
         w.add(strips);
     },
     [](m3g::Object3D* object) {
         auto* strips = as<m3g::IndexBuffer>(object, m3g::ClassID::TRIANGLE_STRIP_ARRAY);
         EXPECT_EQ(indicesOf(strips), (std::vector<int>{5, 6, 7}));
     }},
    {"Mesh",
     [](SceneWriter& w) {
         scene::Shape const box = scene::addBox(w, 2, 2, 2);
         scene::Ref const a = w.add(scene::Appearance{});
         scene::Ref const b = w.add(scene::Appearance{});
         scene::Mesh mesh = box.mesh(a);
         // The second submesh reuses the index buffer of the first but has an appearance of its
         // own, so the check can tell a shared reference from a separate one.
         mesh.submeshes.push_back({box.indexBuffer, b});
         mesh.scope = 4;
         w.add(mesh);
     },
     [](m3g::Object3D* object) {
         auto* mesh = as<m3g::Mesh>(object, m3g::ClassID::MESH);
         EXPECT_EQ(mesh->getScope(), 4);
         ASSERT_NE(mesh->getVertexBuffer(), nullptr);
         // A box has 6 faces of 4 corners, and corners are not shared between faces.
         EXPECT_EQ(mesh->getVertexBuffer()->getVertexCount(), 24);
         ASSERT_EQ(mesh->getSubmeshCount(), 2);
         // The same record must give the same pointer, while two equal appearances from two
         // records must stay apart.
         EXPECT_EQ(mesh->getIndexBuffer(0), mesh->getIndexBuffer(1));
         EXPECT_NE(mesh->getAppearance(0), mesh->getAppearance(1));
         EXPECT_TRUE(mesh->isSubmeshDrawable(0));
         // Two triangles for each of the 6 faces.
         EXPECT_EQ(mesh->getIndexBuffer(0)->getPrimitiveCount(), 12);
     }},
    {"SkinnedMesh",
     [](SceneWriter& w) {
         scene::Shape const quad = scene::addQuad(w, 2, 2);
         scene::Ref const appearance = w.add(scene::Appearance{});
         scene::Ref const lower = w.add(scene::Group{});
         scene::Ref const upper = w.add(scene::Group{});
         scene::Ref const skeleton = w.add(scene::Group::of({lower, upper}));
         // A bone entry is the node, its first vertex, its vertex count and its weight: lower
         // moves vertices 0 and 1 with weight 1, upper moves vertices 2 and 3 with weight 3.
         w.add(quad.skinnedMesh(appearance, skeleton, {{lower, 0, 2, 1}, {upper, 2, 2, 3}}));
     },
     [](m3g::Object3D* object) {
         auto* mesh = as<m3g::SkinnedMesh>(object, m3g::ClassID::SKINNED_MESH);
         m3g::Group* skeleton = mesh->getSkeleton();
         ASSERT_NE(skeleton, nullptr);
         ASSERT_EQ(skeleton->getChildCount(), 2);
         // The skeleton is referenced by the mesh and must have it as its parent.
         EXPECT_EQ(skeleton->getParent(), mesh);
         EXPECT_TRUE(mesh->isLegacy());
         EXPECT_EQ(mesh->getBoneCount(), 3);  // the skeleton itself, then the two bones
         midp::array<int>* lower = mesh->getWeights(skeleton->getChild(0));
         midp::array<int>* upper = mesh->getWeights(skeleton->getChild(1));
         ASSERT_NE(lower, nullptr);
         ASSERT_NE(upper, nullptr);
         // The range is spread into one weight for each of the quad's four vertices, with 0 for a
         // vertex outside it.
         EXPECT_EQ(std::vector<int>(lower->begin(), lower->end()), (std::vector<int>{1, 1, 0, 0}));
         // The weights are kept as written and are not scaled to a common sum.
         EXPECT_EQ(std::vector<int>(upper->begin(), upper->end()), (std::vector<int>{0, 0, 3, 3}));
         // The positions were baked to floats for skinning.
         EXPECT_EQ(mesh->getVertexBuffer()
                       ->getPositions(static_cast<float*>(nullptr))
                       ->getComponentType(),
                   m3g::VertexArray::FLOAT);
     }},
    {"Texture2D",
     [](SceneWriter& w) {
         scene::Ref const image = w.add(scene::Image2D::rgba(1, 1, {1, 2, 3, 4}));
         scene::Texture2D texture = scene::Texture2D::of(image);
         // The three bytes are red, green and blue, which the getter packs as 0x123456.
         texture.blendColor = {0x12, 0x34, 0x56};
         texture.blending = scene::Texture2D::FUNC_DECAL;
         // The two directions wrap differently, so an exchange of S and T would be seen.
         texture.wrappingS = scene::Texture2D::WRAP_CLAMP;
         texture.wrappingT = scene::Texture2D::WRAP_REPEAT;
         texture.levelFilter = scene::Texture2D::FILTER_LINEAR;
         texture.imageFilter = scene::Texture2D::FILTER_LINEAR;
         texture.componentTransform =
             scene::ComponentTransform{{0.5f, 0, 0}, {1, 1, 1}, 0, {0, 0, 1}};
         w.add(texture);
     },
     [](m3g::Object3D* object) {
         auto* texture = as<m3g::Texture2D>(object, m3g::ClassID::TEXTURE_2D);
         ASSERT_NE(texture->getImage(), nullptr);
         // The format shows that the reference led to the RGBA image written above.
         EXPECT_EQ(texture->getImage()->getFormat(), m3g::Image2D::RGBA);
         EXPECT_EQ(texture->getBlendColor(), 0x123456);
         EXPECT_EQ(texture->getBlending(), m3g::Texture2D::FUNC_DECAL);
         EXPECT_EQ(texture->getWrappingS(), m3g::Texture2D::WRAP_CLAMP);
         EXPECT_EQ(texture->getWrappingT(), m3g::Texture2D::WRAP_REPEAT);
         EXPECT_EQ(texture->getLevelFilter(), m3g::Texture2D::FILTER_LINEAR);
         EXPECT_EQ(texture->getImageFilter(), m3g::Texture2D::FILTER_LINEAR);
         float translation[3];
         texture->getTranslation(translation);
         // 0.5 is exact in binary, so the comparison needs no tolerance.
         EXPECT_EQ(translation[0], 0.5f);
     }},
    {"FloatKeyframes",
     [](SceneWriter& w) {
         // Spherical interpolation works on quaternions, so the keyframes have four components.
         scene::KeyframeSequence sequence = scene::KeyframeSequence::of(
             scene::KeyframeSequence::SLERP, 300,
             {{0, {0, 0, 0, 1}}, {100, {0, 1, 0, 0}}, {200, {1, 0, 0, 0}}});
         sequence.repeatMode = scene::KeyframeSequence::LOOP;
         // The range is an inclusive pair of keyframe indices, here leaving out keyframe 0. That
         // keyframe is still loaded and counted.
         sequence.validRangeFirst = 1;
         sequence.validRangeLast = 2;
         w.add(sequence);
     },
     [](m3g::Object3D* object) {
         auto* keys = as<m3g::KeyframeSequence>(object, m3g::ClassID::KEYFRAME_SEQUENCE);
         EXPECT_EQ(keys->getInterpolationType(), m3g::KeyframeSequence::SLERP);
         EXPECT_EQ(keys->getRepeatMode(), m3g::KeyframeSequence::LOOP);
         EXPECT_EQ(keys->getDuration(), 300);
         EXPECT_EQ(keys->getValidRangeFirst(), 1);
         EXPECT_EQ(keys->getValidRangeLast(), 2);
         ASSERT_EQ(keys->getKeyframeCount(), 3);
         ASSERT_EQ(keys->getComponentCount(), 4);
         EXPECT_EQ(keys->getKeyframeTime(2), 200);
         // Keyframe 1 is 0, 1, 0, 0, so its second component shows that times and values were kept
         // apart.
         EXPECT_EQ(keys->getKeyframeValue(1)[1], 1.0f);
     }},
    {"ShortKeyframes",
     [](SceneWriter& w) {
         // The components cover different ranges, -1 to 1 and 3 to 5, so a bias or scale applied
         // to the wrong component would give visibly wrong values.
         scene::KeyframeSequence sequence = scene::KeyframeSequence::of(
             scene::KeyframeSequence::STEP, 100, {{0, {-1, 3}}, {50, {1, 5}}});
         sequence.encoding = scene::KeyframeSequence::ENCODING_SHORT;
         w.add(sequence);
     },
     [](m3g::Object3D* object) {
         auto* keys = as<m3g::KeyframeSequence>(object, m3g::ClassID::KEYFRAME_SEQUENCE);
         ASSERT_EQ(keys->getComponentCount(), 2);
         // Values in 16 bits pass through a bias and a scale, so they come back rounded. A range
         // of 2 over 65535 steps has steps of about 0.00003, well inside the tolerance.
         EXPECT_NEAR(keys->getKeyframeValue(0)[0], -1, 1e-4f);
         EXPECT_NEAR(keys->getKeyframeValue(0)[1], 3, 1e-4f);
         EXPECT_NEAR(keys->getKeyframeValue(1)[0], 1, 1e-4f);
         EXPECT_NEAR(keys->getKeyframeValue(1)[1], 5, 1e-4f);
         EXPECT_EQ(keys->getKeyframeTime(1), 50);
     }},
    {"ByteVertexArray",
     [](SceneWriter& w) {
         w.add(scene::VertexArray::of(scene::VertexArray::BYTE, 2, {-128, 127, 0, 5}));
     },
     [](m3g::Object3D* object) {
         auto* array = as<m3g::VertexArray>(object, m3g::ClassID::VERTEX_ARRAY);
         EXPECT_EQ(array->getComponentType(), m3g::VertexArray::BYTE);
         // The extremes of a signed byte come back as plain numbers, neither normalised to -1 to 1
         // nor read as unsigned.
         EXPECT_EQ(floatsOf(array), (std::vector<float>{-128, 127, 0, 5}));
     }},
    {"ShortVertexArray",
     [](SceneWriter& w) {
         w.add(scene::VertexArray::of(scene::VertexArray::SHORT, 3, {-32768, 32767, 1}));
     },
     [](m3g::Object3D* object) {
         auto* array = as<m3g::VertexArray>(object, m3g::ClassID::VERTEX_ARRAY);
         // Three values at three components are a single vertex.
         EXPECT_EQ(array->getVertexCount(), 1);
         EXPECT_EQ(floatsOf(array), (std::vector<float>{-32768, 32767, 1}));
     }},
    {"FixedVertexArray",
     [](SceneWriter& w) {
         w.add(scene::VertexArray::of(scene::VertexArray::FIXED, 2, {1.5, -2.25}));
     },
     [](m3g::Object3D* object) {
         auto* array = as<m3g::VertexArray>(object, m3g::ClassID::VERTEX_ARRAY);
         EXPECT_EQ(array->getComponentType(), m3g::VertexArray::FIXED);
         // Both numbers are sums of powers of two, so the fixed-point form holds them exactly.
         EXPECT_EQ(floatsOf(array), (std::vector<float>{1.5f, -2.25f}));
     }},
    {"FloatVertexArray",
     [](SceneWriter& w) {
         w.add(scene::VertexArray::of(scene::VertexArray::FLOAT, 4, {0.1, 2, 3, -4e6}));
     },
     [](m3g::Object3D* object) {
         auto* array = as<m3g::VertexArray>(object, m3g::ClassID::VERTEX_ARRAY);
         // 0.1 starts as a double and is narrowed to float on the way; the exact comparison holds
         // because 0.1f is that same rounded value.
         EXPECT_EQ(floatsOf(array), (std::vector<float>{0.1f, 2, 3, -4e6f}));
     }},
    {"HalfVertexArray",
     [](SceneWriter& w) {
         w.add(scene::VertexArray::of(scene::VertexArray::HALF, 2, {1, -0.5}));
     },
     [](m3g::Object3D* object) {
         auto* array = as<m3g::VertexArray>(object, m3g::ClassID::VERTEX_ARRAY);
         EXPECT_EQ(array->getComponentType(), m3g::VertexArray::HALF);
         // 1 and -0.5 are exact in a half float too.
         EXPECT_EQ(floatsOf(array), (std::vector<float>{1, -0.5f}));
     }},
    {"VertexArrayOfTheLargestCount",
     [](SceneWriter& w) {
         // The vertex count is a 16-bit field, so 65535 is the most a record can declare, and it
         // must not be read as -1.
         w.add(scene::VertexArray::of(scene::VertexArray::BYTE, 1, std::vector<double>(65535, 3)));
     },
     [](m3g::Object3D* object) {
         auto* array = as<m3g::VertexArray>(object, m3g::ClassID::VERTEX_ARRAY);
         EXPECT_EQ(array->getVertexCount(), 65535);
     }},
    {"VertexBuffer",
     [](SceneWriter& w) {
         // The four arrays describe two vertices each: 6 / 3, 6 / 3, 8 / 4 and 4 / 2.
         scene::Ref const positions =
             w.add(scene::VertexArray::of(scene::VertexArray::SHORT, 3, {1, 2, 3, 4, 5, 6}));
         scene::Ref const normals =
             w.add(scene::VertexArray::of(scene::VertexArray::BYTE, 3, {0, 0, 127, 0, 127, 0}));
         scene::Ref const colors =
             w.add(scene::VertexArray::of(scene::VertexArray::BYTE, 4, {1, 2, 3, 4, 5, 6, 7, 8}));
         scene::Ref const st =
             w.add(scene::VertexArray::of(scene::VertexArray::FLOAT, 2, {0, 0, 1, 1}));
         scene::VertexBuffer buffer;
         buffer.defaultColor = {0x11, 0x22, 0x33, 0x44};
         buffer.positions = positions;
         buffer.positionBias = {1, 2, 3};
         buffer.positionScale = 0.5f;
         buffer.normals = normals;
         buffer.colors = colors;
         // Three texture units share one array. The bias has three numbers though these
         // coordinates have two, so the 9 has nothing to act on.
         buffer.texCoords = {{st, {0.25f, 0.5f, 9}, 2}, {st, {0, 0, 0}, 1}, {st, {0, 0, 0}, 1}};
         w.add(buffer);
     },
     [](m3g::Object3D* object) {
         auto* buffer = as<m3g::VertexBuffer>(object, m3g::ClassID::VERTEX_BUFFER);
         // The bytes are written red, green, blue, alpha, and the getter returns them with alpha
         // on top: 0x44 moves to the front of 112233.
         EXPECT_EQ(static_cast<uint32_t>(buffer->getDefaultColor()), 0x44112233u);
         float scaleBias[4];
         m3g::VertexArray* positions = buffer->getPositions(scaleBias);
         ASSERT_NE(positions, nullptr);
         // The scale comes first, then the bias for x, y and z. With these numbers the stored
         // vertex (1, 2, 3) stands for (1.5, 3, 4.5).
         EXPECT_EQ((std::vector<float>(scaleBias, scaleBias + 4)),
                   (std::vector<float>{0.5f, 1, 2, 3}));
         EXPECT_EQ(buffer->getVertexCount(), 2);
         EXPECT_NE(buffer->getNormals(), nullptr);
         EXPECT_NE(buffer->getColors(), nullptr);
         m3g::VertexArray* unit0 = buffer->getTexCoords(0, scaleBias);
         ASSERT_NE(unit0, nullptr);
         // The array is reused, so these numbers replace the position values. The last one is 0,
         // not 9, because the array has two components.
         EXPECT_EQ((std::vector<float>(scaleBias, scaleBias + 4)),
                   (std::vector<float>{2, 0.25f, 0.5f, 0}));
         EXPECT_EQ(buffer->getTexCoords(1, scaleBias), unit0);
     }},
    {"World",
     [](SceneWriter& w) {
         scene::Ref const camera = w.add(scene::Camera::perspective(60, 1, 1, 10));
         // Written as raw bytes because the loader does not read this type. The record still takes
         // up an object index that the world can refer to.
         scene::Ref const background = w.addRecord(m3g::ClassID::BACKGROUND, {0, 1, 2, 3});
         scene::World world = scene::World::of({camera}, camera);
         world.background = background;
         w.add(world);
     },
     [](m3g::Object3D* object) {
         auto* world = as<m3g::World>(object, m3g::ClassID::WORLD);
         ASSERT_NE(world->getActiveCamera(), nullptr);
         // The camera is named twice by the world, as child and as active camera, and must be one
         // object in both places.
         EXPECT_EQ(world->getChild(0), world->getActiveCamera());
         EXPECT_EQ(world->getBackground(), nullptr);  // backgrounds are not read
     }},
};

class LoaderRoundTrip : public testing::TestWithParam<std::tuple<RoundTrip, bool>> {};

}  // namespace

// Runs one case in one of its two forms. Loader::read is used and not load because its state shows
// the whole object table, while load hands back the roots.
TEST_P(LoaderRoundTrip, LoadsBackTheWrittenObject) {
    auto const& [roundTrip, gzip] = GetParam();
    SceneWriter writer;
    roundTrip.write(writer);
    SceneWriter::Output const output = gzip ? writer.writeGzip() : writer.write();
    // Stops here with the writer's own message if the scene could not be written, so that this is
    // not taken for a loader failure.
    ASSERT_TRUE(output) << output.error;
    m3g::LoaderState state;
    ASSERT_TRUE(m3g::Loader::read(testsupport::byteStream(output.bytes), state));
    // The extra entry is the file header, an object that the writer does not count: the World case
    // adds three records and loads four objects.
    ASSERT_EQ(state.objects.size(), static_cast<int>(writer.objectCount()) + 1);
    // The object under test is the last record; the roots hold it.
    auto* last = static_cast<m3g::Object3D*>(state.objects.lastElement());
    // Nothing refers to the last record, so it must still be marked as a root after loading.
    ASSERT_TRUE(state.roots.back());
    roundTrip.check(last);
}

// Combine crosses the rows with false and true, so a new row gets its plain and its gzip test
// without further work.
INSTANTIATE_TEST_SUITE_P(Cases, LoaderRoundTrip,
                         testing::Combine(testing::ValuesIn(ROUND_TRIPS), testing::Bool()),
                         [](testing::TestParamInfo<std::tuple<RoundTrip, bool>> const& info) {
                             // The suffix keeps the two tests of a row apart, as in MeshPlain and
                             // MeshGzip. The string is built first because two character pointers
                             // cannot be added.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Gzip" : "Plain");
                         });
