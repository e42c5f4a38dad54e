// The 32-bit shader key: which vertex data a draw has and which fixed-function effects its
// appearance asks for. The OpenGL ES 2.0 renderer computes it, the shader support turns it
// into GLSL and caches the program under it.
#pragma once

#include <cstdint>

namespace m3g::ShaderKey {

constexpr uint32_t NORMALS = 0x1;
constexpr uint32_t VERTEX_COLOURS = 0x2;
// Bone-palette skinning in the shader: no key of the system sets it, and the generator
// writes nothing for it (skinning runs on the processor).
constexpr uint32_t PALETTE_SKINNING = 0x4;
// Two-component positions (2D drawing); clear: three components.
constexpr uint32_t POSITIONS_2D = 0x8;
constexpr uint32_t UNIFORM_COLOUR = 0x1000;
constexpr uint32_t ALPHA_TEST = 0x2000;
constexpr uint32_t FOG_MASK = 0xC000;
constexpr uint32_t FOG_LINEAR = 0x4000;
constexpr uint32_t FOG_EXPONENTIAL = 0x8000;
constexpr uint32_t FOG_EXPONENTIAL_SQUARED = 0xC000;

constexpr int MAX_UNITS = 4;

// Texture-coordinate bits of a unit: 0 none, 1 two components, 2 three components.
constexpr uint32_t TEXCOORDS_NONE = 0;
constexpr uint32_t TEXCOORDS_2 = 1;
constexpr uint32_t TEXCOORDS_3 = 2;
constexpr int texCoordShift(int unit) {
    return 4 + 2 * unit;
}
constexpr uint32_t texCoordBits(uint32_t key, int unit) {
    return (key >> texCoordShift(unit)) & 0x3;
}
constexpr uint32_t withTexCoords(uint32_t key, int unit, uint32_t bits) {
    return (key & ~(0x3u << texCoordShift(unit))) | (bits << texCoordShift(unit));
}

// Texture function of a unit: 0 none, then add, blend, decal, modulate, replace (6 and 7
// behave as replace).
constexpr uint32_t FUNCTION_NONE = 0;
constexpr uint32_t FUNCTION_ADD = 1;
constexpr uint32_t FUNCTION_BLEND = 2;
constexpr uint32_t FUNCTION_DECAL = 3;
constexpr uint32_t FUNCTION_MODULATE = 4;
constexpr uint32_t FUNCTION_REPLACE = 5;
constexpr int textureFunctionShift(int unit) {
    return 16 + 3 * unit;
}
constexpr uint32_t textureFunction(uint32_t key, int unit) {
    return (key >> textureFunctionShift(unit)) & 0x7;
}
constexpr uint32_t withTextureFunction(uint32_t key, int unit, uint32_t function) {
    return (key & ~(0x7u << textureFunctionShift(unit))) | (function << textureFunctionShift(unit));
}

// Units are used consecutively from 0: the vertex shader runs while a unit has coordinates,
// the pixel shader while it has a function, the binding while it has both.
constexpr int vertexUnits(uint32_t key) {
    int units = 0;
    while (units < MAX_UNITS && texCoordBits(key, units) != 0)
        ++units;
    return units;
}
constexpr int pixelUnits(uint32_t key) {
    int units = 0;
    while (units < MAX_UNITS && textureFunction(key, units) != 0)
        ++units;
    return units;
}
constexpr int boundUnits(uint32_t key) {
    int units = 0;
    while (units < MAX_UNITS && texCoordBits(key, units) != 0 && textureFunction(key, units) != 0)
        ++units;
    return units;
}

}  // namespace m3g::ShaderKey
