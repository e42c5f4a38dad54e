/*
 * Turns drawing calls into cairo operations on one pixel buffer, through a matrix that puts y = 0
 * at the bottom. Fills, strokes, images and text hand render a box and a callback, which may run
 * twice: first on an alpha mask that is blurred and tinted into the shadow, then on the bitmap
 * itself. Colours, line width, text mode and shadow live in m_state and reach cairo at drawing
 * time, while the clip lives in cairo, so saving and restoring must move both stacks together.
 */
#include "platform/graphics/BitmapContext.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace platform {

namespace {

void setSource(cairo_t* cr, Rgba const& colour) {
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
}

// cairo holds coordinates in 24.8 fixed point and wraps them beyond about 8 million, so a
// rectangle reaching to INT_MAX (a common way to say "no limit") would land elsewhere.
// Rectangle edges are pulled in to this distance, far beyond any bitmap side, which leaves
// what shows unchanged.
constexpr double COORDINATE_LIMIT = 1 << 22;

double pullIn(double value) {
    return std::clamp(value, -COORDINATE_LIMIT, COORDINATE_LIMIT);
}

// Drawings whose estimated box lies this far outside the bitmap cannot show.
constexpr double CULL_MARGIN = 1024;

cairo_antialias_t antialiasMode(bool on) {
    return on ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE;
}

// Keeps the caller's path across an operation that builds its own (the device's image and
// text drawing leave the current path alone).
class KeptPath {
public:
    // The copy holds user-space coordinates, so the path returns to its old place only if the
    // matrix is the same when the destructor runs.
    explicit KeptPath(cairo_t* cr) : m_cr(cr), m_path(cairo_copy_path(cr)) { cairo_new_path(cr); }
    ~KeptPath() {
        cairo_new_path(m_cr);
        // Appending a failed copy would put the whole context into cairo's lasting error state.
        if (m_path->status == CAIRO_STATUS_SUCCESS)
            cairo_append_path(m_cr, m_path);
        cairo_path_destroy(m_path);
    }
    KeptPath(KeptPath const&) = delete;
    KeptPath& operator=(KeptPath const&) = delete;

private:
    cairo_t* m_cr;
    cairo_path_t* m_path;
};

// Box-filter passes of radius r, treating everything outside as 0. The average is a
// multiply by a 24-bit reciprocal, rounded.
struct BoxFilter {
    int radius;
    uint32_t reciprocal;
    explicit BoxFilter(int r)
        : radius(r), reciprocal((1u << 24) / static_cast<uint32_t>(2 * r + 1)) {}
    uint8_t average(uint32_t sum) const {
        // A window sums to at most 255 * (2r + 1), so the product plus the rounding half stays
        // below 2^32. For r = 1 the reciprocal is 5592405 and a full window of 765 gives
        // 4278189825, just short of 255 * 2^24; the rounding half brings it back to 255.
        return static_cast<uint8_t>(std::min<uint32_t>(255, (sum * reciprocal + (1u << 23)) >> 24));
    }
};

void horizontalPass(uint8_t* data, int width, int height, int stride, BoxFilter const& box,
                    std::vector<uint8_t>& line) {
    int const r = box.radius;
    line.resize(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        uint8_t* const row = data + static_cast<size_t>(y) * stride;
        // The row is overwritten as the window moves, yet its old values must still be subtracted
        // later, so the sums read from this copy.
        std::copy(row, row + width, line.begin());
        uint32_t sum = 0;
        // Starts with the window of x = -1, which holds the first r pixels. Each step then adds
        // the pixel entering on the right and drops the one leaving on the left. With r = 1 the
        // row 0 0 255 0 0 becomes 0 85 85 85 0.
        for (int i = 0; i < r && i < width; ++i)
            sum += line[static_cast<size_t>(i)];
        for (int x = 0; x < width; ++x) {
            if (x + r < width)
                sum += line[static_cast<size_t>(x + r)];
            if (x - r - 1 >= 0)
                sum -= line[static_cast<size_t>(x - r - 1)];
            row[x] = box.average(sum);
        }
    }
}

// Runs down all columns at once, a row at a time, so memory is read in order.
void verticalPass(uint8_t* data, int width, int height, int stride, BoxFilter const& box,
                  std::vector<uint8_t>& copy, std::vector<uint32_t>& sums) {
    int const r = box.radius;
    // Here the whole plane is copied, since a row leaves the window r + 1 rows after it was
    // overwritten.
    copy.assign(data, data + static_cast<size_t>(height) * stride);
    // One running sum per column, moved down in the same way as the single sum of horizontalPass.
    sums.assign(static_cast<size_t>(width), 0);
    auto rowOf = [&](int y) { return copy.data() + static_cast<size_t>(y) * stride; };
    for (int y = 0; y < r && y < height; ++y) {
        for (int x = 0; x < width; ++x)
            sums[static_cast<size_t>(x)] += rowOf(y)[x];
    }
    for (int y = 0; y < height; ++y) {
        if (y + r < height) {
            uint8_t const* const in = rowOf(y + r);
            for (int x = 0; x < width; ++x)
                sums[static_cast<size_t>(x)] += in[x];
        }
        if (y - r - 1 >= 0) {
            uint8_t const* const out = rowOf(y - r - 1);
            for (int x = 0; x < width; ++x)
                sums[static_cast<size_t>(x)] -= out[x];
        }
        uint8_t* const row = data + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x)
            row[x] = box.average(sums[static_cast<size_t>(x)]);
    }
}

