// A 2D target that draws nothing: what programs that only draw 3D (the scene viewer, the
// renderer benchmark, GL tests) bind Graphics3D to. Subclasses say which renderer it makes.
#pragma once

#include "microedition/Graphics.h"

namespace m3gview {

// Each drawing and setting call has an empty body and keeps no state, so the getters do not
// reflect earlier calls: after setClip(0, 0, 100, 50) the clip width is still 0. Code that sizes
// its work by the clip therefore sees an empty area. Each method is marked override, so a changed
// signature in midp::Graphics stops the build here instead of leaving a stray method.
class NullGraphics : public midp::Graphics {
public:
    void bind2D() override {}
    void clipRect(int, int, int, int) override {}
    void copyArea(int, int, int, int, int, int, int) override {}
    void drawArc(int, int, int, int, int, int) override {}
    void drawChar(char, int, int, int) override {}
    void drawChars(char*, int, int, int, int, int) override {}
    void drawImage(midp::Image const*, int, int, int) override {}
    void drawLine(int, int, int, int) override {}
    void drawRect(int, int, int, int) override {}
    void drawRegion(midp::Image const*, int, int, int, int, int, int, int, int) override {}
    void drawRGB(int const*, int, int, int, int, int, int, bool) override {}
    void drawRoundRect(int, int, int, int, int, int) override {}
    void drawString(midp::String*, int, int, int, int) override {}
    void drawSubstring(midp::String*, int, int, int, int, int, int) override {}
    void fillArc(int, int, int, int, int, int) override {}
    void fillRect(int, int, int, int) override {}
    void fillRoundRect(int, int, int, int, int, int) override {}
    void fillTriangle(int, int, int, int, int, int) override {}
    int getClipHeight() const override { return 0; }
    int getClipWidth() const override { return 0; }
    int getClipX() const override { return 0; }
    int getClipY() const override { return 0; }
    // Hands the colour back unchanged, as a display that shows each colour exactly would, whereas
    // the other getters answer 0.
    int getDisplayColor(int color) const override { return color; }
    int getGrayScale() const override { return 0; }
    int getStrokeStyle() const override { return 0; }
    void setClip(int, int, int, int) override {}
    void setStrokeStyle(int) override {}
};

}  // namespace m3gview
