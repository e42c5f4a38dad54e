// The viewer's cameras: a picture turned onto the portrait surface so that it shows upright in
// landscape, and a framing camera that takes in all of a scene.
#include "m3gview/SceneFraming.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/m3g/World.h"
#include "support/Geometry.h"

#include <gtest/gtest.h>

#include <array>

using midp::ReferenceCountedPointer;

namespace {

// Clip coordinates (x, y) / w of a world point seen through the world's active camera.
std::array<float, 2> project(m3g::World* world, float x, float y, float z) {
    m3g::Camera* camera = world->getActiveCamera();
    m3g::Transform cameraToWorld;
    camera->getTransformTo(world, &cameraToWorld);
    cameraToWorld.invert();
    m3g::Transform clip;
    camera->getProjection(&clip);
    clip.postMultiply(&cameraToWorld);
    float point[4] = {x, y, z, 1};
    clip.transform(point, 4);
    return {point[0] / point[3], point[1] / point[3]};
}

}  // namespace

TEST(SceneFraming, TurnedPictureShowsUpAsSurfaceRightAndRightAsSurfaceDown) {
    ReferenceCountedPointer<m3g::World> world(new m3g::World());
    auto* camera = new m3g::Camera();
    camera->setPerspective(60, 2.0f, 1, 100);
    world->addChild(camera);
    world->setActiveCamera(camera);
    m3gview::turnForLandscape(camera);
    std::array<float, 2> const up = project(world, 0, 1, -5);
    EXPECT_GT(up[0], 0);
    EXPECT_NEAR(up[1], 0, 1e-6f);
    std::array<float, 2> const right = project(world, 1, 0, -5);
    EXPECT_NEAR(right[0], 0, 1e-6f);
    EXPECT_LT(right[1], 0);
    // A landscape picture is 4:3 whatever aspect the camera was made with.
    EXPECT_NEAR(-right[1] / up[0], 3.0f / 4.0f, 1e-5f);
}

TEST(SceneFraming, FramingCameraCentresAndTakesInTheWholeScene) {
    ReferenceCountedPointer<m3g::World> world(new m3g::World());
    EXPECT_FALSE(m3gview::addFramingCamera(world));
    EXPECT_EQ(world->getActiveCamera(), nullptr);
    auto* vertices = new m3g::VertexBuffer();
    vertices->setPositions(testsupport::floatArray(3, {-1, -1, 0, 3, -1, 0, -1, 5, 0, 3, 5, 0}), 1,
                           nullptr);
    auto* mesh = new m3g::Mesh(vertices, new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, 1, 0),
                               new m3g::Appearance());
    mesh->setTranslation(100, 0, -20);
    world->addChild(mesh);
    ASSERT_TRUE(m3gview::addFramingCamera(world));
    ASSERT_NE(world->getActiveCamera(), nullptr);
    std::array<float, 2> const centre = project(world, 101, 2, -20);
    EXPECT_NEAR(centre[0], 0, 1e-5f);
    EXPECT_NEAR(centre[1], 0, 1e-5f);
    for (float x : {99.0f, 103.0f}) {
        for (float y : {-1.0f, 5.0f}) {
            std::array<float, 2> const corner = project(world, x, y, -20);
            EXPECT_LT(std::abs(corner[0]), 1.0f);
            EXPECT_LT(std::abs(corner[1]), 1.0f);
        }
    }
}