// Approximates a Gaussian of standard deviation sigma with three box filters per axis.
void blurAlpha(uint8_t* data, int width, int height, int stride, double sigma) {
    if (sigma < 0.5)
        return;
    int const passes = 3;
    // A box of width w has variance (w * w - 1) / 12, and variances add up over the passes; this
    // is the width at which three equal boxes would reach sigma squared.
    double const ideal = std::sqrt(12.0 * sigma * sigma / passes + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    // Only an odd width centres on a pixel, so the ideal is bracketed by two odd widths, lower and
    // upper.
    if (lower % 2 == 0)
        --lower;
    int const upper = lower + 2;
    double const m =
        (12.0 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes) /
        (-4.0 * lower - 4.0);
    // How many passes take the narrower box so that the total variance comes closest to the wanted
    // one. For sigma = 2 the ideal is 4.12, the widths are 3 and 5, and m = 1.5 rounds to 2: the
    // radii are 1, 1 and 2.
    int const lowerCount = static_cast<int>(std::lround(m));
    std::vector<uint8_t> scratch;
    std::vector<uint32_t> sums;
    for (int pass = 0; pass < passes; ++pass) {
        int const radius = ((pass < lowerCount ? lower : upper) - 1) / 2;
        // A box one pixel wide changes nothing.
        if (radius < 1) {
            continue;
        }
        BoxFilter const box(radius);
        horizontalPass(data, width, height, stride, box, scratch);
        verticalPass(data, width, height, stride, box, scratch, sums);
    }
}

}  // namespace

BitmapContext::BitmapContext(int width, int height)
    : m_width(width),
      m_height(height),
      m_pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0) {}

// Either pointer may still be null when create gives up early, which cairo accepts. The surface
// goes before m_pixels, as members are destroyed after this body.
BitmapContext::~BitmapContext() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

