#include "microedition/m3g/renderer/opengles/OpenGLES20Renderer.h"

#include "microedition/iphone/GLES20.h"
#include "microedition/iphone/GraphicsIPhoneShaderState.h"
#include "microedition/iphone/OpenGLESManager.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/IndexBuffer.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/m3g/iphone/OptimizedSkinningEngine.h"
#include "microedition/m3g/renderer/opengles/OpenGLES20ShaderSupport.h"
#include "microedition/m3g/renderer/opengles/TextureUpload.h"
#include "nio/ByteBuffer.h"
#include "platform/gl/GlFunctions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace m3g {

using platform::gl;

namespace {

// The "nothing applied yet" mark of the remembered modes: no object lives at this address.
template <typename T>
T const* notApplied() {
    return reinterpret_cast<T const*>(~uintptr_t(0));
}

// Counts 3D passes of every renderer: a binding remembers the pass in which its uniforms
// were set, so a new pass sets them again. Frame thread only.
uint32_t s_passCounter = 0;

constexpr float MIN_ALPHA_THRESHOLD = 0.003921569f;      // 1/255
constexpr float UNSIGNED_SHORT_WEIGHT = 1.5259022e-05f;  // 1/65535

Appearance const* fullAppearance(AppearanceBase const* appearance) {
    return appearance && appearance->getM3GUniqueClassID() == ClassID::APPEARANCE
               ? static_cast<Appearance const*>(appearance)
               : nullptr;
}

CustomShader* customShaderOf(AppearanceBase const* appearance) {
    Appearance const* full = fullAppearance(appearance);
    return full ? full->getCustomShader() : nullptr;
}

void argbToFloats(int argb, float* rgba) {
    auto const bits = static_cast<uint32_t>(argb);
    rgba[0] = static_cast<float>((bits >> 16) & 0xFF) / 255.0f;
    rgba[1] = static_cast<float>((bits >> 8) & 0xFF) / 255.0f;
    rgba[2] = static_cast<float>(bits & 0xFF) / 255.0f;
    rgba[3] = static_cast<float>((bits >> 24) & 0xFF) / 255.0f;
}

void const* attributePointer(VertexArray const* array, bool fromBufferObject) {
    if (fromBufferObject)
        return reinterpret_cast<void const*>(static_cast<intptr_t>(array->getDataOffset()));
    return array->getData();
}

// The half-precision vertex type the context offers: the extension's under OpenGL ES 2.0,
// the core one where the context is a later version.
int halfFloatTypeOfContext() {
    auto const* extensions = reinterpret_cast<char const*>(gl().glGetString(GL_EXTENSIONS));
    if (extensions &&
        std::string_view(extensions).find("GL_OES_vertex_half_float") != std::string_view::npos)
        return GL_HALF_FLOAT_OES;
    auto const* version = reinterpret_cast<char const*>(gl().glGetString(GL_VERSION));
    if (version && std::string_view(version).starts_with("OpenGL ES ") &&
        std::string_view(version).substr(10, 1) >= "3")
        return 0x140B;  // GL_HALF_FLOAT
    return 0;
}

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

float readWeight(unsigned char const* data, int type, int component) {
    if (type == VertexArray::FLOAT)
        return readComponent(data, type, component);
    uint16_t value;
    std::memcpy(&value, data + 2 * component, 2);
    return value == 0 ? 0.0f : static_cast<float>(value) * UNSIGNED_SHORT_WEIGHT;
}

}  // namespace

