/*
 * Builds OpenGL ES 2.0 programs from shader keys, whose bits choose the GLSL text that is joined,
 * compiled and linked. bindProgram looks a key up in a cache and on a miss goes through
 * createProgram: two shaders, attribute slots, link, uniform locations, sampler units, then a
 * warm-up draw. Vertex text, pixel text, attribute binding and uniform lookup read the same key
 * and spell the same names, so they must change together. Failures are cached too, as a binding
 * with program 0. For custom programs the steps are separate calls, with the link left to the
 * caller.
 */
#include "microedition/m3g/renderer/opengles/OpenGLES20ShaderSupport.h"

#include "microedition/System.h"
#include "microedition/iphone/DisplayIPhone.h"
#include "microedition/iphone/GLES20.h"
#include "microedition/iphone/OpenGLESManager.h"
#include "microedition/iphone/UncachedGL.h"

#include <algorithm>

namespace m3g {

using midp::uncachedGL;

// Set by the constructor, so the instance built last is the one getInstance and forgetGL work on.
OpenGLES20ShaderSupport* g_OpenGLES20SSInstance = nullptr;

namespace {

// Makes the per-unit names and lines: unitText("g_Texture", 1, ";\n") gives "g_Texture1;\n".
std::string unitText(char const* before, int unit, char const* after) {
    return std::string(before) + std::to_string(unit) + after;
}

// True for each of the fog modes; code that cares which one compares the masked bits itself.
bool hasFog(unsigned int key) {
    return (key & ShaderKey::FOG_MASK) != 0;
}

// The display's GL interface when it speaks OpenGL ES 2.0.
midp::GLES20* es20Interface() {
    // The manager's interface is the fallback when there is no display or the display has no GL.
    // The version check must come before the downcast, and an interface of another version yields
    // null.
    midp::GLES* gl = nullptr;
    if (midp::DisplayIPhone* display = midp::DisplayIPhone::getStaticDisplay())
        gl = display->getGL();
    if (!gl)
        gl = midp::OpenGLESManager::getGLES();
    return gl && gl->getGLESVersion() == 2 ? static_cast<midp::GLES20*>(gl) : nullptr;
}

// Subtracts the uniform colour from the texel and keeps the texel's alpha: 0.75 less 0.25 gives
// 0.5. It is paired with a generated vertex shader and goes through the common uniform lookup, so
// its uniform and varying names must stay those of the generated text.
char const* const STOCK_MINUS_COLOUR_PIXEL_SHADER =
    "precision highp float;\n"
    "uniform mediump vec4 g_UniformColour;\n"
    "uniform lowp sampler2D g_Texture0;\n"
    "varying highp vec2 v_TexCoord0;\n"
    "void main()\n{\n"
    "\tmediump vec4 colour = vec4(1.0, 1.0, 1.0, 1.0);\n"
    "\tmediump vec4 tcol0 = texture2D(g_Texture0, v_TexCoord0);\n"
    "\tcolour = vec4(tcol0.rgb - g_UniformColour.rgb, tcol0.a);\n"
    "\tgl_FragColor = colour;\n}\n";

// Three zero shorts: one degenerate vertex for the warm-up draws.
GLshort const ZERO_POSITION[3] = {0, 0, 0};

}  // namespace

// Registers itself, which getInstance relies on: it drops the result of its own new and reads the
// global.
OpenGLES20ShaderSupport::OpenGLES20ShaderSupport(midp::GLES20* gl) : m_gl(gl) {
    g_OpenGLES20SSInstance = this;
}

OpenGLES20ShaderSupport* OpenGLES20ShaderSupport::getInstance() {
    // The instance may be made before a usable GL interface exists. It then holds null, and each
    // later call asks again until one turns up.
    if (!g_OpenGLES20SSInstance)
        new OpenGLES20ShaderSupport(es20Interface());  // lives for the whole run
    else if (!g_OpenGLES20SSInstance->m_gl)
        g_OpenGLES20SSInstance->m_gl = es20Interface();
    return g_OpenGLES20SSInstance;
}

void OpenGLES20ShaderSupport::forgetGL(midp::GLES20 const* gl) {
    OpenGLES20ShaderSupport* support = g_OpenGLES20SSInstance;
    // Only the interface in use matters; the end of another one leaves the programs alone.
    if (!gl || !support || support->m_gl != gl)
        return;
    // A binding kept past its interface would name a program of a dead context, and the
    // interface itself is freed memory.
    for (auto& entry : support->m_programs)
        delete entry.second;
    support->m_programs.clear();
    for (ShaderBinding*& stock : support->m_stockShaders) {
        delete stock;
        stock = nullptr;
    }
    // The current binding pointed into the map or was about to be reused by key, so both are
    // reset; otherwise bindProgram would skip the lookup and use a deleted object.
    support->m_currentKey = NO_KEY;
    support->m_currentBinding = nullptr;
    // Vertex arrays set in the old context mean nothing in the next one, so whoever compares this
    // count has to set them again.
    ++support->m_attributeStateGeneration;
    // With null here, getInstance looks for a new interface on its next call, and programs are
    // then built afresh.
    support->m_gl = nullptr;
}

unsigned int OpenGLES20ShaderSupport::stockShaderKey(StockES2Shaders which) {
    // Indexed by StockES2Shaders, so the order must follow that enumeration. An index outside it
    // gives NO_KEY.
    static unsigned int const KEYS[STOCK_SHADER_COUNT] = {0x1000,  0x41010, 0x51010,
                                                          0x50010, 0x1008,  0x50018};
    return which >= 0 && which < STOCK_SHADER_COUNT ? KEYS[which] : NO_KEY;
}

// Declarations go in at global scope, after the generated attributes and varyings and before main.
// The body goes in at the end of main, so it can read or replace the outputs already written. Null
// leaves either out.
std::vector<std::string> OpenGLES20ShaderSupport::vertexShaderPieces(unsigned int key,
                                                                     char const* declarations,
                                                                     char const* body) {
    std::vector<std::string> pieces;
    // 2D positions are declared as vec2 and completed with z = 0 and w = 1 in main; the
    // declaration and the gl_Position line must agree on this flag.
    bool const flat = (key & ShaderKey::POSITIONS_2D) != 0;
    pieces.emplace_back(flat ? "uniform highp mat4 g_WorldViewProjection;\n"
                               "attribute highp vec2 vs_Position;\n"
                             : "uniform highp mat4 g_WorldViewProjection;\n"
                               "attribute highp vec3 vs_Position;\n");
    if (key & ShaderKey::NORMALS) {
        pieces.emplace_back(
            "uniform highp mat4 g_World;\nattribute mediump vec3 vs_Normals;\n"
            "varying mediump vec3 v_Normals;\n");
    }
    if (key & ShaderKey::VERTEX_COLOURS)
        pieces.emplace_back("attribute mediump vec4 vs_Colour;\nvarying mediump vec4 v_Colour;\n");
    int const units = ShaderKey::vertexUnits(key);
    if (units > 0) {
        std::string text;
        for (int u = 0; u < units; ++u) {
            // Decides the attribute's size; the same test is repeated in main, where two-component
            // coordinates need a zero third component added.
            bool const three = ShaderKey::texCoordBits(key, u) == ShaderKey::TEXCOORDS_3;
            text += unitText(
                three ? "attribute highp vec3 vs_TexCoord" : "attribute highp vec2 vs_TexCoord", u,
                ";\n");
            text += unitText("uniform highp mat4 g_TextureTransform", u, ";\n");
            text += unitText("varying highp vec2 v_TexCoord", u, ";\n");
        }
        pieces.push_back(text);
    }
    if (hasFog(key))
        pieces.emplace_back("varying highp float v_Z;\n");
    if (declarations)
        pieces.emplace_back(declarations);
    pieces.emplace_back("void main()\n{\n\thighp mat4 transform = g_WorldViewProjection;\n");
    pieces.emplace_back(flat ? "\tgl_Position = transform * vec4(vs_Position, 0.0, 1.0);\n"
                             : "\tgl_Position = transform * vec4(vs_Position, 1.0);\n");
    if (key & ShaderKey::NORMALS)
        pieces.emplace_back("\tv_Normals = normalize(mat3(g_World) * vs_Normals);\n");
    if (key & ShaderKey::VERTEX_COLOURS)
        pieces.emplace_back("\tv_Colour = vs_Colour;\n");
    if (units > 0) {
        std::string text;
        for (int u = 0; u < units; ++u) {
            bool const three = ShaderKey::texCoordBits(key, u) == ShaderKey::TEXCOORDS_3;
            // For unit 1 with two components the three calls make "v_TexCoord1 =
            // (g_TextureTransform1 * vec4(vs_TexCoord1, 0, 1)).xy;". The fourth component 1 lets
            // the matrix translate. There is no division by w, so a projective texture matrix has
            // no such effect here.
            text += unitText("\tv_TexCoord", u, " = (g_TextureTransform");
            text += unitText("", u, " * vec4(vs_TexCoord");
            text += unitText("", u, three ? ", 1)).xy;\n" : ", 0, 1)).xy;\n");
        }
        pieces.push_back(text);
    }
    // With a perspective projection, clip-space w is the distance along the view axis, which is
    // the depth the pixel shader's fog expects. A parallel projection leaves w constant, so fog is
    // then uniform.
    if (hasFog(key))
        pieces.emplace_back("\tv_Z = gl_Position.w;\n");
    if (body)
        pieces.emplace_back(body);
    pieces.emplace_back("}\n");
    return pieces;
}

// The order of the pieces is the order of the effects: mainStart, vertex colour, uniform colour,
// textures by unit, body, fog, alpha test, tail. Inserted code works on the local variable colour,
// and its position decides whether it is textured, fogged or tested afterwards.
std::vector<std::string> OpenGLES20ShaderSupport::pixelShaderPieces(unsigned int key,
                                                                    char const* declarations,
                                                                    char const* mainStart,
                                                                    char const* body,
                                                                    char const* tail) {
    std::vector<std::string> pieces;
    // Fragment shaders in GLSL ES have no default float precision, and the Fog functions and v_Z
    // below give none, so they would not compile without this line.
    pieces.emplace_back("precision highp float;\n");
    if (key & ShaderKey::ALPHA_TEST)
        pieces.emplace_back("uniform lowp float g_AlphaThreshhold;\n");
    switch (key & ShaderKey::FOG_MASK) {
        // g_Fog.x is the depth where fog starts and g_Fog.y where it is complete. With 10 and 50,
        // a depth of 20 gives (50 - 20) / 40 = 0.75, so three quarters of the colour remain. The
        // clamp covers depths outside that range.
        case ShaderKey::FOG_LINEAR:
            pieces.emplace_back(
                "uniform highp vec2 g_Fog;\nvarying float v_Z;\nuniform mediump vec3 g_FogColour;\n"
                "vec4 Fog(in vec4 colour)\n{\n"
                "\tfloat fog = clamp((g_Fog.y - v_Z) / (g_Fog.y - g_Fog.x), 0.0, 1.0);\n"
                "\treturn vec4(((1.0 - fog) * g_FogColour + fog * colour.rgb), colour.a);\n}\n");
            break;
        // Density 0.1 at depth 10 gives exp(-1), so about 37 percent of the colour remains and the
        // rest is fog colour.
        case ShaderKey::FOG_EXPONENTIAL:
            pieces.emplace_back(
                "uniform mediump float g_FogDensity;\nvarying float v_Z;\n"
                "uniform mediump vec3 g_FogColour;\n"
                "vec4 Fog(in vec4 colour)\n{\n"
                "\tfloat fog = clamp(exp(-g_FogDensity * v_Z), 0.0, 1.0);\n"
                "\treturn vec4(((1.0 - fog) * g_FogColour + fog * colour.rgb), colour.a);\n}\n");
            break;
        case ShaderKey::FOG_EXPONENTIAL_SQUARED:
            // Not chosen by any key of the engine; the usual squared form, for completeness.
            pieces.emplace_back(
                "uniform mediump float g_FogDensity;\nvarying float v_Z;\n"
                "uniform mediump vec3 g_FogColour;\n"
                "vec4 Fog(in vec4 colour)\n{\n"
                "\tfloat depth = g_FogDensity * v_Z;\n"
                "\tfloat fog = clamp(exp(-depth * depth), 0.0, 1.0);\n"
                "\treturn vec4(((1.0 - fog) * g_FogColour + fog * colour.rgb), colour.a);\n}\n");
            break;
        default:
            break;
    }
    // The generated main never reads v_Normals; it is declared for inserted code.
    if (key & ShaderKey::NORMALS)
        pieces.emplace_back("varying highp vec3 v_Normals;\n");
    // A varying that is read here must also be declared by the vertex shader, or the link fails,
    // so a sampled unit needs its texture coordinates in the vertex text as well.
    int const units = ShaderKey::pixelUnits(key);
    if (units > 0) {
        std::string text;
        for (int u = 0; u < units; ++u) {
            text += unitText("uniform lowp sampler2D g_Texture", u, ";\n");
            text += unitText("varying highp vec2 v_TexCoord", u, ";\n");
            // Only the blend function reads an environment colour; extractParameters looks the
            // uniform up under the same condition.
            if (ShaderKey::textureFunction(key, u) == ShaderKey::FUNCTION_BLEND)
                text += unitText("uniform mediump vec3 g_TextureEnvColour", u, ";\n");
        }
        pieces.push_back(text);
    }
    if (key & ShaderKey::VERTEX_COLOURS)
        pieces.emplace_back("varying mediump vec4 v_Colour;\n");
    if (declarations)
        pieces.emplace_back(declarations);
    // Opaque white is the neutral start for the multiplications below, and what is drawn if the
    // key adds neither colours nor textures.
    pieces.emplace_back(
        (key & ShaderKey::UNIFORM_COLOUR)
            ? "uniform mediump vec4 g_UniformColour;\nvoid main()\n{\n"
              "\tmediump vec4 colour = vec4(1.0, 1.0, 1.0, 1.0);\n"
            : "void main()\n{\n\tmediump vec4 colour = vec4(1.0, 1.0, 1.0, 1.0);\n");
    if (mainStart)
        pieces.emplace_back(mainStart);
    if (key & ShaderKey::VERTEX_COLOURS)
        pieces.emplace_back("\tcolour *= v_Colour;\n");
    if (key & ShaderKey::UNIFORM_COLOUR)
        pieces.emplace_back("\tcolour *= g_UniformColour;\n");
    if (units > 0) {
        std::string text;
        // Each unit combines its texel with the result of the units before it, so unit order
        // matters.
        for (int u = 0; u < units; ++u) {
            std::string const n = std::to_string(u);
            std::string const tcol = "tcol" + n;
            // The bias of -2.0 picks a mipmap level two steps finer, for a sharper picture: a
            // computed level 3 is read from level 1.
            text += "\tmediump vec4 " + tcol + " = texture2D(g_Texture" + n + ", v_TexCoord" + n +
                    ", -2.0);\n";
            switch (ShaderKey::textureFunction(key, u)) {
                // Colours are added but alphas multiplied, so the texture can still make the
                // result more transparent.
                case ShaderKey::FUNCTION_ADD:
                    text += "\tcolour = vec4((colour.rgb + " + tcol + ".rgb), colour.a * " + tcol +
                            ".a);\n";
                    break;
                // The texel chooses, channel by channel, between the colour so far and the
                // environment colour: colour 0.5, texel 0.25 and environment 1.0 give 0.5 * 0.75 +
                // 1.0 * 0.25 = 0.625.
                case ShaderKey::FUNCTION_BLEND:
                    text += "\tcolour = vec4((colour.rgb * (vec3(1.0, 1.0, 1.0) - " + tcol +
                            ".rgb) + g_TextureEnvColour" + n + " * " + tcol + ".rgb), colour.a * " +
                            tcol + ".a);\n";
                    break;
                // The texel's alpha is the mixing weight and the incoming alpha is kept: colour
                // 0.8, texel 0.4 with alpha 0.25 gives 0.6 + 0.1 = 0.7.
                case ShaderKey::FUNCTION_DECAL:
                    text += "\tcolour = vec4((colour.rgb * (1.0 - " + tcol + ".a) + " + tcol +
                            ".a * " + tcol + ".rgb), colour.a);\n";
                    break;
                case ShaderKey::FUNCTION_MODULATE:
                    text += "\tcolour *= " + tcol + ";\n";
                    break;
                // Replace: the texel overwrites the vertex colour, uniform colour and earlier
                // units, alpha included.
                default:
                    text += "\tcolour = " + tcol + ";\n";
                    break;
            }
        }
        pieces.push_back(text);
    }
    if (body)
        pieces.emplace_back(body);
    // Fog comes after the textures so that they fade as well. It returns alpha unchanged, so the
    // alpha test below gives the same answer as it would before fog.
    if (hasFog(key))
        pieces.emplace_back("\tcolour = Fog(colour);\n");
    // Strictly less: a fragment whose alpha equals the threshold is kept.
    if (key & ShaderKey::ALPHA_TEST)
        pieces.emplace_back("\tif (colour.a < g_AlphaThreshhold)\n\t\tdiscard;\n");
    // Changes made by the tail are neither fogged nor alpha-tested.
    if (tail)
        pieces.emplace_back(tail);
    pieces.emplace_back("\tgl_FragColor = colour;\n}\n");
    return pieces;
}

// Returns the shader name, which the caller then owns, or 0 on failure, when nothing is left to
// delete.
int OpenGLES20ShaderSupport::makeShader(int type, std::vector<std::string> const& pieces) {
    GLuint const shader = uncachedGL().glCreateShader(static_cast<GLenum>(type));
    if (shader == 0)
        return 0;
    std::vector<GLchar const*> texts;
    texts.reserve(pieces.size());
    for (std::string const& piece : pieces)
        texts.push_back(piece.c_str());
    // The null length array tells GL that the strings end in zero. GL copies the text during the
    // call, so the pointers into pieces need not outlive it.
    uncachedGL().glShaderSource(shader, static_cast<GLsizei>(texts.size()), texts.data(), nullptr);
    return compileShader(0, static_cast<int>(shader)) ? static_cast<int>(shader) : 0;
}

int OpenGLES20ShaderSupport::generateVertexShader(unsigned int key, char const* declarations,
                                                  char const* body) {
    return makeShader(GL_VERTEX_SHADER, vertexShaderPieces(key, declarations, body));
}

int OpenGLES20ShaderSupport::generatePixelShader(unsigned int key, char const* declarations,
                                                 char const* mainStart, char const* body,
                                                 char const* tail) {
    return makeShader(GL_FRAGMENT_SHADER,
                      pixelShaderPieces(key, declarations, mainStart, body, tail));
}

// Returns 1 when the shader compiled. On failure it logs the error and source, deletes the shader
// and returns 0, so the caller must not use the name again.
int OpenGLES20ShaderSupport::compileShader(int, int shader) {
    GLuint const name = static_cast<GLuint>(shader);
    uncachedGL().glCompileShader(name);
    GLint status = GL_FALSE;
    uncachedGL().glGetShaderiv(name, GL_COMPILE_STATUS, &status);
    if (status != GL_FALSE)
        return 1;
    // A failed compile is reported whatever the length of its log.
    GLint logLength = 0;
    uncachedGL().glGetShaderiv(name, GL_INFO_LOG_LENGTH, &logLength);
    // Zero-filled and one byte longer than GL is told, so the text ends in zero whatever GL
    // writes. A reported length of 0 still gives two bytes, of which GL may use one.
    std::vector<GLchar> log(static_cast<size_t>(std::max(logLength, 1)) + 1, 0);
    uncachedGL().glGetShaderInfoLog(name, static_cast<GLsizei>(log.size() - 1), nullptr,
                                    log.data());
    midp::System::printf("Shader compilation error!\n%s", log.data());
    GLint sourceLength = 0;
    uncachedGL().glGetShaderiv(name, GL_SHADER_SOURCE_LENGTH, &sourceLength);
    std::vector<GLchar> source(static_cast<size_t>(std::max(sourceLength, 1)) + 1, 0);
    uncachedGL().glGetShaderSource(name, static_cast<GLsizei>(source.size() - 1), nullptr,
                                   source.data());
    midp::System::printf("SOURCE ==>\n%s", source.data());
    uncachedGL().glDeleteShader(name);
    return 0;
}

// Gives each attribute a fixed slot, so that one vertex array set-up fits different programs.
// Bindings take effect at the next link, so this has to run before it.
void OpenGLES20ShaderSupport::bindAttributes(int program, int key) {
    GLuint const name = static_cast<GLuint>(program);
    uncachedGL().glBindAttribLocation(name, AttributeSlot::POSITION, "vs_Position");
    if (key & ShaderKey::NORMALS)
        uncachedGL().glBindAttribLocation(name, AttributeSlot::NORMAL, "vs_Normals");
    if (key & ShaderKey::VERTEX_COLOURS)
        uncachedGL().glBindAttribLocation(name, AttributeSlot::COLOUR, "vs_Colour");
    int const units = ShaderKey::vertexUnits(static_cast<unsigned int>(key));
    // Texture units take consecutive slots: unit 0 has TEXCOORD_0 and unit 1 the one after it.
    for (int u = 0; u < units; ++u) {
        std::string const attribute = unitText("vs_TexCoord", u, "");
        uncachedGL().glBindAttribLocation(
            name, AttributeSlot::TEXCOORD_0 + static_cast<unsigned int>(u), attribute.c_str());
    }
}

// Takes over both shaders: they are deleted on each path, whether or not a program results.
// Returns 0 on failure.
int OpenGLES20ShaderSupport::generateProgram(int vertexShader, int pixelShader, unsigned int key) {
    GLuint const program = uncachedGL().glCreateProgram();
    if (program == 0) {
        uncachedGL().glDeleteShader(static_cast<GLuint>(vertexShader));
        uncachedGL().glDeleteShader(static_cast<GLuint>(pixelShader));
        return 0;
    }
    uncachedGL().glAttachShader(program, static_cast<GLuint>(vertexShader));
    uncachedGL().glAttachShader(program, static_cast<GLuint>(pixelShader));
    bindAttributes(static_cast<int>(program), static_cast<int>(key));
    uncachedGL().glLinkProgram(program);
    GLint status = GL_FALSE;
    uncachedGL().glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == GL_FALSE) {
        GLint logLength = 0;
        uncachedGL().glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
        std::vector<GLchar> log(static_cast<size_t>(std::max(logLength, 1)) + 1, 0);
        uncachedGL().glGetProgramInfoLog(program, static_cast<GLsizei>(log.size() - 1), nullptr,
                                         log.data());
        midp::System::printf("Shader linkage error!\n%s", log.data());
        uncachedGL().glDeleteProgram(program);
        // Nothing else holds the shaders: a failed key is never linked again.
        uncachedGL().glDeleteShader(static_cast<GLuint>(vertexShader));
        uncachedGL().glDeleteShader(static_cast<GLuint>(pixelShader));
        return 0;
    }
    uncachedGL().glValidateProgram(program);
    // Attached shaders are only marked by this; GL frees them when the program itself goes.
    uncachedGL().glDeleteShader(static_cast<GLuint>(vertexShader));
    uncachedGL().glDeleteShader(static_cast<GLuint>(pixelShader));
    return static_cast<int>(program);
}