std::shared_ptr<BitmapContext> BitmapContext::create(int width, int height) {
    if (!isBitmapSizeAllowed(width, height))
        return nullptr;
    std::shared_ptr<BitmapContext> context(new BitmapContext(width, height));
    // The surface draws straight into m_pixels, so that vector must not be resized or reallocated
    // while the surface exists.
    context->m_surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(context->m_pixels.data()), CAIRO_FORMAT_ARGB32, width,
        height, width * 4);
    if (cairo_surface_status(context->m_surface) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    context->m_cr = cairo_create(context->m_surface);
    if (cairo_status(context->m_cr) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // The device's coordinates: y up from the bottom-left corner.
    cairo_matrix_t flip;
    // Maps y to height - y: in a context 100 high, y = 0 falls on the bottom edge at 100 and y =
    // 100 on the top edge at 0.
    cairo_matrix_init(&flip, 1, 0, 0, -1, 0, height);
    cairo_set_matrix(context->m_cr, &flip);
    return context;
}

uint32_t* BitmapContext::pixels() {
    // Finishes drawing that cairo may still hold back before the memory is touched directly.
    cairo_surface_flush(m_surface);
    return m_pixels.data();
}

uint32_t const* BitmapContext::pixels() const {
    cairo_surface_flush(m_surface);
    return m_pixels.data();
}

void BitmapContext::markDirty() {
    cairo_surface_mark_dirty(m_surface);
}

Bitmap BitmapContext::snapshot() const {
    Bitmap bitmap;
    bitmap.width = m_width;
    bitmap.height = m_height;
    // Taken through pixels() for its flush.
    uint32_t const* const data = pixels();
    bitmap.pixels.assign(data, data + m_pixels.size());
    return bitmap;
}

void BitmapContext::saveGState() {
    cairo_save(m_cr);
    m_saved.push_back(m_state);
}

void BitmapContext::restoreGState() {
    // A cairo_restore without its cairo_save would leave the context in a lasting error state. The
    // test on m_saved is enough because both stacks grow and shrink together.
    if (m_saved.empty())
        return;
    cairo_restore(m_cr);
    m_state = m_saved.back();
    m_saved.pop_back();
}

void BitmapContext::setShadow(double dx, double dy, double blur, Rgba colour) {
    // No setter lowers this mark: a shadow ends by restoring a state saved before it, or by
    // setting a colour with zero alpha.
    m_state.hasShadow = true;
    m_state.shadowDx = dx;
    m_state.shadowDy = dy;
    m_state.shadowBlur = blur;
    m_state.shadowColour = colour;
}

void BitmapContext::clipToRect(double x, double y, double w, double h) {
    // cairo_clip uses up the current path, and the caller's path must neither join the clip nor be
    // lost.
    KeptPath kept(m_cr);
    // cairo would take a negative size as a rectangle reaching the other way.
    if (w > 0 && h > 0) {
        addRect(x, y, w, h);
    } else {
        // An empty path clips everything away. A NaN size fails the test above and ends here too.
        cairo_rectangle(m_cr, 0, 0, 0, 0);
    }
    cairo_clip(m_cr);
}

void BitmapContext::beginPath() {
    cairo_new_path(m_cr);
}

void BitmapContext::moveTo(double x, double y) {
    cairo_move_to(m_cr, x, y);
}

void BitmapContext::lineTo(double x, double y) {
    if (cairo_has_current_point(m_cr)) {
        cairo_line_to(m_cr, x, y);
    } else {
        cairo_move_to(m_cr, x, y);
    }
}

void BitmapContext::curveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    if (!cairo_has_current_point(m_cr))
        cairo_move_to(m_cr, c1x, c1y);
    cairo_curve_to(m_cr, c1x, c1y, c2x, c2y, x, y);
}

void BitmapContext::closePath() {
    cairo_close_path(m_cr);
}

void BitmapContext::addRect(double x, double y, double w, double h) {
    // The edges are pulled in, not the size, so an edge within the limit keeps its place. With x =
    // -10 and w = INT_MAX the left edge stays at -10, the right one becomes 4194304 and the width
    // 4194314.
    double const left = pullIn(x);
    double const bottom = pullIn(y);
    cairo_rectangle(m_cr, left, bottom, pullIn(x + w) - left, pullIn(y + h) - bottom);
}

bool BitmapContext::castsShadow() const {
    return m_state.hasShadow && m_state.shadowColour.alpha > 0;
}