OpenGLES20Renderer::OpenGLES20Renderer(int textureUnitCount, midp::GLES20* gl)
    : m_gl(gl),
      m_textureUnitCount(std::clamp(textureUnitCount, DRAWN_TEXTURE_UNITS, ShaderKey::MAX_UNITS)),
      m_shaderSupport(OpenGLES20ShaderSupport::getInstance()),
      m_currentCompositingMode(notApplied<CompositingMode>()),
      m_currentPolygonMode(notApplied<PolygonMode>()) {
    for (int unit = 0; unit < m_textureUnitCount; ++unit)
        m_textureStacks.emplace_back(TEXTURE_STACK_DEPTH);
    m_textureTransforms.resize(static_cast<size_t>(m_textureUnitCount));
    m_lastTexture.assign(static_cast<size_t>(m_textureUnitCount), notApplied<Texture2D>());
    nio::ByteBuffer* bytes = nio::ByteBuffer::allocateDirect(INITIAL_SKINNED_FLOATS * 4);
    bytes->order(nio::ByteOrder::nativeOrder());
    m_skinnedPositions = bytes->asFloatBuffer();
    m_halfFloatType = halfFloatTypeOfContext();
    for (unsigned int key : {0x41012u, 0x51012u, 0x43012u})
        m_shaderSupport->bindProgram(key);
}

OpenGLES20Renderer::~OpenGLES20Renderer() = default;

unsigned int OpenGLES20Renderer::getShaderType(VertexBuffer const* vertexBuffer,
                                               AppearanceBase const* appearance) const {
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
            default:
                break;
        }
        key = ShaderKey::withTextureFunction(key, unit, function);
    }
    return key;
}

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
    m_modelStack.push();
    if (transform)
        m_modelStack.top()->postMultiply(transform);
}

void OpenGLES20Renderer::popModelTransform() {
    m_modelStack.pop();
}

void OpenGLES20Renderer::setViewport(int x, int y, int width, int height) {
    m_gl->glViewport(x, m_surfaceHeight - y - height, width, height);
}