// Fills in the locations of the uniforms the key calls for and returns true only if each was
// found. A missing one does not stop the search, so the others are still usable.
bool OpenGLES20ShaderSupport::extractParameters(ShaderBinding* binding, unsigned int key) {
    if (!binding)
        return false;
    GLuint const program = static_cast<GLuint>(binding->program);
    bool allFound = true;
    auto locate = [&](std::string const& name) {
        GLint const location = uncachedGL().glGetUniformLocation(program, name.c_str());
        // The linker drops uniforms that do not affect the output, so -1 can also mean declared
        // but unused. GL silently ignores values set at location -1.
        allFound = allFound && location >= 0;
        return static_cast<int32_t>(location);
    };
    binding->worldViewProjectionLocation = locate("g_WorldViewProjection");
    if (key & ShaderKey::NORMALS)
        binding->worldLocation = locate("g_World");
    int const units = ShaderKey::boundUnits(key);
    for (int u = 0; u < units; ++u) {
        int const sampler = locate(unitText("g_Texture", u, ""));
        int const transform = locate(unitText("g_TextureTransform", u, ""));
        int envColour = -1;
        if (ShaderKey::textureFunction(key, u) == ShaderKey::FUNCTION_BLEND)
            envColour = locate(unitText("g_TextureEnvColour", u, ""));
        binding->setUnitLocations(u, sampler, transform, envColour);
    }
    if (key & ShaderKey::ALPHA_TEST)
        binding->alphaThresholdLocation = locate("g_AlphaThreshhold");
    if (hasFog(key)) {
        binding->fogColourLocation = locate("g_FogColour");
        // Linear fog takes a pair of depths and the other modes one density, as in
        // pixelShaderPieces; the single location field serves both, so code setting it must check
        // the mode.
        binding->fogParameterLocation =
            locate((key & ShaderKey::FOG_MASK) == ShaderKey::FOG_LINEAR ? "g_Fog" : "g_FogDensity");
    }
    if (key & ShaderKey::UNIFORM_COLOUR)
        binding->uniformColourLocation = locate("g_UniformColour");
    return allFound;
}

