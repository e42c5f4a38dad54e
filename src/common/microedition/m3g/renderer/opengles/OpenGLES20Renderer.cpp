/*
 * Draws submeshes through OpenGL ES 2.0 programs, each found by a key worked out from vertex
 * buffer and appearance, or supplied by the appearance's custom shader. A pass begins with bind,
 * then takes projection and view, and a draw expects its model transform on the stack. Both render
 * overloads follow one path: prepareDraw selects the program and applies the appearance,
 * setAttributeArrays points GL at the vertices, and finishDraw uploads matrices and colour and
 * draws. m_applied remembers what GL was last given so unchanged state is skipped, and
 * m_currentBinding carries the selected program from step to step.
 */
#include "microedition/m3g/renderer/opengles/OpenGLES20Renderer.h"

#include "microedition/iphone/GLES20.h"
#include "microedition/iphone/GraphicsIPhoneShaderState.h"
#include "microedition/iphone/OpenGLESManager.h"
#include "microedition/iphone/UncachedGL.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/m3g/renderer/opengles/OpenGLES20ShaderSupport.h"
#include "microedition/m3g/renderer/opengles/RendererSupport.h"
#include "microedition/m3g/renderer/opengles/TextureUpload.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace m3g {

using midp::uncachedGL;

namespace {

// Counts 3D passes of every renderer: a binding remembers the pass in which its uniforms
// were set, so a new pass sets them again. Frame thread only.
uint32_t s_passCounter = 0;

// Null sends the draw to a program chosen by key: that covers an appearance that is not a full
// one, one without a custom shader, and one whose shader is not usable.
CustomShader* customShaderOf(AppearanceBase const* appearance) {
    Appearance const* full = fullAppearance(appearance);
    CustomShader* custom = full ? full->getCustomShader() : nullptr;
    return custom && custom->isUsable() ? custom : nullptr;
}

// With a buffer object bound, GL takes the pointer argument as a byte offset into that buffer;
// with none bound it is a client memory address. The flag must therefore match the GL_ARRAY_BUFFER
// binding at the time of the call.
void const* attributePointer(VertexArray const* array, bool fromBufferObject) {
    if (fromBufferObject)
        return reinterpret_cast<void const*>(static_cast<intptr_t>(array->getDataOffset()));
    return array->getData();
}

// The half-precision vertex type the context offers: the extension's under OpenGL ES 2.0,
// the core one where the context is a later version.
int halfFloatTypeOfContext() {
    // glGetString gives null without a current context. Both tests then fail and the result is 0,
    // which makes setAttributeArrays leave half-float arrays out.
    auto const* extensions = reinterpret_cast<char const*>(uncachedGL().glGetString(GL_EXTENSIONS));
    if (extensions &&
        std::string_view(extensions).find("GL_OES_vertex_half_float") != std::string_view::npos)
        return GL_HALF_FLOAT_OES;
    auto const* version = reinterpret_cast<char const*>(uncachedGL().glGetString(GL_VERSION));
    // The prefix is ten characters long, so the character at index 10 is the major version:
    // "OpenGL ES 3.0" yields "3" and passes, "OpenGL ES 2.0" yields "2" and does not. A string
    // that ends after the prefix yields an empty piece, which compares below "3".
    if (version && std::string_view(version).starts_with("OpenGL ES ") &&
        std::string_view(version).substr(10, 1) >= "3")
        return 0x140B;  // GL_HALF_FLOAT
    return 0;
}

}  // namespace

// Needs a current GL context, since it queries strings and binds programs. The clamp keeps the
// unit count at DRAWN_TEXTURE_UNITS or more, so the loops over the drawn units can index
// m_textureStacks and m_textureTransforms without a check.
OpenGLES20Renderer::OpenGLES20Renderer(int textureUnitCount, midp::GLES20* gl)
    : m_gl(gl),
      m_textureUnitCount(std::clamp(textureUnitCount, DRAWN_TEXTURE_UNITS, ShaderKey::MAX_UNITS)),
      m_shaderSupport(OpenGLES20ShaderSupport::getInstance()) {
    for (int unit = 0; unit < m_textureUnitCount; ++unit)
        m_textureStacks.emplace_back(TEXTURE_STACK_DEPTH);
    m_textureTransforms.resize(static_cast<size_t>(m_textureUnitCount));
    m_skinnedPositions = newDirectFloatBuffer(INITIAL_SKINNED_FLOATS);
    m_halfFloatType = halfFloatTypeOfContext();
    for (unsigned int key : {0x41012u, 0x51012u, 0x43012u})
        m_shaderSupport->bindProgram(key);
}

