/*
 * Draws submeshes through the fixed-function pipeline of OpenGL ES 1.1. bind starts a pass by
 * setting a known GL state and forgetting what was applied before; each render call then brings GL
 * from the recorded state in m_applied to what the submesh needs, and skips objects that are
 * already in place. The view sits at the base of the model stack, whose top becomes the model-view
 * matrix just before drawing. Vertex data is handed over as client pointers, so the memory behind
 * them has to last until the draw call. Skinned positions are blended on the processor or by the
 * matrix palette, depending on the number of bones.
 */
#include "microedition/m3g/renderer/opengles/OpenGLES11Renderer.h"

#include "microedition/iphone/GLES11.h"
#include "microedition/iphone/OpenGLESManager.h"
#include "microedition/iphone/UncachedGL.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/m3g/renderer/opengles/RendererSupport.h"
#include "microedition/m3g/renderer/opengles/TextureUpload.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace m3g {

using midp::uncachedGL;

namespace {

// The texture level-of-detail bias of the texture-filter-control environment; the ES 2.0
// shaders sample with the same bias.
constexpr GLenum TEXTURE_FILTER_CONTROL = 0x8500;
constexpr GLenum TEXTURE_LOD_BIAS = 0x8501;
// Negative, so GL picks mipmap levels two steps more detailed than it would by itself.
constexpr float LOD_BIAS = -2.0f;

// Asks the current GL context, so one must exist when the renderer is constructed. Without an
// extension string the answer is no.
bool contextHasMatrixPalette() {
    auto const* extensions = reinterpret_cast<char const*>(uncachedGL().glGetString(GL_EXTENSIONS));
    return extensions &&
           std::string_view(extensions).find("GL_OES_matrix_palette") != std::string_view::npos;
}

// The GL type of positions, normals and texture coordinates; 0 for types the fixed-function
// pipeline does not read (half precision).
GLenum vertexType(int componentType) {
    switch (componentType) {
        case VertexArray::BYTE:
            return GL_BYTE;
        case VertexArray::SHORT:
            return GL_SHORT;
        case VertexArray::FIXED:
            return GL_FIXED;
        case VertexArray::FLOAT:
            return GL_FLOAT;
        default:
            return 0;
    }
}

// The GL type of a four-component colour array; 0 for types glColorPointer does not take.
GLenum colourType(int componentType) {
    switch (componentType) {
        case VertexArray::BYTE:
            return GL_UNSIGNED_BYTE;
        case VertexArray::FIXED:
            return GL_FIXED;
        case VertexArray::FLOAT:
            return GL_FLOAT;
        default:
            return 0;
    }
}

// Colours as RGBA floats of 0 to 1: integers as unsigned fractions of their range, a missing
// alpha as 1.
void convertColours(VertexArray const* array, std::vector<float>& out) {
    int const count = array->getVertexCount();
    int const components = array->getComponentCount();
    int const type = array->getComponentType();
    // Starting from 1 is what gives three-component colours an opaque alpha, as the copy below
    // writes only the components that exist.
    out.assign(static_cast<size_t>(count) * 4, 1.0f);
    std::vector<float> values(static_cast<size_t>(count) * components);
    if (type == VertexArray::BYTE || type == VertexArray::SHORT) {
        // Integers are read from the raw rows to keep them unsigned: the byte 0x80 becomes 128 /
        // 255, about 0.5, where a signed reading would make it negative.
        auto const* row = static_cast<unsigned char const*>(array->getData());
        for (int v = 0; v < count; ++v, row += array->getDataStride()) {
            for (int c = 0; c < components; ++c) {
                float value;
                if (type == VertexArray::BYTE) {
                    value = static_cast<float>(row[c]) / 255.0f;
                } else {
                    uint16_t raw;
                    std::memcpy(&raw, row + 2 * c, 2);
                    value = static_cast<float>(raw) / 65535.0f;
                }
                values[static_cast<size_t>(v) * components + c] = value;
            }
        }
    } else if (!array->get(0, count, values.data())) {
        // When the values cannot be read, the output is still full size and holds opaque white for
        // every vertex.
        return;
    }
    for (int v = 0; v < count; ++v) {
        for (int c = 0; c < std::min(components, 4); ++c)
            out[static_cast<size_t>(v) * 4 + c] = values[static_cast<size_t>(v) * components + c];
    }
}

}  // namespace

