// The 2D back end of an OpenGL ES 1.1 context: fixed-function drawing of the game's menus,
// heads-up display and images in landscape, and the render target that makes the ES 1.1 3D
// renderer for Graphics3D.
#pragma once

#include "microedition/iphone/GraphicsIPhoneGLES.h"
#include "microedition/iphone/ImageIPhone.h"

namespace midp {

class GLES11;

class GraphicsIPhoneGLES11 : public GraphicsIPhoneGLES {
public:
    // Neither is owned; both live as long as the GL view.
    GraphicsIPhoneGLES11(DisplayIPhone* display, GLES11* gl);
    ~GraphicsIPhoneGLES11() override;

    using Graphics::setColor;
    // The base, then the GL current colour.
    void setColor(int red, int green, int blue, int alpha) override;
    // Moves the model-view matrix with the translation.
    void translate(int dx, int dy) override;
    // A new ES 1.1 renderer with two texture units on this GL interface.
    m3g::Renderer* createRenderer() override;

protected:
    void setUp2DState() override;
    void disableTextures() override;
    void enableTexture(ImageIPhone const* image) override;
    void drawShape(int mode, float const* vertices, int count) override;
    void drawTexturedQuad(int16_t const* corners) override;
    bool mapsRectangles() const override { return true; }
    bool anchorsByWholeImage() const override { return false; }
    bool dropsFullScissor() const override { return true; }

private:
    // The base class's GL interface, as the ES 1.1 refinement.
    GLES11* m_gl;
    // Held so that a new image made where a freed one was is never taken for it.
    ReferenceCountedPointer<ImageIPhone const> m_lastImage;
    bool m_textured = false;
};

}  // namespace midp
