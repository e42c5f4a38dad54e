// A GL buffer object for a vertex or index buffer: asked for on whatever thread builds the
// geometry (scenes load on worker threads), made and filled on the GL thread the first
// time the renderer asks for it, and handed to the GL layer's deletion queue when it dies.
#pragma once

#include <atomic>

namespace m3g {

class DeferredBufferObject {
public:
    DeferredBufferObject() = default;
    DeferredBufferObject(DeferredBufferObject const&) = delete;
    DeferredBufferObject& operator=(DeferredBufferObject const&) = delete;
    // Queues the name, if any, for deletion on the GL thread.
    ~DeferredBufferObject();

    // Any thread: the next get loads the owner's data (making the name if there is none).
    void request() { m_pending.store(true); }
    // GL thread: when a load is pending and the current interface is OpenGL ES 2.0, makes
    // the name if needed, loads the bytes with GL_STATIC_DRAW and leaves no buffer bound to
    // the target. Returns the name, 0 while there is none.
    int get(int target, void const* data, int bytes) const;
    bool isPending() const { return m_pending.load(); }

private:
    mutable std::atomic<int> m_name{0};
    mutable std::atomic<bool> m_pending{false};
};

}  // namespace m3g
