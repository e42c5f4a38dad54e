/*
 * Turns compositing modes, polygon modes, viewports and index buffers into GL calls, and blends
 * skinned positions on the processor. A renderer calls AppliedState::forget when a pass starts,
 * compares each draw's objects with the remembered ones, and applies and remembers those that
 * differ. State changes go through the GL interface passed in, while clears and draws go through
 * uncachedGL(). drawIndexBuffer checks no vertex range itself, so drawFits or skinnedDrawFits has
 * to be asked before it. The skinning path limits its own vertex count to the shortest array it
 * reads.
 */
#include "microedition/m3g/renderer/opengles/RendererSupport.h"

#include "microedition/iphone/GLES.h"
#include "microedition/iphone/UncachedGL.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/m3g/iphone/OptimizedSkinningEngine.h"
#include "nio/ByteBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace m3g {

using midp::uncachedGL;

namespace {

constexpr float UNSIGNED_SHORT_WEIGHT = 1.5259022e-05f;  // 1/65535

// Reads through memcpy because the vertex data need not be aligned for its type. A short comes
// back unscaled, so -300 gives -300.0f and the caller applies scale and bias; types other than
// float and short read as 0.
float readComponent(unsigned char const* data, int type, int component) {
    switch (type) {
        case VertexArray::FLOAT: {
            float value;
            std::memcpy(&value, data + 4 * component, 4);
            return value;
        }
        case VertexArray::SHORT: {
            int16_t value;
            std::memcpy(&value, data + 2 * component, 2);
            return value;
        }
        default:
            return 0;
    }
}

// Two-byte weights are read as unsigned, although the array type is SHORT: 65535 gives about 1 and
// 32768 about 0.5. Reading them as signed would turn weights above one half negative.
float readWeight(unsigned char const* data, int type, int component) {
    if (type == VertexArray::FLOAT)
        return readComponent(data, type, component);
    uint16_t value;
    std::memcpy(&value, data + 2 * component, 2);
    return value == 0 ? 0.0f : static_cast<float>(value) * UNSIGNED_SHORT_WEIGHT;
}

// The smallest of the three counts, so that no array is read past its end: 100 positions with 80
// indices and 100 weights give 80. A missing skin array counts as 0 and a negative count becomes
// 0.
int skinnedVertexCount(VertexBuffer const* vertexBuffer, VertexArray const* skinIndices,
                       VertexArray const* skinWeights) {
    int count = vertexBuffer->getVertexCount();
    for (VertexArray const* array : {skinIndices, skinWeights})
        count = std::min(count, array ? array->getVertexCount() : 0);
    return std::max(count, 0);
}

}  // namespace

AppliedState::AppliedState() {
    forget();
}

// Modes, fog and textures get the notApplied mark instead of null, because null is a real value
// for them: a null compositing mode means the default state. Were null the starting value, a first
// draw without a mode would seem unchanged and its defaults would not be sent.
void AppliedState::forget() {
    appearance = nullptr;
    vertexBuffer = nullptr;
    compositingMode = notApplied<CompositingMode>();
    polygonMode = notApplied<PolygonMode>();
    fog = notApplied<Fog>();
    std::fill(std::begin(textures), std::end(textures), notApplied<Texture2D>());
    skinIndices = nullptr;
    skinWeights = nullptr;
    boneTransforms = nullptr;
    releaseHolds();
}

// The appearance is forgotten along with the mode, so a draw that repeats the same appearance does
// not match by address and pass over its compositing mode.
void AppliedState::forgetCompositing() {
    compositingMode = notApplied<CompositingMode>();
    appearance = nullptr;
}

// Only the references go; the slots keep their addresses, which may now belong to dead objects.
// forget must therefore run before the slots are compared again.
void AppliedState::releaseHolds() {
    m_held.clear();
}

// Only the last entry is compared, so draws alternating between two objects add an entry each
// time. That costs memory until the end of the pass but does no harm to the counting, as each
// entry owns its own reference.
void AppliedState::hold(midp::ReferenceCounted const* object) {
    // Runs of draws with the same object hold it once.
    if (object && (m_held.empty() || m_held.back().get() != object))
        m_held.emplace_back(object);
}

// The class ID is checked before the static_cast, which itself verifies nothing. A null appearance
// gives null.
Appearance const* fullAppearance(AppearanceBase const* appearance) {
    return appearance && appearance->getM3GUniqueClassID() == ClassID::APPEARANCE
               ? static_cast<Appearance const*>(appearance)
               : nullptr;
}

