// What the two OpenGL ES 2D back ends share: drawing in landscape onto the 768x1024 portrait
// surface, the lazy 2D setup after bind2D (each paint, each 3D pass), the clip as a scissor
// box, the vertices of every primitive, and the 2D viewport of the split-screen play screens.
//
// Not drawn by these back ends (the operations return at once): text (drawChar, drawChars,
// drawString, drawSubstring), since the text system renders strings into images through the
// bitmap back end and draws those; copyArea, drawRGB, drawRoundRect and fillRoundRect, which
// the game's screens are not built from; arcs shorter than a full turn in drawArc. drawRegion
// applies the mirror (transform 2) only: other transforms draw the region as it is. Lines are
// always solid: setStrokeStyle is ignored, getStrokeStyle and getGrayScale answer 0.
#pragma once

#include "microedition/Graphics.h"

#include <cstdint>
#include <vector>

namespace midp {

class DisplayIPhone;
class GLES;
class ImageIPhone;

class GraphicsIPhoneGLES : public Graphics {
public:
    ~GraphicsIPhoneGLES() override;

    // Offset and quarter turns (orientation & 3) of the 2D viewport: a point (x, y) draws at
    // (a x + c y + offset x, b x + d y + offset y).
    void setViewport(int offsetX, int offsetY, int orientation);
    void clearViewport();

    void clipRect(int x, int y, int w, int h) override;
    void copyArea(int, int, int, int, int, int, int) override {}
    // An octagon for arcs of 360 degrees or more; shorter arcs draw nothing.
    void drawArc(int x, int y, int w, int h, int startAngle, int arcAngle) override;
    void drawChar(char, int, int, int) override {}
    void drawChars(char*, int, int, int, int, int) override {}
    void drawImage(Image const* image, int x, int y, int anchor) override;
    void drawLine(int x1, int y1, int x2, int y2) override;
    void drawRect(int x, int y, int w, int h) override;
    // Transform 2 mirrors; every other transform draws unmirrored.
    void drawRegion(Image const* image, int srcX, int srcY, int w, int h, int transform, int x,
                    int y, int anchor) override;
    void drawRGB(int const*, int, int, int, int, int, int, bool) override {}
    void drawRoundRect(int, int, int, int, int, int) override {}
    // Text reaches the screen as images made by the text system.
    void drawString(String*, int, int, int, int) override {}
    void drawSubstring(String*, int, int, int, int, int, int) override {}
    // A fan from the centre (x, y) itself, in steps of 1 degree (arcs under 8) or 8 degrees.
    void fillArc(int x, int y, int w, int h, int startAngle, int arcAngle) override;
    void fillRect(int x, int y, int w, int h) override;
    void fillRoundRect(int, int, int, int, int, int) override {}
    void fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) override;
    int getClipHeight() const override { return m_clipHeight; }
    int getClipWidth() const override { return m_clipWidth; }
    int getClipX() const override { return m_clipX; }
    int getClipY() const override { return m_clipY; }
    int getDisplayColor(int color) const override { return color; }
    int getGrayScale() const override { return 0; }
    int getStrokeStyle() const override { return 0; }
    // Stores the clip and sets the scissor box over it (through the 2D viewport).
    void setClip(int x, int y, int w, int h) override;
    void setStrokeStyle(int) override {}
    // The next drawing operation sets the 2D state up again.
    void bind2D() override { m_needs2DSetup = true; }

    // The 2D setup, when bind2D asked for it; every drawing operation starts with it.
    void actualBind2D();
    bool needs2DSetup() const { return m_needs2DSetup; }

    // The last scissor box given to GL: x, y, width, height in surface pixels.
    void getScissor(int* box) const;
    // The landscape size drawing is clipped to by the 2D setup: the current displayable's,
    // else the display's turned for its orientation.
    void getTargetSize(int* width, int* height) const;

protected:
    // The display owns its back end, so this holds it without a count (a counted hold from
    // each side would keep both alive for ever).
    GraphicsIPhoneGLES(DisplayIPhone* display, GLES* gl);

    // The version's own part of the 2D setup: viewport, state, projection.
    virtual void setUp2DState() = 0;
    // Untextured drawing from here on.
    virtual void disableTextures() = 0;
    // Drawing with the image's texture (texel coordinates) from here on.
    virtual void enableTexture(ImageIPhone const* image) = 0;
    // Draws float (x, y) pairs with the current colour.
    virtual void drawShape(int mode, float const* vertices, int count) = 0;
    // Draws a strip of four corners, each x, y, s, t as 16-bit integers.
    virtual void drawTexturedQuad(int16_t const* corners) = 0;
    // Where the two back ends part ways: whether rectangles go through the 2D viewport, and
    // whether a region's anchor is taken from the whole image instead of the region.
    virtual bool mapsRectangles() const = 0;
    virtual bool anchorsByWholeImage() const = 0;
    // Whether a clip over the whole target turns the scissor test off.
    virtual bool dropsFullScissor() const = 0;

    bool isLandscape() const;
    // The column-order matrix that turns an image's texel coordinates into coordinates of its
    // padded, upside-down texture.
    static void texelMatrix(ImageIPhone const* image, float* matrix);
    // A point through the 2D viewport.
    void mapPoint(float x, float y, float* outX, float* outY) const;

    bool m_needs2DSetup = false;

private:
    // Maps the four corners through the 2D viewport first when the version does.
    void drawRectangle(int mode, float* corners);

    DisplayIPhone* m_display;
    // The state cache of the context; the version's back end holds it under the same name,
    // as its own refinement.
    GLES* m_gl;
    int32_t m_clipX = 0;
    int32_t m_clipY = 0;
    int32_t m_clipWidth = 0;
    int32_t m_clipHeight = 0;
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
    int32_t m_a = 1;
    int32_t m_b = 0;
    int32_t m_c = 0;
    int32_t m_d = 1;
    int32_t m_scissor[4] = {0, 0, 0, 0};
    // fillArc's fan, reused from call to call.
    std::vector<float> m_fan;
};

}  // namespace midp
