// Graphics3D and its render queue against a recording renderer: target binding, camera and
// viewport, and which submeshes of a world are drawn in which order.
#include "microedition/m3g/Graphics3D.h"
#include "microedition/m3g/SkinnedMesh.h"
#include "microedition/m3g/World.h"
#include "microedition/m3g/iphone/Graphics3DIPhone.h"
#include "support/Geometry.h"
#include "support/RecordingApp.h"
#include "support/RecordingRenderer.h"
#include "support/SceneGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using m3g::Appearance;
using m3g::CompositingMode;
using m3g::Group;
using m3g::IndexBuffer;
using m3g::Mesh;
using m3g::RenderNode;
using m3g::Transform;
using m3g::VertexBuffer;
using midp::ReferenceCountedPointer;
using testsupport::RecordingRenderer;
using testsupport::RecordingTarget;

namespace {

// A fresh buffer (count 0) of `vertices` float positions.
VertexBuffer* vertexBuffer(int vertices = 3) {
    // All coordinates are 0.5, because the recorder looks at no geometry. What matters is the
    // vertex count: the default of 3 is the fewest that the indices 0, 1, 2 of triangle() can use.
    auto* buffer = new VertexBuffer();
    buffer->setPositions(testsupport::floatArray(3, std::vector<float>(vertices * 3, 0.5f)), 1,
                         static_cast<float const*>(nullptr));
    return buffer;
}

// A fresh triangle list (count 0) over vertices 0, 1, 2.
IndexBuffer* triangle() {
    midp::array<int> indices(3);
    indices[0] = 0;
    indices[1] = 1;
    indices[2] = 2;
    return new IndexBuffer(IndexBuffer::TRIANGLES, 1, indices);
}

// A fresh appearance (count 0) on the layer, with a compositing mode of that blending
// (none for 0) and the texture on unit 0 when given.
Appearance* appearance(int layer, int blending = 0, m3g::Texture2D* texture = nullptr) {
    auto* made = new Appearance();
    made->setLayer(layer);
    // A blending of 0 leaves the compositing mode null rather than creating one with default
    // settings, so tests also cover appearances that have no mode.
    if (blending) {
        auto* mode = new CompositingMode();
        mode->setBlending(blending);
        made->setCompositingMode(mode);
    }
    if (texture)
        made->setTexture(0, texture);
    return made;
}

// A fresh mesh (count 0) of one submesh.
Mesh* mesh(VertexBuffer* vertices, IndexBuffer* indices, Appearance* look) {
    return new Mesh(vertices, indices, look);
}

// Holds a context with a bound recording target for one test.
struct Bound {
    // Binding makes the target create its renderer, so lastRenderer can be read only after
    // bindTarget. The viewport is set here because clear() does nothing without one. The log is
    // emptied last, so a test sees just the calls it causes itself.
    Bound() {
        graphics = new m3g::Graphics3DIPhone();
        target = new RecordingTarget();
        graphics->bindTarget(target);
        renderer = target->lastRenderer;
        graphics->setViewport(0, 0, 768, 1024);
        renderer->calls.clear();
    }

    // Returns a filtered copy of the log holding the render and renderSkinned calls, without
    // camera, clear, push and pop. The copy does not change when the log is cleared or grows.
    std::vector<RecordingRenderer::Call> draws() const { return renderer->draws(); }

    ReferenceCountedPointer<m3g::Graphics3D> graphics;
    ReferenceCountedPointer<RecordingTarget> target;
    // Not counted here: it is borrowed from the binding, so it must not be used after the Bound
    // object is gone.
    RecordingRenderer* renderer = nullptr;
};

// Orders held objects by address, so that a test knows which of them the queue puts first.
template <class T, size_t N>
void sortByAddress(ReferenceCountedPointer<T> (&objects)[N]) {
    // The allocator may hand out addresses in any order, so an expectation based on creation order
    // would hold or fail by chance. Sorting moves the counted pointers, and the objects stay where
    // they are.
    std::sort(std::begin(objects), std::end(objects),
              [](auto const& a, auto const& b) { return a.get() < b.get(); });
}

// A world with an active camera at the origin; the caller adds the meshes.
m3g::World* worldWithCamera(int cameraScope = -1) {
    auto* world = new m3g::World();
    auto* camera = new m3g::Camera();
    // The aspect ratio 0.75 is that of the portrait surface, 768 / 1024.
    camera->setPerspective(60, 0.75f, 1, 100);
    // The default -1 has all bits set, so it matches a mesh with at least one scope bit. A
    // narrower mask lets a test exclude meshes.
    camera->setScope(cameraScope);
    // The camera goes into the world before it is made active, since its view is derived from its
    // place in that world. The world is returned unowned and the caller has to wrap it.
    world->addChild(camera);
    world->setActiveCamera(camera);
    return world;
}

}  // namespace

