// The drawing state every drawable needs: its rendering layer (the first key of the render
// order) and the compositing, polygon and line modes. Appearance adds textures and the rest.
#pragma once

#include "microedition/m3g/CompositingMode.h"
#include "microedition/m3g/LineMode.h"
#include "microedition/m3g/PolygonMode.h"

namespace m3g {

class AppearanceBase : public Object3D {
public:
    AppearanceBase() = default;
    ~AppearanceBase() override = default;

    // Shares the three modes with the target.
    void duplicateTo(Object3D* target) override;
    // Tracks, then the compositing, polygon and line modes that are present.
    int getReferences(midp::array<Object3D*>& references) const override;

    void setLayer(int layer) { m_layer = layer; }
    int getLayer() const { return m_layer; }
    // Each setter holds the new mode before it releases the old one.
    void setCompositingMode(CompositingMode* mode) { m_compositingMode = mode; }
    CompositingMode* getCompositingMode() const { return m_compositingMode; }
    void setPolygonMode(PolygonMode* mode) { m_polygonMode = mode; }
    PolygonMode* getPolygonMode() const { return m_polygonMode; }
    void setLineMode(LineMode* mode) { m_lineMode = mode; }
    LineMode* getLineMode() const { return m_lineMode; }

private:
    int m_layer = 0;
    midp::ReferenceCountedPointer<LineMode> m_lineMode;
    midp::ReferenceCountedPointer<PolygonMode> m_polygonMode;
    midp::ReferenceCountedPointer<CompositingMode> m_compositingMode;
};

}  // namespace m3g
