/*
 * Turns each drawing call into path, bitmap or glyph operations on one bitmap context, with the
 * constructor and destructor bracketing the work in a saved graphics state. Shapes share a
 * pattern: begin a path, add its points, then fill or stroke it in the colour last given to
 * setColor. Images and regions find their corner through anchorBox, while strings work out their
 * own shift from the font's measured width. Clip and shadow are also kept in members, because
 * clipRect intersects with the stored clip and drawString applies the shadow only when its style
 * asks. With a null context nothing is drawn, but clip and shadow values are still recorded.
 */
#include "microedition/iphone/GraphicsIPhoneCG.h"

#include "microedition/iphone/FontIPhone.h"
#include "microedition/iphone/ImageIPhone.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace midp {

namespace {

constexpr double DEGREES_TO_RADIANS = 0.017453289;
// The same factor serves whatever angle a piece spans. The usual cubic approximation, 4/3 *
// tan(angle / 4), gives about 0.265 for 45 degrees and 0.235 for the 40-degree pieces of a full
// circle, so 0.25 lies between them.
constexpr double CONTROL_FACTOR = 0.25;

struct Ellipse {
    double cx, cy, rx, ry;
};

// Halves are taken as doubles, so a box 5 wide at x = 0 has its centre at 2.5 and not at 2.
Ellipse ellipseOf(int x, int y, int w, int h) {
    return {x + w / 2.0, y + h / 2.0, w / 2.0, h / 2.0};
}

}  // namespace

void makeArcPath(platform::BitmapContext& context, int x, int y, int w, int h, int startAngle,
                 int arcAngle) {
    context.beginPath();
    Ellipse const e = ellipseOf(x, y, w, h);
    double const start = startAngle * DEGREES_TO_RADIANS;
    // The sum is made in double because two large int angles could overflow.
    double const end = (static_cast<double>(startAngle) + arcAngle) * DEGREES_TO_RADIANS;
    context.moveTo(e.cx + std::cos(start) * e.rx, e.cy + std::sin(start) * e.ry);
    // For arcs from 0 up this keeps each piece under 45 degrees: 30 gives one piece, 90 gives
    // three of 30, and 360 gives nine of 40.
    int const pieces = arcAngle / 45 + 1;
    double previous = start;
    for (int i = 1; i <= pieces; ++i) {
        double const t = static_cast<double>(i) / pieces;
        // The angle is interpolated from both ends instead of being accumulated, so the last piece
        // (t = 1) lands exactly on the end angle.
        double const angle = start * (1 - t) + end * t;
        double const qx = e.cx + std::cos(previous) * e.rx;
        double const qy = e.cy + std::sin(previous) * e.ry;
        double const px = e.cx + std::cos(angle) * e.rx;
        double const py = e.cy + std::sin(angle) * e.ry;
        // The control points lie on the tangents, whose direction at an angle is (-sin, cos): the
        // first goes forward from the piece's start, the second back from its end. That makes
        // neighbouring pieces join without a kink.
        context.curveTo(qx - CONTROL_FACTOR * e.rx * std::sin(previous),
                        qy + CONTROL_FACTOR * e.ry * std::cos(previous),
                        px + CONTROL_FACTOR * e.rx * std::sin(angle),
                        py - CONTROL_FACTOR * e.ry * std::cos(angle), px, py);
        previous = angle;
    }
}

GraphicsIPhoneCG::GraphicsIPhoneCG(std::shared_ptr<platform::BitmapContext> context)
    : m_context(std::move(context)) {
    // This back end is the one that draws text: without a text system's font factory it
    // brings the device font (a factory the text system installed stays).
    if (!getFont()) {
        Font::setDefaultFontFactoryIfUnset(&FontIPhone::createDefaultFont);
        setFont(nullptr);
    }
    if (!m_context)
        return;
    // The save has to come before the two switches below, so that the destructor's restore brings
    // their old values back too.
    m_context->saveGState();
    m_context->setImageSmoothing(false);
    m_context->setShouldAntialias(false);
}

GraphicsIPhoneCG::~GraphicsIPhoneCG() {
    // Balances the constructor's save, which was made only for a non-null context.
    if (m_context)
        m_context->restoreGState();
}