TEST(Graphics3D, BindingMakesOneRendererPerTargetAndBindsThePortraitSurface) {
    ReferenceCountedPointer<m3g::Graphics3D> graphics(new m3g::Graphics3DIPhone());
    ReferenceCountedPointer<RecordingTarget> first(new RecordingTarget());
    ReferenceCountedPointer<RecordingTarget> second(new RecordingTarget());
    EXPECT_EQ(graphics->getRenderer(), nullptr);

    graphics->bindTarget(first);
    RecordingRenderer* renderer = first->lastRenderer;
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(graphics->getRenderer(), renderer);
    EXPECT_EQ(graphics->getTarget(), first.get());
    ASSERT_EQ(renderer->calls.size(), 1u);
    EXPECT_EQ(renderer->calls[0].name, "bind");
    EXPECT_EQ(renderer->calls[0].values[0], 768);
    EXPECT_EQ(renderer->calls[0].values[1], 1024);

    // Releasing tells the renderer first and then gives the target back to 2D drawing, which the
    // target counts in bind2DCount. A second release must leave that count at 1.
    graphics->releaseTarget();
    EXPECT_EQ(renderer->names(), (std::vector<std::string>{"bind", "release"}));
    EXPECT_EQ(first->bind2DCount, 1);
    EXPECT_EQ(graphics->getTarget(), nullptr);
    EXPECT_EQ(graphics->getRenderer(), nullptr);
    graphics->releaseTarget();  // nothing bound: nothing more happens
    EXPECT_EQ(first->bind2DCount, 1);

    // Binding a target again finds the renderer made the first time, so createdRenderers stays 1
    // and the pointer is the same.
    graphics->bindTarget(first);
    EXPECT_EQ(first->createdRenderers, 1);
    EXPECT_EQ(graphics->getRenderer(), renderer);
    // The first target is still bound here: a new target may replace it without a releaseTarget()
    // in between.
    graphics->bindTarget(second);
    EXPECT_EQ(second->createdRenderers, 1);
    EXPECT_NE(graphics->getRenderer(), renderer);

    // A null target is ignored and does not act as a release, so the second one stays bound.
    graphics->bindTarget(nullptr);
    EXPECT_EQ(graphics->getTarget(), second.get());
}

TEST(Graphics3D, ClearWaitsForAViewport) {
    ReferenceCountedPointer<m3g::Graphics3D> graphics(new m3g::Graphics3DIPhone());
    ReferenceCountedPointer<RecordingTarget> target(new RecordingTarget());
    graphics->bindTarget(target);
    RecordingRenderer* renderer = target->lastRenderer;
    // This clear is dropped, not kept for later. After two clears and one viewport the log holds a
    // single clear, the one that follows the viewport.
    graphics->clear(nullptr);
    EXPECT_EQ(renderer->names(), (std::vector<std::string>{"bind"}));
    graphics->setViewport(10, 20, 300, 400);
    graphics->clear(nullptr);
    EXPECT_EQ(renderer->names(), (std::vector<std::string>{"bind", "viewport", "clear"}));
    EXPECT_EQ(renderer->calls[1].values, (std::array<int, 4>{10, 20, 300, 400}));
    EXPECT_EQ(graphics->getViewportWidth(), 300);
    EXPECT_EQ(graphics->getViewportHeight(), 400);
}

