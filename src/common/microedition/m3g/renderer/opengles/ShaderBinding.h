// One linked GLSL program with the uniform locations the renderer sets: made by the shader
// support for a key (or by a custom shader for its own program) and kept for the whole run.
#pragma once

#include <cstdint>

namespace m3g {

class AppearanceBase;

class ShaderBinding {
public:
    // Counts the units the key uses (the first unit missing coordinates or a function ends
    // the count); every location starts at -1.
    explicit ShaderBinding(uint32_t key);

    int unitCount() const { return m_unitCount; }
    // Locations of a unit's sampler, texture transform and texture-environment colour; -1
    // for a unit the program does not have.
    int samplerLocation(int unit) const { return unitLocation(unit, 0); }
    int textureTransformLocation(int unit) const { return unitLocation(unit, 1); }
    int textureEnvColourLocation(int unit) const { return unitLocation(unit, 2); }
    void setUnitLocations(int unit, int sampler, int textureTransform, int envColour);

    // GL program name; 0 when linking failed (draws with it are left out).
    int32_t program = 0;
    uint32_t key;
    int32_t worldViewProjectionLocation = -1;
    int32_t worldLocation = -1;
    int32_t uniformColourLocation = -1;
    int32_t alphaThresholdLocation = -1;
    int32_t fogColourLocation = -1;
    // g_Fog (near, far) for linear fog, else g_FogDensity.
    int32_t fogParameterLocation = -1;

    // The appearance whose alpha threshold and fog this program's uniforms hold, and the 3D
    // pass that set them: uniforms belong to the program, so an appearance that stays current
    // while the program changes must still reach the new program.
    AppearanceBase const* uniformsAppearance = nullptr;
    uint32_t uniformsPass = 0;

private:
    int unitLocation(int unit, int which) const {
        return unit >= 0 && unit < m_unitCount ? m_unitLocations[unit][which] : -1;
    }

    int m_unitCount;
    int32_t m_unitLocations[4][3];
};

}  // namespace m3g
