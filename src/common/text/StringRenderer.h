// A way of drawing and measuring text in one fixed style. Each game font is a stack of two:
// a SystemStringRendererIPhone that really draws with a device font, inside a
// CachedStringRenderer that keeps images of recent texts. The text manager picks the stack by
// font index; anchors are those of midp::Graphics (1 left, 2 centre, 4 right, 8 top,
// 0x10 vertical centre, 0x20 bottom, 0x40 baseline).
#pragma once

#include "microedition/Graphics.h"
#include "microedition/JString.h"

class StringRenderer : public midp::Object {
public:
    // Renderers describe no class.
    midp::Class* getClass() const override { return nullptr; }

    virtual void drawString(midp::Graphics* g, midp::String* text, int x, int y, int anchor) = 0;
    virtual void drawString(midp::Graphics* g, midp::StringBuffer* text, int x, int y,
                            int anchor) = 0;
    virtual void drawSubstring(midp::Graphics* g, midp::String* text, int offset, int length, int x,
                               int y, int anchor) = 0;
    virtual int charsWidth(unsigned short const* chars, int offset, int length) = 0;
    virtual int charWidth(unsigned short c) = 0;
    virtual int getBaselinePosition() = 0;
    virtual int getHeight() = 0;
    virtual int getLeading() = 0;
    virtual int stringWidth(midp::String* text) = 0;
    virtual int substringWidth(midp::String* text, int offset, int length) = 0;
    // Pixels the drawing may cover around the text box on each side.
    virtual void getStringTexturePadding(int& left, int& right, int& top, int& bottom) {
        left = right = top = bottom = 0;
    }
};