// Never returns null: program 0 in the binding marks a failed compile or link. Like
// generateProgram, it takes over the shaders it is given.
ShaderBinding* OpenGLES20ShaderSupport::linkBinding(unsigned int key, int vertexShader,
                                                    int pixelShader) {
    auto* binding = new ShaderBinding(key);
    if (vertexShader == 0 || pixelShader == 0) {
        // The compile error is logged already; linking would only add a second report.
        if (vertexShader)
            uncachedGL().glDeleteShader(static_cast<GLuint>(vertexShader));
        if (pixelShader)
            uncachedGL().glDeleteShader(static_cast<GLuint>(pixelShader));
        return binding;
    }
    binding->program = generateProgram(vertexShader, pixelShader, key);
    if (binding->program != 0)
        extractParameters(binding, key);
    return binding;
}

ShaderBinding* OpenGLES20ShaderSupport::createProgram(unsigned int key) {
    if (!m_gl)
        return nullptr;
    int const vertexShader = generateVertexShader(key, nullptr, nullptr);
    int const pixelShader = generatePixelShader(key, nullptr, nullptr, nullptr, nullptr);
    ShaderBinding* binding = linkBinding(key, vertexShader, pixelShader);
    if (binding->program == 0)
        return binding;
    // glUniform1i acts on the program in use, so this has to precede the sampler loop; the warm-up
    // draw needs it too.
    m_gl->glUseProgram(binding->program);
    // Each sampler reads the unit of its own number, whichever appearance draws first.
    for (int u = 0; u < binding->unitCount(); ++u)
        m_gl->glUniform1i(binding->samplerLocation(u), u);
    warmCache();
    return binding;
}

