/*
 * Draws meshes, single submeshes or whole worlds through the renderer that belongs to the bound
 * target. A target is bound first, then the viewport and camera are set, since both are passed on
 * to the current renderer at the time of the call. Rendering a node flattens its tree into a queue
 * of submesh records, sorts the queue and draws it in that order. The queue and the transform pool
 * are shared by successive renders, so each render starts by resetting both, and records point at
 * pool transforms that stay valid only until the next one.
 */
#include "microedition/m3g/Graphics3D.h"

#include "microedition/Display.h"
#include "microedition/Displayable.h"
#include "microedition/Graphics.h"
#include "microedition/MIDlet.h"
#include "microedition/Runtime.h"
#include "microedition/m3g/SkinnedMesh.h"
#include "microedition/m3g/World.h"
#include "microedition/m3g/iphone/Graphics3DIPhone.h"

#include <algorithm>
#include <mutex>

namespace m3g {

std::atomic<bool> g_usingGLES20{false};

namespace {

// Rewrites {x, y, width, height} from the current screen's coordinates (landscape for the
// game) into GL window coordinates; unchanged while there is no current screen.
void toWindowCoordinates(int* rect) {
    midp::MIDlet* midlet = midp::Graphics3D_getMIDlet();
    midp::Display* display = midlet ? midlet->getDisplay() : nullptr;
    midp::Displayable* current = display ? display->getCurrent() : nullptr;
    if (current)
        current->transformRect(rect);
}

}  // namespace

// The pool is filled up front, one transform per queued mesh, so nextPoolTransform allocates only
// when a render goes beyond the initial capacity.
Graphics3D::Graphics3D() : m_transformPool(INITIAL_QUEUE_CAPACITY, INITIAL_QUEUE_CAPACITY) {
    m_renderQueue.reserve(INITIAL_QUEUE_CAPACITY);
    for (int i = 0; i < INITIAL_QUEUE_CAPACITY; ++i)
        m_transformPool.addElement(new Transform());
}

Graphics3D::~Graphics3D() = default;

midp::Class* Graphics3D::getClass() const {
    return new Graphics3DClass();
}

Renderer* Graphics3D::getRenderer() const {
    if (!m_target)
        return nullptr;
    return m_renderers.get(m_target.get());
}

void Graphics3D::bindTarget(midp::Graphics* target, int hints) {
    if (!target)
        return;
    m_target = target;
    m_hints = hints;
    // Renderers are kept per target, so binding the same target again reuses the one made earlier.
    if (!m_renderers.get(target)) {
        Renderer* renderer = implementation_Graphics3D_getRendererForTarget(target);
        // A target that makes no renderer is bound but draws nothing.
        if (renderer)
            m_renderers.put(target, renderer);
    }
}

void Graphics3D::releaseTarget() {
    // The renderer stays in the map for the next bind; until then getRenderer gives null and
    // drawing calls do nothing.
    m_target = nullptr;
}

void Graphics3D::setViewport(int x, int y, int width, int height) {
    m_viewportX = x;
    m_viewportY = y;
    m_viewportWidth = width;
    m_viewportHeight = height;
    // The fields keep the caller's coordinates; only this copy is converted for the renderer.
    int rect[4] = {x, y, width, height};
    toWindowCoordinates(rect);
    if (Renderer* renderer = getRenderer())
        renderer->setViewport(rect[0], rect[1], rect[2], rect[3]);
}

void Graphics3D::setCamera(Camera* camera, Transform const* transform) {
    m_camera = camera;
    if (transform) {
        m_cameraTransform.set(transform);
        m_viewTransform.set(transform);
        // The view transform is the inverse of the camera's placement: a camera moved to z = 10
        // shifts the scene by -10.
        m_viewTransform.invert();
    } else {
        m_cameraTransform.setIdentity();
        m_viewTransform.setIdentity();
    }
    if (camera) {
        camera->getProjection(&m_projection);
        m_scope = camera->getScope();
    } else {
        m_projection.setIdentity();
        // -1 has all bits set, so without a camera every nonzero scope passes the scope tests.
        m_scope = -1;
    }
    if (Renderer* renderer = getRenderer())
        renderer->setProjectionAndViewTransform(&m_projection, &m_viewTransform);
}

Camera* Graphics3D::getCamera(Transform* transform) const {
    if (transform)
        transform->set(&m_cameraTransform);
    return m_camera;
}

void Graphics3D::clear(Background const* background) {
    if (m_viewportWidth == 0 || m_viewportHeight == 0)
        return;
    if (Renderer* renderer = getRenderer())
        renderer->clear(background);
}

void Graphics3D::render(VertexBuffer const* vertexBuffer, IndexBuffer const* indexBuffer,
                        AppearanceBase const* appearance, Transform const* transform, int scope,
                        float alphaFactor) const {
    Renderer* renderer = getRenderer();
    // Scopes are bit masks: 6 and 3 share bit 2 and draw, while 4 and 3 share none and are
    // dropped.
    if ((scope & m_scope) == 0 || !renderer)
        return;
    renderer->pushModelTransform(transform);
    renderer->render(vertexBuffer, indexBuffer, appearance, alphaFactor);
    renderer->popModelTransform();
}

void Graphics3D::render(World const* world) {
    if (!world)
        return;
    Camera* camera = world->getActiveCamera();
    // Without an active camera, or a transform from it to the world, the frame is left untouched:
    // not even the clear happens.
    if (!camera || !camera->getTransformTo(world, &m_worldCameraTransform))
        return;
    // Must precede the render call, which filters by the m_scope set here and relies on the view
    // already given to the renderer.
    setCamera(camera, &m_worldCameraTransform);
    clear(world->getBackground());
    // The null transform keeps the world's own space as the reference, the same space the camera
    // transform was computed to.
    render(static_cast<Node const*>(world), nullptr);
}

void Graphics3D::render(Node const* node, Transform const* transform) const {
    m_renderQueue.clear();
    // Rewinding the index hands the pool's transforms out again, which is possible because the old
    // records were just dropped.
    m_poolNext = 0;
    compileRenderableNodeList(node, transform, m_scope);
    // Sorting waits until the whole tree is collected, so drawing order can differ from tree
    // order.
    std::sort(m_renderQueue.begin(), m_renderQueue.end());

    Renderer* renderer = getRenderer();
    for (RenderNode const& record : m_renderQueue) {
        Mesh const* mesh = m3g_cast<Mesh>(record.node);
        // Submeshes without an appearance were queued all the same and are dropped here.
        if (!renderer || !mesh || (mesh->getScope() & m_scope) == 0 || !record.appearance)
            continue;
        float const alphaFactor = mesh->getAlphaFactor();
        renderer->pushModelTransform(record.transform);
        if (SkinnedMesh* skinned = const_cast<SkinnedMesh*>(m3g_cast<SkinnedMesh>(mesh))) {
            renderer->render(record.vertexBuffer, skinned->getSkinIndices(),
                             skinned->getSkinWeights(), skinned->getBoneTransforms(),
                             record.indexBuffer, record.appearance, alphaFactor);
        } else {
            renderer->render(record.vertexBuffer, record.indexBuffer, record.appearance,
                             alphaFactor);
        }
        renderer->popModelTransform();
    }

    int const length = static_cast<int>(m_renderQueue.size());
    // Remembers the longest queue so far and reserves room for it, so later renders of that size
    // need not grow the vector.
    if (length > m_renderListReserve) {
        m_renderListReserve = length;
        m_renderQueue.reserve(static_cast<size_t>(length));
    }
    m_renderQueue.clear();
}

Transform* Graphics3D::nextPoolTransform() const {
    if (m_poolNext == m_transformPool.size())
        m_transformPool.addElement(new Transform());
    // The transform may still hold values from an earlier render, so the caller must overwrite it.
    return m_transformPool.elementAt(m_poolNext++);
}

void Graphics3D::compileRenderableNodeList(Node const* node, Transform const* transform,
                                           int scope) const {
    if (!node || !node->isRenderingEnabled())
        return;
    // The transform passed in must already include this node's own, since only the children's
    // transforms are applied below.
    if (Group const* group = m3g_cast<Group>(node)) {
        Transform childTransform;
        for (int i = 0; i < group->getChildCount(); ++i) {
            Node const* child = group->getChild(i);
            if (!child || !child->isRenderingEnabled())
                continue;
            // childTransform is shared by the loop, so it restarts from the parent's transform
            // each time; otherwise one sibling's placement would carry over to the next.
            if (transform)
                childTransform.set(transform);
            else
                childTransform.setIdentity();
            child->getCompositeTransformCumulative(&childTransform);
            compileRenderableNodeList(child, &childTransform, scope);
        }
        return;
    }
    Mesh const* mesh = m3g_cast<Mesh>(node);
    if (!mesh || (mesh->getScope() & scope) == 0)
        return;
    SkinnedMesh const* skinned = m3g_cast<SkinnedMesh>(mesh);
    if (skinned) {
        // Nodes hung on the bones are drawn with the mesh.
        if (Group const* skeleton = skinned->getSkeleton()) {
            Transform skeletonTransform;
            if (transform)
                skeletonTransform.set(transform);
            // The skeleton is reached through the mesh and not through a group's child loop, so
            // its own transform has to be applied here.
            skeleton->getCompositeTransformCumulative(&skeletonTransform);
            compileRenderableNodeList(skeleton, &skeletonTransform, scope);
        }
    }
    // All submeshes of the mesh share this one transform. It comes from the pool because the
    // records outlive this call.
    Transform* model = nextPoolTransform();
    if (transform)
        model->set(transform);
    else
        model->setIdentity();
    for (int i = 0; i < mesh->getSubmeshCount(); ++i) {
        // The queue size before insertion numbers the records 0, 1, 2 and so on in the order they
        // were found.
        m_renderQueue.emplace_back(mesh, i, model, skinned != nullptr,
                                   static_cast<int>(m_renderQueue.size()));
    }
}

Graphics3D* implementation_Graphics3D_getInstance() {
    // A function-local static is initialised once, on the first call, even when several threads
    // arrive together.
    static Graphics3D* instance = [] {
        Graphics3D* made = new Graphics3DIPhone();
        midp::INCREF(made);  // lives for the whole run
        return made;
    }();
    return instance;
}

Graphics3D* Graphics3D::getInstance() {
    return implementation_Graphics3D_getInstance();
}

Renderer* implementation_Graphics3D_getRendererForTarget(midp::Graphics* target) {
    return target ? target->createRenderer() : nullptr;
}

}  // namespace m3g

namespace midp {

MIDlet* Graphics3D_getMIDlet() {
    // The installed runtime only: drawing never creates the device runtime.
    Runtime* runtime = Runtime::installedRuntime();
    return runtime ? runtime->getCurrentMIDlet() : nullptr;
}

}  // namespace midp
