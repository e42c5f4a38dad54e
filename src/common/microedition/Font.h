// The abstract font of the 2D interface: metrics of text. Concrete fonts, which can also
// draw, belong to the text system and install the default font through setDefaultFontFactory;
// until one does, the bitmap back end installs the device font (midp::FontIPhone).
#pragma once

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
    virtual void getLayoutPadding(int& left, int& top, int& right, int& bottom) {
        left = top = right = bottom = 0;
    }
    virtual bool canRenderString(String* /*text*/) { return true; }
    virtual bool canRenderChar(unsigned short /*ch*/) { return true; }

    // A new font (count 0) over the platform's user-interface font at its default size, or
    // null when no text system has installed a factory.
    static Font* getDefaultFont();
    // The text system makes the default font; the engine cannot name its classes.
    using DefaultFontFactory = Font* (*)();
    static void setDefaultFontFactory(DefaultFontFactory factory);
};

MIDP_CLASS_COMPANION(FontClass, "javax.microedition.lcdui.Font");

}  // namespace midp