// Builds each palette matrix as model-view * bone * translate(bias) * scale. GL applies the last
// factor first, so a stored position is scaled, biased, moved by its bone and then taken to eye
// space. The palette matrix mode stays selected on return, so code that loads another matrix has
// to select its own mode first.
void uploadTransformPalette(midp::array<Transform*> const* bones, float const* scaleBias,
                            int boneCount, midp::GLES11* gl) {
    if (!bones || !gl)
        return;
    float modelView[16];
    gl->glMatrixMode(GL_MODELVIEW);
    uncachedGL().glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    gl->glEnable(GL_MATRIX_PALETTE_OES);
    gl->glMatrixMode(GL_MATRIX_PALETTE_OES);
    int const count = std::min(boneCount, bones->length);
    for (int i = 0; i < count; ++i) {
        // A null bone keeps the identity and so leaves its vertices where the scale and bias put
        // them.
        float bone[16];
        std::memcpy(bone, Transform::s_identity, sizeof bone);
        if (Transform const* transform = (*bones)[i])
            transform->get(bone);
        // Transform::get writes rows first, while GL loads matrices column by column.
        transpose(bone);
        uncachedGL().glCurrentPaletteMatrixOES(static_cast<GLuint>(i));
        uncachedGL().glLoadMatrixf(modelView);
        uncachedGL().glMultMatrixf(bone);
        uncachedGL().glTranslatef(scaleBias[1], scaleBias[2], scaleBias[3]);
        uncachedGL().glScalef(scaleBias[0], scaleBias[0], scaleBias[0]);
    }
}

// At least one texture unit is kept whatever the caller passes, and no more than
// DRAWN_TEXTURE_UNITS, so the loops over units stay within that limit.
OpenGLES11Renderer::OpenGLES11Renderer(int textureUnitCount, midp::GLES11* gl)
    : m_gl(gl),
      m_textureUnitCount(std::clamp(textureUnitCount, 1, DRAWN_TEXTURE_UNITS)),
      m_skinnedPositions(newDirectFloatBuffer(INITIAL_SKINNED_FLOATS)),
      m_hasMatrixPalette(contextHasMatrixPalette()) {}

OpenGLES11Renderer::~OpenGLES11Renderer() = default;

void OpenGLES11Renderer::bind(int width, int height) {
    m_surfaceWidth = width;
    m_surfaceHeight = height;
    // Drawing between passes can change GL state behind the record, so the first draw of a pass
    // must not skip anything because of what an earlier pass applied.
    m_applied.forget();
    m_gl->glEnable(GL_DEPTH_TEST);
    m_gl->glDepthMask(1);
    m_gl->glDisable(GL_LIGHTING);
    m_gl->glDisable(GL_FOG);
    m_gl->glDisableClientState(GL_NORMAL_ARRAY);
    m_gl->glDisableClientState(GL_COLOR_ARRAY);
    // Only the position array starts enabled; setClientArrays switches the others on for meshes
    // that have them.
    m_gl->glEnableClientState(GL_VERTEX_ARRAY);
    m_gl->glMatrixMode(GL_PROJECTION);
    uncachedGL().glLoadIdentity();
    disableMatrixPalette();
    midp::OpenGLESManager::flushDeletedTextures();
}

// A missing projection or view counts as the identity. The projection goes to GL at once, but the
// view only goes to the base of the model stack, because the fixed pipeline has a single matrix
// for model and view together.
void OpenGLES11Renderer::setProjectionAndViewTransform(Transform const* projection,
                                                       Transform const* view) {
    float matrix[16];
    std::memcpy(matrix, Transform::s_identity, sizeof matrix);
    if (projection)
        projection->get(matrix);
    transpose(matrix);
    m_gl->glMatrixMode(GL_PROJECTION);
    uncachedGL().glLoadMatrixf(matrix);
    Transform identity;
    m_modelStack.loadAndClear(view ? view : &identity);
}

