// A hand-written GLSL program an appearance may carry; the OpenGL ES 2.0 renderer draws with
// it instead of a generated program. The reflection-map material is one.
#pragma once

#include "microedition/ReferenceCounted.h"

namespace midp {
class GLES20;
}

namespace m3g {

class ShaderBinding;
class Transform;

class CustomShader : public midp::ReferenceCounted {
public:
    explicit CustomShader(midp::GLES20* gl) : m_gl(gl) {}

    // Selects the program, sets its own uniforms and returns its binding; the argument is
    // the current model transform.
    virtual ShaderBinding* bind(Transform const& model) = 0;
    virtual void setScaledWorld(Transform const&) {}
    virtual void setView(Transform const&) {}
    // False while the shader cannot draw (say, an image it needs is missing): the renderer
    // then draws the appearance with its generated program, as if it had no custom shader.
    virtual bool isUsable() const { return true; }

protected:
    midp::GLES20* m_gl;
};

}  // namespace m3g
