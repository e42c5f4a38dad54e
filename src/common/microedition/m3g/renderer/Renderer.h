// What Graphics3D draws through: one renderer per 2D target, made by the target itself (the
// OpenGL ES 1.1 or 2.0 back end). Graphics3D sets the camera and viewport, brackets each 3D
// pass with bind and release, and hands over one submesh per render call.
#pragma once

#include "microedition/JArray.h"
#include "microedition/JString.h"

namespace m3g {

class AppearanceBase;
class Background;
class IndexBuffer;
class Transform;
class VertexArray;
class VertexBuffer;

class Renderer : public midp::Object {
public:
    Renderer() = default;
    ~Renderer() override = default;

    midp::Class* getClass() const override;

    virtual void setProjectionAndViewTransform(Transform const* projection,
                                               Transform const* view) = 0;
    // Makes the transform the model transform of the draws that follow.
    virtual void pushModelTransform(Transform const* transform) = 0;
    // Returns to the model transform before the last push.
    virtual void popModelTransform() = 0;
    // In GL window coordinates.
    virtual void setViewport(int x, int y, int width, int height) = 0;
    // A null background clears to the defaults.
    virtual void clear(Background const* background) = 0;
    // Prepares GL for 3D drawing on a surface of that size.
    virtual void bind(int width, int height) = 0;
    // Ends the 3D pass.
    virtual void release() = 0;
    virtual void render(VertexBuffer const* vertexBuffer, IndexBuffer const* indexBuffer,
                        AppearanceBase const* appearance, float alphaFactor) = 0;
    // One submesh of a skinned mesh: four bone indices and four weights per vertex and one
    // palette matrix per bone.
    virtual void render(VertexBuffer const* vertexBuffer, VertexArray const* skinIndices,
                        VertexArray const* skinWeights,
                        midp::array<Transform*> const& boneTransforms,
                        IndexBuffer const* indexBuffer, AppearanceBase const* appearance,
                        float alphaFactor) = 0;
};

MIDP_CLASS_COMPANION(RendererClass, "javax.microedition.m3g.renderer.Renderer");

}  // namespace m3g
