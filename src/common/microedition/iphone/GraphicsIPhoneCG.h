// The 2D back end that draws into a bitmap context: what Image::getGraphics hands out, and
// how the text system renders strings into images for the GL back ends to show. It is the
// only back end that puts text, arcs and triangles into pixels.
//
// Coordinates are the context's own (origin bottom-left, y up, one unit per pixel); the
// Graphics translation is not applied. Clips only shrink. Everything set through this object
// (colours, clip, shadow) is undone when it dies.
//
// Not drawn here (the operations return at once): drawChar and drawChars (text comes as
// strings), copyArea, drawRGB, drawRoundRect and fillRoundRect, which nothing renders into
// images; drawRegion with any transform but none. bind2D has nothing to bind on a bitmap.
// Lines are always solid: setStrokeStyle is ignored, getStrokeStyle and getGrayScale answer 0.
#pragma once

#include "microedition/Graphics.h"
#include "platform/graphics/BitmapContext.h"

#include <memory>

namespace midp {

class GraphicsIPhoneCG : public Graphics {
public:
    // Saves the context's state, then turns antialiasing and image smoothing off. A null
    // context makes an object that draws nothing.
    explicit GraphicsIPhoneCG(std::shared_ptr<platform::BitmapContext> context);
    ~GraphicsIPhoneCG() override;

    void setFontDropShadowParameters(int dx, int dy, int blur, int argb) override;
    void clipRect(int x, int y, int w, int h) override;
    void copyArea(int, int, int, int, int, int, int) override {}
    void drawArc(int x, int y, int w, int h, int startAngle, int arcAngle) override;
    void drawChar(char, int, int, int) override {}
    void drawChars(char*, int, int, int, int, int) override {}
    void drawImage(Image const* image, int x, int y, int anchor) override;
    void drawLine(int x1, int y1, int x2, int y2) override;
    void drawRect(int x, int y, int w, int h) override;
    // Only transform 0 draws; the region is counted in the image's buffer rows.
    void drawRegion(Image const* image, int srcX, int srcY, int w, int h, int transform, int x,
                    int y, int anchor) override;
    void drawRGB(int const*, int, int, int, int, int, int, bool) override {}
    void drawRoundRect(int, int, int, int, int, int) override {}
    // style bit 0: the drop shadow (it stays on for all later drawing through this object);
    // bit 1: outlined glyphs. Anchor 4 right-aligns, else 2 centres; y is the line's top.
    void drawString(String* text, int x, int y, int anchor, int style) override;
    void drawSubstring(String* text, int offset, int length, int x, int y, int anchor,
                       int style) override;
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
    // Stores the rectangle (reported by getClip*) and intersects the effective clip with it.
    void setClip(int x, int y, int w, int h) override;
    void setStrokeStyle(int) override {}
    using Graphics::setColor;
    // The base behaviour, then both the fill and the stroke colour of the context.
    void setColor(int red, int green, int blue, int alpha) override;
    void bind2D() override {}

private:
    // The drawing position of an anchored w x h box at (x, y).
    static void anchorBox(double& x, double& y, int w, int h, int anchor);

    std::shared_ptr<platform::BitmapContext> m_context;
    int m_clipX = 0;
    int m_clipY = 0;
    int m_clipWidth = 0;
    int m_clipHeight = 0;
    int m_shadowX = 0;
    int m_shadowY = 0;
    int m_shadowBlur = 0;
    int m_shadowColor = 0;
};

// Builds the arc path (x, y, w, h, start angle, arc angle in degrees) as the bitmap back end
// draws it: arc / 45 + 1 cubic pieces, each with control points at a quarter of the radius.
void makeArcPath(platform::BitmapContext& context, int x, int y, int w, int h, int startAngle,
                 int arcAngle);

}  // namespace midp