ShaderBinding* OpenGLES20ShaderSupport::lookupProgram(unsigned int key) {
    unsigned int const before = m_programs.size();
    // The subscript inserts null for a new key, and the change in size tells that apart from a key
    // already tried. A failed build is therefore not repeated at each draw. createProgram does not
    // touch the map, so the reference stays valid meanwhile.
    ShaderBinding*& binding = m_programs[key];
    if (m_programs.size() != before)
        binding = createProgram(key);
    return binding;
}

ShaderBinding* OpenGLES20ShaderSupport::bindProgram(unsigned int key) {
    if (!m_gl)
        return nullptr;
    // The remembered key only saves the map lookup. The program is still put in use below each
    // time, since stock or custom shaders may have been used in between.
    if (key != m_currentKey || !m_currentBinding) {
        m_currentBinding = lookupProgram(key);
        m_currentKey = key;
    }
    // A failed binding puts program 0 in use and is returned as it is, so callers must check its
    // program before drawing.
    if (m_currentBinding)
        m_gl->glUseProgram(m_currentBinding->program);
    return m_currentBinding;
}

ShaderBinding* OpenGLES20ShaderSupport::getStockShader(StockES2Shaders which) {
    if (which < 0 || which >= STOCK_SHADER_COUNT)
        return nullptr;
    // Building a stock shader, or the caller using it, changes the program in use, so the next
    // bindProgram must not take its key as current.
    m_currentKey = NO_KEY;
    // Built on first request and kept apart from m_programs. A failed build leaves a binding with
    // program 0, which is not tried again.
    if (!m_stockShaders[which] && m_gl) {
        unsigned int const key = stockShaderKey(which);
        if (which == STOCK_TEXTURE_MINUS_COLOUR) {
            int const vertexShader = generateVertexShader(key, nullptr, nullptr);
            int const pixelShader =
                makeShader(GL_FRAGMENT_SHADER, {std::string(STOCK_MINUS_COLOUR_PIXEL_SHADER)});
            // No sampler set-up is needed on this path: linking sets uniforms to 0, and g_Texture0
            // reads unit 0.
            m_stockShaders[which] = linkBinding(key, vertexShader, pixelShader);
        } else {
            m_stockShaders[which] = createProgram(key);
        }
    }
    return m_stockShaders[which];
}