OpenGLES20Renderer::~OpenGLES20Renderer() = default;

// Builds the key in two passes: the first notes which units have coordinates, the second drops
// those without a texture and adds a blend function to the rest. With two-component coordinates on
// units 0 and 1 but a modulating texture on unit 0 alone, unit 0 ends as TEXCOORDS_2 with
// FUNCTION_MODULATE and unit 1 as TEXCOORDS_NONE. Null arguments are accepted and add nothing.
unsigned int OpenGLES20Renderer::getShaderType(VertexBuffer const* vertexBuffer,
                                               AppearanceBase const* appearance) const {
    // Set even when vertex colours follow, so finishDraw can pass the default colour and alpha
    // factor to these programs as well.
    unsigned int key = ShaderKey::UNIFORM_COLOUR;
    if (vertexBuffer && vertexBuffer->getColors())
        key |= ShaderKey::VERTEX_COLOURS;
    for (int unit = 0; vertexBuffer && unit < DRAWN_TEXTURE_UNITS; ++unit) {
        if (VertexArray const* coords = vertexBuffer->getTexCoords(unit, nullptr)) {
            key = ShaderKey::withTexCoords(
                key, unit,
                coords->getComponentCount() == 3 ? ShaderKey::TEXCOORDS_3 : ShaderKey::TEXCOORDS_2);
        }
    }
    CompositingMode const* compositing = appearance ? appearance->getCompositingMode() : nullptr;
    // A threshold below the minimum selects a program without the alpha test. applyProgramUniforms
    // repeats this comparison, so the two must change together.
    if (compositing && compositing->getAlphaThreshold() >= MIN_ALPHA_THRESHOLD)
        key |= ShaderKey::ALPHA_TEST;
    Appearance const* full = fullAppearance(appearance);
    if (full && full->getFog())
        key |= full->getFog()->getMode() == Fog::LINEAR ? ShaderKey::FOG_LINEAR
                                                        : ShaderKey::FOG_EXPONENTIAL;
    for (int unit = 0; unit < ShaderKey::MAX_UNITS; ++unit) {
        if (ShaderKey::texCoordBits(key, unit) == 0)
            continue;
        Texture2D const* texture = full ? full->getTexture(unit) : nullptr;
        if (!texture) {
            // Coordinates without a texture have nothing to sample, so the unit is taken out of
            // the key and applyTextures will pass over it.
            key = ShaderKey::withTexCoords(key, unit, ShaderKey::TEXCOORDS_NONE);
            continue;
        }
        unsigned int function = ShaderKey::FUNCTION_REPLACE;
        switch (texture->getBlending()) {
            case Texture2D::FUNC_ADD:
                function = ShaderKey::FUNCTION_ADD;
                break;
            case Texture2D::FUNC_BLEND:
                function = ShaderKey::FUNCTION_BLEND;
                break;
            case Texture2D::FUNC_DECAL:
                function = ShaderKey::FUNCTION_DECAL;
                break;
            case Texture2D::FUNC_MODULATE:
                function = ShaderKey::FUNCTION_MODULATE;
                break;
            // An unknown blending value keeps the replace function chosen above.
            default:
                break;
        }
        key = ShaderKey::withTextureFunction(key, unit, function);
    }
    return key;
}

// Leaves the projection at the bottom of its stack and projection x view on top, which finishDraw
// multiplies by the model transform. A null view counts as identity. The model stack restarts at
// identity, so this call has to come before the model transforms are pushed. The view is also kept
// by itself for custom shaders.
void OpenGLES20Renderer::setProjectionAndViewTransform(Transform const* projection,
                                                       Transform const* view) {
    m_projectionViewStack.loadAndClear(projection);
    m_projectionViewStack.push();
    if (view) {
        m_projectionViewStack.top()->postMultiply(view);
        m_view.set(view);
    } else {
        m_view.setIdentity();
    }
    m_modelStack.loadIdentity();
}