TEST(Graphics3D, ViewportIsTurnedIntoWindowCoordinatesByTheCurrentScreen) {
    testsupport::Trace trace;
    // The runtime is global to the process. It has to be taken away again at the end, because
    // tests such as ClearWaitsForAViewport expect a viewport that is passed on unturned.
    midp::Runtime::setRuntime(new testsupport::PlainRuntime());
    ReferenceCountedPointer<testsupport::ImmediateDisplay> display(
        new testsupport::ImmediateDisplay());
    ReferenceCountedPointer<testsupport::RecordingMIDlet> midlet(
        new testsupport::RecordingMIDlet(trace));
    midp::Runtime::getRuntime()->setMIDlet(midlet, display);
    midp::Runtime::getRuntime()->startMIDlet();
    display->setOrientation(2);  // landscape, as the game runs
    EXPECT_EQ(midp::Graphics3D_getMIDlet(), midlet.get());

    // Created once the MIDlet is running and the display is turned. Its own full-screen viewport
    // is cleared from the log, so the next call is the sole entry.
    Bound bound;
    // Turning swaps the axes: window x is 768 - (20 + 400) = 348, window y is the old x of 10, and
    // width and height change places to 400 x 300. getViewportWidth() still answers in the
    // caller's coordinates, with 300.
    bound.graphics->setViewport(10, 20, 300, 400);
    ASSERT_EQ(bound.renderer->names(), (std::vector<std::string>{"viewport"}));
    // The landscape rectangle on the 768 x 1024 portrait surface.
    EXPECT_EQ(bound.renderer->calls[0].values, (std::array<int, 4>{768 - 20 - 400, 10, 400, 300}));
    EXPECT_EQ(bound.graphics->getViewportWidth(), 300);
    display->setCurrent(nullptr);  // the display and its screen hold each other
    // The MIDlet is destroyed while the runtime still exists; after setRuntime(nullptr) there
    // would be no runtime to ask.
    midp::Runtime::getRuntime()->destroyMIDlet(true);
    midp::Runtime::setRuntime(nullptr);
}

TEST(Graphics3D, CameraGivesTheProjectionAndTheInverseOfItsTransform) {
    Bound bound;
    ReferenceCountedPointer<m3g::Camera> camera(new m3g::Camera());
    // Height 2, aspect 1, near 1, far 3. The x and y scales are 2 / 2 = 1, the z scale is -2 / (3
    // - 1) = -1 and the z offset is -(3 + 1) / (3 - 1) = -2, which gives the projection matrix
    // expected below.
    camera->setParallel(2, 1, 1, 3);
    camera->setScope(6);
    Transform placed;
    placed.postTranslate(1, 2, 3);
    bound.graphics->setCamera(camera, &placed);
    Transform got;
    // getCamera() hands back the transform as it was given, while the renderer receives its
    // inverse: a camera placed at (1, 2, 3) moves the scene by (-1, -2, -3).
    EXPECT_EQ(bound.graphics->getCamera(&got), camera.get());
    testsupport::expectMatrixNear(got, testsupport::matrixOf(placed));
    testsupport::expectMatrixNear(bound.renderer->view,
                                  {1, 0, 0, -1, 0, 1, 0, -2, 0, 0, 1, -3, 0, 0, 0, 1});
    testsupport::expectMatrixNear(bound.renderer->projection,
                                  {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -2, 0, 0, 0, 1});

    // Taking the camera away resets both matrices to identity, so nothing of the previous camera
    // is left for later immediate drawing.
    bound.graphics->setCamera(nullptr, nullptr);
    EXPECT_EQ(bound.graphics->getCamera(nullptr), nullptr);
    testsupport::expectMatrixNear(bound.renderer->view, testsupport::matrixOf(Transform()));
    testsupport::expectMatrixNear(bound.renderer->projection, testsupport::matrixOf(Transform()));
}

TEST(Graphics3D, WorldWithoutActiveCameraDrawsAndClearsNothing) {
    Bound bound;
    ReferenceCountedPointer<m3g::World> world(new m3g::World());
    world->addChild(mesh(vertexBuffer(), triangle(), appearance(0)));
    bound.graphics->render(world.get());
    // A null world is accepted and, like one without an active camera, leaves the log empty.
    bound.graphics->render(static_cast<m3g::World const*>(nullptr));
    EXPECT_TRUE(bound.renderer->calls.empty());
}

