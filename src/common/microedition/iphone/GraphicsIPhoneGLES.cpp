/*
 * Turns 2D calls into vertex lists and a scissor box, leaving the GL calls that draw them to the
 * version's subclass. Drawing operations first run actualBind2D, which rebuilds the 2D state once
 * after each bind2D, then choose textured or untextured drawing and pass their vertices to
 * drawShape or drawTexturedQuad. The viewport set by setViewport is applied through mapPoint to
 * clips, regions and, when the subclass wants it, rectangles; lines, triangles and arcs are handed
 * over unmapped. Clips are kept in drawing coordinates and converted to surface pixels in setClip,
 * which depends on the target size and the display's orientation.
 */
#include "microedition/iphone/GraphicsIPhoneGLES.h"

#include "microedition/Displayable.h"
#include "microedition/iphone/DisplayIPhone.h"
#include "microedition/iphone/GLES.h"
#include "microedition/iphone/ImageIPhone.h"
#include "microedition/iphone/UncachedGL.h"
#include "platform/gl/Screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace midp {

namespace {

// The constants the arc fan converts degrees with.
constexpr float ARC_PI = 3.14159274f;
constexpr float ONE_OVER_180 = 0.0055555557f;
// Rectangles sit 3/8 pixel in, so their edges fall between pixel centres.
constexpr float RECT_OFFSET = 0.375f;
// An arc sweeping further than this only repeats itself; the bound keeps the fan's vertex
// count (and memory) small whatever the caller asks.
constexpr long long MAX_ARC_DEGREES = 1 << 16;

// Rounds to the nearest integer, halves away from zero, then clamps: 10.5 becomes 11 and 40000
// becomes 32767.
int16_t toShort(float value) {
    float const low = std::numeric_limits<int16_t>::min();
    float const high = std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(
        std::clamp(std::lround(value), static_cast<long>(low), static_cast<long>(high)));
}

// Clamps so that a value out of range sticks at the limit; a plain cast would typically turn 40000
// into -25536.
int16_t toShort(long long value) {
    return static_cast<int16_t>(std::clamp<long long>(value, std::numeric_limits<int16_t>::min(),
                                                      std::numeric_limits<int16_t>::max()));
}

}  // namespace

// The display may be null, in which case the size queries fall back to the surface constants. The
// GL pointer is used without a check, so it must be valid before the first 2D setup.
GraphicsIPhoneGLES::GraphicsIPhoneGLES(DisplayIPhone* display, GLES* gl)
    : m_display(display), m_gl(gl) {}

GraphicsIPhoneGLES::~GraphicsIPhoneGLES() = default;

// Each row holds a, b, c, d for one quarter turn, and the mask lets any int choose one (5 acts as
// 1, -1 as 3). With offset (100, 0) and orientation 1, the point (10, 20) maps to (80, 10). The
// scissor box is not recomputed here, so a clip already set keeps its place until the next
// setClip.
void GraphicsIPhoneGLES::setViewport(int offsetX, int offsetY, int orientation) {
    static constexpr int32_t ROTATIONS[4][4] = {
        {1, 0, 0, 1}, {0, 1, -1, 0}, {-1, 0, 0, -1}, {0, -1, 1, 0}};
    int32_t const* rotation = ROTATIONS[orientation & 3];
    m_offsetX = offsetX;
    m_offsetY = offsetY;
    m_a = rotation[0];
    m_b = rotation[1];
    m_c = rotation[2];
    m_d = rotation[3];
}

void GraphicsIPhoneGLES::clearViewport() {
    setViewport(0, 0, 0);
}

// The coordinates arrive by value, so the outputs may point at the very variables they were read
// from; drawRectangle relies on this.
void GraphicsIPhoneGLES::mapPoint(float x, float y, float* outX, float* outY) const {
    *outX =
        static_cast<float>(m_a) * x + static_cast<float>(m_c) * y + static_cast<float>(m_offsetX);
    *outY =
        static_cast<float>(m_b) * x + static_cast<float>(m_d) * y + static_cast<float>(m_offsetY);
}