void OpenGLES20Renderer::pushModelTransform(Transform const* transform) {
    m_modelStack.push(transform);
}

void OpenGLES20Renderer::popModelTransform() {
    m_modelStack.pop();
}

// Uses the surface height stored by bind, so bind has to come first.
void OpenGLES20Renderer::setViewport(int x, int y, int width, int height) {
    setSurfaceViewport(m_gl, m_surfaceHeight, x, y, width, height);
}

// A null background clears colour to opaque black and depth as well. A background with both clears
// disabled returns early and leaves the remembered state alone.
void OpenGLES20Renderer::clear(Background const* background) {
    int bits = 0;
    if (!background) {
        uncachedGL().glClearColor(0, 0, 0, 1);
        bits = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    } else {
        if (background->isColorClearEnabled()) {
            float rgba[4];
            argbToFloats(background->getColor(), rgba);
            uncachedGL().glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        if (background->isDepthClearEnabled())
            bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits == 0)
        return;
    // The clear works with its own write settings, so the remembered compositing mode can no
    // longer be relied on to describe GL's state.
    m_applied.forgetCompositing();
    clearWithWritesOn(m_gl, bits);
}

// The 2D drawing code and this renderer share one GL context, so each side's memory of the state
// is dropped here. Raising the pass counter makes every binding's stored pass stale, so its
// uniforms are set again at its first draw.
void OpenGLES20Renderer::bind(int width, int height) {
    midp::invalidateGraphicsIPhoneShaderState();
    m_surfaceWidth = width;
    m_surfaceHeight = height;
    m_applied.forget();
    ++s_passCounter;
    m_gl->glEnable(GL_DEPTH_TEST);
    m_gl->glDepthMask(1);
    m_projectionViewStack.loadIdentity();
    midp::OpenGLESManager::flushDeletedTextures();
}

// Makes the program current, which the glUniform calls in the later steps depend on.
ShaderBinding* OpenGLES20Renderer::selectProgram(VertexBuffer const* vertexBuffer,
                                                 AppearanceBase const* appearance,
                                                 CustomShader* custom) {
    if (custom) {
        // A custom shader binds its program outside the shader support, whose own record of the
        // current program would otherwise go stale.
        m_shaderSupport->notifyCacheInvalidation();
        return custom->bind(*m_modelStack.top());
    }
    return m_shaderSupport->bindProgram(getShaderType(vertexBuffer, appearance));
}

// Returns false when there is no working program, before any appearance state is applied, and the
// caller then drops the draw. m_currentBinding is set before the texture and uniform steps because
// they read their key and locations from it.
bool OpenGLES20Renderer::prepareDraw(VertexBuffer const* vertexBuffer,
                                     AppearanceBase const* appearance, CustomShader* custom) {
    ShaderBinding* binding = selectProgram(vertexBuffer, appearance, custom);
    if (!binding || binding->program == 0)
        return false;
    m_currentBinding = binding;
    // getShaderType does not set NORMALS, so this serves bindings that bring the flag themselves.
    // The matrix goes up before applyPositionScaleAndBias changes the stack top, so normals are
    // not affected by the positions' scale and bias.
    if (binding->key & ShaderKey::NORMALS)
        uploadMatrix(binding->worldLocation, m_modelStack.top());
    Appearance const* full = fullAppearance(appearance);
    if (appearance != m_applied.appearance) {
        // A new appearance may have other textures, so each unit the program reads must be looked
        // at again.
        m_texturedUnits = 0;
        applyAppearance(appearance, full);
        m_applied.remember(m_applied.appearance, appearance);
    } else if (full) {
        // The appearance stays, but this program may read a unit the earlier ones did not:
        // its texture was never bound, and the unit would show whatever it held before.
        applyTextures(full);
    }
    applyProgramUniforms(appearance, full);
    return true;
}

void OpenGLES20Renderer::render(VertexBuffer const* vertexBuffer, IndexBuffer const* indexBuffer,
                                AppearanceBase const* appearance, float alphaFactor) {
    if (!m_gl || !vertexBuffer || !indexBuffer || !appearance)
        return;
    // GL does not check indices against client arrays, so a draw that does not fit the vertex data
    // must stop here.
    if (!drawFits(vertexBuffer, indexBuffer))
        return;
    CustomShader* custom = customShaderOf(appearance);
    if (!prepareDraw(vertexBuffer, appearance, custom))
        return;
    m_skinning = false;
    int const arrayBuffer = vertexBuffer->getBufferObject();
    m_bufferObjectData = arrayBuffer != 0;
    // glVertexAttribPointer captures the buffer bound at the moment of the call, so the bind has
    // to precede setAttributeArrays.
    if (m_bufferObjectData)
        m_gl->glBindBuffer(GL_ARRAY_BUFFER, arrayBuffer);
    // Building a program draws with the attribute arrays: then the ones set for the current
    // vertex buffer are gone.
    if (vertexBuffer != m_applied.vertexBuffer ||
        m_attributeGeneration != m_shaderSupport->attributeStateGeneration()) {
        setAttributeArrays(vertexBuffer, m_bufferObjectData);
        m_applied.remember(m_applied.vertexBuffer, vertexBuffer);
    }
    finishDraw(vertexBuffer, indexBuffer, custom, alphaFactor, arrayBuffer);
}

void OpenGLES20Renderer::render(VertexBuffer const* vertexBuffer, VertexArray const* skinIndices,
                                VertexArray const* skinWeights,
                                midp::array<Transform*> const& boneTransforms,
                                IndexBuffer const* indexBuffer, AppearanceBase const* appearance,
                                float alphaFactor) {
    if (!m_gl || !vertexBuffer || !indexBuffer || !appearance || !skinIndices || !skinWeights)
        return;
    if (!skinnedDrawFits(vertexBuffer, skinIndices, skinWeights, indexBuffer))
        return;
    CustomShader* custom = customShaderOf(appearance);
    if (!prepareDraw(vertexBuffer, appearance, custom))
        return;
    // Set before the arrays and finishDraw: it lets setAttributeArrays choose processor skinning
    // and keeps the position scale and bias off the model stack.
    m_skinning = true;
    // The skinned positions live in client memory, so every array of this draw is given by
    // address, whatever buffer object the vertex buffer has.
    if (skinIndices != m_applied.skinIndices || skinWeights != m_applied.skinWeights ||
        &boneTransforms != m_applied.boneTransforms) {
        // skinPositions takes the bones and both skin arrays from m_applied, so all three are
        // stored before setAttributeArrays runs.
        m_applied.boneTransforms = &boneTransforms;
        m_applied.remember(m_applied.skinIndices, skinIndices);
        m_applied.remember(m_applied.skinWeights, skinWeights);
        setAttributeArrays(vertexBuffer, false);
    } else if (vertexBuffer != m_applied.vertexBuffer ||
               m_attributeGeneration != m_shaderSupport->attributeStateGeneration()) {
        setAttributeArrays(vertexBuffer, false);
    }
    m_applied.remember(m_applied.vertexBuffer, vertexBuffer);
    // The 0 says that no buffer object was bound, so finishDraw has none to unbind.
    finishDraw(vertexBuffer, indexBuffer, custom, alphaFactor, 0);
}

// The order matters: the position scale and bias must be on the model stack before the combined
// matrix is computed, and the texture stacks are popped only after being pushed for the same
// vertex buffer.
void OpenGLES20Renderer::finishDraw(VertexBuffer const* vertexBuffer,
                                    IndexBuffer const* indexBuffer, CustomShader* custom,
                                    float alphaFactor, int arrayBuffer) {
    ShaderBinding* binding = m_currentBinding;
    pushTextureTransforms(vertexBuffer);
    applyPositionScaleAndBias(vertexBuffer);
    if (binding->key & ShaderKey::UNIFORM_COLOUR && binding->uniformColourLocation >= 0) {
        float rgba[4];
        argbToFloats(vertexBuffer->getDefaultColor(), rgba);
        // The alpha factor scales only the alpha: a default alpha of 0.5 with a factor of 0.5
        // reaches the shader as 0.25.
        m_gl->glUniform4f(binding->uniformColourLocation, rgba[0], rgba[1], rgba[2],
                          alphaFactor * rgba[3]);
    }
    // The product is formed in a copy, so the projection x view entry stays intact for the next
    // draw.
    Transform worldViewProjection(m_projectionViewStack.top());
    worldViewProjection.postMultiply(m_modelStack.top());
    worldViewProjection.get(m_worldViewProjection);
    transpose(m_worldViewProjection);
    if (binding->worldViewProjectionLocation >= 0)
        m_gl->glUniformMatrix4fv(binding->worldViewProjectionLocation, 1, 0, m_worldViewProjection);
    if (custom) {
        // By now the stack top includes the position scale and bias, unlike the matrix given to
        // the custom shader's bind in selectProgram.
        custom->setView(m_view);
        custom->setScaledWorld(*m_modelStack.top());
    }
    drawIndexBuffer(m_gl, indexBuffer);
    popTextureTransforms(vertexBuffer);
    // A buffer left bound would turn the client addresses of later draws into offsets.
    if (arrayBuffer != 0)
        m_gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void OpenGLES20Renderer::applyAppearance(AppearanceBase const* appearance, Appearance const* full) {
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
    if (full)
        applyTextures(full);
}

void OpenGLES20Renderer::applyCompositingMode(CompositingMode const* mode) {
    applyCompositingState(m_gl, mode);
}

void OpenGLES20Renderer::applyPolygonMode(PolygonMode const* mode) {
    applyCulling(m_gl, mode);
}

// Uniform values belong to a program, not to the context, so what was set is recorded in the
// binding rather than in m_applied. If one appearance is drawn with two vertex buffers, one with
// colours and one without, two programs are used and each needs its own fog and threshold.
void OpenGLES20Renderer::applyProgramUniforms(AppearanceBase const* appearance,
                                              Appearance const* full) {
    ShaderBinding* binding = m_currentBinding;
    if (binding->uniformsAppearance == appearance && binding->uniformsPass == s_passCounter)
        return;
    binding->uniformsAppearance = appearance;
    binding->uniformsPass = s_passCounter;
    CompositingMode const* compositing = appearance->getCompositingMode();
    if (compositing && (binding->key & ShaderKey::ALPHA_TEST)) {
        float const threshold = compositing->getAlphaThreshold();
        if (threshold >= MIN_ALPHA_THRESHOLD && binding->alphaThresholdLocation >= 0)
            m_gl->glUniform1f(binding->alphaThresholdLocation, threshold);
    }
    Fog const* fog = full ? full->getFog() : nullptr;
    if (fog && (binding->key & ShaderKey::FOG_MASK)) {
        if (binding->fogParameterLocation >= 0) {
            // Both forms use the same location, which works because the key picks a separate
            // program for linear fog (near and far) and for exponential fog (density).
            if (fog->getMode() == Fog::LINEAR)
                m_gl->glUniform2f(binding->fogParameterLocation, fog->getNearDistance(),
                                  fog->getFarDistance());
            else
                m_gl->glUniform1f(binding->fogParameterLocation, fog->getDensity());
        }
        if (binding->fogColourLocation >= 0) {
            float rgba[4];
            argbToFloats(fog->getColor(), rgba);
            m_gl->glUniform3f(binding->fogColourLocation, rgba[0], rgba[1], rgba[2]);
        }
    }
}

// Visits only units that the current program reads and that were not yet visited for this
// appearance. A texture already remembered for its unit is not processed again.
void OpenGLES20Renderer::applyTextures(Appearance const* appearance) {
    unsigned int const key = m_currentBinding->key;
    for (int unit = DRAWN_TEXTURE_UNITS - 1; unit >= 0; --unit) {
        unsigned int const bit = 1u << unit;
        if (ShaderKey::texCoordBits(key, unit) == 0 || (m_texturedUnits & bit))
            continue;
        m_texturedUnits |= bit;
        // Must come before processTexture, since a texture is bound to whichever unit is active.
        m_gl->glActiveTexture(GL_TEXTURE0 + unit);
        Texture2D* texture = appearance->getTexture(unit);
        if (texture && texture != m_applied.textures[unit]) {
            processTexture(unit, texture);
            m_applied.remember(m_applied.textures[unit], texture);
        }
    }
}

// Stores the texture's composite transform for pushTextureTransforms, then binds the image.
// Without an image it returns after that first part and the unit keeps its earlier binding.
void OpenGLES20Renderer::processTexture(int unit, Texture2D* texture) {
    texture->getCompositeTransform(&m_textureTransforms[static_cast<size_t>(unit)]);
    int const sampler = m_currentBinding->samplerLocation(unit);
    // A sampler uniform holds the unit's index, not a texture name.
    if (sampler >= 0)
        m_gl->glUniform1i(sampler, unit);
    Image2D* image = texture->getImage();
    if (!image)
        return;
    int magFilter = 0;
    int minFilter = 0;
    textureFilters(texture->getImageFilter(), texture->getLevelFilter(), image, &magFilter,
                   &minFilter);
    Image2DBindGLES20(m_gl, image, GL_TEXTURE_2D, magFilter, minFilter,
                      textureWrap(texture->getWrappingS()), textureWrap(texture->getWrappingT()));
}

// Colour integers are read as unsigned: a byte of 0xFF becomes 255 and, normalised, 1.0, where a
// signed read would make it negative. A result of 0 means GL cannot read the type, including half
// floats when the context lacks them.
int OpenGLES20Renderer::attributeType(int componentType, bool colour) const {
    switch (componentType) {
        case VertexArray::BYTE:
            return colour ? GL_UNSIGNED_BYTE : GL_BYTE;
        case VertexArray::SHORT:
            return colour ? GL_UNSIGNED_SHORT : GL_SHORT;
        case VertexArray::FIXED:
            return GL_FIXED;
        case VertexArray::FLOAT:
            return GL_FLOAT;
        case VertexArray::HALF:
            return m_halfFloatType;
        default:
            return 0;
    }
}

void OpenGLES20Renderer::setAttributeArrays(VertexBuffer const* vertexBuffer,
                                            bool fromBufferObject) {
    // Recorded so that the render methods can tell when a program build has since disturbed these
    // arrays.
    m_attributeGeneration = m_shaderSupport->attributeStateGeneration();
    // An array whose components GL cannot read is left out, as if absent.
    auto point = [&](unsigned int slot, VertexArray const* array, int components, bool colour,
                     bool normalizeIntegers, bool normalizeFixedOnly) {
        int const type = array ? attributeType(array->getComponentType(), colour) : 0;
        if (type == 0) {
            m_gl->glDisableVertexAttribArray(slot);
            return;
        }
        // Normalising maps integers to the unit range, so a colour byte of 255 arrives as 1.0.
        // Positions and integer texture coordinates stay raw, a short 100 arriving as 100.0,
        // because their scale and bias are part of the matrices.
        bool normalized = normalizeIntegers && type != GL_FLOAT;
        if (normalizeFixedOnly)
            normalized = type == GL_FIXED;
        m_gl->glEnableVertexAttribArray(slot);
        uncachedGL().glVertexAttribPointer(slot, components, static_cast<GLenum>(type),
                                           normalized ? GL_TRUE : GL_FALSE, array->getDataStride(),
                                           attributePointer(array, fromBufferObject));
    };
    VertexArray const* positions = vertexBuffer->getPositions(static_cast<float*>(nullptr));
    // More bones than the shader palette holds means that the positions are skinned on the
    // processor and sent as floats.
    if (m_skinning && m_applied.boneTransforms &&
        m_applied.boneTransforms->length > m_shaderPaletteSize) {
        m_gl->glDisableVertexAttribArray(AttributeSlot::POSITION);
        skinPositions(vertexBuffer);
    } else {
        point(AttributeSlot::POSITION, positions, positions ? positions->getComponentCount() : 0,
              false, false, false);
    }
    VertexArray const* colours = vertexBuffer->getColors();
    point(AttributeSlot::COLOUR, colours, colours ? colours->getComponentCount() : 0, true, true,
          false);
    point(AttributeSlot::NORMAL, vertexBuffer->getNormals(), 3, false, true, false);
    for (int unit = DRAWN_TEXTURE_UNITS - 1; unit >= 0; --unit) {
        VertexArray const* coords = vertexBuffer->getTexCoords(unit, nullptr);
        point(AttributeSlot::TEXCOORD_0 + static_cast<unsigned int>(unit), coords,
              coords ? coords->getComponentCount() : 0, false, false, true);
    }
}

// Requires the skin arrays and bones in m_applied, and no bound array buffer, since the result is
// a client address. GL reads client arrays at draw time, so the floats must stay in place until
// drawIndexBuffer. Stride 0 means tightly packed, three floats per vertex.
void OpenGLES20Renderer::skinPositions(VertexBuffer const* vertexBuffer) {
    float* data =
        skinPositionsOnProcessor(vertexBuffer, m_applied.skinIndices, m_applied.skinWeights,
                                 *m_applied.boneTransforms, m_skinnedPositions, m_boneMatrices);
    m_gl->glEnableVertexAttribArray(AttributeSlot::POSITION);
    uncachedGL().glVertexAttribPointer(AttributeSlot::POSITION, 3, GL_FLOAT, GL_FALSE, 0, data);
}

// Stacks the texture transform, the bias and the scale so that a stored coordinate is scaled
// first, then moved, then transformed: 100 with scale 0.01 and bias 0.5 enters the texture
// transform as 1.5.
void OpenGLES20Renderer::pushTextureTransforms(VertexBuffer const* vertexBuffer) {
    unsigned int const key = m_currentBinding->key;
    for (int unit = DRAWN_TEXTURE_UNITS - 1; unit >= 0; --unit) {
        float scaleBias[4];
        if (!vertexBuffer->getTexCoords(unit, scaleBias))
            continue;
        TransformStack& stack = m_textureStacks[static_cast<size_t>(unit)];
        // Pushes for each unit with coordinates, even one the program does not read, so that
        // popTextureTransforms can balance the stacks with the same test and no key.
        stack.push();
        stack.top()->set(&m_textureTransforms[static_cast<size_t>(unit)]);
        stack.translate(scaleBias[1], scaleBias[2], scaleBias[3]);
        stack.scale(scaleBias[0], scaleBias[0], scaleBias[0]);
        if (ShaderKey::texCoordBits(key, unit) != 0)
            uploadMatrix(m_currentBinding->textureTransformLocation(unit), stack.top());
    }
}

void OpenGLES20Renderer::popTextureTransforms(VertexBuffer const* vertexBuffer) {
    for (int unit = DRAWN_TEXTURE_UNITS - 1; unit >= 0; --unit) {
        if (vertexBuffer->getTexCoords(unit, nullptr))
            m_textureStacks[static_cast<size_t>(unit)].pop();
    }
}

// Changes the top model entry in place, and finishDraw does not undo it, so a draw needs its own
// pushed model transform, popped afterwards. Skinned draws leave the entry as it is.
void OpenGLES20Renderer::applyPositionScaleAndBias(VertexBuffer const* vertexBuffer) {
    if (m_skinning)
        return;
    float scaleBias[4];
    if (!vertexBuffer->getPositions(scaleBias))
        return;
    m_modelStack.translate(scaleBias[1], scaleBias[2], scaleBias[3]);
    m_modelStack.scale(scaleBias[0], scaleBias[0], scaleBias[0]);
}

void OpenGLES20Renderer::uploadMatrix(int location, Transform const* transform) {
    // GL reports -1 for a uniform the program does not have.
    if (location < 0)
        return;
    float matrix[16];
    transform->get(matrix);
    // Transform stores its matrix by rows and GL expects columns. OpenGL ES 2.0 accepts only false
    // for the transpose argument, so the swap is done here.
    transpose(matrix);
    m_gl->glUniformMatrix4fv(location, 1, 0, matrix);
}

}  // namespace m3g
