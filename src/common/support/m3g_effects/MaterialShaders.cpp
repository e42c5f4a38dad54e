/*
 * Adds a camera-dependent reflection to the generated shaders of one fixed key and uploads the
 * values it needs. The constructor splices the GLSL snippets into the generated vertex and pixel
 * shaders, links them and looks up the uniforms. For drawing, bind comes first: it selects the
 * program and uploads the stored camera position and parameters. The two matrix setters then write
 * straight into the current program, whereas the camera and parameter setters only store values
 * for the next bind.
 */
#include "support/m3g_effects/MaterialShaders.h"

#include "microedition/iphone/GLES20.h"
#include "microedition/iphone/UncachedGL.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/Transform.h"
#include "microedition/m3g/renderer/opengles/OpenGLES20ShaderSupport.h"
#include "microedition/m3g/renderer/opengles/TextureUpload.h"
#include "support/m3g_effects/3GSEnhancements.h"

using midp::uncachedGL;

namespace {

// The uniform names here and in PIXEL_DECLARATIONS must match the strings given to
// glGetUniformLocation, and v_PixelToCamera must have the same type in both shaders or the program
// does not link.
char const* const VERTEX_DECLARATIONS =
    "uniform highp mat4 g_WorldScaled;\n"
    "uniform highp mat4 g_View;\n"
    "uniform highp vec3 g_CameraPos;\n"
    "varying highp vec3 v_PixelToCamera;\n";
// Subtracts the camera in world space and then applies g_View, once per vertex; the pixel shader
// receives the interpolated result.
char const* const VERTEX_BODY =
    "\tv_PixelToCamera = (g_View * vec4(((g_WorldScaled * vec4(vs_Position, 1.0)).xyz - "
    "g_CameraPos), 1.0)).xyz;\n";
char const* const PIXEL_DECLARATIONS =
    "uniform lowp sampler2D g_ReflectionSampler;\n"
    "varying highp vec3 v_PixelToCamera;\n"
    "uniform highp vec2 g_ReflectionShaderParameters;\n";
// After the texture step, so it sees the textured colour; the texture's alpha is the mask.
char const* const PIXEL_BODY =
    "\tmediump vec3 refcoord = vec3(0.5, 0.5, 0.5) + reflect(v_PixelToCamera / "
    "abs(v_PixelToCamera.z), v_Normals) * g_ReflectionShaderParameters.x;\n"
    "\tlowp vec3 refcolour = texture2D(g_ReflectionSampler, vec2(refcoord.x, 1.0 - "
    "refcoord.y)).rgb;\n"
    "\tcolour = vec4(colour.rgb + refcolour * (1.0 - colour.a) * "
    "g_ReflectionShaderParameters.y, 1.0);\n";

// The reflection map's texture unit.
constexpr int REFLECTION_UNIT = 2;

m3g::OpenGLES20ShaderSupport* support() {
    return m3g::OpenGLES20ShaderSupport::getInstance();
}

}  // namespace

ReflectionMapShader::ReflectionMapShader(m3g::Image2D* reflectionMap)
    : m3g::CustomShader(support()->getGL()), m_reflectionMap(reflectionMap) {
    if (!m_gl)
        return;
    // Both shaders are generated from the same key so that their varyings agree. The key must
    // include normals, because PIXEL_BODY reads v_Normals.
    int const vertexShader = generateVShader(static_cast<int>(KEY));
    int const pixelShader = generatePShader(static_cast<int>(KEY));
    int program = support()->generateCustomProgram(vertexShader, pixelShader);
    m_binding.program = program;
    // GL applies attribute bindings at link time, so this has to come before glLinkProgram.
    support()->bindCustomShaderAttributes(&m_binding);
    auto const name = static_cast<GLuint>(program);
    uncachedGL().glLinkProgram(name);
    GLint linked = GL_FALSE;
    uncachedGL().glGetProgramiv(name, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        // Silent, as the other materials' failures are; the binding is left without a program,
        // so appearances draw without the material rather than with a deleted program.
        uncachedGL().glDeleteProgram(name);
        program = 0;
        m_binding.program = 0;
    } else {
        uncachedGL().glValidateProgram(name);
    }
    // Runs whether or not the link succeeded; GL keeps a deleted shader for as long as it is
    // attached to a program.
    uncachedGL().glDeleteShader(static_cast<GLuint>(vertexShader));
    uncachedGL().glDeleteShader(static_cast<GLuint>(pixelShader));
    // Uniform locations exist only after a successful link. Otherwise they stay at -1 and isUsable
    // turns the material off.
    if (program != 0) {
        m_reflectionSamplerLocation =
            uncachedGL().glGetUniformLocation(name, "g_ReflectionSampler");
        m_scaledWorldLocation = uncachedGL().glGetUniformLocation(name, "g_WorldScaled");
        m_viewLocation = uncachedGL().glGetUniformLocation(name, "g_View");
        m_cameraPosLocation = uncachedGL().glGetUniformLocation(name, "g_CameraPos");
        m_parametersLocation =
            uncachedGL().glGetUniformLocation(name, "g_ReflectionShaderParameters");
        support()->extractCustomShaderParameters(&m_binding);
    }
    setReflectionParameters(0.4f, 1.0f);
}

