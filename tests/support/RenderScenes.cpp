/*
 * Builds one small world and returns it as scene-file bytes. Each object is added to the writer
 * first, and the reference that returns is what later objects use to point at it, so parts come
 * before the things that hold them. The quads overlap at different depths to exercise texturing,
 * depth order and blending, while the skinned squares exercise bones and animation.
 */
#include "support/RenderScenes.h"

#include "content/SceneShapes.h"
#include "content/SceneWriter.h"

namespace testsupport {

namespace scene = content::scene;

namespace {

// Works on its own copy of the mesh and replaces the whole component transform, so one set earlier
// would be lost.
scene::Mesh placed(scene::Mesh mesh, float x, float y, float z) {
    scene::ComponentTransform transform;
    transform.translation = {x, y, z};
    mesh.componentTransform = transform;
    return mesh;
}

// Two separate squares of 100 units, left and right of x = -50, strip-drawn counter-clockwise.
scene::Shape addTwoSquares(content::SceneWriter& writer) {
    scene::VertexArray positions = scene::VertexArray::of(scene::VertexArray::FLOAT, 3, {});
    for (float left : {-250.0f, 50.0f}) {
        // Bottom left, bottom right, top left, top right: as a strip this gives triangles 0-1-2
        // and 2-1-3, both counter-clockwise. The left edges -250 and 50 give x -250..-150 and
        // 50..150.
        float const corners[4][2] = {
            {left, -300}, {left + 100, -300}, {left, -200}, {left + 100, -200}};
        for (auto const& corner : corners)
            positions.values.insert(positions.values.end(), {corner[0], corner[1], 0});
    }
    scene::VertexBuffer buffer;
    buffer.positions = writer.add(std::move(positions));
    buffer.defaultColor = {255, 0, 255, 255};
    scene::Shape shape;
    shape.vertexCount = 8;
    shape.vertexBuffer = writer.add(std::move(buffer));
    // Two strips of four vertices, so no triangles join the squares.
    shape.indexBuffer = writer.add(scene::TriangleStripArray::strips(0, {4, 4}));
    return shape;
}

}  // namespace

std::vector<uint8_t> writeProbeScene() {
    content::SceneWriter writer;
    // A height of 1024 at aspect 0.75 gives a width of 768, hence one unit per pixel. From z 100
    // the near and far planes fall at z 99 and -900, so the quads at 10, 0 and -10 are all inside.
    scene::Camera camera = scene::Camera::parallel(1024, 0.75f, 1, 1000);
    camera.componentTransform = scene::ComponentTransform{{0, 0, 100}};
    scene::Ref const cameraRef = writer.add(camera);

    scene::Ref const image =
        writer.add(scene::Image2D::rgb(2, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}));
    scene::Ref const texture = writer.add(scene::Texture2D::of(image));
    scene::Shape const textured = scene::addQuad(writer, 200, 200);
    scene::Ref const texturedMesh = writer.add(
        placed(textured.mesh(writer.add(scene::Appearance::textured(texture))), -150, 250, 0));

    scene::Shape const yellow = scene::addQuad(writer, 200, 200);
    // The quad's vertex buffer is already in the writer, so its colour is changed there through
    // the reference.
    writer.get<scene::VertexBuffer>(yellow.vertexBuffer)->defaultColor = {255, 255, 0, 255};
    // Centred on x -50, it shares x -150..-50 with the textured quad, which must hide it there.
    scene::Ref const yellowMesh =
        writer.add(placed(yellow.mesh(writer.add(scene::Appearance{})), -50, 250, -10));

    scene::Shape const glass = scene::addQuad(writer, 200, 200);
    writer.get<scene::VertexBuffer>(glass.vertexBuffer)->defaultColor = {0, 0, 255, 128};
    scene::CompositingMode blended;
    blended.blending = scene::CompositingMode::ALPHA;
    scene::Appearance glassAppearance;
    glassAppearance.compositingMode = writer.add(blended);
    // Covers the yellow quad over x 0..50 and the bare background beyond, so blending shows
    // against both.
    scene::Ref const glassMesh =
        writer.add(placed(glass.mesh(writer.add(glassAppearance)), 100, 250, 10));

    scene::Ref const controller = writer.add(scene::AnimationController{});
    // Linear between the keys: at time 500 the bone is 100 units up and its square spans y
    // -200..-100.
    scene::Ref const sequence = writer.add(scene::KeyframeSequence::of(
        scene::KeyframeSequence::LINEAR, 1000, {{0, {0, 0, 0}}, {1000, {0, 200, 0}}}));
    scene::Ref const track = writer.add(
        scene::AnimationTrack::of(sequence, controller, scene::AnimationTrack::TRANSLATION));
    scene::Ref const leftBone = writer.add(scene::Group{});
    scene::Group rightBoneGroup;
    rightBoneGroup.animationTracks = {track};
    scene::Ref const rightBone = writer.add(rightBoneGroup);
    scene::Ref const skeleton = writer.add(scene::Group::of({leftBone, rightBone}));
    scene::Shape const squares = addTwoSquares(writer);
    // Vertices 0 to 3 follow the left bone and 4 to 7 the right, at one weight, so the squares
    // move rigidly.
    scene::Ref const skinned = writer.add(squares.skinnedMesh(
        writer.add(scene::Appearance{}), skeleton, {{leftBone, 0, 4, 1}, {rightBone, 4, 4, 1}}));

    writer.add(
        scene::World::of({cameraRef, texturedMesh, yellowMesh, glassMesh, skinned}, cameraRef));
    return writer.write().bytes;
}

}  // namespace testsupport