// Turns the palette off before other drawing takes over, and lets go of the objects that m_applied
// held for its comparisons.
void OpenGLES11Renderer::release() {
    disableMatrixPalette();
    m_applied.releaseHolds();
}

void OpenGLES11Renderer::pushModelTransform(Transform const* transform) {
    m_modelStack.push(transform);
}

void OpenGLES11Renderer::popModelTransform() {
    m_modelStack.pop();
}

// Uses the surface height stored by bind, so bind has to come first in a pass.
void OpenGLES11Renderer::setViewport(int x, int y, int width, int height) {
    setSurfaceViewport(m_gl, m_surfaceHeight, x, y, width, height);
}

void OpenGLES11Renderer::clear(Background const* background) {
    // Each byte c becomes c / 255 in 16.16 fixed point.
    auto const fixed = [](int argb, int shift) { return ((argb >> shift) & 0xFF) * 65536 / 255; };
    int bits = 0;
    // Without a background both buffers are cleared, the colour to opaque black: 0x10000 is 1.0 in
    // 16.16 fixed point.
    if (!background) {
        uncachedGL().glClearColorx(0, 0, 0, 0x10000);
        bits = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    } else {
        if (background->isColorClearEnabled()) {
            int const argb = background->getColor();
            // The mask in the helper drops the sign bits that shifting a negative ARGB value
            // brings in, as with any alpha of 128 or more. A byte of 255 gives 65536, exactly 1.0,
            // and 128 gives 32896, about 0.502.
            uncachedGL().glClearColorx(fixed(argb, 16), fixed(argb, 8), fixed(argb, 0),
                                       fixed(argb, 24));
            bits |= GL_COLOR_BUFFER_BIT;
        }
        if (background->isDepthClearEnabled())
            bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits == 0)
        return;
    // The clear sets write state that also belongs to the compositing mode, so the recorded mode
    // no longer describes GL and is dropped.
    m_applied.forgetCompositing();
    clearWithWritesOn(m_gl, bits);
}

void OpenGLES11Renderer::render(VertexBuffer const* vertexBuffer, IndexBuffer const* indexBuffer,
                                AppearanceBase const* appearance, float alphaFactor) {
    if (!m_gl || !vertexBuffer || !indexBuffer || !appearance)
        return;
    // Draws refused here return before any GL state or the record of it has changed.
    if (!drawFits(vertexBuffer, indexBuffer))
        return;
    if (appearance != m_applied.appearance) {
        applyAppearance(appearance);
        m_applied.remember(m_applied.appearance, appearance);
    }
    // Set before the arrays and the position scale are handled, since setClientArrays and
    // applyPositionScaleAndBias both choose their path by it.
    m_skinning = false;
    disableMatrixPalette();
    if (vertexBuffer != m_applied.vertexBuffer) {
        setClientArrays(vertexBuffer);
        m_applied.remember(m_applied.vertexBuffer, vertexBuffer);
    }
    pushTextureMatrices(vertexBuffer);
    applyPositionScaleAndBias(vertexBuffer);
    applyDefaultColour(vertexBuffer, alphaFactor);
    // Comes after applyPositionScaleAndBias, which changes the top of the model stack that is
    // loaded here.
    loadModelView();
    drawIndexBuffer(m_gl, indexBuffer);
    popTextureMatrices(vertexBuffer);
}