// Alpha moves from the top byte to the last float: 0x80FF0000 gives 1, 0, 0 and about 0.502.
void argbToFloats(int argb, float* rgba) {
    auto const bits = static_cast<uint32_t>(argb);
    rgba[0] = static_cast<float>((bits >> 16) & 0xFF) / 255.0f;
    rgba[1] = static_cast<float>((bits >> 8) & 0xFF) / 255.0f;
    rgba[2] = static_cast<float>(bits & 0xFF) / 255.0f;
    rgba[3] = static_cast<float>((bits >> 24) & 0xFF) / 255.0f;
}

// Each path sets the write masks, polygon offset, depth test and blend switch in full, so the
// result does not depend on the mode applied before.
void applyCompositingState(midp::GLES* gl, CompositingMode const* mode) {
    if (!mode) {
        gl->glDisable(GL_POLYGON_OFFSET_FILL);
        gl->glEnable(GL_DEPTH_TEST);
        gl->glDepthMask(1);
        gl->glColorMask(1, 1, 1, 1);
        gl->glDisable(GL_BLEND);
        return;
    }
    int const colour = mode->isColorWriteEnabled() ? 1 : 0;
    gl->glColorMask(colour, colour, colour, mode->isAlphaWriteEnabled() ? 1 : 0);
    float const factor = mode->getDepthOffsetFactor();
    float const units = mode->getDepthOffsetUnits();
    // Either value alone is enough to need the offset, and negative values count too. With both at
    // zero it is switched off, or the offset of an earlier mode would stay in force.
    if (factor != 0 || units != 0) {
        gl->glPolygonOffset(factor, units);
        gl->glEnable(GL_POLYGON_OFFSET_FILL);
    } else {
        gl->glDisable(GL_POLYGON_OFFSET_FILL);
    }
    if (mode->isDepthTestEnabled())
        gl->glEnable(GL_DEPTH_TEST);
    else
        gl->glDisable(GL_DEPTH_TEST);
    gl->glDepthMask(mode->isDepthWriteEnabled() ? 1 : 0);
    int source = 0;
    int destination = 0;
    // GL computes source colour times source factor plus destination colour times destination
    // factor; each case picks the two factors.
    switch (mode->getBlending()) {
        case CompositingMode::ALPHA:
            source = GL_SRC_ALPHA;
            destination = GL_ONE_MINUS_SRC_ALPHA;
            break;
        case CompositingMode::ALPHA_ADD:
            source = GL_SRC_ALPHA;
            destination = GL_ONE;
            break;
        case CompositingMode::MODULATE:
            source = GL_DST_COLOR;
            destination = GL_ZERO;
            break;
        // Source times destination is added twice, which doubles the product: 0.5 over 0.5 gives
        // 0.5, where MODULATE gives 0.25.
        case CompositingMode::MODULATE_X2:
            source = GL_DST_COLOR;
            destination = GL_SRC_COLOR;
            break;
        case CompositingMode::ADD:
            source = GL_ONE;
            destination = GL_ONE;
            break;
        // The source colour already contains its alpha, so only the destination is scaled; a
        // GL_SRC_ALPHA factor would apply alpha twice and darken the edges.
        case CompositingMode::PREMULTIPLIED_ALPHA:
            source = GL_ONE;
            destination = GL_ONE_MINUS_SRC_ALPHA;
            break;
        // A blending value without a case draws opaque. The early return leaves the old blend
        // factors in GL, where they have no effect while blending is off.
        default:
            gl->glDisable(GL_BLEND);
            return;
    }
    gl->glBlendFunc(source, destination);
    gl->glEnable(GL_BLEND);
}

void applyCulling(midp::GLES* gl, PolygonMode const* mode) {
    if (!mode) {
        gl->glEnable(GL_CULL_FACE);
        gl->glCullFace(GL_BACK);
        gl->glFrontFace(GL_CCW);
        return;
    }
    if (mode->getCulling() == PolygonMode::CULL_NONE) {
        gl->glDisable(GL_CULL_FACE);
    } else {
        gl->glEnable(GL_CULL_FACE);
        gl->glCullFace(mode->getCulling() == PolygonMode::CULL_FRONT ? GL_FRONT : GL_BACK);
    }
    // The winding is set whatever the culling, so that no earlier mode's winding survives. Any
    // value other than WINDING_CW counts as counter-clockwise.
    gl->glFrontFace(mode->getWinding() == PolygonMode::WINDING_CW ? GL_CW : GL_CCW);
}

