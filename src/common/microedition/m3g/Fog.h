// The fog record an appearance may point to; the renderers read it through the getters.
// Scene files' fog objects are not loaded, so the engine itself never makes one: the class
// keeps no class id of its own.
#pragma once

#include "microedition/m3g/Object3D.h"

namespace m3g {

class Fog : public Object3D {
public:
    static constexpr int EXPONENTIAL = 80;
    static constexpr int LINEAR = 81;

    int getMode() const { return m_mode; }
    float getDensity() const { return m_density; }
    float getNearDistance() const { return m_nearDistance; }
    float getFarDistance() const { return m_farDistance; }
    // ARGB.
    int getColor() const { return m_color; }

protected:
    int m_mode = LINEAR;
    float m_density = 1;
    float m_nearDistance = 0;
    float m_farDistance = 1;
    int m_color = 0;
};

}  // namespace m3g