void OpenGLES11Renderer::render(VertexBuffer const* vertexBuffer, VertexArray const* skinIndices,
                                VertexArray const* skinWeights,
                                midp::array<Transform*> const& boneTransforms,
                                IndexBuffer const* indexBuffer, AppearanceBase const* appearance,
                                float alphaFactor) {
    if (!m_gl || !vertexBuffer || !indexBuffer || !appearance || !skinIndices || !skinWeights)
        return;
    if (!skinnedDrawFits(vertexBuffer, skinIndices, skinWeights, indexBuffer))
        return;
    if (appearance != m_applied.appearance) {
        applyAppearance(appearance);
        m_applied.remember(m_applied.appearance, appearance);
    }
    m_skinning = true;
    disableMatrixPalette();
    if (skinIndices != m_applied.skinIndices || skinWeights != m_applied.skinWeights ||
        &boneTransforms != m_applied.boneTransforms) {
        // The bones and skin arrays are recorded before setClientArrays runs, because it takes
        // them from m_applied when it skins on the processor. Calling it first would blend with
        // the previous mesh's bones or with none.
        m_applied.boneTransforms = &boneTransforms;
        processSkin(skinIndices, skinWeights);
        setClientArrays(vertexBuffer);
    } else if (vertexBuffer != m_applied.vertexBuffer) {
        setClientArrays(vertexBuffer);
    }
    m_applied.remember(m_applied.vertexBuffer, vertexBuffer);
    pushTextureMatrices(vertexBuffer);
    applyDefaultColour(vertexBuffer, alphaFactor);
    applyPositionScaleAndBias(vertexBuffer);
    loadModelView();
    drawIndexBuffer(m_gl, indexBuffer);
    popTextureMatrices(vertexBuffer);
}

void OpenGLES11Renderer::processSkin(VertexArray const* skinIndices,
                                     VertexArray const* skinWeights) {
    // With no palette in use, no matrix-index or weight array is given to GL.
    m_applied.remember(m_applied.skinIndices, skinIndices);
    m_applied.remember(m_applied.skinWeights, skinWeights);
}

// Compositing and polygon modes are compared here as whole objects and skipped when unchanged. Fog
// and textures are visited for each new appearance, because they may need switching on or off even
// if their settings are still in GL. Where fullAppearance gives null, both are switched off.
void OpenGLES11Renderer::applyAppearance(AppearanceBase const* appearance) {
    CompositingMode const* compositing = appearance->getCompositingMode();
    if (compositing != m_applied.compositingMode) {
        applyCompositingMode(compositing);
        m_applied.remember(m_applied.compositingMode, compositing);
    }
    PolygonMode const* polygon = appearance->getPolygonMode();
    if (polygon != m_applied.polygonMode) {
        applyPolygonMode(polygon);
        m_applied.remember(m_applied.polygonMode, polygon);
    }
    Appearance const* full = fullAppearance(appearance);
    applyFog(full ? full->getFog() : nullptr);
    applyTextures(full);
}

void OpenGLES11Renderer::applyCompositingMode(CompositingMode const* mode) {
    // No compositing mode means a threshold of 0, which every fragment would pass, so the test is
    // turned off instead. With the test on, a fragment whose alpha equals the threshold is still
    // drawn.
    float const threshold = mode ? mode->getAlphaThreshold() : 0.0f;
    if (threshold >= MIN_ALPHA_THRESHOLD) {
        m_gl->glAlphaFunc(GL_GEQUAL, threshold);
        m_gl->glEnable(GL_ALPHA_TEST);
    } else {
        m_gl->glDisable(GL_ALPHA_TEST);
    }
    applyCompositingState(m_gl, mode);
}

void OpenGLES11Renderer::applyPolygonMode(PolygonMode const* mode) {
    applyCulling(m_gl, mode);
    // Without a polygon mode the shading is smooth.
    bool const flat = mode && mode->getShading() == PolygonMode::SHADE_FLAT;
    m_gl->glShadeModel(flat ? GL_FLAT : GL_SMOOTH);
}

void OpenGLES11Renderer::applyFog(Fog const* fog) {
    if (!fog) {
        m_gl->glDisable(GL_FOG);
        return;
    }
    // Disabling fog leaves its parameters in GL, so the same fog coming back after a mesh without
    // one needs only the enable below. Start, end and density are all sent in either mode: GL uses
    // the distances for linear fog and the density for exponential fog.
    if (fog != m_applied.fog) {
        uncachedGL().glFogx(GL_FOG_MODE, fog->getMode() == Fog::LINEAR ? GL_LINEAR : GL_EXP);
        float colour[4];
        argbToFloats(fog->getColor(), colour);
        uncachedGL().glFogfv(GL_FOG_COLOR, colour);
        uncachedGL().glFogf(GL_FOG_START, fog->getNearDistance());
        uncachedGL().glFogf(GL_FOG_END, fog->getFarDistance());
        uncachedGL().glFogf(GL_FOG_DENSITY, fog->getDensity());
        m_applied.remember(m_applied.fog, fog);
    }
    m_gl->glEnable(GL_FOG);
}