// GL wants the lower edge measured from the bottom: on a surface 480 high, y 20 and height 100
// give 480 - 20 - 100 = 360.
void setSurfaceViewport(midp::GLES* gl, int surfaceHeight, int x, int y, int width, int height) {
    gl->glViewport(x, surfaceHeight - y - height, width, height);
}

// The limit is a count, not the highest index: a limit of 10 fits 10 common vertices and 11 does
// not. A negative limit refuses the draw.
bool drawFits(VertexBuffer const* vertexBuffer, IndexBuffer const* indexBuffer) {
    int const limit = indexBuffer->getVertexLimit();
    return limit >= 0 && limit <= vertexBuffer->getCommonVertexCount();
}

// Both skin arrays must be present, as they are dereferenced here; skinnedVertexCount, by
// contrast, accepts null.
bool skinnedDrawFits(VertexBuffer const* vertexBuffer, VertexArray const* skinIndices,
                     VertexArray const* skinWeights, IndexBuffer const* indexBuffer) {
    int const limit = indexBuffer->getVertexLimit();
    int const available = std::min({vertexBuffer->getCommonVertexCount(),
                                    skinIndices->getVertexCount(), skinWeights->getVertexCount()});
    return limit >= 0 && limit <= available;
}

// glClear obeys the write masks, so they are opened first. They stay open afterwards, which is why
// AppliedState::forgetCompositing has to follow: otherwise the next draw would take its old mode
// as still applied.
void clearWithWritesOn(midp::GLES* gl, int bits) {
    if (bits & GL_COLOR_BUFFER_BIT)
        gl->glColorMask(1, 1, 1, 1);
    if (bits & GL_DEPTH_BUFFER_BIT)
        gl->glDepthMask(1);
    uncachedGL().glClear(static_cast<GLbitfield>(bits));
}

void drawIndexBuffer(midp::GLES* gl, IndexBuffer const* indexBuffer) {
    int const type = indexBuffer->getPrimitiveType();
    GLenum const mode = type == IndexBuffer::TRIANGLES ? GL_TRIANGLES
                        : type == IndexBuffer::LINES   ? GL_LINES
                                                       : GL_POINTS;
    // GL counts vertices rather than primitives, so 12 triangles become 36. A negative primitive
    // count is treated as 0 and draws nothing.
    int const count = std::max(indexBuffer->getPrimitiveCount(), 0) * verticesPerPrimitive(type);
    if (count == 0)
        return;
    // A buffer with indices draws them even when it keeps a first index (strips set from
    // consecutive vertices), as its vertex limit counts them.
    if (indexBuffer->isImplicit() && indexBuffer->getIndexCount() == 0) {
        uncachedGL().glDrawArrays(mode, indexBuffer->getFirstIndex(), count);
        return;
    }
    if (int const elements = indexBuffer->getBufferObject()) {
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements);
        // With an element buffer bound the last argument is a byte offset, so nullptr means the
        // start of the buffer.
        uncachedGL().glDrawElements(mode, count, GL_UNSIGNED_SHORT, nullptr);
        // Unbinding matters for the call below: with an element buffer still bound, GL would take
        // the address of indices in memory as an offset into it.
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        return;
    }
    uncachedGL().glDrawElements(mode, count, GL_UNSIGNED_SHORT,
                                indexBuffer->getExplicitIndices().data());
}

// Four bytes per float: 100 skinned vertices need 300 floats, or 1200 bytes.
nio::FloatBuffer* newDirectFloatBuffer(int floats) {
    nio::ByteBuffer* bytes = nio::ByteBuffer::allocateDirect(floats * 4);
    bytes->order(nio::ByteOrder::nativeOrder());
    return bytes->asFloatBuffer();
}