bool GraphicsIPhoneGLES::isLandscape() const {
    // Without a display there is nothing to ask; the system only ever shows landscape.
    if (!m_display)
        return true;
    return platform::isLandscapeOrientation(m_display->getOrientation());
}

void GraphicsIPhoneGLES::texelMatrix(ImageIPhone const* image, float* matrix) {
    // A texture never uploaded has no size yet; it then maps everything to its corner.
    float const width = image->getTextureWidth() ? static_cast<float>(image->getTextureWidth()) : 1;
    float const height =
        image->getTextureHeight() ? static_cast<float>(image->getTextureHeight()) : 1;
    // The result maps a texel s to (s - offset) / size, with the shift in elements 12 and 13
    // because the matrix is in column order. With offset 8 and width 64, texel 40 becomes 0.5.
    std::fill(matrix, matrix + 16, 0.0f);
    matrix[0] = 1 / width;
    matrix[5] = 1 / height;
    matrix[10] = 1;
    matrix[12] = -static_cast<float>(image->getTextureOffsetX()) / width;
    matrix[13] = -static_cast<float>(image->getTextureOffsetY()) / height;
    matrix[15] = 1;
}

void GraphicsIPhoneGLES::getTargetSize(int* width, int* height) const {
    if (m_display) {
        if (Displayable* current = m_display->getCurrent()) {
            *width = current->getWidth();
            *height = current->getHeight();
            return;
        }
    }
    // Without a current displayable the portrait size is swapped for landscape, so 768 x 1024 is
    // reported as 1024 x 768. Without a display isLandscape answers true, so the surface constants
    // are swapped as well.
    int const portraitWidth = m_display ? m_display->getWidth() : platform::SURFACE_WIDTH;
    int const portraitHeight = m_display ? m_display->getHeight() : platform::SURFACE_HEIGHT;
    bool const landscape = isLandscape();
    *width = landscape ? portraitHeight : portraitWidth;
    *height = landscape ? portraitWidth : portraitHeight;
}

// When setClip turns the scissor test off it leaves m_scissor alone, so this can return a box from
// an earlier clip.
void GraphicsIPhoneGLES::getScissor(int* box) const {
    std::copy(m_scissor, m_scissor + 4, box);
}

void GraphicsIPhoneGLES::actualBind2D() {
    if (!m_needs2DSetup)
        return;
    // Must be cleared before the work below: setClip calls actualBind2D again, and with the flag
    // still set the two would recurse without end.
    m_needs2DSetup = false;
    // The version's setup leaves the matrix carrying the current translation, so the
    // translate below takes it back out and both the matrix and the stored translation
    // start the 2D pass at 0.
    setUp2DState();
    // Comes before setClip, which may turn the test off again for a clip that covers the whole
    // target.
    m_gl->glEnable(GL_SCISSOR_TEST);
    int width = 0;
    int height = 0;
    getTargetSize(&width, &height);
    // Each 2D pass starts with the clip open over the whole target; a clip left from an earlier
    // pass does not carry over.
    setClip(0, 0, width, height);
    translate(-m_translateX, -m_translateY);
}

// Works in 64 bits so that far edges cannot overflow, and turns a missing overlap into size 0
// instead of a negative one: a clip spanning 0 to 100 and a rectangle from 150 to 170 give left
// 150, right 100 and width 0.
void GraphicsIPhoneGLES::clipRect(int x, int y, int w, int h) {
    long long const left = std::max<long long>(x, m_clipX);
    long long const top = std::max<long long>(y, m_clipY);
    long long const right = std::min<long long>(static_cast<long long>(x) + w,
                                                static_cast<long long>(m_clipX) + m_clipWidth);
    long long const bottom = std::min<long long>(static_cast<long long>(y) + h,
                                                 static_cast<long long>(m_clipY) + m_clipHeight);
    setClip(static_cast<int>(left), static_cast<int>(top),
            static_cast<int>(std::max(0LL, right - left)),
            static_cast<int>(std::max(0LL, bottom - top)));
}