BitmapContext::ShadowMask BitmapContext::openShadow(Bounds const& bounds) const {
    ShadowMask mask;
    double const sigma = std::max(0.0, m_state.shadowBlur) / 2;
    // Three sigma cover practically the whole blur: blur 4 gives sigma 2 and margin 7, while the
    // box radii 1, 1 and 2 reach only 4 pixels.
    int const margin = sigma > 0 ? static_cast<int>(std::ceil(3 * sigma)) + 1 : 0;
    // The shadow's box in device pixels (y down), grown by the blur's reach and cut to what
    // can still blur into the context.
    double const dx = m_state.shadowDx;
    double const dy = m_state.shadowDy;
    // Cut to the reachable range before turning into int: drawings may lie far outside.
    double const lowest = -margin - 2.0;
    double const highestX = m_width + margin + 2.0;
    double const highestY = m_height + margin + 2.0;
    auto const edge = [](double value, double low, double high) {
        return static_cast<int>(std::clamp(value, low, high));
    };
    // In a context 100 wide with margin 7 and dx = 5, a drawing from x = 10 to 20 gives left = 15
    // - 7 - 1 = 7 and right = 25 + 7 + 1 = 33.
    int const left =
        std::max(-margin, edge(std::floor(bounds.x0 + dx), lowest, highestX) - margin - 1);
    int const right =
        std::min(m_width + margin, edge(std::ceil(bounds.x1 + dx), lowest, highestX) + margin + 1);
    // The vertical edges change roles: y1, the higher one in user space, gives the top row, and a
    // positive dy moves the shadow up, toward smaller rows.
    int const top = std::max(
        -margin, edge(std::floor(m_height - bounds.y1 - dy), lowest, highestY) - margin - 1);
    int const bottom =
        std::min(m_height + margin,
                 edge(std::ceil(m_height - bounds.y0 - dy), lowest, highestY) + margin + 1);
    if (right <= left || bottom <= top)
        return mask;
    mask.left = left;
    mask.top = top;
    mask.surface = cairo_image_surface_create(CAIRO_FORMAT_A8, right - left, bottom - top);
    // cairo_create returns a context even for a failed surface, only in an error state, so a
    // non-null cr means closeShadow has to release both.
    mask.cr = cairo_create(mask.surface);
    // The context's own mapping, moved by the offset (y up) and to the mask's corner.
    cairo_matrix_t matrix;
    // In the example above x = 10 lands at 10 + 5 - 7 = 8 in the mask, leaving the margin and one
    // spare pixel beside it.
    cairo_matrix_init(&matrix, 1, 0, 0, -1, dx - left, m_height - dy - top);
    cairo_set_matrix(mask.cr, &matrix);
    return mask;
}