float* skinPositionsOnProcessor(VertexBuffer const* vertexBuffer, VertexArray const* skinIndices,
                                VertexArray const* skinWeights,
                                midp::array<Transform*> const& bones,
                                midp::ReferenceCountedPointer<nio::FloatBuffer>& output,
                                std::vector<float>& boneScratch) {
    float scaleBias[4] = {1, 0, 0, 0};
    VertexArray const* positions = vertexBuffer->getPositions(scaleBias);
    int const count = skinnedVertexCount(vertexBuffer, skinIndices, skinWeights);
    int const floats = count * 3;
    // The buffer only ever grows, so meshes of different sizes can share it; the limit set below
    // marks the part that belongs to this call.
    if (!output || output->capacity() < floats)
        output = newDirectFloatBuffer(floats);
    output->limit(floats);
    output->rewind();
    VertexArray const* indices = skinIndices;
    VertexArray const* weights = skinWeights;
    if (positions && indices && weights && positions->getComponentCount() == 3) {
        int const positionType = positions->getComponentType();
        int const weightType = weights->getComponentType();
        if (positionType == VertexArray::FLOAT && weightType == VertexArray::FLOAT &&
            weights->getComponentCount() == 4 && indices->getComponentCount() == 4 &&
            indices->getComponentType() == VertexArray::BYTE) {
            OptimizedSkinningEngine::setMatrixPalette(&bones);
            OptimizedSkinningEngine::setInput(positions, indices, weights);
            OptimizedSkinningEngine::processSkin(output, static_cast<unsigned int>(count),
                                                 static_cast<unsigned int>(4));
        } else if ((positionType == VertexArray::FLOAT || positionType == VertexArray::SHORT) &&
                   (weightType == VertexArray::FLOAT || weightType == VertexArray::SHORT) &&
                   indices->getComponentType() == VertexArray::BYTE) {
            boneScratch.resize(static_cast<size_t>(bones.length) * 16);
            // The palette is copied once per call into 16 floats per bone, so the vertex loop only
            // indexes memory. A null bone becomes the identity and leaves its share of the
            // position unmoved.
            for (int b = 0; b < bones.length; ++b) {
                if (bones[b])
                    bones[b]->get(&boneScratch[static_cast<size_t>(b) * 16]);
                else
                    std::memcpy(&boneScratch[static_cast<size_t>(b) * 16], Transform::s_identity,
                                sizeof Transform::s_identity);
            }
            // A weight needs an index and the reverse, so the smaller count rules: four weights
            // with two indices blend two bones.
            int const influences =
                std::min(weights->getComponentCount(), indices->getComponentCount());
            auto const* position = static_cast<unsigned char const*>(positions->getData());
            auto const* index = static_cast<unsigned char const*>(indices->getData());
            auto const* weight = static_cast<unsigned char const*>(weights->getData());
            float* out = output->lockBuffer();
            for (int v = 0; v < count; ++v) {
                float p[3];
                // Undoes the packing of the positions as bias plus scale times raw value: a raw
                // 200 with scale 0.01 and bias 5 gives 7.
                for (int c = 0; c < 3; ++c)
                    p[c] =
                        scaleBias[1 + c] + scaleBias[0] * readComponent(position, positionType, c);
                float result[3] = {0, 0, 0};
                for (int k = 0; k < influences; ++k) {
                    float const w = readWeight(weight, weightType, k);
                    // The first zero weight ends the vertex, so used weights must come before
                    // unused ones; any after a zero are ignored.
                    if (w == 0)
                        break;
                    // Index bytes are signed, so values above 127 turn negative and fail the range
                    // check below.
                    int const bone = static_cast<signed char>(index[k]);
                    // An index outside the palette adds nothing rather than reading past it.
                    if (bone < 0 || bone >= bones.length)
                        continue;
                    float const* m = &boneScratch[static_cast<size_t>(bone) * 16];
                    // Matrices are row by row with the translation in elements 3, 7 and 11. Two
                    // bones of weight 0.5 that move x by 2 and by 4 move it by 3 together. The sum
                    // is not divided by the total weight, so weights should add up to 1.
                    for (int r = 0; r < 3; ++r)
                        result[r] += w * (m[4 * r] * p[0] + m[4 * r + 1] * p[1] +
                                          m[4 * r + 2] * p[2] + m[4 * r + 3]);
                }
                out[3 * v] = result[0];
                out[3 * v + 1] = result[1];
                out[3 * v + 2] = result[2];
                // Each array advances by its own stride, as the three may have different element
                // sizes.
                position += positions->getDataStride();
                index += indices->getDataStride();
                weight += weights->getDataStride();
            }
            output->unlock();
        }
    }
    output->rewind();
    // The returned address points into the buffer held by output, so it is good only until a later
    // call replaces that buffer with a larger one.
    float* data = output->lockBuffer();
    output->unlock();
    return data;
}

}  // namespace m3g
