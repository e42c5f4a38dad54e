// Generated GLSL programs: the texts a key makes, attribute slots, uniform lookup, the program
// cache and stock programs on the recording GL; every text branch compiling on Mesa.
#include "microedition/iphone/CacheGLES20.h"
#include "microedition/iphone/OpenGLESManager.h"
#include "microedition/m3g/renderer/opengles/OpenGLES20ShaderSupport.h"
#include "platform/gl/HeadlessDrawable.h"
#include "support/Geometry.h"
#include "support/MesaGl.h"

#include <gtest/gtest.h>

#include <numeric>

using m3g::OpenGLES20ShaderSupport;
using m3g::ShaderBinding;
using testsupport::GlCall;
using testsupport::RecordingGlContext;

namespace {

// Checks how a shader key becomes GLSL text, how that text becomes a linked program, and which GL
// calls this costs. The text tests call the static piece makers and compare strings, so they need
// no GL context. The program tests open a recording context, fetch the shared support object
// through getInstance, ask it for a keyed or stock program, and then read the calls the recorder
// kept. The support object outlives each context, so these tests rely on its tables being emptied
// when the context goes. The last test runs the generated text through a real Mesa compiler, which
// the recorder cannot stand in for.
std::string joined(std::vector<std::string> const& pieces) {
    // The maker returns the source as separate strings; joining them lets a test match text that
    // spans two pieces.
    return std::accumulate(pieces.begin(), pieces.end(), std::string());
}

// Keeps call order, so a comparison with the result checks the sequence as well as the names.
std::vector<std::string> texts(std::vector<GlCall> const& calls) {
    std::vector<std::string> out;
    for (GlCall const& call : calls)
        out.push_back(call.text);
    return out;
}

// (index, name) of each glBindAttribLocation.
std::vector<std::pair<long long, std::string>> attributeSlots(testsupport::RecordingGl& gl) {
    std::vector<std::pair<long long, std::string>> out;
    // Argument 0 of the call is the program and argument 1 the slot index, hence at(1).
    for (GlCall const& call : gl.callsTo("glBindAttribLocation"))
        out.emplace_back(call.ints.at(1), call.text);
    return out;
}

}  // namespace

// Pins the whole text for one key. The key splits as 0x02 vertex colours, 0x10 two-component
// coordinates on unit 0, 0x1000 uniform colour and 0x40000 modulate on unit 0. A change in
// spacing, precision or declaration order fails here even if the shader would still compile.
TEST(OpenGLES20ShaderSupport, TexturedColouredKeyMakesTheseShaders) {
    // Vertex colours, unit 0 with two-component coordinates modulated, uniform colour.
    EXPECT_EQ(joined(OpenGLES20ShaderSupport::vertexShaderPieces(0x41012, nullptr, nullptr)),
              "uniform highp mat4 g_WorldViewProjection;\nattribute highp vec3 vs_Position;\n"
              "attribute mediump vec4 vs_Colour;\nvarying mediump vec4 v_Colour;\n"
              "attribute highp vec2 vs_TexCoord0;\nuniform highp mat4 g_TextureTransform0;\n"
              "varying highp vec2 v_TexCoord0;\n"
              "void main()\n{\n\thighp mat4 transform = g_WorldViewProjection;\n"
              "\tgl_Position = transform * vec4(vs_Position, 1.0);\n"
              "\tv_Colour = vs_Colour;\n"
              "\tv_TexCoord0 = (g_TextureTransform0 * vec4(vs_TexCoord0, 0, 1)).xy;\n"
              "}\n");
    // The vertex and uniform colours are multiplied in before the texture, and the varying
    // precisions must agree with the vertex text above. The third argument of texture2D is a
    // level-of-detail bias, so -2.0 favours the larger mip levels.
    EXPECT_EQ(joined(OpenGLES20ShaderSupport::pixelShaderPieces(0x41012, nullptr, nullptr, nullptr,
                                                                nullptr)),
              "precision highp float;\n"
              "uniform lowp sampler2D g_Texture0;\nvarying highp vec2 v_TexCoord0;\n"
              "varying mediump vec4 v_Colour;\n"
              "uniform mediump vec4 g_UniformColour;\nvoid main()\n{\n"
              "\tmediump vec4 colour = vec4(1.0, 1.0, 1.0, 1.0);\n"
              "\tcolour *= v_Colour;\n\tcolour *= g_UniformColour;\n"
              "\tmediump vec4 tcol0 = texture2D(g_Texture0, v_TexCoord0, -2.0);\n"
              "\tcolour *= tcol0;\n"
              "\tgl_FragColor = colour;\n}\n");
}

