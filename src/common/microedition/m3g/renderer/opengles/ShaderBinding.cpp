/*
 * Sets up a binding's unit locations and stores them only for units that the key binds; other unit
 * numbers are ignored.
 */
#include "microedition/m3g/renderer/opengles/ShaderBinding.h"

#include "microedition/m3g/renderer/opengles/ShaderKey.h"

namespace m3g {

ShaderBinding::ShaderBinding(uint32_t key) : key(key), m_unitCount(ShaderKey::boundUnits(key)) {
    // glUniform calls ignore location -1, so units left unset do no harm.
    for (auto& unit : m_unitLocations) {
        for (int32_t& location : unit)
            location = -1;
    }
}

void ShaderBinding::setUnitLocations(int unit, int sampler, int textureTransform, int envColour) {
    if (unit < 0 || unit >= m_unitCount)
        return;
    m_unitLocations[unit][0] = sampler;
    m_unitLocations[unit][1] = textureTransform;
    m_unitLocations[unit][2] = envColour;
}

}  // namespace m3g