ReflectionMapShader::~ReflectionMapShader() {
    m_reflectionMap = nullptr;
    if (m_binding.program != 0)
        uncachedGL().glDeleteProgram(static_cast<GLuint>(m_binding.program));
}

int ReflectionMapShader::generateVShader(int key) {
    return support()->generateVertexShader(static_cast<unsigned int>(key), VERTEX_DECLARATIONS,
                                           VERTEX_BODY);
}

int ReflectionMapShader::generatePShader(int key) {
    return support()->generatePixelShader(static_cast<unsigned int>(key), PIXEL_DECLARATIONS,
                                          nullptr, PIXEL_BODY, nullptr);
}

// The answer can change during the object's life, as the map may be set or cleared after the
// program is built.
bool ReflectionMapShader::isUsable() const {
    return m_gl && m_binding.program != 0 && m_reflectionMap;
}

m3g::ShaderBinding* ReflectionMapShader::bind(m3g::Transform const& /*model*/) {
    // Binding no image would sample nothing; the renderer draws without the material instead.
    if (!isUsable())
        return nullptr;
    m_gl->glUseProgram(m_binding.program);
    m_gl->glUniform3fv(m_cameraPosLocation, 1, m_cameraPos);
    m_gl->glActiveTexture(GL_TEXTURE0 + REFLECTION_UNIT);
    // Nearest mipmap sampling, or the base level for an image without mipmaps (a mipmap
    // filter would leave its texture incomplete, sampling black).
    int magFilter = 0;
    // Only minFilter is used below; magnification is passed as GL_LINEAR whatever the helper puts
    // in magFilter.
    int minFilter = 0;
    m3g::textureFilters(m3g::Texture2D::FILTER_NEAREST, m3g::Texture2D::FILTER_NEAREST,
                        m_reflectionMap, &magFilter, &minFilter);
    m3g::Image2DBindGLES20(m_gl, m_reflectionMap, GL_TEXTURE_2D, GL_LINEAR, minFilter,
                           GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE);
    m_gl->glUniform1i(m_reflectionSamplerLocation, REFLECTION_UNIT);
    m_gl->glUniform2fv(m_parametersLocation, 1, m_parameters);
    return &m_binding;
}

// OpenGL ES 2.0 accepts only false for the transpose argument of glUniformMatrix4fv, so the values
// are transposed here first. The upload goes to the program in use, which must be this one.
void ReflectionMapShader::uploadMatrix(int location, m3g::Transform const& transform) {
    float matrix[16];
    transform.get(matrix);
    transpose(matrix);
    m_gl->glUniformMatrix4fv(location, 1, 0, matrix);
}

void ReflectionMapShader::setScaledWorld(m3g::Transform const& world) {
    if (m_gl)
        uploadMatrix(m_scaledWorldLocation, world);
}

void ReflectionMapShader::setView(m3g::Transform const& view) {
    if (m_gl)
        uploadMatrix(m_viewLocation, view);
}

void ReflectionMapShader::setCameraPos(float x, float y, float z) {
    m_cameraPos[0] = x;
    m_cameraPos[1] = y;
    m_cameraPos[2] = z;
}

// With a spread of 0.4, a reflected x of 0.5 samples at 0.5 + 0.5 * 0.4 = 0.7; the same y gives
// 0.7 and is flipped to 0.3. With a strength of 1.0, a texture alpha of 0.25 adds 0.75 of the
// map's colour.
void ReflectionMapShader::setReflectionParameters(float spread, float strength) {
    m_parameters[0] = spread;
    m_parameters[1] = strength;
}

// Null is allowed: bind then returns null until another image is set.
void ReflectionMapShader::setReflectionMap(m3g::Image2D* image) {
    m_reflectionMap = image;
}
