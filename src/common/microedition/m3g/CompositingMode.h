// How a submesh's fragments are blended, alpha-tested and written to the depth and colour
// buffers. Appearances share one mode among many; the renderers turn it into GL state.
#pragma once

#include "microedition/m3g/Blender.h"

namespace m3g {

class CompositingMode : public Object3D {
public:
    static constexpr int ALPHA = 64;
    static constexpr int ALPHA_ADD = 65;
    static constexpr int MODULATE = 66;
    static constexpr int MODULATE_X2 = 67;
    static constexpr int REPLACE = 68;
    // Source and destination added with weight one each.
    static constexpr int ADD = 69;
    // Source added to the destination weighted by one minus source alpha.
    static constexpr int PREMULTIPLIED_ALPHA = 71;

    CompositingMode() = default;
    ~CompositingMode() override = default;

    midp::Class* getClass() const override;
    // Copies everything but the alpha-write flag: a duplicate writes alpha.
    void duplicateTo(Object3D* target) override;
    int getM3GUniqueClassID() const override { return ClassID::COMPOSITING_MODE; }

    void setBlending(int blending) { m_blending = blending; }
    int getBlending() const { return m_blending; }
    void setBlender(Blender* blender) { m_blender = blender; }
    Blender* getBlender() const { return m_blender; }

    // Stored in 16.16, cut toward zero.
    void setAlphaThreshold(float threshold);
    void setAlphaThresholdx(int threshold) { m_alphaThreshold = threshold; }
    float getAlphaThreshold() const;
    int getAlphaThresholdx() const { return m_alphaThreshold; }

    void setDepthTestEnable(bool enable) { m_depthTestEnabled = enable; }
    bool isDepthTestEnabled() const { return m_depthTestEnabled; }
    void setDepthWriteEnable(bool enable) { m_depthWriteEnabled = enable; }
    bool isDepthWriteEnabled() const { return m_depthWriteEnabled; }
    void setColorWriteEnable(bool enable) { m_colorWriteEnabled = enable; }
    bool isColorWriteEnabled() const { return m_colorWriteEnabled; }
    void setAlphaWriteEnable(bool enable) { m_alphaWriteEnabled = enable; }
    bool isAlphaWriteEnabled() const { return m_alphaWriteEnabled; }

    // Factor and units, each stored in 16.16 cut toward zero.
    void setDepthOffset(float factor, float units);
    void setDepthOffsetx(int factor, int units);
    float getDepthOffsetFactor() const;
    float getDepthOffsetUnits() const;
    int getDepthOffsetFactorx() const { return m_depthOffsetFactor; }
    int getDepthOffsetUnitsx() const { return m_depthOffsetUnits; }

private:
    int m_blending = REPLACE;
    midp::ReferenceCountedPointer<Blender> m_blender;
    int m_alphaThreshold = 0;
    bool m_depthTestEnabled = true;
    bool m_depthWriteEnabled = true;
    bool m_colorWriteEnabled = true;
    bool m_alphaWriteEnabled = true;
    int m_depthOffsetFactor = 0;
    int m_depthOffsetUnits = 0;
};

MIDP_CLASS_COMPANION_NEW(CompositingModeClass, "javax.microedition.m3g.CompositingMode",
                         CompositingMode);

}  // namespace m3g
