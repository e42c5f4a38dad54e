// The abstract font of the 2D interface: metrics of text. Concrete fonts, which can also
// draw, belong to the text system and install the default font through setDefaultFontFactory;
// until one does, the bitmap back end installs the device font (midp::FontIPhone). The two
// getFont factories are defined by the text system (src/common/text).
#pragma once

#include "microedition/InputStream.h"
#include "microedition/JString.h"

namespace midp {

class Font : public Object {
public:
    Class* getClass() const override;

    virtual int charsWidth(unsigned short const* chars, int offset, int length) const = 0;
    virtual int charWidth(unsigned short ch) const = 0;
    virtual int getBaselinePosition() const = 0;
    virtual int getHeight() const = 0;
    virtual int stringWidth(String* text) const = 0;
    virtual int substringWidth(String* text, int offset, int length) = 0;
    virtual int getLeading() = 0;
    // Pixels the font's drawing may reach past the line box on each side.
    virtual void getLayoutPadding(int& left, int& right, int& top, int& bottom) {
        left = right = top = bottom = 0;
    }
    virtual bool canRenderString(String* /*text*/) { return true; }
    virtual bool canRenderChar(unsigned short /*ch*/) { return true; }

    // A new font (count 0) over the platform's user-interface font at its default size, or
    // null when no text system has installed a factory.
    static Font* getDefaultFont();
    // The text system makes the default font; the engine cannot name its classes.
    using DefaultFontFactory = Font* (*)();
    static void setDefaultFontFactory(DefaultFontFactory factory);
    // Installs the factory only when none is installed yet; true when it did.
    static bool setDefaultFontFactoryIfUnset(DefaultFontFactory factory);

    // A new platform font of that name at size pixels (count 0); a name the platform does
    // not know gives a font that measures 0 and draws nothing.
    static Font* getFont(String* name, float size);
    // A new font (count 0) from the TrueType data of the stream at size pixels; null when the
    // data holds no usable character map or no glyphs the platform can draw.
    static Font* getFont(InputStream* in, float size);
};

MIDP_CLASS_COMPANION(FontClass, "javax.microedition.lcdui.Font");

}  // namespace midp