void GraphicsIPhoneGLES::setClip(int x, int y, int w, int h) {
    // A pending setup has to run before the new clip is stored, because it calls setClip itself
    // with the full target and would otherwise overwrite this one at the next drawing call.
    actualBind2D();
    m_clipX = x;
    m_clipY = y;
    m_clipWidth = w;
    m_clipHeight = h;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Two opposite corners are enough, since quarter turns keep the box parallel to the axes. A
    // turn can swap which corner is smaller, hence the minimum and absolute values below. With
    // offset (1024, 768) and orientation 2, the clip (0, 0, 100, 50) becomes x 924, y 718, size
    // 100 x 50.
    mapPoint(static_cast<float>(x), static_cast<float>(y), &x1, &y1);
    mapPoint(static_cast<float>(x) + static_cast<float>(w),
             static_cast<float>(y) + static_cast<float>(h), &x2, &y2);
    int const sx = static_cast<int>(std::min(x1, x2));
    int const sy = static_cast<int>(std::min(y1, y2));
    int const sw = static_cast<int>(std::fabs(x2 - x1));
    int const sh = static_cast<int>(std::fabs(y2 - y1));
    int width = 0;
    int height = 0;
    getTargetSize(&width, &height);
    if (dropsFullScissor()) {
        // Only a box that really covers the whole target may drop the test; one that starts
        // before the edge but ends short of the far one still clips.
        if (sx <= 0 && sy <= 0 && static_cast<long long>(sx) + sw >= width &&
            static_cast<long long>(sy) + sh >= height) {
            m_gl->glDisable(GL_SCISSOR_TEST);
            return;
        }
        // An earlier full-target clip may have switched the test off, so a smaller one has to
        // switch it back on.
        m_gl->glEnable(GL_SCISSOR_TEST);
    }
    if (isLandscape()) {
        // The surface itself is portrait, so the axes trade places and both are counted from the
        // far edge. On a 1024 x 768 target, the clip (0, 0, 100, 50) becomes the box x 718, y 924,
        // width 50, height 100.
        m_scissor[0] = height - sy - sh;
        m_scissor[1] = width - sx - sw;
        m_scissor[2] = sh;
        m_scissor[3] = sw;
    } else {
        // Portrait, y down from the top of the surface.
        m_scissor[0] = sx;
        // GL counts scissor rows from the bottom: on a target 1024 high, a clip at y 0 with height
        // 50 starts at row 974.
        m_scissor[1] = height - sy - sh;
        m_scissor[2] = sw;
        m_scissor[3] = sh;
    }
    uncachedGL().glScissor(m_scissor[0], m_scissor[1], m_scissor[2], m_scissor[3]);
}

void GraphicsIPhoneGLES::drawLine(int x1, int y1, int x2, int y2) {
    actualBind2D();
    disableTextures();
    // The ends are sorted from left to right so that the extra pixel in x goes to the right-hand
    // end, whichever order the caller gave.
    bool const firstIsLeft = x1 <= x2;
    float const lx = static_cast<float>(firstIsLeft ? x1 : x2);
    float const ly = static_cast<float>(firstIsLeft ? y1 : y2);
    float const rx = static_cast<float>(firstIsLeft ? x2 : x1);
    float const ry = static_cast<float>(firstIsLeft ? y2 : y1);
    // Both ends reach into the pixel the line ends on, whichever way it slopes.
    float vertices[4] = {lx, ly, rx + 1, ry};
    // The lower end gets the extra pixel in y. (0, 0)-(10, 5) becomes (0, 0)-(11, 6), and (0,
    // 5)-(10, 0) becomes (0, 6)-(11, 0). A level line meets both conditions and moves down as a
    // whole, so it stays level: y 3 becomes 4 at both ends.
    if (ry <= ly)
        vertices[1] = ly + 1;
    if (ry >= ly)
        vertices[3] = ry + 1;
    drawShape(GL_LINES, vertices, 2);
}