void GraphicsIPhoneCG::setColor(int red, int green, int blue, int alpha) {
    Graphics::setColor(red, green, blue, alpha);
    if (!m_context)
        return;
    // The channels are read from the members after the base call, not from the arguments, and
    // scaled from 0..255 to 0..1: 51 becomes 0.2.
    platform::Rgba const colour{m_red / 255.0, m_green / 255.0, m_blue / 255.0, m_alpha / 255.0};
    m_context->setFillColor(colour);
    m_context->setStrokeColor(colour);
}

// Only records the values; drawString hands them to the context when style bit 0 is set.
void GraphicsIPhoneCG::setFontDropShadowParameters(int dx, int dy, int blur, int argb) {
    m_shadowX = dx;
    m_shadowY = dy;
    m_shadowBlur = blur;
    m_shadowColor = argb;
}

// The members change even without a context, so the getters report the rectangle asked for, not
// the effective clip. After a 10 x 10 clip, setting 100 x 100 reports 100 while drawing stays
// inside the 10 x 10.
void GraphicsIPhoneCG::setClip(int x, int y, int w, int h) {
    m_clipX = x;
    m_clipY = y;
    m_clipWidth = w;
    m_clipHeight = h;
    if (m_context)
        m_context->clipToRect(x, y, w, h);
}

// Intersects with the stored rectangle, which starts as 0 x 0, so a setClip has to come first.
// With a clip of (0, 0, 100, 50), the rectangle (10, 20, 200, 10) gives left 10, right 100, bottom
// 20 and top 30, stored as (10, 20, 90, 10).
void GraphicsIPhoneCG::clipRect(int x, int y, int w, int h) {
    // Edges far out (a clip of INT_MAX to mean "no limit") would overflow as int.
    long long const left = std::max(m_clipX, x);
    long long const right =
        std::min(static_cast<long long>(m_clipX) + m_clipWidth, static_cast<long long>(x) + w);
    long long const bottom = std::max(m_clipY, y);
    long long const top =
        std::min(static_cast<long long>(m_clipY) + m_clipHeight, static_cast<long long>(y) + h);
    auto const toInt = [](long long value) {
        return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
    };
    setClip(toInt(left), toInt(bottom), toInt(right - left), toInt(top - bottom));
}

void GraphicsIPhoneCG::fillRect(int x, int y, int w, int h) {
    if (!m_context)
        return;
    m_context->beginPath();
    m_context->addRect(x, y, w, h);
    m_context->fillPath();
}

void GraphicsIPhoneCG::drawRect(int x, int y, int w, int h) {
    if (!m_context)
        return;
    m_context->beginPath();
    m_context->addRect(x, y, w, h);
    m_context->strokePath();
}

void GraphicsIPhoneCG::drawLine(int x1, int y1, int x2, int y2) {
    if (!m_context)
        return;
    m_context->beginPath();
    m_context->moveTo(x1, y1);
    m_context->lineTo(x2, y2);
    m_context->strokePath();
}

// Closing the path adds the third edge, back to the first corner.
void GraphicsIPhoneCG::fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) {
    if (!m_context)
        return;
    m_context->beginPath();
    m_context->moveTo(x1, y1);
    m_context->lineTo(x2, y2);
    m_context->lineTo(x3, y3);
    m_context->closePath();
    m_context->fillPath();
}

void GraphicsIPhoneCG::drawArc(int x, int y, int w, int h, int startAngle, int arcAngle) {
    if (!m_context)
        return;
    makeArcPath(*m_context, x, y, w, h, startAngle, arcAngle);
    m_context->strokePath();
}

void GraphicsIPhoneCG::fillArc(int x, int y, int w, int h, int startAngle, int arcAngle) {
    if (!m_context)
        return;
    makeArcPath(*m_context, x, y, w, h, startAngle, arcAngle);
    // A partial arc gets a line to the centre, and filling closes the path back to its start,
    // which makes a pie slice. From 360 degrees on the curve already encloses the whole ellipse,
    // so no centre point is added.
    if (arcAngle < 360) {
        Ellipse const e = ellipseOf(x, y, w, h);
        m_context->lineTo(e.cx, e.cy);
    }
    m_context->fillPath();
}