void OpenGLES20Renderer::clear(Background const* background) {
    int bits = 0;
    if (!background) {
        gl().glClearColor(0, 0, 0, 1);
        bits = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    } else {
        if (background->isColorClearEnabled()) {
            float rgba[4];
            argbToFloats(background->getColor(), rgba);
            gl().glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        if (background->isDepthClearEnabled())
            bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits == 0)
        return;
    // A mode that switched colour or depth writes off must not keep the clear from clearing;
    // the modes are applied again at the next draw.
    if (bits & GL_COLOR_BUFFER_BIT)
        m_gl->glColorMask(1, 1, 1, 1);
    if (bits & GL_DEPTH_BUFFER_BIT)
        m_gl->glDepthMask(1);
    m_currentCompositingMode = notApplied<CompositingMode>();
    m_currentAppearance = nullptr;
    gl().glClear(static_cast<GLbitfield>(bits));
}

void OpenGLES20Renderer::bind(int width, int height) {
    midp::invalidateGraphicsIPhoneShaderState();
    m_surfaceWidth = width;
    m_surfaceHeight = height;
    m_currentAppearance = nullptr;
    m_currentVertexBuffer = nullptr;
    m_currentCompositingMode = notApplied<CompositingMode>();
    m_currentPolygonMode = notApplied<PolygonMode>();
    std::fill(m_lastTexture.begin(), m_lastTexture.end(), notApplied<Texture2D>());
    m_skinIndices = nullptr;
    m_skinWeights = nullptr;
    ++s_passCounter;
    m_gl->glEnable(GL_DEPTH_TEST);
    m_gl->glDepthMask(1);
    m_projectionViewStack.loadIdentity();
    midp::OpenGLESManager::flushDeletedTextures();
}

ShaderBinding* OpenGLES20Renderer::selectProgram(VertexBuffer const* vertexBuffer,
                                                 AppearanceBase const* appearance,
                                                 CustomShader* custom) {
    if (custom) {
        m_shaderSupport->notifyCacheInvalidation();
        return custom->bind(*m_modelStack.top());
    }
    return m_shaderSupport->bindProgram(getShaderType(vertexBuffer, appearance));
}

bool OpenGLES20Renderer::prepareDraw(VertexBuffer const* vertexBuffer,
                                     AppearanceBase const* appearance, CustomShader* custom) {
    ShaderBinding* binding = selectProgram(vertexBuffer, appearance, custom);
    if (!binding || binding->program == 0)
        return false;
    m_currentBinding = binding;
    if (binding->key & ShaderKey::NORMALS)
        uploadMatrix(binding->worldLocation, m_modelStack.top());
    Appearance const* full = fullAppearance(appearance);
    if (appearance != m_currentAppearance) {
        applyAppearance(appearance, full);
        m_currentAppearance = appearance;
    }
    applyProgramUniforms(appearance, full);
    return true;
}

void OpenGLES20Renderer::render(VertexBuffer const* vertexBuffer, IndexBuffer const* indexBuffer,
                                AppearanceBase const* appearance, float alphaFactor) {
    if (!m_gl || !vertexBuffer || !indexBuffer || !appearance)
        return;
    int const limit = indexBuffer->getVertexLimit();
    if (limit < 0 || limit > vertexBuffer->getCommonVertexCount())
        return;
    CustomShader* custom = customShaderOf(appearance);
    if (!prepareDraw(vertexBuffer, appearance, custom))
        return;
    m_skinning = false;
    int const arrayBuffer = vertexBuffer->getBufferObject();
    m_bufferObjectData = arrayBuffer != 0;
    if (m_bufferObjectData)
        m_gl->glBindBuffer(GL_ARRAY_BUFFER, arrayBuffer);
    // Building a program draws with the attribute arrays: then the ones set for the current
    // vertex buffer are gone.
    if (vertexBuffer != m_currentVertexBuffer ||
        m_attributeGeneration != m_shaderSupport->attributeStateGeneration()) {
        setAttributeArrays(vertexBuffer, m_bufferObjectData);
        m_currentVertexBuffer = vertexBuffer;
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
    int const limit = indexBuffer->getVertexLimit();
    int const available = std::min({vertexBuffer->getCommonVertexCount(),
                                    skinIndices->getVertexCount(), skinWeights->getVertexCount()});
    if (limit < 0 || limit > available)
        return;
    CustomShader* custom = customShaderOf(appearance);
    if (!prepareDraw(vertexBuffer, appearance, custom))
        return;
    m_skinning = true;
    // The skinned positions live in client memory, so every array of this draw is given by
    // address, whatever buffer object the vertex buffer has.
    if (skinIndices != m_skinIndices || skinWeights != m_skinWeights ||
        &boneTransforms != m_boneTransforms) {
        m_boneTransforms = &boneTransforms;
        m_skinIndices = skinIndices;
        m_skinWeights = skinWeights;
        setAttributeArrays(vertexBuffer, false);
    } else if (vertexBuffer != m_currentVertexBuffer ||
               m_attributeGeneration != m_shaderSupport->attributeStateGeneration()) {
        setAttributeArrays(vertexBuffer, false);
    }
    m_currentVertexBuffer = vertexBuffer;
    finishDraw(vertexBuffer, indexBuffer, custom, alphaFactor, 0);
}

void OpenGLES20Renderer::finishDraw(VertexBuffer const* vertexBuffer,
                                    IndexBuffer const* indexBuffer, CustomShader* custom,
                                    float alphaFactor, int arrayBuffer) {
    ShaderBinding* binding = m_currentBinding;
    pushTextureTransforms(vertexBuffer);
    applyPositionScaleAndBias(vertexBuffer);
    if (binding->key & ShaderKey::UNIFORM_COLOUR && binding->uniformColourLocation >= 0) {
        float rgba[4];
        argbToFloats(vertexBuffer->getDefaultColor(), rgba);
        m_gl->glUniform4f(binding->uniformColourLocation, rgba[0], rgba[1], rgba[2],
                          alphaFactor * rgba[3]);
    }
    Transform worldViewProjection(m_projectionViewStack.top());
    worldViewProjection.postMultiply(m_modelStack.top());
    worldViewProjection.get(m_worldViewProjection);
    transpose(m_worldViewProjection);
    if (binding->worldViewProjectionLocation >= 0)
        m_gl->glUniformMatrix4fv(binding->worldViewProjectionLocation, 1, 0, m_worldViewProjection);
    if (custom) {
        custom->setView(m_view);
        custom->setScaledWorld(*m_modelStack.top());
    }
    drawIndexBuffer(indexBuffer);
    popTextureTransforms(vertexBuffer);
    if (arrayBuffer != 0)
        m_gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void OpenGLES20Renderer::applyAppearance(AppearanceBase const* appearance, Appearance const* full) {
    CompositingMode const* compositing = appearance->getCompositingMode();
    if (compositing != m_currentCompositingMode) {
        applyCompositingMode(compositing);
        m_currentCompositingMode = compositing;
    }
    PolygonMode const* polygon = appearance->getPolygonMode();
    if (polygon != m_currentPolygonMode) {
        applyPolygonMode(polygon);
        m_currentPolygonMode = polygon;
    }
    if (full)
        applyTextures(full);
}

void OpenGLES20Renderer::applyCompositingMode(CompositingMode const* mode) {
    if (!mode) {
        m_gl->glDisable(GL_POLYGON_OFFSET_FILL);
        m_gl->glEnable(GL_DEPTH_TEST);
        m_gl->glDepthMask(1);
        m_gl->glColorMask(1, 1, 1, 1);
        m_gl->glDisable(GL_BLEND);
        return;
    }
    int const colour = mode->isColorWriteEnabled() ? 1 : 0;
    m_gl->glColorMask(colour, colour, colour, mode->isAlphaWriteEnabled() ? 1 : 0);
    float const factor = mode->getDepthOffsetFactor();
    float const units = mode->getDepthOffsetUnits();
    if (factor != 0 || units != 0) {
        m_gl->glPolygonOffset(factor, units);
        m_gl->glEnable(GL_POLYGON_OFFSET_FILL);
    } else {
        m_gl->glDisable(GL_POLYGON_OFFSET_FILL);
    }
    if (mode->isDepthTestEnabled())
        m_gl->glEnable(GL_DEPTH_TEST);
    else
        m_gl->glDisable(GL_DEPTH_TEST);
    m_gl->glDepthMask(mode->isDepthWriteEnabled() ? 1 : 0);
    int source = 0;
    int destination = 0;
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
        case CompositingMode::MODULATE_X2:
            source = GL_DST_COLOR;
            destination = GL_SRC_COLOR;
            break;
        case CompositingMode::ADD:
            source = GL_ONE;
            destination = GL_ONE;
            break;
        case CompositingMode::PREMULTIPLIED_ALPHA:
            source = GL_ONE;
            destination = GL_ONE_MINUS_SRC_ALPHA;
            break;
        default:
            m_gl->glDisable(GL_BLEND);
            return;
    }
    m_gl->glBlendFunc(source, destination);
    m_gl->glEnable(GL_BLEND);
}

void OpenGLES20Renderer::applyPolygonMode(PolygonMode const* mode) {
    if (!mode) {
        m_gl->glEnable(GL_CULL_FACE);
        m_gl->glCullFace(GL_BACK);
        m_gl->glFrontFace(GL_CCW);
        return;
    }
    if (mode->getCulling() == PolygonMode::CULL_NONE) {
        m_gl->glDisable(GL_CULL_FACE);
    } else {
        m_gl->glEnable(GL_CULL_FACE);
        m_gl->glCullFace(mode->getCulling() == PolygonMode::CULL_FRONT ? GL_FRONT : GL_BACK);
    }
    m_gl->glFrontFace(mode->getWinding() == PolygonMode::WINDING_CW ? GL_CW : GL_CCW);
}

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

void OpenGLES20Renderer::applyTextures(Appearance const* appearance) {
    unsigned int const key = m_currentBinding->key;
    for (int unit = DRAWN_TEXTURE_UNITS - 1; unit >= 0; --unit) {
        if (ShaderKey::texCoordBits(key, unit) == 0)
            continue;
        m_gl->glActiveTexture(GL_TEXTURE0 + unit);
        Texture2D* texture = appearance->getTexture(unit);
        if (texture && texture != m_lastTexture[static_cast<size_t>(unit)]) {
            processTexture(unit, texture);
            m_lastTexture[static_cast<size_t>(unit)] = texture;
        }
    }
}

void OpenGLES20Renderer::processTexture(int unit, Texture2D* texture) {
    texture->getCompositeTransform(&m_textureTransforms[static_cast<size_t>(unit)]);
    int const sampler = m_currentBinding->samplerLocation(unit);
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
    m_attributeGeneration = m_shaderSupport->attributeStateGeneration();
    // An array whose components GL cannot read is left out, as if absent.
    auto point = [&](unsigned int slot, VertexArray const* array, int components, bool colour,
                     bool normalizeIntegers, bool normalizeFixedOnly) {
        int const type = array ? attributeType(array->getComponentType(), colour) : 0;
        if (type == 0) {
            m_gl->glDisableVertexAttribArray(slot);
            return;
        }
        bool normalized = normalizeIntegers && type != GL_FLOAT;
        if (normalizeFixedOnly)
            normalized = type == GL_FIXED;
        m_gl->glEnableVertexAttribArray(slot);
        gl().glVertexAttribPointer(slot, components, static_cast<GLenum>(type),
                                   normalized ? GL_TRUE : GL_FALSE, array->getDataStride(),
                                   attributePointer(array, fromBufferObject));
    };
    VertexArray const* positions = vertexBuffer->getPositions(static_cast<float*>(nullptr));
    if (m_skinning && m_boneTransforms && m_boneTransforms->length > m_shaderPaletteSize) {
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

int OpenGLES20Renderer::skinnedVertexCount(VertexBuffer const* vertexBuffer) const {
    int count = vertexBuffer->getVertexCount();
    for (VertexArray const* array : {m_skinIndices, m_skinWeights})
        count = std::min(count, array ? array->getVertexCount() : 0);
    return std::max(count, 0);
}

void OpenGLES20Renderer::skinPositions(VertexBuffer const* vertexBuffer) {
    float scaleBias[4] = {1, 0, 0, 0};
    VertexArray const* positions = vertexBuffer->getPositions(scaleBias);
    int const count = skinnedVertexCount(vertexBuffer);
    int const floats = count * 3;
    if (!m_skinnedPositions || m_skinnedPositions->capacity() < floats) {
        nio::ByteBuffer* bytes = nio::ByteBuffer::allocateDirect(floats * 4);
        bytes->order(nio::ByteOrder::nativeOrder());
        m_skinnedPositions = bytes->asFloatBuffer();
    }
    m_skinnedPositions->limit(floats);
    m_skinnedPositions->rewind();
    midp::array<Transform*> const& bones = *m_boneTransforms;
    VertexArray const* indices = m_skinIndices;
    VertexArray const* weights = m_skinWeights;
    if (positions && positions->getComponentCount() == 3) {
        int const positionType = positions->getComponentType();
        int const weightType = weights->getComponentType();
        if (positionType == VertexArray::FLOAT && weightType == VertexArray::FLOAT &&
            weights->getComponentCount() == 4 && indices->getComponentCount() == 4 &&
            indices->getComponentType() == VertexArray::BYTE) {
            OptimizedSkinningEngine::setMatrixPalette(&bones);
            OptimizedSkinningEngine::setInput(positions, indices, weights);
            OptimizedSkinningEngine::processSkin(
                m_skinnedPositions, static_cast<unsigned int>(count), static_cast<unsigned int>(4));
        } else if ((positionType == VertexArray::FLOAT || positionType == VertexArray::SHORT) &&
                   (weightType == VertexArray::FLOAT || weightType == VertexArray::SHORT) &&
                   indices->getComponentType() == VertexArray::BYTE) {
            m_boneMatrices.resize(static_cast<size_t>(bones.length) * 16);
            for (int b = 0; b < bones.length; ++b) {
                if (bones[b])
                    bones[b]->get(&m_boneMatrices[static_cast<size_t>(b) * 16]);
                else
                    std::memcpy(&m_boneMatrices[static_cast<size_t>(b) * 16], Transform::s_identity,
                                sizeof Transform::s_identity);
            }
            int const influences =
                std::min(weights->getComponentCount(), indices->getComponentCount());
            auto const* position = static_cast<unsigned char const*>(positions->getData());
            auto const* index = static_cast<unsigned char const*>(indices->getData());
            auto const* weight = static_cast<unsigned char const*>(weights->getData());
            float* out = m_skinnedPositions->lockBuffer();
            for (int v = 0; v < count; ++v) {
                float p[3];
                for (int c = 0; c < 3; ++c)
                    p[c] =
                        scaleBias[1 + c] + scaleBias[0] * readComponent(position, positionType, c);
                float result[3] = {0, 0, 0};
                for (int k = 0; k < influences; ++k) {
                    float const w = readWeight(weight, weightType, k);
                    if (w == 0)
                        break;
                    int const bone = static_cast<signed char>(index[k]);
                    // An index outside the palette adds nothing rather than reading past it.
                    if (bone < 0 || bone >= bones.length)
                        continue;
                    float const* m = &m_boneMatrices[static_cast<size_t>(bone) * 16];
                    for (int r = 0; r < 3; ++r)
                        result[r] += w * (m[4 * r] * p[0] + m[4 * r + 1] * p[1] +
                                          m[4 * r + 2] * p[2] + m[4 * r + 3]);
                }
                out[3 * v] = result[0];
                out[3 * v + 1] = result[1];
                out[3 * v + 2] = result[2];
                position += positions->getDataStride();
                index += indices->getDataStride();
                weight += weights->getDataStride();
            }
            m_skinnedPositions->unlock();
        }
    }
    m_skinnedPositions->rewind();
    m_gl->glEnableVertexAttribArray(AttributeSlot::POSITION);
    float* data = m_skinnedPositions->lockBuffer();
    m_skinnedPositions->unlock();
    gl().glVertexAttribPointer(AttributeSlot::POSITION, 3, GL_FLOAT, GL_FALSE, 0, data);
}

void OpenGLES20Renderer::pushTextureTransforms(VertexBuffer const* vertexBuffer) {
    unsigned int const key = m_currentBinding->key;
    for (int unit = DRAWN_TEXTURE_UNITS - 1; unit >= 0; --unit) {
        float scaleBias[4];
        if (!vertexBuffer->getTexCoords(unit, scaleBias))
            continue;
        TransformStack& stack = m_textureStacks[static_cast<size_t>(unit)];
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
    if (location < 0)
        return;
    float matrix[16];
    transform->get(matrix);
    transpose(matrix);
    m_gl->glUniformMatrix4fv(location, 1, 0, matrix);
}

void OpenGLES20Renderer::drawIndexBuffer(IndexBuffer const* indexBuffer) {
    int const type = indexBuffer->getPrimitiveType();
    GLenum const mode = type == IndexBuffer::TRIANGLES ? GL_TRIANGLES
                        : type == IndexBuffer::LINES   ? GL_LINES
                                                       : GL_POINTS;
    int const count = std::max(indexBuffer->getPrimitiveCount(), 0) * verticesPerPrimitive(type);
    if (count == 0)
        return;
    // A buffer with indices draws them even when it keeps a first index (strips set from
    // consecutive vertices), as its vertex limit counts them.
    if (indexBuffer->isImplicit() && indexBuffer->getIndexCount() == 0) {
        gl().glDrawArrays(mode, indexBuffer->getFirstIndex(), count);
        return;
    }
    if (int const elements = indexBuffer->getBufferObject()) {
        m_gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elements);
        gl().glDrawElements(mode, count, GL_UNSIGNED_SHORT, nullptr);
        m_gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        return;
    }
    gl().glDrawElements(mode, count, GL_UNSIGNED_SHORT, indexBuffer->getExplicitIndices().data());
}

}  // namespace m3g
