// Which faces of a submesh are culled, which winding is the front and how it is shaded.
// Appearances share one mode among many; the renderers turn it into GL state.
#pragma once

#include "microedition/m3g/Object3D.h"

namespace m3g {

class PolygonMode : public Object3D {
public:
    static constexpr int CULL_BACK = 160;
    static constexpr int CULL_FRONT = 161;
    static constexpr int CULL_NONE = 162;
    static constexpr int SHADE_FLAT = 164;
    static constexpr int SHADE_SMOOTH = 165;
    static constexpr int WINDING_CCW = 168;
    static constexpr int WINDING_CW = 169;

    PolygonMode() = default;
    ~PolygonMode() override = default;

    midp::Class* getClass() const override;
    void duplicateTo(Object3D* target) override;
    int getM3GUniqueClassID() const override { return ClassID::POLYGON_MODE; }

    void setCulling(int culling) { m_culling = culling; }
    int getCulling() const { return m_culling; }
    void setWinding(int winding) { m_winding = winding; }
    int getWinding() const { return m_winding; }
    void setShading(int shading) { m_shading = shading; }
    int getShading() const { return m_shading; }
    // The three flags below are kept for the scene file; no renderer reads them.
    void setTwoSidedLightingEnable(bool enable) { m_twoSidedLightingEnabled = enable; }
    bool isTwoSidedLightingEnabled() const { return m_twoSidedLightingEnabled; }
    void setLocalCameraLightingEnable(bool enable) { m_localCameraLightingEnabled = enable; }
    bool isLocalCameraLightingEnabled() const { return m_localCameraLightingEnabled; }
    void setPerspectiveCorrectionEnable(bool enable) { m_perspectiveCorrectionEnabled = enable; }
    bool isPerspectiveCorrectionEnabled() const { return m_perspectiveCorrectionEnabled; }

private:
    int m_culling = CULL_BACK;
    int m_winding = WINDING_CCW;
    int m_shading = SHADE_SMOOTH;
    bool m_twoSidedLightingEnabled = false;
    bool m_localCameraLightingEnabled = false;
    bool m_perspectiveCorrectionEnabled = false;
};

MIDP_CLASS_COMPANION_NEW(PolygonModeClass, "javax.microedition.m3g.PolygonMode", PolygonMode);

}  // namespace m3g
