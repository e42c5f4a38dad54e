/*
 * Fits cameras to a landscape view. addFramingCamera walks the world's enabled nodes, gathers the
 * mesh vertices into a box in world coordinates and places a new active camera in front of it; it
 * returns false and adds nothing when no vertex was found. turnForLandscape is separate and
 * rewrites the projection of a camera it is given.
 */
#include "m3gview/SceneFraming.h"

#include "microedition/m3g/Camera.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/m3g/World.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace m3gview {

namespace {

constexpr float LANDSCAPE_ASPECT = 4.0f / 3.0f;
constexpr float FRAMING_FIELD_OF_VIEW = 45.0f;

// Starts inside out, with low at the largest float and high at the lowest, so the first point sets
// both. add changes all three axes together, which is why empty can test the first alone.
struct Bounds {
    float low[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::max()};
    float high[3] = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
                     std::numeric_limits<float>::lowest()};
    bool empty() const { return low[0] > high[0]; }
    void add(float const* point) {
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], point[axis]);
            high[axis] = std::max(high[axis], point[axis]);
        }
    }
};

// The mesh's vertex positions, in the world's coordinates, added to the bounds.
void addMesh(m3g::Mesh const* mesh, m3g::World const* world, Bounds& bounds) {
    m3g::VertexBuffer const* vertices = mesh->getVertexBuffer();
    float scaleBias[4] = {1, 0, 0, 0};
    m3g::VertexArray const* positions = vertices ? vertices->getPositions(scaleBias) : nullptr;
    m3g::Transform toWorld;
    // A mesh without usable positions or without a path to the world is skipped and does not stop
    // the framing.
    if (!positions || positions->getComponentCount() < 3 || !mesh->getTransformTo(world, &toWorld))
        return;
    int const count = positions->getVertexCount();
    int const components = positions->getComponentCount();
    std::vector<float> values(static_cast<size_t>(count) * components);
    if (!positions->get(0, count, values.data()))
        return;
    for (int v = 0; v < count; ++v) {
        float point[4] = {0, 0, 0, 1};
        // Stored values are scaled, then shifted: with scale 0.5 and bias 10, a stored 4 becomes
        // 12. The fourth value stays 1 so that the transform's translation takes effect.
        for (int axis = 0; axis < 3; ++axis)
            point[axis] = scaleBias[1 + axis] +
                          scaleBias[0] * values[static_cast<size_t>(v) * components + axis];
        toWorld.transform(point, 4);
        bounds.add(point);
    }
}

void addNode(m3g::Node const* node, m3g::World const* world, Bounds& bounds) {
    // A disabled group hides everything below it, so its children are not visited.
    if (!node || !node->isRenderingEnabled())
        return;
    if (m3g::Group const* group = m3g::m3g_cast<m3g::Group>(node)) {
        for (int i = 0; i < group->getChildCount(); ++i)
            addNode(group->getChild(i), world, bounds);
    } else if (m3g::Mesh const* mesh = m3g::m3g_cast<m3g::Mesh>(node)) {
        addMesh(mesh, world, bounds);
    }
}

}  // namespace

// Call it once for a camera: a second call would start from the turned projection and turn the
// picture by another quarter.
void turnForLandscape(m3g::Camera* camera) {
    m3g::Transform projection;
    camera->getProjection(&projection);
    float m[16];
    projection.get(m);
    // The horizontal scale follows from the vertical one at the landscape aspect, whatever
    // aspect the camera was made for.
    m[0] = m[5] / LANDSCAPE_ASPECT;
    projection.set(m);
    // Landscape right is surface down and landscape up is surface right.
    static float const TURN[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m3g::Transform turned;
    turned.set(TURN);
    // The turn stands to the left of the projection, so it acts on the projected picture and not
    // on the scene.
    turned.postMultiply(&projection);
    camera->setGeneric(&turned);
}

bool addFramingCamera(m3g::World* world) {
    Bounds bounds;
    addNode(world, world, bounds);
    if (bounds.empty())
        return false;
    float centre[3];
    float radius = 0;
    for (int axis = 0; axis < 3; ++axis) {
        centre[axis] = (bounds.low[axis] + bounds.high[axis]) / 2;
        radius = std::max(radius, (bounds.high[axis] - bounds.low[axis]) / 2);
    }
    // The largest half side times the root of 3 is at least half the box's diagonal, so a sphere
    // of this radius holds the box. The lower limit keeps a single point from giving a distance
    // and a near plane of 0.
    radius = std::max(radius * std::sqrt(3.0f), 1e-3f);
    // Dividing by 360 turns the full angle in degrees into half of it in radians. A radius of 1.73
    // gives about 4.18, or 4.6 with the extra tenth; the whole sphere needs 1.082 times the first
    // figure to fit.
    float const distance = radius / std::tan(FRAMING_FIELD_OF_VIEW * 3.14159265f / 360.0f) * 1.1f;
    auto* camera = new m3g::Camera();
    camera->setPerspective(FRAMING_FIELD_OF_VIEW, LANDSCAPE_ASPECT, distance / 100,
                           distance + 2 * radius);
    // The camera is not rotated and so looks along negative z, towards the centre of the box.
    camera->setTranslation(centre[0], centre[1], centre[2] + distance);
    world->addChild(camera);
    world->setActiveCamera(camera);
    return true;
}

}  // namespace m3gview