TEST(OpenGLES20ShaderSupport, KeyBitsSelectTheirPiecesOfText) {
    // One expected fragment per row; pixel chooses which of the two shader texts is searched.
    struct Case {
        unsigned int key;
        bool pixel;
        char const* text;
    };
    // Bits 16 to 18 hold the function of unit 0: 0x21010 has 2 there, which is blend. The values
    // seen are 1 add, 2 blend, 3 decal, 4 modulate, and both 5 and 7 replace. Unit 1 uses the next
    // three bits, so modulate is 4 << 19 = 0x200000, as in 0x241050. Bits 0x4000 and 0x8000 choose
    // the fog: linear for the first alone, exponential for the second alone.
    Case const cases[] = {
        {0x1008, false, "attribute highp vec2 vs_Position;"},
        {0x1008, false, "vec4(vs_Position, 0.0, 1.0)"},
        {0x1001, false, "v_Normals = normalize(mat3(g_World) * vs_Normals);"},
        {0x1021, false, "vec4(vs_TexCoord0, 1)).xy;"},
        {0x5000, false, "\tv_Z = gl_Position.w;\n"},
        {0x3000, true, "\tif (colour.a < g_AlphaThreshhold)\n\t\tdiscard;\n"},
        {0x5000, true, "(g_Fog.y - v_Z) / (g_Fog.y - g_Fog.x)"},
        {0x9000, true, "exp(-g_FogDensity * v_Z)"},
        {0x11010, true, "colour = vec4((colour.rgb + tcol0.rgb), colour.a * tcol0.a);"},
        {0x21010, true, "uniform mediump vec3 g_TextureEnvColour0;"},
        {0x21010, true, "g_TextureEnvColour0 * tcol0.rgb"},
        {0x31010, true, "tcol0.a * tcol0.rgb), colour.a);"},
        {0x51010, true, "\tcolour = tcol0;\n"},
        {0x71010, true, "\tcolour = tcol0;\n"},
        {0x241050, true, "\tcolour *= tcol1;\n"},
    };
    for (Case const& c : cases) {
        std::string const text =
            c.pixel ? joined(OpenGLES20ShaderSupport::pixelShaderPieces(c.key, nullptr, nullptr,
                                                                        nullptr, nullptr))
                    : joined(OpenGLES20ShaderSupport::vertexShaderPieces(c.key, nullptr, nullptr));
        // Only presence is tested, so the rest of the text may change freely; the message gives
        // the key in hex to find the failing row.
        EXPECT_NE(text.find(c.text), std::string::npos) << std::hex << c.key << ": " << c.text;
    }
    // Fog is applied after the textures and before the alpha test.
    std::string const fogged =
        joined(OpenGLES20ShaderSupport::pixelShaderPieces(0x47000 | 0x10, "", "", "BODY", "TAIL"));
    // The four comparisons form a chain. A middle piece that is absent fails too, because find
    // then returns npos, the largest value, on the left side of the next comparison.
    EXPECT_LT(fogged.find("tcol0;"), fogged.find("BODY"));
    EXPECT_LT(fogged.find("BODY"), fogged.find("Fog(colour)"));
    EXPECT_LT(fogged.find("Fog(colour)"), fogged.find("discard"));
    EXPECT_LT(fogged.find("discard"), fogged.find("TAIL"));
}

