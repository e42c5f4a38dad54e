/*
 * Loads vertex or index data into a GL buffer on the first get that can do so after a request.
 */
#include "microedition/m3g/DeferredBufferObject.h"

#include "microedition/iphone/OpenGLESManager.h"

#include <GLES2/gl2.h>

namespace m3g {

DeferredBufferObject::~DeferredBufferObject() {
    midp::OpenGLESManager::removeBuffer(m_name.load());
}

int DeferredBufferObject::get(int target, void const* data, int bytes) const {
    if (!m_pending.load())
        return m_name.load();
    midp::GLES* gl = midp::OpenGLESManager::getGLES();
    // The pending flag stays set on this path, so a later get tries again.
    if (!gl || gl->getGLESVersion() != 2)
        return m_name.load();
    // Cleared before the upload so that a request arriving meanwhile causes another load.
    m_pending.store(false);
    int name = m_name.load();
    if (name == 0) {
        gl->glGenBuffers(1, &name);
        m_name.store(name);
    }
    gl->glBindBuffer(target, name);
    gl->glBufferData(target, bytes, data, GL_STATIC_DRAW);
    gl->glBindBuffer(target, 0);
    return name;
}

}  // namespace m3g
