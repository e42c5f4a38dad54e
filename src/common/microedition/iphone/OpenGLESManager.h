// Where the engine's GL code finds the GL interface of the current context, and the queues of
// texture and buffer names whose owners died: any thread queues, the GL thread deletes them
// when the display refreshes or a 3D renderer binds.
#pragma once

#include "microedition/iphone/GLES.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace midp {

class OpenGLESManager {
public:
    OpenGLESManager() = delete;

    // Stores the interface of the context the GL view made; not owned.
    static void setGLES(GLES* gl);
    static GLES* getGLES();

    // Queue a name for deletion; safe on any thread, no limit on the number queued.
    // removeTexture queues whatever it is given (the flush skips a 0); removeBuffer drops 0.
    static void removeTexture(int name);
    static void removeBuffer(int name);

    // GL thread: deletes the queued textures, then the queued buffers, through getGLES(),
    // newest first and one name per call. Names queued while it runs wait for the next flush.
    // Without an interface nothing is deleted and the queues are kept.
    static void flushDeletedTextures();

private:
    static std::atomic<GLES*> m_gl;
    // Guards both queues; never held while GL runs.
    static std::mutex s_lock;
    static std::vector<int32_t> s_texturesToBeDeleted;
    static std::vector<int32_t> s_buffersToBeDeleted;
};

}  // namespace midp