TEST(Graphics3D, WorldIsClearedWithItsBackgroundAndDrawnThroughItsCamera) {
    Bound bound;
    ReferenceCountedPointer<m3g::World> world(worldWithCamera());
    ReferenceCountedPointer<m3g::Background> background(new m3g::Background());
    world->setBackground(background);
    world->getActiveCamera()->setTranslation(0, 0, 5);
    world->addChild(mesh(vertexBuffer(), triangle(), appearance(0)));
    bound.graphics->render(world.get());
    // The order matters: the camera is set before the clear, and each draw is enclosed by a push
    // and pop of its model matrix. The clear is therefore entry 1, where the background is looked
    // up.
    EXPECT_EQ(bound.renderer->names(),
              (std::vector<std::string>{"camera", "clear", "push", "render", "pop"}));
    EXPECT_EQ(bound.renderer->calls[1].background, background.get());
    testsupport::expectMatrixNear(bound.renderer->view,
                                  {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -5, 0, 0, 0, 1});
}

TEST(Graphics3D, QueueSortsByLayerThenOpaqueFirstThenTexturesThenBuffers) {
    Bound bound;
    ReferenceCountedPointer<m3g::World> world(worldWithCamera());
    ReferenceCountedPointer<m3g::Texture2D> textures[2] = {new m3g::Texture2D(),
                                                           new m3g::Texture2D()};
    sortByAddress(textures);
    ReferenceCountedPointer<VertexBuffer> buffers[2] = {vertexBuffer(), vertexBuffer()};
    sortByAddress(buffers);
    ReferenceCountedPointer<IndexBuffer> indices[2] = {triangle(), triangle()};
    sortByAddress(indices);
    // Three meshes use this one appearance, so layer, blending and texture tie among them and the
    // buffers have to decide.
    ReferenceCountedPointer<Appearance> shared(appearance(0, 0, textures[0]));

    // Added in an order the queue must undo.
    Mesh* const upperLayer = mesh(buffers[0], indices[0], appearance(1));
    // It carries the earlier texture, so it would come before laterTexture if textures were
    // compared ahead of blending. Being blended, it must come after.
    Mesh* const blended =
        mesh(buffers[0], indices[0], appearance(0, CompositingMode::ALPHA, textures[0]));
    Mesh* const laterTexture = mesh(buffers[0], indices[0], appearance(0, 0, textures[1]));
    Mesh* const secondBufferOfShared = mesh(buffers[1], indices[0], shared);
    Mesh* const secondIndicesOfShared = mesh(buffers[0], indices[1], shared);
    Mesh* const firstOfShared = mesh(buffers[0], indices[0], shared);
    // Blended and with the later buffers, yet expected first of all: layer -1 outweighs the other
    // keys.
    Mesh* const lowerLayer = mesh(buffers[1], indices[1], appearance(-1, CompositingMode::ALPHA));
    for (Mesh* node : {upperLayer, blended, laterTexture, secondBufferOfShared,
                       secondIndicesOfShared, firstOfShared, lowerLayer})
        world->addChild(node);

    bound.graphics->render(world.get());
    std::vector<m3g::AppearanceBase const*> drawnAppearances;
    std::vector<std::pair<VertexBuffer const*, IndexBuffer const*>> drawnBuffers;
    for (RecordingRenderer::Call const& call : bound.draws()) {
        drawnAppearances.push_back(call.appearance);
        drawnBuffers.emplace_back(call.vertexBuffer, call.indexBuffer);
    }
    EXPECT_EQ(drawnAppearances, (std::vector<m3g::AppearanceBase const*>{
                                    lowerLayer->getAppearance(0), shared, shared, shared,
                                    laterTexture->getAppearance(0), blended->getAppearance(0),
                                    upperLayer->getAppearance(0)}));
    // One appearance: by vertex buffer, then by index buffer.
    using Buffers = std::pair<VertexBuffer const*, IndexBuffer const*>;
    // Entry 0 is lowerLayer, so entries 1 to 3 are the meshes with the shared appearance. They
    // were added in the reverse of the order expected here.
    EXPECT_EQ(drawnBuffers[1], Buffers(buffers[0], indices[0]));
    EXPECT_EQ(drawnBuffers[2], Buffers(buffers[0], indices[1]));
    EXPECT_EQ(drawnBuffers[3], Buffers(buffers[1], indices[0]));
}