void BitmapContext::closeShadow(ShadowMask& mask) {
    cairo_destroy(mask.cr);
    mask.cr = nullptr;
    if (cairo_surface_status(mask.surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(mask.surface);
        // Sigma must be worked out as in openShadow, or the blur could reach past the margin and
        // be cut off. The flush before and the mark after keep cairo in step with the bytes
        // changed here.
        blurAlpha(
            cairo_image_surface_get_data(mask.surface), cairo_image_surface_get_width(mask.surface),
            cairo_image_surface_get_height(mask.surface),
            cairo_image_surface_get_stride(mask.surface), std::max(0.0, m_state.shadowBlur) / 2);
        cairo_surface_mark_dirty(mask.surface);
        cairo_save(m_cr);
        // mask.left and mask.top are device pixels with y down; under the flipped matrix the mask
        // would land elsewhere and upside down. The clip is kept in device space and still
        // applies.
        cairo_identity_matrix(m_cr);
        setSource(m_cr, m_state.shadowColour);
        cairo_mask_surface(m_cr, mask.surface, mask.left, mask.top);
        cairo_restore(m_cr);
    }
    cairo_surface_destroy(mask.surface);
    mask.surface = nullptr;
}

template <typename Draw>
void BitmapContext::render(Bounds const& bounds, Draw const& draw) {
    // The shadow comes first so that the drawing covers it. It is tried even for a drawing that is
    // itself skipped below, since its offset may bring it into view.
    if (castsShadow()) {
        ShadowMask mask = openShadow(bounds);
        if (mask.cr) {
            draw(mask.cr);
            closeShadow(mask);
        }
    }
    // Far-off drawings are skipped rather than handed to cairo, whose coordinates wrap.
    if (bounds.x1 > -CULL_MARGIN && bounds.x0 < m_width + CULL_MARGIN && bounds.y1 > -CULL_MARGIN &&
        bounds.y0 < m_height + CULL_MARGIN) {
        draw(m_cr);
    }
}

void BitmapContext::fillPath() {
    paintPath(false);
}

void BitmapContext::strokePath() {
    paintPath(true);
}

void BitmapContext::paintPath(bool stroke) {
    Bounds bounds{};
    cairo_path_extents(m_cr, &bounds.x0, &bounds.y0, &bounds.x1, &bounds.y1);
    if (stroke) {
        // Half the width each side, and room for mitred corners.
        double const reach = std::abs(m_state.lineWidth) * 5 + 1;
        bounds = {bounds.x0 - reach, bounds.y0 - reach, bounds.x1 + reach, bounds.y1 + reach};
    }
    // The callback may need the path twice, on two contexts, so it is taken out of m_cr and
    // appended again under each one's own matrix. Without the cairo_new_path below, m_cr would
    // hold it twice.
    cairo_path_t* const path = cairo_copy_path(m_cr);
    cairo_new_path(m_cr);
    State const& state = m_state;
    render(bounds, [&](cairo_t* cr) {
        cairo_append_path(cr, path);
        cairo_set_antialias(cr, antialiasMode(state.antialias));
        if (stroke) {
            cairo_set_line_width(cr, state.lineWidth);
            setSource(cr, state.stroke);
            cairo_stroke(cr);
        } else {
            setSource(cr, state.fill);
            cairo_fill(cr);
        }
    });
    cairo_path_destroy(path);
}

void BitmapContext::drawBitmap(Bitmap const& bitmap, int sx, int sy, int sw, int sh, double x,
                               double y) {
    if (bitmap.empty() || sw <= 0 || sh <= 0)
        return;
    // cairo only reads a source surface.
    cairo_surface_t* const source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(bitmap.pixels.data())),
        CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height, bitmap.width * 4);
    cairo_pattern_t* const pattern = cairo_pattern_create_for_surface(source);
    // Memory row sy goes to the top of the rectangle (y + sh), row sy + sh - 1 to its bottom.
    cairo_matrix_t toSource;
    // A pattern matrix leads from user space to the source. With y = 10, sh = 20 and sy = 5, user
    // y = 30 reads source row edge 5 and y = 10 reads edge 25.
    cairo_matrix_init(&toSource, 1, 0, 0, -1, sx - x, y + sh + sy);
    cairo_pattern_set_matrix(pattern, &toSource);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
    // Without this the rectangle added below would be filled together with the caller's unfinished
    // path.
    KeptPath kept(m_cr);
    State const& state = m_state;
    cairo_pattern_set_filter(pattern,
                             state.smoothImages ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    render({x, y, x + sw, y + sh}, [&](cairo_t* cr) {
        cairo_set_antialias(cr, antialiasMode(state.antialias));
        // The shadow mask stores alpha alone, so the shadow follows the picture's opaque parts,
        // not its rectangle.
        cairo_set_source(cr, pattern);
        cairo_rectangle(cr, x, y, sw, sh);
        cairo_fill(cr);
    });
    // m_cr may keep its own reference to the pattern as current source, and through it a pointer
    // to the caller's pixels. Whatever paints next must therefore set its own source first, as the
    // other drawing methods do.
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(source);
}

