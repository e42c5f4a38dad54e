// How one submesh is drawn: the base state plus up to two textures, an optional fog and an
// optional custom shader for the OpenGL ES 2.0 renderer. Components are shared, never copied.
#pragma once

#include "microedition/m3g/AppearanceBase.h"
#include "microedition/m3g/Fog.h"
#include "microedition/m3g/Material.h"
#include "microedition/m3g/PointSpriteMode.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/renderer/opengles/CustomShader.h"

namespace m3g {

class Appearance : public AppearanceBase {
public:
    static constexpr int TEXTURE_UNITS = 2;

    Appearance();
    ~Appearance() override;

    midp::Class* getClass() const override;
    void duplicateTo(Object3D* target) override;
    // Tracks, then point sprite mode, material, fog, texture 0 and texture 1; the modes of
    // the base are not searched.
    void findReferences(Object3DFinder& finder) const override;
    // Animates the material, the fog and the textures (texture transforms).
    void animateReferences(int time) const override;
    int getReferences(midp::array<Object3D*>& references) const override;
    int getM3GUniqueClassID() const override { return ClassID::APPEARANCE; }

    // Unit 0 or 1; other units are ignored. Holds the new texture before releasing the old,
    // so setting the same texture again keeps it alive.
    void setTexture(int unit, Texture2D* texture);
    // Null for an empty unit or a unit outside 0-1.
    Texture2D* getTexture(int unit) const;

    void setFog(Fog* fog) { m_fog = fog; }
    Fog* getFog() const { return m_fog; }
    void setMaterial(Material* material) { m_material = material; }
    Material* getMaterial() const { return m_material; }
    void setPointSpriteMode(PointSpriteMode* mode) { m_pointSpriteMode = mode; }
    PointSpriteMode* getPointSpriteMode() const { return m_pointSpriteMode; }
    void setCustomShader(CustomShader* shader) { m_customShader = shader; }
    CustomShader* getCustomShader() const { return m_customShader; }

private:
    midp::ReferenceCountedPointer<CustomShader> m_customShader;
    midp::ReferenceCountedPointer<PointSpriteMode> m_pointSpriteMode;
    midp::array<Texture2D*> m_textures;
    midp::ReferenceCountedPointer<Material> m_material;
    midp::ReferenceCountedPointer<Fog> m_fog;
};

MIDP_CLASS_COMPANION_NEW(AppearanceClass, "javax.microedition.m3g.Appearance", Appearance);

}  // namespace m3g