void OpenGLES11Renderer::applyTextures(Appearance const* appearance) {
    // Counting down leaves unit 0 active at the end. The other loops over units do the same.
    for (int unit = m_textureUnitCount - 1; unit >= 0; --unit) {
        m_gl->glActiveTexture(GL_TEXTURE0 + unit);
        Texture2D* texture = appearance ? appearance->getTexture(unit) : nullptr;
        // The record for the unit is kept while texturing is off, so if the same texture returns,
        // its matrix, filters and environment are not sent again.
        if (!texture) {
            m_gl->glDisable(GL_TEXTURE_2D);
            continue;
        }
        if (texture != m_applied.textures[unit]) {
            processTexture(unit, texture);
            m_applied.remember(m_applied.textures[unit], texture);
        }
        m_gl->glEnable(GL_TEXTURE_2D);
    }
}

// Works on the unit that applyTextures has just made active. The matrix loaded here holds only the
// texture's own transform; the coordinate scale and bias of a mesh are added per draw by
// pushTextureMatrices, so one texture can serve meshes with different scales.
void OpenGLES11Renderer::processTexture(int unit, Texture2D* texture) {
    Transform& transform = m_textureTransforms[unit];
    texture->getCompositeTransform(&transform);
    float matrix[16];
    transform.get(matrix);
    m_gl->glMatrixMode(GL_TEXTURE);
    if (std::equal(matrix, matrix + 16, Transform::s_identity)) {
        uncachedGL().glLoadIdentity();
    } else {
        transpose(matrix);
        uncachedGL().glLoadMatrixf(matrix);
    }
    Image2D* image = texture->getImage();
    if (!image)
        return;
    // Replace is also the result for any blending value not listed below.
    int mode = GL_REPLACE;
    switch (texture->getBlending()) {
        case Texture2D::FUNC_ADD:
            mode = GL_ADD;
            break;
        case Texture2D::FUNC_BLEND:
            mode = GL_BLEND;
            break;
        case Texture2D::FUNC_DECAL:
            mode = GL_DECAL;
            break;
        case Texture2D::FUNC_MODULATE:
            mode = GL_MODULATE;
            break;
        default:
            break;
    }
    uncachedGL().glTexEnvf(TEXTURE_FILTER_CONTROL, TEXTURE_LOD_BIAS, LOD_BIAS);
    int magFilter = 0;
    int minFilter = 0;
    textureFilters(texture->getImageFilter(), texture->getLevelFilter(), image, &magFilter,
                   &minFilter);
    Image2DBindGLES(m_gl, image, GL_TEXTURE_2D, magFilter, minFilter,
                    textureWrap(texture->getWrappingS()), textureWrap(texture->getWrappingT()));
    uncachedGL().glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
}

// Describes an array in a form GL can read, either its own memory or a float copy in m_converted.
// False means the attribute has to be disabled. GL reads the pointer only when drawing, so a copy
// must outlive this call; it stays valid until the next conversion for the same role. Each texture
// unit has a role of its own so that unit 0 does not overwrite the copy made for unit 1.
bool OpenGLES11Renderer::clientArray(VertexArray const* array, Role role, ClientArray* out) {
    if (!array || !array->getData())
        return false;
    int const components = array->getComponentCount();
    int const type = array->getComponentType();
    std::vector<float>& copy = m_converted[role];
    if (role == COLOURS) {
        GLenum const glType = colourType(type);
        // glColorPointer reads four components only.
        if (glType != 0 && components == 4) {
            *out = {4, static_cast<int>(glType), array->getDataStride(), array->getData()};
            return true;
        }
        convertColours(array, copy);
        *out = {4, GL_FLOAT, 0, copy.data()};
        return true;
    }
    if (components < 1 || components > 4)
        return false;
    GLenum const glType = vertexType(type);
    // glNormalPointer takes no component count and reads three, while positions and texture
    // coordinates need at least two.
    int const minimum = role == NORMALS ? 3 : 2;
    if (glType != 0 && components >= minimum) {
        *out = {components, static_cast<int>(glType), array->getDataStride(), array->getData()};
        return true;
    }
    // Half-precision values, and arrays too short for the pointer, read as floats.
    int const count = array->getVertexCount();
    // Short arrays are widened with zeros: a normal stored as (x, y) becomes (x, y, 0), and a lone
    // s coordinate becomes (s, 0). Three half-precision components stay three and only change
    // type.
    int const padded = std::max(components, minimum);
    std::vector<float> values(static_cast<size_t>(count) * components);
    if (!array->get(0, count, values.data()))
        return false;
    copy.assign(static_cast<size_t>(count) * padded, 0.0f);
    for (int v = 0; v < count; ++v) {
        for (int c = 0; c < components; ++c)
            copy[static_cast<size_t>(v) * padded + c] =
                values[static_cast<size_t>(v) * components + c];
    }
    *out = {padded, GL_FLOAT, 0, copy.data()};
    return true;
}