void GraphicsIPhoneGLES::drawRect(int x, int y, int w, int h) {
    float const left = static_cast<float>(x) + RECT_OFFSET;
    float const top = static_cast<float>(y) + RECT_OFFSET;
    float const right = static_cast<float>(x) + static_cast<float>(w) + RECT_OFFSET;
    float const bottom = static_cast<float>(y) + static_cast<float>(h) + RECT_OFFSET;
    // A line loop needs the corners in order round the edge; fillRect lists them in a zigzag
    // because a triangle strip does. Swapping the two orders would cross the outline or leave part
    // of the fill open.
    float corners[8] = {left, top, left, bottom, right, bottom, right, top};
    drawRectangle(GL_LINE_LOOP, corners);
}

void GraphicsIPhoneGLES::fillRect(int x, int y, int w, int h) {
    float const left = static_cast<float>(x) + RECT_OFFSET;
    float const top = static_cast<float>(y) + RECT_OFFSET;
    // Converted to float before adding, so a large x + w cannot overflow as int.
    float const right = static_cast<float>(x) + static_cast<float>(w) + RECT_OFFSET;
    float const bottom = static_cast<float>(y) + static_cast<float>(h) + RECT_OFFSET;
    float corners[8] = {left, top, left, bottom, right, top, right, bottom};
    drawRectangle(GL_TRIANGLE_STRIP, corners);
}

// Overwrites the caller's corners with the mapped ones, so callers pass a local array that they do
// not need afterwards.
void GraphicsIPhoneGLES::drawRectangle(int mode, float* corners) {
    actualBind2D();
    disableTextures();
    if (mapsRectangles()) {
        for (int i = 0; i < 4; ++i)
            mapPoint(corners[2 * i], corners[2 * i + 1], &corners[2 * i], &corners[2 * i + 1]);
    }
    drawShape(mode, corners, 4);
}

void GraphicsIPhoneGLES::fillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) {
    actualBind2D();
    disableTextures();
    float const vertices[6] = {static_cast<float>(x1), static_cast<float>(y1),
                               static_cast<float>(x2), static_cast<float>(y2),
                               static_cast<float>(x3), static_cast<float>(y3)};
    // A strip of three vertices is exactly one triangle.
    drawShape(GL_TRIANGLE_STRIP, vertices, 3);
}

void GraphicsIPhoneGLES::fillArc(int x, int y, int w, int h, int startAngle, int arcAngle) {
    actualBind2D();
    disableTextures();
    // The clamp also makes the negation below harmless for the smallest int. At the limit of 65536
    // degrees the fan has 8192 steps, which is 8194 vertices with the centre.
    long long const arc = std::clamp<long long>(arcAngle, -MAX_ARC_DEGREES, MAX_ARC_DEGREES);
    long long const magnitude = arc < 0 ? -arc : arc;
    bool const fine = magnitude < 8;
    // Whole steps only; the remainder goes into the last wedge. An arc of 90 has 11 steps: rim
    // points at 0, 8, ... 80, and then 90. An arc of 5 has five steps of 1 degree, and an arc of 0
    // leaves a single rim point, too few for a triangle.
    long long const steps = fine ? magnitude : magnitude / 8;
    // Carries the arc's sign, so a negative arc sweeps the other way with the same number of
    // steps.
    long long const step = (fine ? 1 : 8) * (arc < 0 ? -1 : 1);
    float const cx = static_cast<float>(x);
    float const cy = static_cast<float>(y);
    float const rx = static_cast<float>(w) / 2;
    float const ry = static_cast<float>(h) / 2;
    auto const radians = [](long long degrees) {
        return static_cast<float>(degrees) * ARC_PI * ONE_OVER_180;
    };
    m_fan.clear();
    m_fan.push_back(cx);
    m_fan.push_back(cy);
    for (long long i = 0; i <= steps; ++i) {
        // The last point sits exactly at the end of the arc.
        long long const degrees = startAngle + (i < steps ? i * step : arc);
        float const theta = radians(degrees);
        m_fan.push_back(cx + std::cos(theta) * rx);
        m_fan.push_back(cy + std::sin(theta) * ry);
    }
    // The vector holds two floats per vertex, so the count is half its size.
    drawShape(GL_TRIANGLE_FAN, m_fan.data(), static_cast<int>(m_fan.size() / 2));
}

