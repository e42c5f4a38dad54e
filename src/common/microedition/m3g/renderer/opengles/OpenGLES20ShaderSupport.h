// Generated GLSL programs under OpenGL ES 2.0: shader text joined from fixed pieces for a key,
// linked with fixed attribute slots and cached with its uniform locations for the run; also the
// six stock programs of the 2D back end and the texture flush, and the custom-shader hooks.
#pragma once

#include "microedition/m3g/renderer/opengles/ShaderBinding.h"
#include "microedition/m3g/renderer/opengles/ShaderKey.h"
#include "microedition/stl/allocator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace midp {
class GLES20;
}

namespace m3g {

enum StockES2Shaders {
    // Uniform colour, three-component positions.
    STOCK_COLOUR = 0,
    // Unit 0 texture modulated by the uniform colour.
    STOCK_TEXTURE_MODULATE = 1,
    // Unit 0 texture colour minus the uniform colour.
    STOCK_TEXTURE_MINUS_COLOUR = 2,
    // Unit 0 texture alone.
    STOCK_TEXTURE_REPLACE = 3,
    // Two-component positions with the uniform colour (2D drawing).
    STOCK_2D_COLOUR = 4,
    // Two-component positions with the unit 0 texture alone (2D images, texture flush).
    STOCK_2D_TEXTURE = 5,
    STOCK_SHADER_COUNT = 6,
};

// Fixed attribute slots of every generated program.
namespace AttributeSlot {
constexpr unsigned int POSITION = 0;
constexpr unsigned int NORMAL = 1;
constexpr unsigned int COLOUR = 2;
constexpr unsigned int SKIN_INDICES = 3;
constexpr unsigned int SKIN_WEIGHTS = 4;
constexpr unsigned int TEXCOORD_0 = 5;
}  // namespace AttributeSlot

class OpenGLES20ShaderSupport {
public:
    // The singleton, made on first use with the display's GL interface (or, without a
    // display, the GL layer's); while it has none, each call looks again. Frame thread only.
    static OpenGLES20ShaderSupport* getInstance();
    // The interface is being destroyed, and its context's programs with it: when the singleton
    // was built on it, it drops every binding and the interface (no GL call) and takes the
    // next OpenGL ES 2.0 interface on its next use. Called by the ES 2.0 state cache.
    static void forgetGL(midp::GLES20 const* gl);

    // Selects the program of the key (making it when new) and makes it current through the
    // cached glUseProgram. Null without an OpenGL ES 2.0 interface.
    ShaderBinding* bindProgram(unsigned int key);
    // The cached binding of the key, made on the first lookup.
    ShaderBinding* lookupProgram(unsigned int key);
    // Generates, compiles and links the key's program, looks up its uniforms, selects it and
    // warms it with one empty draw. A program that fails to compile or link logs its info
    // log and gets name 0.
    ShaderBinding* createProgram(unsigned int key);
    // A stock program, built on its first request; every request leaves the program to the
    // caller (glUseProgram) and makes the next bindProgram select again. Null for a value
    // outside the table.
    ShaderBinding* getStockShader(StockES2Shaders which);
    // The next bindProgram selects its program again, even for the current key.
    void notifyCacheInvalidation() { m_currentKey = NO_KEY; }
    // Draws nothing with the current program so the driver finishes preparing it. Changes
    // the attribute arrays (see attributeStateGeneration).
    void warmCache();

    int generateVertexShader(unsigned int key, char const* declarations, char const* body);
    int generatePixelShader(unsigned int key, char const* declarations, char const* mainStart,
                            char const* body, char const* tail);
    // 1 when the shader compiled; otherwise logs the info log and the source, deletes the
    // shader and returns 0. The first argument is not used.
    int compileShader(int, int shader);
    // Attaches, binds the attribute slots and links; 0 (with the log printed and every
    // object deleted) when linking fails.
    int generateProgram(int vertexShader, int pixelShader, unsigned int key);
    void bindAttributes(int program, int key);
    // Fills the binding's locations; true when every name looked up was found.
    bool extractParameters(ShaderBinding* binding, unsigned int key);

    // For custom shaders: a program with both shaders attached, not linked yet.
    int generateCustomProgram(int vertexShader, int pixelShader);
    void bindCustomShaderAttributes(ShaderBinding* binding);
    bool extractCustomShaderParameters(ShaderBinding* binding);

    // The shader texts of a key, piece by piece as they go to glShaderSource; the extra texts
    // may be null.
    static std::vector<std::string> vertexShaderPieces(unsigned int key, char const* declarations,
                                                       char const* body);
    static std::vector<std::string> pixelShaderPieces(unsigned int key, char const* declarations,
                                                      char const* mainStart, char const* body,
                                                      char const* tail);
    // The key of a stock program.
    static unsigned int stockShaderKey(StockES2Shaders which);

    unsigned int getCurrentKey() const { return m_currentKey; }
    ShaderBinding* getCurrentBinding() const { return m_currentBinding; }
    midp::GLES20* getGL() const { return m_gl; }
    // Programs in the key table.
    unsigned int programCount() const { return m_programs.size(); }
    // Raised by every warm-up draw: a renderer that remembers which vertex arrays it set
    // compares it to know they were changed behind it.
    uint32_t attributeStateGeneration() const { return m_attributeStateGeneration; }

    static constexpr unsigned int NO_KEY = 0xFFFFFFFFu;

private:
    explicit OpenGLES20ShaderSupport(midp::GLES20* gl);
    int makeShader(int type, std::vector<std::string> const& pieces);
    ShaderBinding* linkBinding(unsigned int key, int vertexShader, int pixelShader);

    hash_table<unsigned int, ShaderBinding*> m_programs;
    unsigned int m_currentKey = NO_KEY;
    ShaderBinding* m_currentBinding = nullptr;
    midp::GLES20* m_gl;
    ShaderBinding* m_stockShaders[STOCK_SHADER_COUNT] = {};
    uint32_t m_attributeStateGeneration = 0;
};

extern OpenGLES20ShaderSupport* g_OpenGLES20SSInstance;

}  // namespace m3g
