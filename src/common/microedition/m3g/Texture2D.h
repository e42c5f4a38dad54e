// Binds an image to a texture unit of an appearance with a blend function, filters,
// wrapping and a texture transform (the transformable part, which animations can move).
#pragma once

#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Transformable.h"

namespace m3g {

class Texture2D : public Transformable {
public:
    static constexpr int FUNC_ADD = 224;
    static constexpr int FUNC_BLEND = 225;
    static constexpr int FUNC_DECAL = 226;
    static constexpr int FUNC_MODULATE = 227;
    static constexpr int FUNC_REPLACE = 228;
    static constexpr int FILTER_BASE_LEVEL = 208;
    static constexpr int FILTER_LINEAR = 209;
    static constexpr int FILTER_NEAREST = 210;
    static constexpr int WRAP_CLAMP = 240;
    static constexpr int WRAP_REPEAT = 241;

    Texture2D() = default;
    explicit Texture2D(Image2D* image) { setImage(image); }
    ~Texture2D() override = default;

    midp::Class* getClass() const override;
    // The texture transform, the image (shared), blending, filters and wrapping; the blend
    // colour is not copied, so a duplicate blends with opaque white.
    void duplicateTo(Object3D* target) override;
    int getM3GUniqueClassID() const override { return ClassID::TEXTURE_2D; }

    void setImage(Image2D* image) { m_image = image; }
    Image2D* getImage() const { return m_image; }
    // ARGB.
    void setBlendColor(int argb) { m_blendColor = argb; }
    int getBlendColor() const { return m_blendColor; }
    void setBlending(int function) { m_blending = function; }
    int getBlending() const { return m_blending; }
    void setFiltering(int levelFilter, int imageFilter) {
        m_levelFilter = levelFilter;
        m_imageFilter = imageFilter;
    }
    int getLevelFilter() const { return m_levelFilter; }
    int getImageFilter() const { return m_imageFilter; }
    void setWrapping(int wrapS, int wrapT) {
        m_wrappingS = wrapS;
        m_wrappingT = wrapT;
    }
    int getWrappingS() const { return m_wrappingS; }
    int getWrappingT() const { return m_wrappingT; }

private:
    midp::ReferenceCountedPointer<Image2D> m_image;
    int m_blendColor = -1;
    int m_blending = FUNC_MODULATE;
    int m_imageFilter = FILTER_NEAREST;
    int m_levelFilter = FILTER_BASE_LEVEL;
    int m_wrappingS = WRAP_REPEAT;
    int m_wrappingT = WRAP_REPEAT;
};

MIDP_CLASS_COMPANION_NEW(Texture2DClass, "javax.microedition.m3g.Texture2D", Texture2D);

}  // namespace m3g
