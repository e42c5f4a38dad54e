// The renderer of the fixed-function pipeline: draws the submeshes Graphics3D hands it under
// OpenGL ES 1.1 with the same inputs and structure as the ES 2.0 renderer, turning each
// appearance into fixed-function state (matrices, client arrays, texture environment, alpha
// test, fog, shade model) and remembering what it applied so unchanged state is not sent again.
#pragma once

#include "microedition/m3g/Transform.h"
#include "microedition/m3g/renderer/Renderer.h"
#include "microedition/m3g/renderer/opengles/RendererSupport.h"
#include "microedition/m3g/renderer/opengles/TransformStack.h"
#include "nio/FloatBuffer.h"

#include <cstdint>
#include <vector>

namespace midp {
class GLES11;
}

namespace m3g {

class Appearance;
class CompositingMode;
class Fog;
class PolygonMode;
class Texture2D;

class OpenGLES11Renderer : public Renderer {
public:
    static constexpr int MODEL_STACK_DEPTH = 4;
    // Floats of the first processor-skinning buffer.
    static constexpr int INITIAL_SKINNED_FLOATS = 4000;

    // The GL interface is not owned.
    OpenGLES11Renderer(int textureUnitCount, midp::GLES11* gl);
    ~OpenGLES11Renderer() override;

    void setProjectionAndViewTransform(Transform const* projection, Transform const* view) override;
    void pushModelTransform(Transform const* transform) override;
    void popModelTransform() override;
    void setViewport(int x, int y, int width, int height) override;
    void clear(Background const* background) override;
    // Starts a 3D pass: everything remembered is forgotten, so the first draw sets it all.
    void bind(int width, int height) override;
    // Ends the 3D pass and lets go of what it remembered; a matrix palette left on would move
    // the 2D drawing that follows.
    void release() override;
    // Draws are left out when the index buffer reads past the vertex data.
    void render(VertexBuffer const* vertexBuffer, IndexBuffer const* indexBuffer,
                AppearanceBase const* appearance, float alphaFactor) override;
    void render(VertexBuffer const* vertexBuffer, VertexArray const* skinIndices,
                VertexArray const* skinWeights, midp::array<Transform*> const& boneTransforms,
                IndexBuffer const* indexBuffer, AppearanceBase const* appearance,
                float alphaFactor) override;

    // Whether the context offers the matrix palette (Mesa's does not).
    bool hasMatrixPalette() const { return m_hasMatrixPalette; }

private:
    // One vertex array as GL reads it: straight from the array, or from a float copy for
    // component types and layouts the fixed-function pipeline does not take.
    struct ClientArray {
        int components = 0;
        int type = 0;
        int stride = 0;
        void const* data = nullptr;
    };
    // Which copy an array converts into.
    enum Role { POSITIONS, NORMALS, COLOURS, TEXCOORDS_0, TEXCOORDS_1, ROLE_COUNT };

    void applyAppearance(AppearanceBase const* appearance);
    void applyCompositingMode(CompositingMode const* mode);
    void applyPolygonMode(PolygonMode const* mode);
    void applyFog(Fog const* fog);
    void applyTextures(Appearance const* appearance);
    void processTexture(int unit, Texture2D* texture);
    void setClientArrays(VertexBuffer const* vertexBuffer);
    void processSkin(VertexArray const* skinIndices, VertexArray const* skinWeights);
    void pushTextureMatrices(VertexBuffer const* vertexBuffer);
    void popTextureMatrices(VertexBuffer const* vertexBuffer);
    // Moves the model-view by the positions' scale and bias; a skinned draw without bones
    // takes the matrix palette instead, and one with bones (skinned on the processor) neither.
    void applyPositionScaleAndBias(VertexBuffer const* vertexBuffer);
    void applyDefaultColour(VertexBuffer const* vertexBuffer, float alphaFactor);
    void loadModelView();
    void disableMatrixPalette();
    // False when GL cannot take the array in this role at all.
    bool clientArray(VertexArray const* array, Role role, ClientArray* out);

    midp::GLES11* m_gl;
    // Entry 0 the view transform; each pushed entry view x model.
    TransformStack m_modelStack{MODEL_STACK_DEPTH};
    Transform m_textureTransforms[DRAWN_TEXTURE_UNITS];
    int32_t m_surfaceWidth = 0;
    int32_t m_surfaceHeight = 0;
    int32_t m_textureUnitCount;
    AppliedState m_applied;
    bool m_skinning = false;
    // Every skinned draw with a bone is skinned on the processor.
    int32_t m_paletteSize = 0;
    midp::ReferenceCountedPointer<nio::FloatBuffer> m_skinnedPositions;
    bool m_hasMatrixPalette = false;
    bool m_matrixPaletteOn = false;
    std::vector<float> m_boneMatrices;
    std::vector<float> m_converted[ROLE_COUNT];
};

// Loads one palette matrix per bone: the current model-view times the transposed bone
// transform, moved by the position bias and scaled by the position scale (scaleBias: scale,
// bias x, y, z). Needs the matrix palette extension; leaves GL_MATRIX_PALETTE_OES current and
// enabled.
void uploadTransformPalette(midp::array<Transform*> const* bones, float const* scaleBias,
                            int boneCount, midp::GLES11* gl);

}  // namespace m3g
