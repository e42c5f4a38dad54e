/*
 * Collects the attribute arrays of a mesh and, on commit, packs them into one interleaved block
 * with a single stride. Until then the setters replace arrays and recompute the vertex count.
 * commit goes through those same setters to swap each array for a view into the block, then closes
 * the buffer so that later calls to them change nothing. The getters hand out the arrays with
 * their scale and bias.
 */
#include "microedition/m3g/VertexBuffer.h"

#include "microedition/m3g/Graphics3D.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <climits>

namespace m3g {

// Rounds up to a multiple of 4: 6 becomes 8, and 8 stays 8.
int alignOffset(int offset) {
    return (offset + 3) & ~3;
}

bool verifyTextureUnit(int unit) {
    return unit == 0 || unit == 1;
}

VertexBuffer::~VertexBuffer() = default;

midp::Class* VertexBuffer::getClass() const {
    return new VertexBufferClass();
}

// The copy refers to the same vertex arrays but gets its own texture records, so setting a scale
// or bias on one buffer does not reach the other.
void VertexBuffer::duplicateTo(Object3D* target) {
    Object3D::duplicateTo(target);
    auto* copy = static_cast<VertexBuffer*>(target);
    copy->m_defaultColor = m_defaultColor;
    copy->m_positions = m_positions;
    copy->m_positionScale = m_positionScale;
    std::copy(m_positionBias, m_positionBias + 3, copy->m_positionBias);
    copy->m_colors = m_colors;
    copy->m_normals = m_normals;
    copy->m_pointSizes = m_pointSizes;
    for (int unit = 0; unit < TEXTURE_UNITS; ++unit) {
        VertexArrayTextureUnit const* record = m_texCoords[unit].get();
        copy->m_texCoords[unit].reset(record ? new VertexArrayTextureUnit(*record) : nullptr);
    }
    copy->updateVertexCount();
}

// The first array present decides, in this order, without a look at the others: 10 positions and 8
// normals give 10 here and 8 from getCommonVertexCount.
void VertexBuffer::updateVertexCount() {
    VertexArray const* first = m_positions      ? m_positions.get()
                               : m_colors       ? m_colors.get()
                               : m_normals      ? m_normals.get()
                               : m_texCoords[0] ? m_texCoords[0]->array.get()
                               : m_texCoords[1] ? m_texCoords[1]->array.get()
                                                : nullptr;
    m_vertexCount = first ? first->getVertexCount() : 0;
}

int VertexBuffer::getCommonVertexCount() const {
    VertexArray const* arrays[] = {m_positions, m_colors, m_normals,
                                   m_texCoords[0] ? m_texCoords[0]->array.get() : nullptr,
                                   m_texCoords[1] ? m_texCoords[1]->array.get() : nullptr};
    // Doubles as the mark for no arrays, which is returned as 0.
    int count = INT_MAX;
    for (VertexArray const* array : arrays) {
        if (array)
            count = std::min(count, array->getVertexCount());
    }
    return count == INT_MAX ? 0 : count;
}

void VertexBuffer::setPositions(VertexArray* positions, float scale, float const* bias) {
    // Held for the call, so a fresh array that is refused is freed, not leaked.
    midp::ReferenceCountedHardReference hold(positions);
    if (!m_mutable)
        return;
    m_positions = positions;
    m_positionScale = scale;
    // commit passes m_positionBias itself, so this may copy the array onto itself.
    for (int i = 0; i < 3; ++i)
        m_positionBias[i] = bias ? bias[i] : 0;
    updateVertexCount();
}

void VertexBuffer::setPositions(VertexArray* positions, float scale,
                                midp::array<float> const& bias) {
    // A short bias array would be read past its end.
    setPositions(positions, scale, bias.length >= 3 ? bias.begin() : nullptr);
}

VertexArray* VertexBuffer::getPositions(float* scaleBias) const {
    if (scaleBias) {
        scaleBias[0] = m_positionScale;
        for (int i = 0; i < 3; ++i)
            scaleBias[i + 1] = m_positionBias[i];
    }
    return m_positions;
}

VertexArray* VertexBuffer::getPositions(midp::array<float>& scaleBias) const {
    return getPositions(scaleBias.length >= 4 ? scaleBias.begin() : nullptr);
}

void VertexBuffer::setNormals(VertexArray* normals) {
    midp::ReferenceCountedHardReference hold(normals);
    if (!m_mutable)
        return;
    m_normals = normals;
    updateVertexCount();
}

void VertexBuffer::setColors(VertexArray* colors) {
    midp::ReferenceCountedHardReference hold(colors);
    if (!m_mutable)
        return;
    m_colors = colors;
    updateVertexCount();
}

// A null array removes the unit's record, scale and bias included.
void VertexBuffer::setTexCoords(int unit, VertexArray* texCoords, float scale, float const* bias) {
    midp::ReferenceCountedHardReference hold(texCoords);
    if (!m_mutable || !verifyTextureUnit(unit))
        return;
    m_texCoords[unit].reset(
        texCoords
            ? new VertexArrayTextureUnit(texCoords, scale, bias ? bias[0] : 0, bias ? bias[1] : 0)
            : nullptr);
    updateVertexCount();
}

void VertexBuffer::setTexCoords(int unit, VertexArray* texCoords, float scale,
                                midp::array<float> const& bias) {
    setTexCoords(unit, texCoords, scale, bias.length >= 2 ? bias.begin() : nullptr);
}

VertexArray* VertexBuffer::getTexCoords(int unit, float* scaleBias) const {
    if (!verifyTextureUnit(unit) || !m_texCoords[unit])
        return nullptr;
    VertexArrayTextureUnit const& record = *m_texCoords[unit];
    if (scaleBias) {
        scaleBias[0] = record.scale;
        scaleBias[1] = record.biasS;
        scaleBias[2] = record.biasT;
        // A texture bias has two components; the last slot is cleared so that all four floats are
        // defined, as they are for positions.
        scaleBias[3] = 0;
    }
    return record.array;
}

VertexArray* VertexBuffer::getTexCoords(int unit, midp::array<float>& scaleBias) const {
    return getTexCoords(unit, scaleBias.length >= 4 ? scaleBias.begin() : nullptr);
}

void VertexBuffer::commit() {
    if (!m_mutable)
        return;
    VertexArray* const texArrays[TEXTURE_UNITS] = {
        m_texCoords[0] ? m_texCoords[0]->array.get() : nullptr,
        m_texCoords[1] ? m_texCoords[1]->array.get() : nullptr};
    // Members in draw order, each at a 4-byte aligned offset; absent ones take no bytes.
    VertexArray* const arrays[] = {m_positions, m_normals, m_colors, texArrays[0], texArrays[1]};
    int offsets[5];
    int end = 0;
    for (int i = 0; i < 5; ++i) {
        // With 6-byte positions, 3-byte normals, no colours and 4-byte coordinates in unit 0, the
        // offsets are 0, 8, 12, 12, 16 and the stride is 16.
        offsets[i] = alignOffset(end);
        end = offsets[i] + (arrays[i] ? arrays[i]->getVertexDataSize() : 0);
    }
    int const stride = alignOffset(end);
    int64_t const bytes = static_cast<int64_t>(stride) * m_vertexCount;
    // Too large for an int: the buffer keeps its separate arrays and stays mutable.
    if (bytes > INT_MAX)
        return;
    m_interleavedBytes = static_cast<int>(bytes);
    m_interleavedData = std::make_unique<unsigned char[]>(static_cast<size_t>(bytes));
    unsigned char* block = m_interleavedData.get();
    // An array longer than the buffer's vertex count is copied only as far as the block
    // reaches.
    auto share = [&](int i) {
        return createSharedVertexArray(arrays[i], block, offsets[i], stride, m_vertexCount);
    };
    // Each source stays referenced by its member until the setter replaces it, after share has
    // copied it. The setters recompute m_vertexCount, but the view of the deciding array has that
    // same count, so later views still agree with the block size.
    if (m_positions)
        setPositions(share(0), m_positionScale, m_positionBias);
    if (m_normals)
        setNormals(share(1));
    if (m_colors)
        setColors(share(2));
    for (int unit = 0; unit < TEXTURE_UNITS; ++unit) {
        if (!texArrays[unit])
            continue;
        // setTexCoords destroys this record, so the biases are copied out first and the scale goes
        // by value.
        VertexArrayTextureUnit const& record = *m_texCoords[unit];
        float const bias[2] = {record.biasS, record.biasT};
        setTexCoords(unit, share(3 + unit), record.scale, bias);
    }
    if (g_usingGLES20 && m_interleavedBytes > MIN_BUFFER_OBJECT_BYTES)
        m_bufferObject.request();
    // Last, because the setters above refuse to work on a buffer that is no longer mutable.
    m_mutable = false;
}

// The pointer and size cover the whole block, which is what a view's getDataOffset counts from.
int VertexBuffer::getBufferObject() const {
    return m_bufferObject.get(GL_ARRAY_BUFFER, m_interleavedData.get(), m_interleavedBytes);
}

}  // namespace m3g