TEST(Graphics3D, SubmeshesOfEachSkinnedMeshAreDrawnTogetherBeforeTextureOrder) {
    Bound bound;
    ReferenceCountedPointer<m3g::World> world(worldWithCamera());
    ReferenceCountedPointer<m3g::Texture2D> textures[2] = {new m3g::Texture2D(),
                                                           new m3g::Texture2D()};
    sortByAddress(textures);
    ReferenceCountedPointer<IndexBuffer> indices(triangle());
    // Two skinned meshes, each with a submesh of the later texture and one of the earlier.
    auto skinnedMesh = [&] {
        auto* skinned = new m3g::SkinnedMesh();
        skinned->setVertexBuffer(vertexBuffer());
        skinned->setSubmeshCount(2);
        for (int i = 0; i < 2; ++i) {
            skinned->setIndexBuffer(i, indices);
            // Submesh 0 gets the later texture and submesh 1 the earlier, so within one mesh the
            // queue has to draw submesh 1 first.
            skinned->setAppearance(i, appearance(0, 0, textures[1 - i]));
        }
        auto* bone = new Group();
        auto* skeleton = new Group();
        skeleton->addChild(bone);
        // The bone is already a child of the skeleton, and the skeleton belongs to the mesh before
        // addTransform() names the bone, which must be part of that skeleton.
        skinned->setSkeleton(skeleton);
        EXPECT_TRUE(skinned->addTransform(bone, 1, 0, 3));
        world->addChild(skinned);
        return skinned;
    };
    m3g::SkinnedMesh* const meshes[2] = {skinnedMesh(), skinnedMesh()};
    // Whichever mesh has the lower vertex buffer address is expected first. If texture were
    // compared before vertex buffer, the draws of the two meshes would alternate instead of
    // staying in pairs.
    m3g::SkinnedMesh* const first =
        meshes[0]->getVertexBuffer() < meshes[1]->getVertexBuffer() ? meshes[0] : meshes[1];
    m3g::SkinnedMesh* const second = first == meshes[0] ? meshes[1] : meshes[0];

    bound.graphics->render(world.get());
    std::vector<std::pair<VertexBuffer const*, m3g::AppearanceBase const*>> drawn;
    for (RecordingRenderer::Call const& call : bound.draws())
        drawn.emplace_back(call.vertexBuffer, call.appearance);
    // By vertex buffer first (one skinning upload per mesh), then by texture within each.
    EXPECT_EQ(drawn, (std::vector<std::pair<VertexBuffer const*, m3g::AppearanceBase const*>>{
                         {first->getVertexBuffer(), first->getAppearance(1)},
                         {first->getVertexBuffer(), first->getAppearance(0)},
                         {second->getVertexBuffer(), second->getAppearance(1)},
                         {second->getVertexBuffer(), second->getAppearance(0)}}));
}

