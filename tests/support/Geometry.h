// Builders and a recording GL context shared by the geometry tests: vertex arrays from
// value lists, float output buffers, reference lists, and an OpenGL ES 2.0 or 1.1 state cache over
// the recording GL table installed as the GL layer's interface.
#pragma once

#include "microedition/iphone/CacheGLES11.h"
#include "microedition/iphone/CacheGLES20.h"
#include "microedition/iphone/OpenGLESManager.h"
#include "microedition/m3g/Graphics3D.h"
#include "microedition/m3g/VertexArray.h"
#include "nio/ByteBuffer.h"
#include "nio/FloatBuffer.h"
#include "support/RecordingGl.h"

#include <memory>
#include <vector>

namespace testsupport {

// A fresh owned array (count 0) of the type holding the values, vertex after vertex.
template <typename T>
m3g::VertexArray* vertexArray(int type, int components, std::vector<T> const& values) {
    int const vertices = components ? static_cast<int>(values.size()) / components : 0;
    auto* array = new m3g::VertexArray(vertices, components, type);
    array->set(0, vertices, values.data());
    return array;
}

inline m3g::VertexArray* floatArray(int components, std::vector<float> const& values) {
    return vertexArray(m3g::VertexArray::FLOAT, components, values);
}

// The array's values as floats, vertex after vertex.
inline std::vector<float> floatsOf(m3g::VertexArray const* array) {
    std::vector<float> values(static_cast<size_t>(array->getVertexCount()) *
                              array->getComponentCount());
    array->get(0, array->getVertexCount(), values.data());
    return values;
}

// Everything the object lists through getReferences, in its order.
inline std::vector<m3g::Object3D*> referencesOf(m3g::Object3D const& object) {
    midp::array<m3g::Object3D*> none;
    midp::array<m3g::Object3D*> all(object.getReferences(none));
    object.getReferences(all);
    return std::vector<m3g::Object3D*>(all.begin(), all.end());
}

// A fresh direct float buffer (count 0) of that many floats in the machine's byte order.
inline nio::FloatBuffer* floatBuffer(int floats) {
    nio::ByteBuffer* bytes = nio::ByteBuffer::allocateDirect(floats * 4);
    bytes->order(nio::ByteOrder::nativeOrder());
    return bytes->asFloatBuffer();
}

// While it lives: the recording GL table behind a state cache of the chosen version is the
// GL layer's interface, and the renderer choice says that version. Starts with no calls.
class RecordingGlContext {
public:
    explicit RecordingGlContext(bool es20) {
        if (es20)
            m_cache = std::make_unique<midp::CacheGLES20>();
        else
            m_cache = std::make_unique<midp::CacheGLES11>();
        midp::OpenGLESManager::setGLES(m_cache.get());
        m3g::g_usingGLES20 = es20;
        gl.clear();
    }
    ~RecordingGlContext() {
        midp::OpenGLESManager::setGLES(nullptr);
        m3g::g_usingGLES20 = false;
    }
    RecordingGlContext(RecordingGlContext const&) = delete;
    RecordingGlContext& operator=(RecordingGlContext const&) = delete;

    RecordingGl gl;

private:
    std::unique_ptr<midp::GLES> m_cache;
};

}  // namespace testsupport
