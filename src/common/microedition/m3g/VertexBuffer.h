// The vertex arrays a mesh draws with: positions with scale and bias, normals, colours, two
// texture-coordinate units with scale and bias, and a default colour. Committing it packs
// every vertex into one interleaved block, kept in a GL buffer object under OpenGL ES 2.0.
#pragma once

#include "microedition/m3g/DeferredBufferObject.h"
#include "microedition/m3g/VertexArray.h"

#include <memory>

namespace m3g {

// One texture unit's coordinates with their scale and bias.
class VertexArrayTextureUnit {
public:
    VertexArrayTextureUnit(VertexArray* array, float scale, float biasS, float biasT)
        : array(array), scale(scale), biasS(biasS), biasT(biasT) {}
    virtual ~VertexArrayTextureUnit() = default;

    int getVertexCount() const { return array ? array->getVertexCount() : 0; }

    midp::ReferenceCountedPointer<VertexArray> array;
    float scale;
    float biasS;
    float biasT;
};

class VertexBuffer : public Object3D {
public:
    static constexpr int TEXTURE_UNITS = 2;
    // Interleaved blocks of this many bytes or fewer stay in client memory.
    static constexpr int MIN_BUFFER_OBJECT_BYTES = 256;

    VertexBuffer() = default;
    ~VertexBuffer() override;

    midp::Class* getClass() const override;
    // Shares every array and copies scales, biases and the default colour. The duplicate
    // is mutable, with no interleaved block, buffer object or skin arrays.
    void duplicateTo(Object3D* target) override;
    int getM3GUniqueClassID() const override { return ClassID::VERTEX_BUFFER; }

    // The array setters below do nothing once the buffer is committed. A null bias means
    // zeros.
    void setPositions(VertexArray* positions, float scale, float const* bias);
    // An empty bias array means zeros.
    void setPositions(VertexArray* positions, float scale, midp::array<float> const& bias);
    // Fills scale, bias x, y, z when given somewhere to write them.
    VertexArray* getPositions(float* scaleBias) const;
    VertexArray* getPositions(midp::array<float>& scaleBias) const;
    void setNormals(VertexArray* normals);
    VertexArray* getNormals() const { return m_normals; }
    void setColors(VertexArray* colors);
    VertexArray* getColors() const { return m_colors; }
    // Kept for callers; not drawn and not counted.
    void setPointSizes(VertexArray* pointSizes) { m_pointSizes = pointSizes; }
    VertexArray* getPointSizes() const { return m_pointSizes; }
    // ARGB, used when there is no colour array.
    void setDefaultColor(int argb) { m_defaultColor = argb; }
    int getDefaultColor() const { return m_defaultColor; }

    // Unit 0 or 1; replaces the unit's coordinates (null empties it). A null bias means zeros.
    void setTexCoords(int unit, VertexArray* texCoords, float scale, float const* bias);
    void setTexCoords(int unit, VertexArray* texCoords, float scale,
                      midp::array<float> const& bias);
    // The unit's coordinates, or null for an empty unit or one outside 0-1; fills scale,
    // bias s, bias t and 0 when it returns an array and is given somewhere to write them.
    VertexArray* getTexCoords(int unit, float* scaleBias) const;
    VertexArray* getTexCoords(int unit, midp::array<float>& scaleBias) const;

    // The vertex count of the first present of positions, colours, normals, unit 0, unit 1.
    int getVertexCount() const { return m_vertexCount; }
    // The fewest vertices any present array holds: how far every attribute can be read.
    int getCommonVertexCount() const;
    VertexArray* getSkinIndices() const { return m_skinIndices; }
    VertexArray* getSkinWeights() const { return m_skinWeights; }
    bool isMutable() const { return m_mutable; }
    // The interleaved block, null until committed.
    unsigned char const* getInterleavedData() const { return m_interleavedData.get(); }

    // Packs every vertex into one interleaved block (4-byte aligned members) and puts views
    // of it in place of the arrays, then freezes the buffer. Under OpenGL ES 2.0 a block of
    // more than MIN_BUFFER_OBJECT_BYTES is marked for a GL buffer object, made on first use.
    void commit();
    // The GL buffer object of the committed block, 0 when there is none. The first call
    // after a commit that asked for one makes it and loads the block: GL work belongs to the
    // frame thread, while meshes may be committed on a loading thread.
    int getBufferObject() const;

private:
    void updateVertexCount();

    int m_vertexCount = 0;
    int m_defaultColor = -1;
    midp::ReferenceCountedPointer<VertexArray> m_positions;
    float m_positionScale = 1;
    float m_positionBias[3] = {0, 0, 0};
    midp::ReferenceCountedPointer<VertexArray> m_colors;
    midp::ReferenceCountedPointer<VertexArray> m_normals;
    midp::ReferenceCountedPointer<VertexArray> m_pointSizes;
    std::unique_ptr<VertexArrayTextureUnit> m_texCoords[TEXTURE_UNITS];
    midp::ReferenceCountedPointer<VertexArray> m_skinIndices;
    midp::ReferenceCountedPointer<VertexArray> m_skinWeights;
    DeferredBufferObject m_bufferObject;
    bool m_mutable = true;
    std::unique_ptr<unsigned char[]> m_interleavedData;
    int m_interleavedBytes = 0;
};

MIDP_CLASS_COMPANION_NEW(VertexBufferClass, "javax.microedition.m3g.VertexBuffer", VertexBuffer);

// The smallest multiple of 4 not below the offset.
int alignOffset(int offset);

// Texture units are 0 and 1.
bool verifyTextureUnit(int unit);

}  // namespace m3g