template <typename Emit>
void BitmapContext::renderText(Bounds const& bounds, cairo_font_face_t* face, double size,
                               Emit const& emit) {
    cairo_font_options_t* const options = cairo_font_options_create();
    TextFont::applyOptions(options);
    // Set after applyOptions so that the antialiasing of the current state has the last word.
    cairo_font_options_set_antialias(options, antialiasMode(m_state.antialias));
    KeptPath kept(m_cr);
    State const& state = m_state;
    render(bounds, [&](cairo_t* cr) {
        cairo_set_font_face(cr, face);
        cairo_set_font_size(cr, size);
        cairo_set_font_options(cr, options);
        if (state.textMode == TextMode::Stroke) {
            // When stroking, emit only builds an outline, and cairo_stroke paints it afterwards
            // with the stroke colour.
            emit(cr, true);
            cairo_set_antialias(cr, antialiasMode(state.antialias));
            cairo_set_line_width(cr, state.lineWidth);
            setSource(cr, state.stroke);
            cairo_stroke(cr);
        } else {
            // When filling, emit paints at once, so the colour has to be set before it.
            setSource(cr, state.fill);
            emit(cr, false);
            // Showing text leaves a current point behind; it is dropped so that the callback ends
            // with no path.
            cairo_new_path(cr);
        }
    });
    cairo_font_options_destroy(options);
}

void BitmapContext::showText(TextFont const& font, std::string_view utf8, double x, double y) {
    if (utf8.empty() || !font.face())
        return;
    // cairo wants a terminated string, which a string_view does not promise.
    std::string const text(utf8);
    // Glyphs may reach a little past their advances and the line.
    double const slack = font.size() / 4 + m_state.lineWidth;
    Bounds const bounds{x - slack, y - slack, x + font.advance(text) + slack,
                        y + font.ascent() + font.descent() + slack};
    renderText(bounds, font.face(), font.size(), [&](cairo_t* cr, bool asPath) {
        // cairo places text by its baseline, which lies one ascent from the line's top, toward
        // higher y. Glyph shapes assume y down, so the flipped matrix is what mirrors them.
        cairo_move_to(cr, x, y + font.ascent());
        if (asPath)
            cairo_text_path(cr, text.c_str());
        else
            cairo_show_text(cr, text.c_str());
    });
}

void BitmapContext::showGlyphs(TrueTypeFace const& face, double size,
                               std::span<uint16_t const> glyphs, double x, double baselineY) {
    if (glyphs.empty() || !face.face() || !std::isfinite(size) || size <= 0 ||
        size > TextFont::MAX_SIZE)
        return;
    // Turns font units into pixels: at size 16 with 2048 units per em, an advance of 1024 moves
    // the pen by 8.
    double const scale = size / face.unitsPerEm();
    std::vector<cairo_glyph_t> placed(glyphs.size());
    double pen = x;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        placed[i] = {glyphs[i], pen, baselineY};
        pen += face.advance(glyphs[i]) * scale;
    }
    // The bounding box holds every glyph of the face; glyphs may still reach a little past
    // their advances.
    double const slack = size / 4 + m_state.lineWidth;
    // The mirrored glyphs rise toward lower y, so the top of the face's box gives the lower bound.
    // At that scale, baseline 20 with a box from -512 to 1536 spans y = 8 to 24 before the slack.
    // Taking min and max of x and pen keeps the box in order if advances sum below zero.
    Bounds const bounds{std::min(x, pen) - slack, baselineY - face.boundingBoxTop() * scale - slack,
                        std::max(x, pen) + slack,
                        baselineY - face.boundingBoxBottom() * scale + slack};
    renderText(bounds, face.face(), size, [&](cairo_t* cr, bool asPath) {
        int const count = static_cast<int>(placed.size());
        if (asPath)
            cairo_glyph_path(cr, placed.data(), count);
        else
            cairo_show_glyphs(cr, placed.data(), count);
    });
}

}  // namespace platform
