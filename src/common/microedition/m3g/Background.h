// The clear colour of a world and which buffers a frame clears.
#pragma once

#include "microedition/m3g/Object3D.h"

namespace m3g {

class Background : public Object3D {
public:
    Background() = default;
    ~Background() override = default;

    int getM3GUniqueClassID() const override { return ClassID::BACKGROUND; }

    // ARGB, alpha in the top byte.
    void setColor(int argb) { m_color = argb; }
    int getColor() const { return m_color; }
    void setColorClearEnable(bool enable) { m_colorClearEnabled = enable; }
    bool isColorClearEnabled() const { return m_colorClearEnabled; }
    void setDepthClearEnable(bool enable) { m_depthClearEnabled = enable; }
    bool isDepthClearEnabled() const { return m_depthClearEnabled; }

private:
    int m_color = 0;
    bool m_colorClearEnabled = true;
    bool m_depthClearEnabled = true;
};

}  // namespace m3g
