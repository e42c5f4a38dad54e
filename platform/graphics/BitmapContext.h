// Stands in for the device's bitmap drawing contexts: a cairo image surface over pixels the
// context owns, seen in the device's coordinates (origin at the bottom-left, y up, one unit
// per pixel, so pixel row 0 in memory is the top row, y = height - 1), with separate fill and
// stroke colours, a blurred drop shadow under every drawing and a stack of saved states.
// Limits: clips are rectangles; paths are lines and cubic curves; source-over blending only.
// Rectangle edges are pulled in to +-4 million and drawings far outside the bitmap skipped;
// other path points must stay within cairo's range (about +-8 million).
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/TextFont.h"
#include "platform/graphics/TrueTypeFace.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

struct Rgba {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
};

class BitmapContext {
public:
    enum class TextMode { Fill, Stroke };

    // A context over width x height transparent black pixels; null when the size is refused
    // (see isBitmapSizeAllowed) or cairo cannot make the surface.
    static std::shared_ptr<BitmapContext> create(int width, int height);

    ~BitmapContext();
    BitmapContext(BitmapContext const&) = delete;
    BitmapContext& operator=(BitmapContext const&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    // The pixels in memory order (see Bitmap.h), up to date with all drawing. Call
    // markDirty after writing them directly.
    uint32_t* pixels();
    uint32_t const* pixels() const;
    void markDirty();
    // A copy of the pixels as they are now, rows in memory order.
    Bitmap snapshot() const;

    // Graphics state: the colours, line width, shadow, text mode, antialiasing, image
    // smoothing and the clip. Restoring with nothing saved does nothing.
    void saveGState();
    void restoreGState();
    void setFillColor(Rgba colour) { m_state.fill = colour; }
    void setStrokeColor(Rgba colour) { m_state.stroke = colour; }
    void setLineWidth(double width) { m_state.lineWidth = width; }
    void setShouldAntialias(bool on) { m_state.antialias = on; }
    void setImageSmoothing(bool on) { m_state.smoothImages = on; }
    void setTextDrawingMode(TextMode mode) { m_state.textMode = mode; }
    // Every later drawing casts a shadow moved by (dx, dy) (y up), blurred by blur (about
    // twice the spread's standard deviation) and tinted with the colour; a colour with no
    // alpha casts none.
    void setShadow(double dx, double dy, double blur, Rgba colour);
    // Intersects the clip with the rectangle; a rectangle without area empties the clip.
    void clipToRect(double x, double y, double w, double h);

    // The current path; filling or stroking uses it up.
    void beginPath();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    void closePath();
    void addRect(double x, double y, double w, double h);
    void fillPath();
    void strokePath();

    // Draws the region (sx, sy, sw, sh) of the bitmap, counted in its memory rows, unscaled
    // with its lower-left corner at (x, y): the bitmap's first row ends up on top, as the
    // device draws an image. Parts of the region outside the bitmap stay transparent.
    void drawBitmap(Bitmap const& bitmap, int sx, int sy, int sw, int sh, double x, double y);

    // Draws one line of text as the device's string drawing does in a bare bitmap context:
    // (x, y) is the line's top-left corner and the line runs toward higher y, its glyphs
    // mirrored top to bottom (the engine shows bitmaps with their last row on top, where
    // they read upright). Fill or stroke as the text mode says.
    void showText(TextFont const& font, std::string_view utf8, double x, double y);
    // Draws glyph ids of a TrueType face at size pixels, the first glyph's origin on the
    // baseline at (x, baselineY), each next one moved by the previous one's advance; laid
    // out and mirrored like showText, filled or stroked as the text mode says. Sizes above
    // TextFont::MAX_SIZE draw nothing.
    void showGlyphs(TrueTypeFace const& face, double size, std::span<uint16_t const> glyphs,
                    double x, double baselineY);

private:
    struct State {
        Rgba fill;
        Rgba stroke;
        double lineWidth = 1;
        bool antialias = true;
        bool smoothImages = true;
        TextMode textMode = TextMode::Fill;
        bool hasShadow = false;
        double shadowDx = 0;
        double shadowDy = 0;
        double shadowBlur = 0;
        Rgba shadowColour;
    };

    // The user-space box a drawing may touch.
    struct Bounds {
        double x0, y0, x1, y1;
    };
    // An alpha-only surface over the part of the context the shadow can reach (with a margin
    // for the blur), whose drawing lands moved by the shadow offset.
    struct ShadowMask {
        cairo_surface_t* surface = nullptr;
        cairo_t* cr = nullptr;
        int left = 0;
        int top = 0;
    };

    BitmapContext(int width, int height);
    // Runs draw on a shadow mask first when a shadow is set, then on the surface; draw sets
    // its own source and consumes whatever path it builds, inside the bounds.
    template <typename Draw>
    void render(Bounds const& bounds, Draw const& draw);
    // Fills or strokes the current path and uses it up.
    void paintPath(bool stroke);
    // Text in the face at size pixels, filled or stroked as the text mode says: emit(cr,
    // asPath) lays the text down, as a path when it is to be stroked.
    template <typename Emit>
    void renderText(Bounds const& bounds, cairo_font_face_t* face, double size, Emit const& emit);
    bool castsShadow() const;
    // A mask with no surface when the shadow falls wholly outside the context.
    ShadowMask openShadow(Bounds const& bounds) const;
    // Blurs the mask and paints the shadow colour through it, inside the clip.
    void closeShadow(ShadowMask& mask);

    int m_width;
    int m_height;
    std::vector<uint32_t> m_pixels;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    State m_state;
    std::vector<State> m_saved;
};

}  // namespace platform
