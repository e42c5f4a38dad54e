#include "microedition/iphone/OpenGLESManager.h"

namespace midp {

std::atomic<GLES*> OpenGLESManager::m_gl{nullptr};
std::mutex OpenGLESManager::s_lock;
std::vector<int32_t> OpenGLESManager::s_texturesToBeDeleted;
std::vector<int32_t> OpenGLESManager::s_buffersToBeDeleted;

namespace {

// Takes the names queued so far; later appends go to a fresh queue and survive this flush.
std::vector<int32_t> takeQueued(std::mutex& lock, std::vector<int32_t>& queue) {
    std::vector<int32_t> taken;
    std::lock_guard<std::mutex> guard(lock);
    taken.swap(queue);
    return taken;
}

}  // namespace

void OpenGLESManager::setGLES(GLES* gl) {
    m_gl.store(gl);
}

GLES* OpenGLESManager::getGLES() {
    return m_gl.load();
}

void OpenGLESManager::removeTexture(int name) {
    // The fixed table of 128 names could overflow between two flushes; the queue grows instead.
    std::lock_guard<std::mutex> guard(s_lock);
    s_texturesToBeDeleted.push_back(name);
}

void OpenGLESManager::removeBuffer(int name) {
    if (name == 0) {
        return;
    }
    std::lock_guard<std::mutex> guard(s_lock);
    s_buffersToBeDeleted.push_back(name);
}

void OpenGLESManager::flushDeletedTextures() {
    GLES* gl = m_gl.load();
    if (!gl) {
        return;
    }
    std::vector<int32_t> const textures = takeQueued(s_lock, s_texturesToBeDeleted);
    for (auto it = textures.rbegin(); it != textures.rend(); ++it) {
        if (*it != 0) {
            unsigned int const name = static_cast<unsigned int>(*it);
            gl->glDeleteTextures(1, &name);
        }
    }
    std::vector<int32_t> const buffers = takeQueued(s_lock, s_buffersToBeDeleted);
    for (auto it = buffers.rbegin(); it != buffers.rend(); ++it) {
        int const name = *it;
        gl->glDeleteBuffers(1, &name);
    }
}

}  // namespace midp
