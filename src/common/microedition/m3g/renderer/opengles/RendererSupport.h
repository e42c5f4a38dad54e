// What the OpenGL ES 1.1 and 2.0 renderers do alike: what they remember of a 3D pass, the
// compositing and culling state of an appearance, the viewport, the draw call of an index
// buffer, skinning on the processor, and the small conversions between them. Frame thread only.
#pragma once

#include "microedition/JArray.h"
#include "microedition/ReferenceCounted.h"

#include <cstdint>
#include <vector>

namespace midp {
class GLES;
}

namespace nio {
class FloatBuffer;
}

namespace m3g {

class Appearance;
class AppearanceBase;
class CompositingMode;
class Fog;
class IndexBuffer;
class PolygonMode;
class Texture2D;
class Transform;
class VertexArray;
class VertexBuffer;

// Alpha thresholds below 1/255 test nothing.
constexpr float MIN_ALPHA_THRESHOLD = 0.003921569f;
// Units that can carry textures: the vertex buffer's two coordinate sets.
constexpr int DRAWN_TEXTURE_UNITS = 2;

// What a renderer last applied in the current 3D pass, compared by address so that unchanged
// state is not sent again. Each object is held from the draw that applied it to the end of
// the pass: a caller may drop an appearance between two draws, and a new one made at the same
// address must not be taken for it.
class AppliedState {
public:
    AppliedState();

    // The mark of a mode, fog or texture not applied yet: no object lives at this address.
    template <typename T>
    static T const* notApplied() {
        return reinterpret_cast<T const*>(~uintptr_t(0));
    }

    // Starts a pass: forgets everything, so the first draw applies it all.
    void forget();
    // After a clear with writes forced on: the compositing mode must be applied again.
    void forgetCompositing();
    // Ends a pass: lets go of the held objects.
    void releaseHolds();
    // Makes the object the remembered one of its slot and holds it for the rest of the pass.
    template <typename T>
    void remember(T const*& slot, T const* object) {
        slot = object;
        hold(object);
    }

    AppearanceBase const* appearance = nullptr;
    VertexBuffer const* vertexBuffer = nullptr;
    CompositingMode const* compositingMode;
    PolygonMode const* polygonMode;
    Fog const* fog;
    // The texture last processed on each unit.
    Texture2D const* textures[DRAWN_TEXTURE_UNITS];
    // The arrays of the last skinned draw. The bone array belongs to its mesh and is not
    // held; the skin arrays are.
    VertexArray const* skinIndices = nullptr;
    VertexArray const* skinWeights = nullptr;
    midp::array<Transform*> const* boneTransforms = nullptr;

private:
    void hold(midp::ReferenceCounted const* object);

    std::vector<midp::ReferenceCountedPointer<midp::ReferenceCounted const>> m_held;
};

// The appearance as a full Appearance (textures, fog, custom shader); null for a bare base.
Appearance const* fullAppearance(AppearanceBase const* appearance);

// An ARGB colour as r, g, b, a floats of 0 to 1.
void argbToFloats(int argb, float* rgba);

// Colour and depth writes, polygon offset, depth test and blending of a compositing mode;
// null means opaque drawing with depth test and writes.
void applyCompositingState(midp::GLES* gl, CompositingMode const* mode);
// Culling and winding of a polygon mode; null means back faces culled, counter-clockwise front.
void applyCulling(midp::GLES* gl, PolygonMode const* mode);
// A viewport given with y down from the top of a surface of that height: GL's y runs up.
void setSurfaceViewport(midp::GLES* gl, int surfaceHeight, int x, int y, int width, int height);

// Whether a draw reads only vertices that every array it uses holds (the skin arrays too).
bool drawFits(VertexBuffer const* vertexBuffer, IndexBuffer const* indexBuffer);
bool skinnedDrawFits(VertexBuffer const* vertexBuffer, VertexArray const* skinIndices,
                     VertexArray const* skinWeights, IndexBuffer const* indexBuffer);

// Clears the buffers of the bits with colour and depth writes on: a mode that switched them
// off must not keep the clear from clearing (a depth buffer left full would hide the next
// frame). The caller applies its modes again at the next draw.
void clearWithWritesOn(midp::GLES* gl, int bits);

// Draws the index buffer: triangles, lines or points, from consecutive vertices, its GL
// element buffer or its indices in memory.
void drawIndexBuffer(midp::GLES* gl, IndexBuffer const* indexBuffer);

// Skins the vertex buffer's positions with the bone palette into `output` (replaced by a
// larger direct buffer when too small), three floats per vertex, and returns the first float.
// Float positions with four float weights go to the optimized skinning engine; float or short
// positions with float or short weights are blended here; anything else leaves the output as
// it was. `boneScratch` holds the palette read out between calls.
float* skinPositionsOnProcessor(VertexBuffer const* vertexBuffer, VertexArray const* skinIndices,
                                VertexArray const* skinWeights,
                                midp::array<Transform*> const& bones,
                                midp::ReferenceCountedPointer<nio::FloatBuffer>& output,
                                std::vector<float>& boneScratch);

// A direct float buffer of that many floats in the machine's byte order (count 0).
nio::FloatBuffer* newDirectFloatBuffer(int floats);

}  // namespace m3g