// Units are counted from 0 upwards and the count ends at the first incomplete one, so a key cannot
// use unit 1 alone. Here 0x40 and 0x200000 describe unit 1, but without bits for unit 0 the count
// is 0.
TEST(OpenGLES20ShaderSupport, UnitsStopAtTheFirstUnitWithoutCoordinatesOrFunction) {
    // Unit 1 has coordinates and a function but unit 0 has neither: no unit at all.
    std::string const pixel = joined(
        OpenGLES20ShaderSupport::pixelShaderPieces(0x201040, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(pixel.find("g_Texture"), std::string::npos);
    EXPECT_EQ(ShaderBinding(0x201040).unitCount(), 0);
    // A location of -1 means no such uniform; GL silently ignores uniform writes to it.
    EXPECT_EQ(ShaderBinding(0x201040).samplerLocation(1), -1);
    // With 0x10 and 0x40000 added for unit 0, the same unit 1 bits now count and both units are
    // active.
    EXPECT_EQ(ShaderBinding(0x241050).unitCount(), 2);
}

TEST(OpenGLES20ShaderSupport, ProgramBindsFixedAttributeSlotsAndLooksUpItsUniforms) {
    RecordingGlContext context(true);
    OpenGLES20ShaderSupport* support = OpenGLES20ShaderSupport::getInstance();
    // Vertex colours, units 0 (three components, blend) and 1 (modulate), alpha test, linear
    // fog, uniform colour.
    unsigned int const key = 0x227000 | 0x02 | 0x20 | 0x40;
    ShaderBinding* binding = support->bindProgram(key);
    ASSERT_NE(binding, nullptr);
    EXPECT_NE(binding->program, 0);
    using Slot = std::pair<long long, std::string>;
    // Slots are fixed per attribute, not packed: this key has no normals, yet colours stay at 2
    // and coordinates start at 5. Vertex arrays can therefore be set up without asking the
    // program. Bindings take effect only at link time, so they have to be made before it.
    EXPECT_EQ(attributeSlots(context.gl),
              (std::vector<Slot>{
                  {0, "vs_Position"}, {2, "vs_Colour"}, {5, "vs_TexCoord0"}, {6, "vs_TexCoord1"}}));
    // Only uniforms that the key's text declares are looked up. g_TextureEnvColour0 appears
    // because unit 0 blends, and unit 1 has no counterpart because it modulates.
    EXPECT_EQ(
        texts(context.gl.callsTo("glGetUniformLocation")),
        (std::vector<std::string>{"g_WorldViewProjection", "g_Texture0", "g_TextureTransform0",
                                  "g_TextureEnvColour0", "g_Texture1", "g_TextureTransform1",
                                  "g_AlphaThreshhold", "g_FogColour", "g_Fog", "g_UniformColour"}));
    EXPECT_GE(binding->textureEnvColourLocation(0), 0);
    EXPECT_EQ(binding->textureEnvColourLocation(1), -1);
    // Linear fog takes both distances from one uniform: with g_Fog = (10, 20) and v_Z = 15 the
    // factor is (20 - 15) / (20 - 10) = 0.5.
    EXPECT_GE(binding->fogParameterLocation, 0);
    // Each sampler is set once to its own unit when the program is made.
    std::vector<GlCall> const samplers = context.gl.callsTo("glUniform1i");
    // The size must be asserted before the elements are indexed below.
    ASSERT_EQ(samplers.size(), 2u);
    EXPECT_EQ(samplers[0].ints, (std::vector<long long>{binding->samplerLocation(0), 0}));
    EXPECT_EQ(samplers[1].ints, (std::vector<long long>{binding->samplerLocation(1), 1}));
}

// Exponential fog has a single density in place of the two distances, so g_Fog must not be looked
// up for this key.
TEST(OpenGLES20ShaderSupport, ExponentialFogLooksUpTheDensity) {
    RecordingGlContext context(true);
    OpenGLES20ShaderSupport::getInstance()->bindProgram(0x9000);
    std::vector<std::string> const names = texts(context.gl.callsTo("glGetUniformLocation"));
    EXPECT_NE(std::find(names.begin(), names.end(), "g_FogDensity"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "g_Fog"), names.end());
}

TEST(OpenGLES20ShaderSupport, KeysAreBuiltOnceAndTheCurrentKeyCostsOneCachedUse) {
    RecordingGlContext context(true);
    OpenGLES20ShaderSupport* support = OpenGLES20ShaderSupport::getInstance();
    ShaderBinding* first = support->bindProgram(0x1000);
    // The new program is selected and warmed by one empty draw.
    EXPECT_EQ(context.gl.count("glLinkProgram"), 1);
    EXPECT_EQ(context.gl.count("glDrawArrays"), 1);
    EXPECT_EQ(context.gl.count("glUseProgram"), 1);
    // Dropping the build calls leaves the record to show just what the repeated binds cost.
    context.gl.clear();
    EXPECT_EQ(support->bindProgram(0x1000), first);
    EXPECT_EQ(support->bindProgram(0x1000), first);
    // An empty record means that neither a rebuild nor a redundant glUseProgram reached GL.
    EXPECT_EQ(context.gl.names(), std::vector<std::string>{});
    EXPECT_EQ(support->programCount(), 1u);
}

TEST(OpenGLES20ShaderSupport, StockProgramIsBuiltOnceAndMakesTheNextBindSelectAgain) {
    RecordingGlContext context(true);
    OpenGLES20ShaderSupport* support = OpenGLES20ShaderSupport::getInstance();
    ShaderBinding* program = support->bindProgram(0x41010);
    ShaderBinding* stock = support->getStockShader(m3g::STOCK_2D_TEXTURE);
    ASSERT_NE(stock, nullptr);
    // 0x50018 combines two-component positions (0x08), two-component coordinates on unit 0 (0x10)
    // and function 5, replace. It lacks 0x1000, so the texture colour is not tinted.
    EXPECT_EQ(stock->key, 0x50018u);
    // Selecting a stock program replaces the keyed one in GL. If the old key were still held as
    // current, the next bind of 0x41010 could be skipped and draw with the stock program.
    EXPECT_EQ(support->getCurrentKey(), OpenGLES20ShaderSupport::NO_KEY);
    EXPECT_EQ(support->getStockShader(m3g::STOCK_2D_TEXTURE), stock);
    // One link for the keyed program and one for the stock program; the second stock request adds
    // none.
    EXPECT_EQ(context.gl.count("glLinkProgram"), 2);
    // Stock programs stay out of the key table.
    EXPECT_EQ(support->programCount(), 1u);
    context.gl.clear();
    EXPECT_EQ(support->bindProgram(0x41010), program);
    // The stock program was selected when it was made, so the cache passes the use on.
    ASSERT_EQ(context.gl.count("glUseProgram"), 1);
    EXPECT_EQ(context.gl.callsTo("glUseProgram")[0].ints[0], program->program);
    EXPECT_EQ(support->getStockShader(static_cast<m3g::StockES2Shaders>(6)), nullptr);
}

// The support object is shared and survives, but program names belong to a context. It must
// therefore drop its GL pointer and tables when the interface goes, and fill them again on demand.
TEST(OpenGLES20ShaderSupport, AfterItsInterfaceDiesTheNextOneGetsItsOwnPrograms) {
    OpenGLES20ShaderSupport* support = nullptr;
    {
        RecordingGlContext first(true);
        support = OpenGLES20ShaderSupport::getInstance();
        ASSERT_NE(support->bindProgram(0x1000), nullptr);
        ASSERT_NE(support->getStockShader(m3g::STOCK_2D_COLOUR), nullptr);
    }
    // Reading support after the scope is valid because the object itself is not tied to the
    // context.
    EXPECT_EQ(support->getGL(), nullptr);
    EXPECT_EQ(support->programCount(), 0u);

    RecordingGlContext second(true);
    EXPECT_EQ(OpenGLES20ShaderSupport::getInstance(), support);
    EXPECT_EQ(support->getGL(), midp::OpenGLESManager::getGLES());
    EXPECT_NE(support->bindProgram(0x1000), nullptr);
    EXPECT_NE(support->getStockShader(m3g::STOCK_2D_COLOUR), nullptr);
    // Both made again in the new context rather than named from the dead one.
    EXPECT_EQ(second.gl.count("glLinkProgram"), 2);
}

TEST(OpenGLES20ShaderSupport, TextureMinusColourStockProgramIsNeitherSelectedNorWarmed) {
    RecordingGlContext context(true);
    ShaderBinding* stock =
        OpenGLES20ShaderSupport::getInstance()->getStockShader(m3g::STOCK_TEXTURE_MINUS_COLOUR);
    ASSERT_NE(stock, nullptr);
    EXPECT_NE(stock->program, 0);
    // This differs from the other programs made above, which are selected and warmed as they are
    // built. A caller has to select this one itself before drawing.
    EXPECT_EQ(context.gl.count("glUseProgram"), 0);
    EXPECT_EQ(context.gl.count("glDrawArrays"), 0);
    std::vector<GlCall> const sources = context.gl.callsTo("glShaderSource");
    ASSERT_EQ(sources.size(), 2u);
    // The vertex source is submitted first, so index 1 is the pixel source.
    EXPECT_NE(sources[1].text.find("tcol0.rgb - g_UniformColour.rgb"), std::string::npos);
}

TEST(OpenGLES20ShaderSupport, FailedCompileIsLoggedOnceAndItsKeyDrawsNothing) {
    RecordingGlContext context(true);
    context.gl.setCompileStatus(false);
    context.gl.setInfoLog("0:3: syntax error");
    OpenGLES20ShaderSupport* support = OpenGLES20ShaderSupport::getInstance();
    testing::internal::CaptureStderr();
    ShaderBinding* binding = support->bindProgram(0x1000);
    // Clears the way past the current-key shortcut, so the second bind has to find the remembered
    // failure instead of simply repeating the last answer.
    support->notifyCacheInvalidation();
    support->bindProgram(0x1000);
    std::string const log = testing::internal::GetCapturedStderr();
    // A failed key still yields a binding; callers recognise failure by program being 0, not by a
    // null pointer.
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->program, 0);
    // The vertex shader's failure is reported; nothing is linked and the key is not retried.
    EXPECT_EQ(log.find("Shader compilation error!\n0:3: syntax error"), 0u);
    EXPECT_NE(log.find("SOURCE ==>\nuniform highp mat4 g_WorldViewProjection;"), std::string::npos);
    // Both shaders are compiled even though the first one fails, and the second bind adds no
    // further compile. Both are deleted again, as the delete count shows.
    EXPECT_EQ(context.gl.count("glCompileShader"), 2);
    EXPECT_EQ(context.gl.count("glLinkProgram"), 0);
    EXPECT_EQ(context.gl.count("glDeleteShader"), 2);
    EXPECT_EQ(context.gl.count("glDrawArrays"), 0);
}

TEST(OpenGLES20ShaderSupport, FailedLinkIsLoggedOnceAndDeletesItsObjects) {
    RecordingGlContext context(true);
    context.gl.setLinkStatus(false);
    context.gl.setInfoLog("too many varyings");
    OpenGLES20ShaderSupport* support = OpenGLES20ShaderSupport::getInstance();
    testing::internal::CaptureStderr();
    ShaderBinding* binding = support->bindProgram(0x41010);
    support->notifyCacheInvalidation();
    support->bindProgram(0x41010);
    std::string const log = testing::internal::GetCapturedStderr();
    // Comparing the whole log proves that the second bind printed nothing more.
    EXPECT_EQ(log, "Shader linkage error!\ntoo many varyings\n");
    EXPECT_EQ(binding->program, 0);
    EXPECT_EQ(context.gl.count("glLinkProgram"), 1);
    EXPECT_EQ(context.gl.count("glDeleteProgram"), 1);
    EXPECT_EQ(context.gl.count("glDeleteShader"), 2);
    // Uniform lookup needs a linked program, so it is skipped after the failure.
    EXPECT_EQ(context.gl.count("glGetUniformLocation"), 0);
}

TEST(OpenGLES20ShaderSupport, WarmUpDrawsOneDegenerateVertex) {
    RecordingGlContext context(true);
    OpenGLES20ShaderSupport* support = OpenGLES20ShaderSupport::getInstance();
    uint32_t const before = support->attributeStateGeneration();
    support->warmCache();
    // Warming rewrites the pointer of attribute 0 and leaves that array disabled. The generation
    // moves by one so that code comparing it can tell that attribute state has changed.
    EXPECT_EQ(support->attributeStateGeneration(), before + 1);
    EXPECT_EQ(context.gl.names(),
              (std::vector<std::string>{"glEnableVertexAttribArray", "glVertexAttribPointer",
                                        "glDrawArrays", "glDisableVertexAttribArray"}));
    GlCall const pointer = context.gl.callsTo("glVertexAttribPointer")[0];
    EXPECT_EQ(pointer.ints, (std::vector<long long>{0, 3, GL_SHORT, GL_FALSE, 0}));
    // GL_TRIANGLES needs three vertices, so one vertex makes no primitive and no pixel is touched,
    // while the draw call is still issued with the selected program.
    EXPECT_EQ(context.gl.callsTo("glDrawArrays")[0].ints,
              (std::vector<long long>{GL_TRIANGLES, 0, 1}));
}

TEST(OpenGLES20ShaderSupportMesa, EveryStockProgramAndTextBranchCompilesAndLinks) {
    auto context = testsupport::makeCurrentContext(platform::GlesApi::ES2_0);
    ASSERT_NE(context, nullptr);
    midp::CacheGLES20 cache;
    // The support object reaches GL through the manager, so the interface must be installed before
    // the first program is requested.
    midp::OpenGLESManager::setGLES(&cache);
    // The warm-up draws need a framebuffer to draw into.
    platform::HeadlessDrawable drawable(platform::GlesApi::ES2_0, platform::ColorFormat::RGBA8);
    ASSERT_NE(testsupport::makeViewFramebuffer(cache, drawable), 0u);
    OpenGLES20ShaderSupport* support = OpenGLES20ShaderSupport::getInstance();
    testing::internal::CaptureStderr();
    for (int stock = 0; stock < m3g::STOCK_SHADER_COUNT; ++stock) {
        ShaderBinding* binding = support->getStockShader(static_cast<m3g::StockES2Shaders>(stock));
        ASSERT_NE(binding, nullptr);
        EXPECT_NE(binding->program, 0) << "stock shader " << stock;
    }
    unsigned int const keys[] = {
        0x41012,  0x51012,  0x43012,           // the renderer's ahead-of-time keys
        0x1001,   0x1009,                      // normals; two-component positions
        0x3000,   0x5000,   0x9000,  0xD000,   // alpha test and the three fogs
        0x11010,  0x21010,  0x31010, 0x71010,  // add, blend, decal, replace (7)
        0x227062, 0x24F050,                    // two units, three components, everything at once
    };
    // Asking for the matrix location is a sound check for each key because gl_Position depends on
    // it, so the linker cannot remove it. Other uniforms may vanish: with replace, for example,
    // the uniform colour no longer affects the result.
    for (unsigned int key : keys) {
        ShaderBinding* binding = support->bindProgram(key);
        ASSERT_NE(binding, nullptr);
        EXPECT_NE(binding->program, 0) << std::hex << key;
        EXPECT_GE(binding->worldViewProjectionLocation, 0) << std::hex << key;
    }
    std::string const log = testing::internal::GetCapturedStderr();
    // Compile and link failures are written to stderr, so an empty log also covers messages that
    // came without a zero program.
    EXPECT_EQ(log, "");
    EXPECT_EQ(platform::gl().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The manager holds a pointer to a local object, so it has to be cleared before cache is
    // destroyed at the end of the test.
    midp::OpenGLESManager::setGLES(nullptr);
}