// Sorting with std::sort is undefined if the comparison breaks these rules, so they are tested
// directly on all 40 * 40 * 40 = 64000 triples of records instead of through a sorted result.
TEST(Graphics3D, OrderIsAStrictWeakOrderingWhateverTheRecords) {
    ReferenceCountedPointer<Appearance> looks[3] = {appearance(0),
                                                    appearance(0, 0, new m3g::Texture2D()),
                                                    appearance(0, CompositingMode::ALPHA)};
    ReferenceCountedPointer<VertexBuffer> buffers[2] = {vertexBuffer(), vertexBuffer()};
    ReferenceCountedPointer<IndexBuffer> indices[2] = {triangle(), triangle()};
    // A fixed seed makes each run choose the same fields. The addresses of the buffers and
    // appearances can still differ between runs.
    std::mt19937 random(7);
    std::vector<RenderNode> records;
    for (int i = 0; i < 40; ++i) {
        RenderNode record;
        record.layer = static_cast<int>(random() % 2);
        // Blending is drawn independently of the appearance, so the records include combinations
        // that the appearances themselves would not produce. The ordering has to hold for those as
        // well.
        record.blending = random() % 2 ? 68 : (random() % 2 ? 64 : 65);
        record.skinned = random() % 2;
        record.appearance = looks[random() % 3];
        record.vertexBuffer = buffers[random() % 2];
        record.indexBuffer = indices[random() % 2];
        record.order = static_cast<int>(random() % 4);  // ties left in on purpose
        records.push_back(record);
    }
    for (RenderNode const& a : records) {
        EXPECT_FALSE(a < a);
        for (RenderNode const& b : records) {
            if (a < b) {
                EXPECT_FALSE(b < a);
            }
            bool const equivalentAB = !(a < b) && !(b < a);
            for (RenderNode const& c : records) {
                if (a < b && b < c) {
                    EXPECT_TRUE(a < c);
                }
                // Being equivalent must carry over from a to c too. A comparison that uses
                // different keys for skinned and unskinned records could be irreflexive and
                // asymmetric and still fail here.
                bool const equivalentBC = !(b < c) && !(c < b);
                if (equivalentAB && equivalentBC) {
                    EXPECT_TRUE(!(a < c) && !(c < a));
                }
            }
        }
    }
}

TEST(Graphics3D, ScopesCullMeshesBeforeTheyAreQueued) {
    ReferenceCountedPointer<VertexBuffer> buffer(vertexBuffer());
    ReferenceCountedPointer<IndexBuffer> indices(triangle());
    ReferenceCountedPointer<Mesh> inScope(mesh(buffer, indices, appearance(0)));
    ReferenceCountedPointer<Mesh> outOfScope(mesh(buffer, indices, appearance(0)));
    ReferenceCountedPointer<Mesh> noScope(mesh(buffer, indices, appearance(0)));
    inScope->setScope(2 | 8);
    outOfScope->setScope(4);
    noScope->setScope(0);
    {
        Bound bound;
        // The camera's mask is 2. The scopes give 10 & 2 = 2, 4 & 2 = 0 and 0 & 2 = 0, so just the
        // first mesh is drawn.
        ReferenceCountedPointer<m3g::World> world(worldWithCamera(2));
        for (Mesh* node : {inScope.get(), outOfScope.get(), noScope.get()})
            world->addChild(node);
        bound.graphics->render(world.get());
        ASSERT_EQ(bound.draws().size(), 1u);
        EXPECT_EQ(bound.draws()[0].appearance, inScope->getAppearance(0));
        // A node can have one parent at a time, so the meshes must leave this world before the
        // group below can take them.
        for (Mesh* node : {inScope.get(), outOfScope.get(), noScope.get()})
            world->removeChild(node);
    }
    // Without a camera (scope -1) every mesh with a scope bit is drawn.
    Bound bound;
    ReferenceCountedPointer<Group> group(new Group());
    for (Mesh* node : {inScope.get(), outOfScope.get(), noScope.get()})
        group->addChild(node);
    // With the mask -1 the scopes 10 and 4 both match, but a scope of 0 shares no bit with any
    // mask and stays hidden: two draws.
    bound.graphics->render(group.get(), nullptr);
    EXPECT_EQ(bound.draws().size(), 2u);
    bound.renderer->calls.clear();
    // The null transform still produces a push and pop around the draw, and the alpha factor
    // reaches the renderer unchanged.
    bound.graphics->render(buffer, indices, inScope->getAppearance(0), nullptr, 4, 0.5f);
    EXPECT_EQ(bound.renderer->names(), (std::vector<std::string>{"push", "render", "pop"}));
    EXPECT_EQ(bound.renderer->calls[1].alphaFactor, 0.5f);
}

