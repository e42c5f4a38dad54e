// The 2D back end of an OpenGL ES 2.0 context: draws the game's menus, heads-up display and
// images in landscape with the stock 2D programs (uniform colour, replace texture), and is the
// render target that makes the ES 2.0 3D renderer for Graphics3D.
#pragma once

#include "microedition/iphone/GraphicsIPhoneGLES.h"
#include "microedition/iphone/ImageIPhone.h"
#include "microedition/m3g/Transform.h"

namespace m3g {
class ShaderBinding;
}

namespace midp {

class GLES20;

class GraphicsIPhoneGLES20 : public GraphicsIPhoneGLES {
public:
    // Neither is owned; both live as long as the GL view.
    GraphicsIPhoneGLES20(DisplayIPhone* display, GLES20* gl);
    ~GraphicsIPhoneGLES20() override;

    // Ends the first setup.
    void init() { m_firstSetup = false; }

    using Graphics::setColor;
    // The base, then the colour uniform of the current program (not while a 3D pass owns the
    // program: the next 2D setup sends it).
    void setColor(int red, int green, int blue, int alpha) override;
    // Moves the world-view-projection matrix with the translation.
    void translate(int dx, int dy) override;
    // A new ES 2.0 renderer with four texture units on this GL interface.
    m3g::Renderer* createRenderer() override;

    // The world-view-projection of 2D drawing, 16 floats in GL column order.
    float const* getWVP() const { return m_worldViewProjection; }

protected:
    void setUp2DState() override;
    void disableTextures() override;
    void enableTexture(ImageIPhone const* image) override;
    void drawShape(int mode, float const* vertices, int count) override;
    void drawTexturedQuad(int16_t const* corners) override;
    bool mapsRectangles() const override { return false; }
    bool anchorsByWholeImage() const override { return true; }
    bool dropsFullScissor() const override { return false; }

private:
    void uploadColour();
    void uploadWorldViewProjection();
    // Whether uniforms may go to the current program: a stock one is in use and no 3D pass
    // has taken the program since.
    bool ownsProgram() const;

    // The base class's GL interface, as the ES 2.0 refinement.
    GLES20* m_gl;
    // Held so that a new image made where a freed one was is never taken for it.
    ReferenceCountedPointer<ImageIPhone const> m_lastImage;
    bool m_textureProgram = false;
    m3g::ShaderBinding* m_binding = nullptr;
    bool m_firstSetup = true;
    float m_worldViewProjection[16] = {};
    float m_colour[4] = {1, 1, 1, 1};
    m3g::Transform m_worldViewProjectionTransform;
};

}  // namespace midp
