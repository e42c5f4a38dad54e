// The one 2D drawing interface, implemented by the bitmap back end (drawing into images)
// and the two OpenGL ES back ends (drawing to the screen). Colours, translation and the
// font live here; everything else is the back end's.
#pragma once

#include "microedition/Font.h"
#include "microedition/Image.h"
#include "microedition/JString.h"

namespace m3g {
class Renderer;
}

namespace midp {

class Graphics : public Object {
public:
    // Anchor bits shared by every anchored operation; no bit of an axis means left or top.
    static int const HCENTER = 2;
    static int const RIGHT = 4;
    static int const VCENTER = 16;
    static int const BOTTOM = 32;
    // drawRegion transforms.
    static int const TRANS_NONE = 0;
    static int const TRANS_MIRROR = 2;

    Graphics();
    ~Graphics() override;
    Graphics(Graphics const&) = delete;
    Graphics& operator=(Graphics const&) = delete;

    Class* getClass() const override;

    virtual void setFontDropShadowParameters(int /*dx*/, int /*dy*/, int /*blur*/, int /*argb*/) {}
    virtual void clipRect(int x, int y, int w, int h) = 0;
    virtual void copyArea(int x, int y, int w, int h, int dx, int dy, int anchor) = 0;
    virtual void drawArc(int x, int y, int w, int h, int startAngle, int arcAngle) = 0;
    virtual void drawChar(char ch, int x, int y, int anchor) = 0;
    virtual void drawChars(char* chars, int offset, int length, int x, int y, int anchor) = 0;
    virtual void drawImage(Image const* image, int x, int y, int anchor) = 0;
    virtual void drawLine(int x1, int y1, int x2, int y2) = 0;
    virtual void drawRect(int x, int y, int w, int h) = 0;
    virtual void drawRegion(Image const* image, int srcX, int srcY, int w, int h, int transform,
                            int x, int y, int anchor) = 0;
    virtual void drawRGB(int const* rgb, int offset, int scanLength, int x, int y, int w, int h,
                         bool processAlpha) = 0;
    virtual void drawRoundRect(int x, int y, int w, int h, int arcW, int arcH) = 0;
    virtual void drawString(String* text, int x, int y, int anchor, int style) = 0;
    virtual void drawSubstring(String* text, int offset, int length, int x, int y, int anchor,
                               int style) = 0;
    virtual void fillArc(int x, int y, int w, int h, int startAngle, int arcAngle) = 0;
    virtual void fillRect(int x, int y, int w, int h) = 0;
    virtual void fillRoundRect(int x, int y, int w, int h, int arcW, int arcH) = 0;
    virtual void fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) = 0;
    virtual int getAlphaComponent() const { return m_alpha; }
    virtual int getBlueComponent() const { return m_blue; }
    virtual int getClipHeight() const = 0;
    virtual int getClipWidth() const = 0;
    virtual int getClipX() const = 0;
    virtual int getClipY() const = 0;
    virtual int getColor() const;
    virtual int getDisplayColor(int color) const = 0;
    virtual int getGrayScale() const = 0;
    virtual int getGreenComponent() const { return m_green; }
    virtual int getRedComponent() const { return m_red; }
    virtual int getStrokeStyle() const = 0;
    virtual int getTranslateX() const { return m_translateX; }
    virtual int getTranslateY() const { return m_translateY; }
    virtual void setClip(int x, int y, int w, int h) = 0;
    // The top byte is ignored.
    virtual void setColor(int rgb);
    virtual void setColor(int red, int green, int blue);
    virtual void setGrayScale(int value);
    virtual void setStrokeStyle(int style) = 0;
    virtual void translate(int dx, int dy);
    // Every other colour setter ends here, so a back end sees each change.
    virtual void setColor(int red, int green, int blue, int alpha);
    // Makes this context the current 2D target; called once per frame before painting.
    virtual void bind2D() = 0;
    // A new 3D renderer (count 0) that draws into this context; null for a back end that
    // takes no 3D drawing.
    virtual m3g::Renderer* createRenderer() { return nullptr; }

    Font* getFont() const { return m_font; }
    // Null means a new default font.
    void setFont(Font* font);

protected:
    int m_red = 255;
    int m_green = 255;
    int m_blue = 255;
    int m_alpha = 255;
    int m_translateX = 0;
    int m_translateY = 0;
    Font* m_font = nullptr;
};

MIDP_CLASS_COMPANION(GraphicsClass, "javax.microedition.lcdui.Graphics");

}  // namespace midp