TEST(Graphics3D, ImmediateRenderOutsideTheCameraScopeDrawsNothing) {
    Bound bound;
    ReferenceCountedPointer<m3g::Camera> camera(new m3g::Camera());
    camera->setScope(1);
    bound.graphics->setCamera(camera, nullptr);
    // Drops whatever setCamera() recorded, so that the check for an empty log speaks for render()
    // alone.
    bound.renderer->calls.clear();
    ReferenceCountedPointer<VertexBuffer> buffer(vertexBuffer());
    ReferenceCountedPointer<IndexBuffer> indices(triangle());
    ReferenceCountedPointer<Appearance> look(appearance(0));
    // Scope 2 & camera scope 1 is 0, so not even a push is recorded. Scope 3 below shares bit 1
    // with the camera and is drawn.
    bound.graphics->render(buffer, indices, look, nullptr, 2, 1);
    EXPECT_TRUE(bound.renderer->calls.empty());
    bound.graphics->render(buffer, indices, look, nullptr, 3, 1);
    EXPECT_EQ(bound.draws().size(), 1u);
}

TEST(Graphics3D, DisabledNodesAndUndrawableSubmeshesAreSkipped) {
    Bound bound;
    ReferenceCountedPointer<m3g::World> world(worldWithCamera());
    ReferenceCountedPointer<VertexBuffer> buffer(vertexBuffer());
    ReferenceCountedPointer<IndexBuffer> indices(triangle());
    auto* hiddenGroup = new Group();
    // The mesh inside is itself enabled, so it can be left out only because the group's flag
    // covers its children.
    hiddenGroup->setRenderingEnable(false);
    hiddenGroup->addChild(mesh(buffer, indices, appearance(0)));
    auto* shownGroup = new Group();
    Mesh* disabled = mesh(buffer, indices, appearance(0));
    disabled->setRenderingEnable(false);
    Mesh* shown = mesh(buffer, indices, appearance(0));
    shownGroup->addChild(disabled);
    shownGroup->addChild(shown);
    shownGroup->addChild(mesh(buffer, indices, nullptr));                 // no appearance
    shownGroup->addChild(mesh(buffer, nullptr, appearance(0)));           // no index buffer
    shownGroup->addChild(mesh(vertexBuffer(2), indices, appearance(0)));  // indices past it
    world->addChild(hiddenGroup);
    world->addChild(shownGroup);
    bound.graphics->render(world.get());
    // Six meshes are in the world and one survives. Each drawable one has an appearance of its
    // own, which lets the next check tell which mesh was drawn.
    ASSERT_EQ(bound.draws().size(), 1u);
    EXPECT_EQ(bound.draws()[0].appearance, shown->getAppearance(0));
}

TEST(Graphics3D, SkinnedMeshIsDrawnWithItsBonesAndTheMeshesOnThem) {
    Bound bound;
    ReferenceCountedPointer<m3g::World> world(worldWithCamera());
    ReferenceCountedPointer<IndexBuffer> indices(triangle());
    auto* skinned = new m3g::SkinnedMesh();
    skinned->setVertexBuffer(vertexBuffer());
    skinned->setSubmeshCount(1);
    skinned->setIndexBuffer(0, indices);
    skinned->setAppearance(0, appearance(0));
    auto* skeleton = new Group();
    auto* bone = new Group();
    bone->setTranslation(0, 3, 0);
    Mesh* attached = mesh(vertexBuffer(), indices, appearance(0));
    bone->addChild(attached);
    skeleton->addChild(bone);
    skinned->setSkeleton(skeleton);
    // The weight 1 covers the three vertices from 0 on. Only this bone is registered, yet the draw
    // is expected to carry two bones because the skeleton root counts as well.
    ASSERT_TRUE(skinned->addTransform(bone, 1, 0, 3));
    world->addChild(skinned);
    bound.graphics->render(world.get());

    std::vector<RecordingRenderer::Call> const draws = bound.draws();
    ASSERT_EQ(draws.size(), 2u);
    // Unskinned records come before the skinned mesh's.
    EXPECT_EQ(draws[0].name, "render");
    EXPECT_EQ(draws[0].appearance, attached->getAppearance(0));
    EXPECT_EQ(draws[1].name, "renderSkinned");
    EXPECT_EQ(draws[1].boneCount, 2);  // the skeleton itself and the bone
    // The attached mesh sits under the bone's translation.
    for (RecordingRenderer::Call const& call : bound.renderer->calls) {
        // Matrices are stored row by row, so element 7 is row 1, column 3: the y translation.
        // Pushes with 0 there belong to other nodes and are passed over; the return ends the test
        // as passed, and leaving the loop means failure.
        if (call.name == "push" && call.matrix[7] != 0) {
            EXPECT_EQ(call.matrix[7], 3.0f);
            return;
        }
    }
    ADD_FAILURE() << "no model transform carried the bone's translation";
}