void OpenGLES11Renderer::setClientArrays(VertexBuffer const* vertexBuffer) {
    ClientArray client;
    VertexArray const* positions = vertexBuffer->getPositions(static_cast<float*>(nullptr));
    // More bones than the palette holds means the positions are blended on the processor. The
    // result lies packed in m_skinnedPositions, which GL reads at the draw, so it must not be
    // refilled before then.
    if (m_skinning && m_applied.boneTransforms &&
        m_applied.boneTransforms->length > m_paletteSize) {
        float* data =
            skinPositionsOnProcessor(vertexBuffer, m_applied.skinIndices, m_applied.skinWeights,
                                     *m_applied.boneTransforms, m_skinnedPositions, m_boneMatrices);
        m_gl->glEnableClientState(GL_VERTEX_ARRAY);
        uncachedGL().glVertexPointer(3, GL_FLOAT, 0, data);
    } else if (clientArray(positions, POSITIONS, &client)) {
        m_gl->glEnableClientState(GL_VERTEX_ARRAY);
        uncachedGL().glVertexPointer(client.components, static_cast<GLenum>(client.type),
                                     client.stride, client.data);
    } else {
        // Without positions GL must not read a pointer left from an earlier mesh.
        m_gl->glDisableClientState(GL_VERTEX_ARRAY);
    }

    if (clientArray(vertexBuffer->getColors(), COLOURS, &client)) {
        m_gl->glEnableClientState(GL_COLOR_ARRAY);
        uncachedGL().glColorPointer(client.components, static_cast<GLenum>(client.type),
                                    client.stride, client.data);
    } else {
        m_gl->glDisableClientState(GL_COLOR_ARRAY);
    }

    if (clientArray(vertexBuffer->getNormals(), NORMALS, &client)) {
        // The position scale is part of the model-view matrix and would change the length of the
        // normals, so GL is told to bring them back to unit length.
        m_gl->glEnable(GL_NORMALIZE);
        m_gl->glEnableClientState(GL_NORMAL_ARRAY);
        uncachedGL().glNormalPointer(static_cast<GLenum>(client.type), client.stride, client.data);
    } else {
        m_gl->glDisable(GL_NORMALIZE);
        m_gl->glDisableClientState(GL_NORMAL_ARRAY);
    }

    for (int unit = m_textureUnitCount - 1; unit >= 0; --unit) {
        // The unit for coordinate arrays is selected apart from the one glActiveTexture sets for
        // textures and matrices.
        m_gl->glClientActiveTexture(GL_TEXTURE0 + unit);
        VertexArray const* coords = vertexBuffer->getTexCoords(unit, nullptr);
        if (clientArray(coords, unit == 0 ? TEXCOORDS_0 : TEXCOORDS_1, &client)) {
            m_gl->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            uncachedGL().glTexCoordPointer(client.components, static_cast<GLenum>(client.type),
                                           client.stride, client.data);
        } else {
            m_gl->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
}

// Adds the mesh's coordinate scale and bias on top of the texture's own matrix. The scale is
// multiplied last and so acts first: with scale 0.5 and bias 0.25 a stored 2 becomes 1.25 before
// the texture transform. Each push needs its popTextureMatrices before the next draw, as GL
// guarantees a texture stack only two matrices deep.
void OpenGLES11Renderer::pushTextureMatrices(VertexBuffer const* vertexBuffer) {
    for (int unit = m_textureUnitCount - 1; unit >= 0; --unit) {
        float scaleBias[4];
        if (!vertexBuffer->getTexCoords(unit, scaleBias))
            continue;
        m_gl->glActiveTexture(GL_TEXTURE0 + unit);
        m_gl->glMatrixMode(GL_TEXTURE);
        uncachedGL().glPushMatrix();
        uncachedGL().glTranslatef(scaleBias[1], scaleBias[2], scaleBias[3]);
        uncachedGL().glScalef(scaleBias[0], scaleBias[0], scaleBias[0]);
    }
}

void OpenGLES11Renderer::popTextureMatrices(VertexBuffer const* vertexBuffer) {
    for (int unit = m_textureUnitCount - 1; unit >= 0; --unit) {
        // The same test as in pushTextureMatrices, so with the same vertex buffer exactly the
        // pushed units are popped and the matrix from processTexture is back in place.
        if (!vertexBuffer->getTexCoords(unit, nullptr))
            continue;
        m_gl->glActiveTexture(GL_TEXTURE0 + unit);
        m_gl->glMatrixMode(GL_TEXTURE);
        uncachedGL().glPopMatrix();
    }
}

void OpenGLES11Renderer::applyPositionScaleAndBias(VertexBuffer const* vertexBuffer) {
    float scaleBias[4] = {1, 0, 0, 0};
    if (!vertexBuffer->getPositions(scaleBias))
        return;
    // Rigid meshes carry scale and bias in the model stack: with scale 0.01 and bias 5 a stored
    // 100 lands at 6. Translating before scaling keeps the bias itself unscaled.
    if (!m_skinning) {
        m_modelStack.translate(scaleBias[1], scaleBias[2], scaleBias[3]);
        m_modelStack.scale(scaleBias[0], scaleBias[0], scaleBias[0]);
        return;
    }
    // Skinned draws with bones were skinned on the processor; one without bones would take
    // the matrix palette, where the context has one.
    int const bones = m_applied.boneTransforms ? m_applied.boneTransforms->length : 0;
    // The bone limit is the one setClientArrays tests. The two must agree, or a mesh could be
    // skinned on the processor and again by the palette.
    if (bones > m_paletteSize || !m_hasMatrixPalette)
        return;
    uploadTransformPalette(m_applied.boneTransforms, scaleBias, bones, m_gl);
    // Remembered so that the next draw, bind or release turns the palette off through
    // disableMatrixPalette.
    m_matrixPaletteOn = true;
}

// GL uses this colour while the colour array is off. It is sent for every draw because drawing
// with a colour array leaves the current colour undefined. Only alpha takes the factor: 0x80FFFFFF
// with a factor of 0.5 stays white with an alpha of about 0.25.
void OpenGLES11Renderer::applyDefaultColour(VertexBuffer const* vertexBuffer, float alphaFactor) {
    float rgba[4];
    argbToFloats(vertexBuffer->getDefaultColor(), rgba);
    uncachedGL().glColor4f(rgba[0], rgba[1], rgba[2], alphaFactor * rgba[3]);
}

// Loads view and model together from the top of the stack. It replaces the whole GL matrix, so
// nothing is left over from the previous mesh.
void OpenGLES11Renderer::loadModelView() {
    float matrix[16];
    m_modelStack.top()->get(matrix);
    transpose(matrix);
    m_gl->glMatrixMode(GL_MODELVIEW);
    uncachedGL().glLoadMatrixf(matrix);
}

void OpenGLES11Renderer::disableMatrixPalette() {
    // A palette left on would move every later mesh by its matrices.
    if (!m_matrixPaletteOn)
        return;
    m_gl->glDisable(GL_MATRIX_PALETTE_OES);
    m_matrixPaletteOn = false;
}

}  // namespace m3g
