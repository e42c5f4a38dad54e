// The renderer of the programmable pipeline: draws Graphics3D's submeshes with generated GLSL
// programs, turns appearances into GL state and uniforms, skins on the processor, and
// remembers what it applied so that unchanged state is not sent again.
#pragma once

#include "microedition/m3g/Transform.h"
#include "microedition/m3g/renderer/Renderer.h"
#include "microedition/m3g/renderer/opengles/RendererSupport.h"
#include "microedition/m3g/renderer/opengles/TransformStack.h"
#include "nio/FloatBuffer.h"

#include <cstdint>
#include <vector>

namespace midp {
class GLES20;
}

namespace m3g {

class Appearance;
class CompositingMode;
class CustomShader;
class OpenGLES20ShaderSupport;
class PolygonMode;
class ShaderBinding;
class Texture2D;

class OpenGLES20Renderer : public Renderer {
public:
    static constexpr int MODEL_STACK_DEPTH = 4;
    static constexpr int TEXTURE_STACK_DEPTH = 2;
    // Floats of the first processor-skinning buffer.
    static constexpr int INITIAL_SKINNED_FLOATS = 4000;

    // Builds the three most common programs ahead. The GL interface is not owned.
    OpenGLES20Renderer(int textureUnitCount, midp::GLES20* gl);
    ~OpenGLES20Renderer() override;

    void setProjectionAndViewTransform(Transform const* projection, Transform const* view) override;
    void pushModelTransform(Transform const* transform) override;
    void popModelTransform() override;
    void setViewport(int x, int y, int width, int height) override;
    void clear(Background const* background) override;
    // Starts a 3D pass: everything remembered is forgotten, so the first draw sets it all.
    void bind(int width, int height) override;
    // Ends the 3D pass and lets go of what it remembered.
    void release() override { m_applied.releaseHolds(); }
    // Draws are left out when the index buffer reads past the vertex data or the program
    // failed to build.
    void render(VertexBuffer const* vertexBuffer, IndexBuffer const* indexBuffer,
                AppearanceBase const* appearance, float alphaFactor) override;
    void render(VertexBuffer const* vertexBuffer, VertexArray const* skinIndices,
                VertexArray const* skinWeights, midp::array<Transform*> const& boneTransforms,
                IndexBuffer const* indexBuffer, AppearanceBase const* appearance,
                float alphaFactor) override;

    // The shader key of a draw: uniform colour always, vertex colours, texture coordinates
    // of units 0 and 1 where the appearance has a texture, alpha test, fog and each unit's
    // texture function.
    unsigned int getShaderType(VertexBuffer const* vertexBuffer,
                               AppearanceBase const* appearance) const;

private:
    // The program of a draw: the custom shader's, else the generated one for the draw's shader
    // key; null or a binding with program 0 when there is nothing to draw with.
    ShaderBinding* selectProgram(VertexBuffer const* vertexBuffer, AppearanceBase const* appearance,
                                 CustomShader* custom);
    // What both draws do first: select and bind the program, apply the appearance when it
    // changed, and set its alpha-threshold and fog uniforms; false when the draw is left out.
    bool prepareDraw(VertexBuffer const* vertexBuffer, AppearanceBase const* appearance,
                     CustomShader* custom);
    // What both draws do last: push the texture-coordinate transforms, apply the position scale
    // and bias, set the colour and world-view-projection uniforms (and the custom shader's
    // view), draw, pop the texture transforms and unbind the vertex buffer object.
    void finishDraw(VertexBuffer const* vertexBuffer, IndexBuffer const* indexBuffer,
                    CustomShader* custom, float alphaFactor, int arrayBuffer);

    void applyAppearance(AppearanceBase const* appearance, Appearance const* full);
    void applyCompositingMode(CompositingMode const* mode);
    void applyPolygonMode(PolygonMode const* mode);
    void applyProgramUniforms(AppearanceBase const* appearance, Appearance const* full);
    void applyTextures(Appearance const* appearance);
    void processTexture(int unit, Texture2D* texture);

    void setAttributeArrays(VertexBuffer const* vertexBuffer, bool fromBufferObject);
    void skinPositions(VertexBuffer const* vertexBuffer);
    void pushTextureTransforms(VertexBuffer const* vertexBuffer);
    void popTextureTransforms(VertexBuffer const* vertexBuffer);
    void applyPositionScaleAndBias(VertexBuffer const* vertexBuffer);
    void uploadMatrix(int location, Transform const* transform);
    // The GL type of a vertex array's components in a role; 0 when GL has none.
    int attributeType(int componentType, bool colour) const;

    midp::GLES20* m_gl;
    TransformStack m_modelStack{MODEL_STACK_DEPTH};
    // Entry 0 the projection, entry 1 projection x view.
    TransformStack m_projectionViewStack{MODEL_STACK_DEPTH};
    std::vector<TransformStack> m_textureStacks;
    Transform m_view;
    std::vector<Transform> m_textureTransforms;
    int32_t m_surfaceWidth = 0;
    int32_t m_surfaceHeight = 0;
    int32_t m_textureUnitCount;
    float m_worldViewProjection[16] = {};
    OpenGLES20ShaderSupport* m_shaderSupport;
    ShaderBinding* m_currentBinding = nullptr;
    AppliedState m_applied;
    // Units (bit per unit) whose texture the current appearance has applied.
    unsigned int m_texturedUnits = 0;
    bool m_skinning = false;
    bool m_bufferObjectData = false;
    int32_t m_shaderPaletteSize = 0;
    midp::ReferenceCountedPointer<nio::FloatBuffer> m_skinnedPositions;
    // The shader support's warm-up count when the vertex arrays were last set.
    uint32_t m_attributeGeneration = 0;
    // GL type for half-precision vertex components; 0 when the context has none.
    int m_halfFloatType = 0;
    // Scratch for processor skinning: the palette read out row by row.
    std::vector<float> m_boneMatrices;
};

}  // namespace m3g