TEST(Graphics3D, GivenTransformStandsForTheNodesOwn) {
    Bound bound;
    ReferenceCountedPointer<Mesh> single(mesh(vertexBuffer(), triangle(), appearance(0)));
    single->setTranslation(100, 0, 0);  // ignored: the given transform replaces it
    Transform given;
    given.postTranslate(0, 7, 0);
    bound.graphics->render(single.get(), &given);
    // One push, one render and one pop, so entry 0 holds the model matrix that was used.
    ASSERT_EQ(bound.renderer->calls.size(), 3u);
    testsupport::expectMatrixNear(testsupport::transformOf(bound.renderer->calls[0].matrix),
                                  testsupport::matrixOf(given));

    bound.renderer->calls.clear();
    ReferenceCountedPointer<Group> group(new Group());
    group->setTranslation(50, 0, 0);  // the group's own placement is the caller's
    group->addChild(single);
    bound.graphics->render(group.get(), &given);
    // The given transform replaces the group's 50, but the child's own translation is still
    // applied after it. The result moves by (100, 7, 0), whereas the same mesh rendered directly
    // above moved by (0, 7, 0).
    Transform expected(&given);
    expected.postTranslate(100, 0, 0);
    testsupport::expectMatrixNear(testsupport::transformOf(bound.renderer->calls[0].matrix),
                                  testsupport::matrixOf(expected));
}

TEST(Graphics3D, TransformPoolGrowsPastItsFirst256AndKeepsThem) {
    Bound bound;
    ReferenceCountedPointer<Group> group(new Group());
    ReferenceCountedPointer<VertexBuffer> buffer(vertexBuffer());
    ReferenceCountedPointer<IndexBuffer> indices(triangle());
    ReferenceCountedPointer<Appearance> look(appearance(0));
    // The meshes share buffers and appearance, so they differ in nothing but their place in the
    // group. Each still needs its own model transform, 300 in all, which is 44 more than the pool
    // starts with.
    for (int i = 0; i < 300; ++i)
        group->addChild(mesh(buffer, indices, look));
    EXPECT_EQ(bound.graphics->getTransformPoolSize(), 256);
    bound.graphics->render(group.get(), nullptr);
    EXPECT_EQ(bound.draws().size(), 300u);
    EXPECT_EQ(bound.graphics->getTransformPoolSize(), 300);
    ReferenceCountedPointer<Group> small(new Group());
    small->addChild(mesh(buffer, indices, look));
    bound.graphics->render(small.get(), nullptr);
    // The pool neither shrinks back to 256 nor grows to 301: a new render reuses the slots from
    // the start.
    EXPECT_EQ(bound.graphics->getTransformPoolSize(), 300);
}

TEST(Graphics3D, SingletonLivesForTheRun) {
    m3g::Graphics3D* instance = m3g::Graphics3D::getInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(m3g::implementation_Graphics3D_getInstance(), instance);
    // The test takes no reference itself, so a count of at least 1 means that the instance is held
    // elsewhere and outlives this test.
    EXPECT_GE(instance->getRefCount(), 1);
    midp::Class* descriptor = instance->getClass();
    // The descriptor, like the name below, is held until the end of the test and let go there
    // without an explicit release.
    midp::ReferenceCountedHardReference hold(descriptor);
    midp::String* name = descriptor->getName();
    midp::ReferenceCountedHardReference holdName(name);
    EXPECT_EQ(name->toUTF8(), "javax.microedition.m3g.Graphics3D");
    // The descriptor cannot make a second Graphics3D: newInstance() answers null, which leaves
    // getInstance() as the way to reach the object.
    EXPECT_EQ(descriptor->newInstance(), nullptr);
}