// Draws once with the program in use, so that work a driver puts off until the first draw happens
// now and not in the middle of a frame.
void OpenGLES20ShaderSupport::warmCache() {
    if (!m_gl)
        return;
    // The calls below overwrite the attribute arrays. The count lets the renderer notice that the
    // arrays it set are gone, even if its vertex buffer is unchanged.
    ++m_attributeStateGeneration;
    m_gl->glDisableVertexAttribArray(AttributeSlot::TEXCOORD_0);
    m_gl->glDisableVertexAttribArray(AttributeSlot::TEXCOORD_0 + 1);
    m_gl->glDisableVertexAttribArray(AttributeSlot::COLOUR);
    m_gl->glDisableVertexAttribArray(AttributeSlot::NORMAL);
    m_gl->glEnableVertexAttribArray(AttributeSlot::POSITION);
    // This points at client memory, so no array buffer may be bound here; GL would take the
    // address as an offset into it.
    uncachedGL().glVertexAttribPointer(AttributeSlot::POSITION, 3, GL_SHORT, GL_FALSE, 0,
                                       ZERO_POSITION);
    // One vertex makes no triangle, so no pixel changes.
    uncachedGL().glDrawArrays(GL_TRIANGLES, 0, 1);
    m_gl->glDisableVertexAttribArray(AttributeSlot::POSITION);
}

// Only attaches. The caller still has to bind the attributes, link, and then extract the
// parameters, in that order, and keeps both shaders.
int OpenGLES20ShaderSupport::generateCustomProgram(int vertexShader, int pixelShader) {
    GLuint const program = uncachedGL().glCreateProgram();
    uncachedGL().glAttachShader(program, static_cast<GLuint>(vertexShader));
    uncachedGL().glAttachShader(program, static_cast<GLuint>(pixelShader));
    return static_cast<int>(program);
}

// Must run before the custom program is linked. The binding's key decides which attributes get
// slots, so it has to describe the inputs the custom vertex shader uses.
void OpenGLES20ShaderSupport::bindCustomShaderAttributes(ShaderBinding* binding) {
    if (binding)
        bindAttributes(binding->program, static_cast<int>(binding->key));
}

// Call after a successful link, since locations do not exist before. False means no binding, or
// that some uniform the key calls for is not active in the program.
bool OpenGLES20ShaderSupport::extractCustomShaderParameters(ShaderBinding* binding) {
    return binding && extractParameters(binding, binding->key);
}

}  // namespace m3g