// Moves (x, y) in place; with none of these four bits set it stays as it is. Halves are integer
// divisions, so the result stays on whole pixels: a 30 x 11 box centred both ways at (100, 50)
// moves to (85, 45).
void GraphicsIPhoneCG::anchorBox(double& x, double& y, int w, int h, int anchor) {
    // The bits of one axis add up when both are set.
    if (anchor & RIGHT)
        x -= w;
    if (anchor & HCENTER)
        x -= w / 2;
    if (anchor & BOTTOM)
        y -= h;
    if (anchor & VCENTER)
        y -= h / 2;
}

void GraphicsIPhoneCG::drawImage(Image const* image, int x, int y, int anchor) {
    if (!m_context || !image)
        return;
    // The device image is the only image there is.
    auto const snapshot = static_cast<ImageIPhone const*>(image)->getCGImageRef();
    if (!snapshot)
        return;
    double left = x;
    double bottom = y;
    // The size comes from the snapshot being drawn, not from the Image's own getters.
    anchorBox(left, bottom, snapshot->width, snapshot->height, anchor);
    m_context->drawBitmap(*snapshot, 0, 0, snapshot->width, snapshot->height, left, bottom);
}

void GraphicsIPhoneCG::drawRegion(Image const* image, int srcX, int srcY, int w, int h,
                                  int transform, int x, int y, int anchor) {
    if (!m_context || !image || transform != TRANS_NONE)
        return;
    auto const snapshot = static_cast<ImageIPhone const*>(image)->getCGImageRef();
    if (!snapshot)
        return;
    double left = x;
    double bottom = y;
    // The anchor applies to the w x h region, not to the whole image.
    anchorBox(left, bottom, w, h, anchor);
    m_context->drawBitmap(*snapshot, srcX, srcY, w, h, left, bottom);
}

void GraphicsIPhoneCG::drawString(String* text, int x, int y, int anchor, int style) {
    // Holds a reference for the whole call, since drawSubstring passes in a newly made string that
    // it keeps no hold on itself.
    ReferenceCountedHardReference hold(text);
    Font* const font = getFont();
    if (!m_context || !text || text->length() == 0 || !font)
        return;
    int const width = font->stringWidth(text);
    int shift = 0;
    // Right wins over centre here, where anchorBox would add the two. A centred string 31 wide
    // shifts by -15.
    if (anchor & RIGHT) {
        shift = -width;
    } else if (anchor & HCENTER) {
        shift = -(width / 2);
    }
    m_context->setShouldAntialias(true);
    if (style & 1) {
        // Takes one byte of the ARGB value and scales it to 0..1. Masking after the shift drops
        // the sign bits that a negative int (alpha above 127) brings along: 0x80FF0000 gives red
        // 1.0 and alpha about 0.5.
        auto const channel = [this](int bit) { return ((m_shadowColor >> bit) & 255) / 255.0; };
        // The context's y runs up, the shadow's given offset down.
        m_context->setShadow(m_shadowX, -m_shadowY, m_shadowBlur,
                             {channel(16), channel(8), channel(0), channel(24)});
    }
    // Set on every call, so an outlined string does not leave the next plain one outlined.
    m_context->setTextDrawingMode((style & 2) ? platform::BitmapContext::TextMode::Stroke
                                              : platform::BitmapContext::TextMode::Fill);
    // Concrete fonts are device fonts (the text system's build on FontIPhone).
    static_cast<FontIPhone*>(font)->drawStringAtPoint(*m_context, static_cast<float>(x) + shift,
                                                      static_cast<float>(y), text->view());
    // Back to the constructor's setting, so that shapes drawn after the text keep hard edges.
    m_context->setShouldAntialias(false);
}

void GraphicsIPhoneCG::drawSubstring(String* text, int offset, int length, int x, int y, int anchor,
                                     int style) {
    // The range test below subtracts instead of adding offset and length, because that sum could
    // overflow for a huge length; the difference cannot once length is known not to be negative.
    ReferenceCountedHardReference hold(text);
    if (!text || text->length() == 0)
        return;
    // A range outside the text draws nothing rather than reading past it.
    if (offset < 0 || length < 0 || offset > text->length() - length)
        return;
    // substring takes an end index, not a length: offset 2 with length 3 asks for (2, 5). A length
    // of 0 gives an empty string, which drawString ignores.
    drawString(text->substring(offset, offset + length), x, y, anchor, style);
}

}  // namespace midp