void GraphicsIPhoneGLES::drawArc(int x, int y, int w, int h, int /*startAngle*/, int arcAngle) {
    if (arcAngle < 360)
        return;
    // The corners cut each side of the box at its thirds. For a 30 x 30 box at the origin they run
    // (10, 0), (20, 0), (30, 10), (30, 20) and on round to (0, 10). The start angle has no effect
    // on a closed outline.
    int const points[8][2] = {
        {x + w / 3, y},         {x + 2 * w / 3, y}, {x + w, y + h / 3}, {x + w, y + 2 * h / 3},
        {x + 2 * w / 3, y + h}, {x + w / 3, y + h}, {x, y + 2 * h / 3}, {x, y + h / 3},
    };
    for (int i = 0; i < 8; ++i) {
        int const* from = points[i];
        // The modulo joins the last corner back to the first.
        int const* to = points[(i + 1) % 8];
        drawLine(from[0], from[1], to[0], to[1]);
    }
}

void GraphicsIPhoneGLES::drawImage(Image const* image, int x, int y, int anchor) {
    if (!image)
        return;
    // The region is the whole image, so both anchoring rules in drawRegion give the same position.
    drawRegion(image, 0, 0, image->getWidth(), image->getHeight(), TRANS_NONE, x, y, anchor);
}

void GraphicsIPhoneGLES::drawRegion(Image const* image, int srcX, int srcY, int w, int h,
                                    int transform, int x, int y, int anchor) {
    if (!image)
        return;
    // For a 16 x 16 region of a 64 x 64 image centred at x = 100, the left edge is 92 when
    // anchored by the region and 68 when anchored by the whole image.
    int const anchorWidth = anchorsByWholeImage() ? image->getWidth() : w;
    int const anchorHeight = anchorsByWholeImage() ? image->getHeight() : h;
    long long left = x;
    long long top = y;
    // Centring wins over RIGHT, and likewise over BOTTOM below, when both bits are set; the bitmap
    // back end adds the two instead.
    if (anchor & HCENTER) {
        left -= anchorWidth / 2;
    } else if (anchor & RIGHT) {
        left -= anchorWidth;
    }
    if (anchor & VCENTER) {
        top -= anchorHeight / 2;
    } else if (anchor & BOTTOM) {
        top -= anchorHeight;
    }
    // The setup comes before the texture is chosen, because it establishes the version's own
    // drawing state.
    actualBind2D();
    // The device image is the only kind of image there is.
    enableTexture(static_cast<ImageIPhone const*>(image));
    long long right = left + w;
    // Only the screen edges trade places while the texels keep their order, which is what mirrors
    // the picture: for a region 16 wide drawn at 10, texel column 0 lands at x = 26.
    if (transform == TRANS_MIRROR)
        std::swap(left, right);
    long long const bottom = top + h;
    // The order is left top, left bottom, right top, right bottom, as a triangle strip needs. The
    // sums are 64-bit and are clamped only when packed below.
    long long const corners[4][4] = {
        {left, top, srcX, srcY},
        {left, bottom, srcX, static_cast<long long>(srcY) + h},
        {right, top, static_cast<long long>(srcX) + w, srcY},
        {right, bottom, static_cast<long long>(srcX) + w, static_cast<long long>(srcY) + h},
    };
    int16_t quad[16];
    for (int i = 0; i < 4; ++i) {
        float px = 0, py = 0;
        // Only positions go through the viewport; texel coordinates are packed as they are, for
        // the texture matrix to scale.
        mapPoint(static_cast<float>(corners[i][0]), static_cast<float>(corners[i][1]), &px, &py);
        quad[4 * i] = toShort(px);
        quad[4 * i + 1] = toShort(py);
        quad[4 * i + 2] = toShort(corners[i][2]);
        quad[4 * i + 3] = toShort(corners[i][3]);
    }
    drawTexturedQuad(quad);
}

}  // namespace midp
