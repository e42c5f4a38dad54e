// The engine's single 3D rendering context: binds a 2D drawing target, keeps the camera and
// viewport, and draws a world, a subtree or one submesh through the target's renderer.
// Drawing a subtree flattens it into a render queue of submeshes, sorted to draw opaque
// before blended geometry within each layer and to group state changes.
#pragma once

#include "microedition/m3g/Camera.h"
#include "microedition/m3g/RenderNode.h"
#include "microedition/m3g/Transform.h"
#include "microedition/m3g/renderer/Renderer.h"
#include "util/HashtableSE.h"

#include <atomic>
#include <vector>

namespace midp {
class Graphics;
class MIDlet;

// The runtime's current MIDlet, whose display's current screen places the 3D viewport;
// null while no runtime is installed.
MIDlet* Graphics3D_getMIDlet();
}  // namespace midp

namespace m3g {

class World;

// True when the OpenGL ES 2.0 renderer is in use: vertex and index buffers then keep their
// data in GL buffer objects.
extern std::atomic<bool> g_usingGLES20;

class Graphics3D : public midp::Object {
public:
    static constexpr int DEFAULT_HINTS = 32;
    static constexpr int INITIAL_QUEUE_CAPACITY = 256;

    Graphics3D();
    ~Graphics3D() override;
    Graphics3D(Graphics3D const&) = delete;
    Graphics3D& operator=(Graphics3D const&) = delete;

    midp::Class* getClass() const override;

    // Draws one submesh with the model transform, unless the scope shares no bit with the
    // camera's.
    virtual void render(VertexBuffer const* vertexBuffer, IndexBuffer const* indexBuffer,
                        AppearanceBase const* appearance, Transform const* transform, int scope,
                        float alphaFactor) const;
    // In the target's logical coordinates; the current screen turns it into GL window
    // coordinates for the renderer.
    virtual void setViewport(int x, int y, int width, int height);
    // Holds the camera; a null transform means identity. Needs a bound target.
    virtual void setCamera(Camera* camera, Transform const* transform);
    // Does nothing while the viewport is empty.
    virtual void clear(Background const* background);
    // The camera, copying its transform into `transform` when given.
    virtual Camera* getCamera(Transform* transform) const;
    virtual void releaseTarget();
    // Holds the target and finds (or has it make) its renderer; a null target changes
    // nothing. Each target keeps its renderer for the life of this context.
    virtual void bindTarget(midp::Graphics* target, int hints);

    void bindTarget(midp::Graphics* target) { bindTarget(target, DEFAULT_HINTS); }
    int getViewportWidth() const { return m_viewportWidth; }
    int getViewportHeight() const { return m_viewportHeight; }
    midp::Graphics* getTarget() const { return m_target; }
    // The renderer of the bound target; null when none is bound.
    Renderer* getRenderer() const;

    static Graphics3D* getInstance();

    // Sets the world's active camera (with its transform to the world), clears with the
    // world's background and draws the world. Draws and clears nothing without an active
    // camera in the world.
    void render(World const* world);
    // Draws the subtree with `transform` standing for the node's own placement (identity
    // when null): each record of the queue in sorted order.
    void render(Node const* node, Transform const* transform) const;
    // Appends the drawable submeshes of the subtree within the scope to the queue.
    void compileRenderableNodeList(Node const* node, Transform const* transform, int scope) const;

    // Model transforms the queue can hand out without allocating; it only grows.
    int getTransformPoolSize() const { return m_transformPool.size(); }

private:
    Transform* nextPoolTransform() const;

    midp::ReferenceCountedPointer<Camera> m_camera;
    int32_t m_scope = -1;
    Transform m_cameraTransform;
    Transform m_viewTransform;
    Transform m_projection;
    midp::ReferenceCountedPointer<midp::Graphics> m_target;
    int32_t m_hints = 0;
    int32_t m_viewportX = 0;
    int32_t m_viewportY = 0;
    int32_t m_viewportWidth = 0;
    int32_t m_viewportHeight = 0;
    util::HashtableSE<midp::Object, Renderer> m_renderers{11};
    mutable int32_t m_renderListReserve = INITIAL_QUEUE_CAPACITY;
    Transform m_worldCameraTransform;
    // Drawing happens in const member functions; the queue and pool are scratch storage
    // reused from one render to the next.
    mutable std::vector<RenderNode> m_renderQueue;
    mutable util::VectorSE<Transform> m_transformPool;
    mutable int32_t m_poolNext = 0;
};

MIDP_CLASS_COMPANION(Graphics3DClass, "javax.microedition.m3g.Graphics3D");

// The process-wide context, made on first use (a Graphics3DIPhone) and never freed.
Graphics3D* implementation_Graphics3D_getInstance();
// The renderer the target makes for itself; null for a null target.
Renderer* implementation_Graphics3D_getRendererForTarget(midp::Graphics* target);

}  // namespace m3g
