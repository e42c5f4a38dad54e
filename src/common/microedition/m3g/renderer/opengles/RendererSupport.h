// What the OpenGL ES 1.1 and 2.0 renderers do alike: the compositing and culling state of an
// appearance, the draw call of an index buffer, skinning on the processor, and the small
// conversions between them. Frame thread only.
#pragma once

#include "microedition/JArray.h"
#include "microedition/ReferenceCounted.h"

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
class IndexBuffer;
class PolygonMode;
class Transform;
class VertexArray;
class VertexBuffer;

// Alpha thresholds below 1/255 test nothing.
constexpr float MIN_ALPHA_THRESHOLD = 0.003921569f;

// The appearance as a full Appearance (textures, fog, custom shader); null for a bare base.
Appearance const* fullAppearance(AppearanceBase const* appearance);

// An ARGB colour as r, g, b, a floats of 0 to 1.
void argbToFloats(int argb, float* rgba);

// Colour and depth writes, polygon offset, depth test and blending of a compositing mode;
// null means opaque drawing with depth test and writes.
void applyCompositingState(midp::GLES* gl, CompositingMode const* mode);
// Culling and winding of a polygon mode; null means back faces culled, counter-clockwise front.
void applyCulling(midp::GLES* gl, PolygonMode const* mode);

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
