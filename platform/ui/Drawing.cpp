/*
 * Draws rectangles, text and bitmaps on a cairo context, and breaks or shortens text to a width
 * beforehand. Text goes through wrapText, which measures with the font and calls fitLine for a
 * last line that needs cutting; drawLines then places the finished lines without breaking them
 * again. The fills, strokes and text leave their colour set on the context, while drawBitmap saves
 * and restores it. Fonts come from a cache shared under a lock.
 */
#include "platform/ui/Drawing.h"

#include <cmath>
#include <map>
#include <mutex>

namespace platform::ui {

namespace {

constexpr char ELLIPSIS[] = "\xE2\x80\xA6";

void roundedPath(cairo_t* cr, Rect r, float radius) {
    // No corner may take more than half the shorter side, or the arcs would overlap: a 100 by 20
    // rectangle asked for radius 15 gets 10.
    double const rad = std::min<double>(radius, std::min(r.width, r.height) / 2.0);
    if (rad <= 0) {
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        return;
    }
    double const pi = 3.14159265358979323846;
    // Without a new sub-path, cairo would join any current point to the first arc with a line. The
    // arcs run clockwise from the top right, and cairo adds the straight sides between them.
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.right() - rad, r.y + rad, rad, -pi / 2, 0);
    cairo_arc(cr, r.right() - rad, r.bottom() - rad, rad, 0, pi / 2);
    cairo_arc(cr, r.x + rad, r.bottom() - rad, rad, pi / 2, pi);
    cairo_arc(cr, r.x + rad, r.y + rad, rad, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

}  // namespace

std::shared_ptr<TextFont> fontOfSize(float size) {
    static std::mutex lock;
    static std::map<float, std::shared_ptr<TextFont>> fonts;
    std::lock_guard<std::mutex> guard(lock);
    // A size seen for the first time gets a null entry here. If creation fails the entry stays
    // null, so the next call tries again.
    std::shared_ptr<TextFont>& font = fonts[size];
    if (!font)
        font = TextFont::create(size);
    return font;
}

void setColor(cairo_t* cr, Color color) {
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
}

void fillRect(cairo_t* cr, Rect rect, Color color, float radius) {
    if (color.isClear() || rect.isEmpty())
        return;
    setColor(cr, color);
    roundedPath(cr, rect, radius);
    cairo_fill(cr);
}

void strokeRect(cairo_t* cr, Rect rect, Color color, float lineWidth, float radius) {
    if (color.isClear() || rect.isEmpty())
        return;
    setColor(cr, color);
    cairo_set_line_width(cr, lineWidth);
    // Cairo centres a stroke on its path, so the path moves in by half the line width to keep the
    // outline within the rectangle. A width of 2 on a 10 by 10 rectangle strokes an 8 by 8 path
    // starting at 1, 1.
    float const inset = lineWidth / 2;
    roundedPath(cr,
                {rect.x + inset, rect.y + inset, rect.width - lineWidth, rect.height - lineWidth},
                radius);
    cairo_stroke(cr);
}

size_t withoutLastCharacter(std::string_view utf8) {
    size_t end = utf8.size();
    while (end > 0) {
        --end;
        // UTF-8 continuation bytes have 10 as their top bits. Stepping back past them to the lead
        // byte removes a character whole: a letter followed by a two-byte character goes from 3
        // bytes to 1.
        if ((static_cast<unsigned char>(utf8[end]) & 0xC0) != 0x80)
            break;
    }
    return end;
}

std::string fitLine(TextFont const& font, std::string_view utf8, float width) {
    if (font.advance(utf8) <= width)
        return std::string(utf8);
    std::string line(utf8);
    while (!line.empty()) {
        // The whole text is already known to be too wide, so a character goes before each
        // measurement. When nothing fits, the line ends up empty and the ellipsis alone is
        // returned, even if it is wider than the width.
        line.resize(withoutLastCharacter(line));
        if (font.advance(line + ELLIPSIS) <= width)
            break;
    }
    return line + ELLIPSIS;
}

std::vector<std::string> wrapText(TextFont const& font, std::string_view utf8, float width,
                                  int maxLines) {
    std::vector<std::string> lines;
    std::string line;
    size_t position = 0;
    bool leftOver = false;
    // The position may equal the size, so empty text gives one empty line and a closing newline
    // gives an empty line after it.
    while (position <= utf8.size()) {
        size_t const newline = utf8.find('\n', position);
        std::string_view const paragraph =
            utf8.substr(position, newline == std::string_view::npos ? utf8.size() - position
                                                                    : newline - position);
        line.clear();
        size_t word = 0;
        while (word <= paragraph.size()) {
            size_t space = paragraph.find(' ', word);
            if (space == std::string_view::npos)
                space = paragraph.size();
            std::string_view const piece = paragraph.substr(word, space - word);
            std::string const candidate =
                line.empty() ? std::string(piece) : line + " " + std::string(piece);
            // The test for an empty line lets an overlong word stand alone instead of pushing an
            // empty line before it.
            if (!line.empty() && font.advance(candidate) > width) {
                lines.push_back(line);
                line = std::string(piece);
            } else {
                line = candidate;
            }
            word = space + 1;
        }
        lines.push_back(line);
        if (newline == std::string_view::npos)
            break;
        position = newline + 1;
    }
    if (maxLines > 0 && lines.size() > static_cast<size_t>(maxLines)) {
        lines.resize(static_cast<size_t>(maxLines));
        leftOver = true;
    }
    if (!lines.empty()) {
        std::string& last = lines.back();
        // The last line is also cut when it is a single word wider than the width, even with no
        // line limit; earlier lines of that kind stay whole.
        if (leftOver || font.advance(last) > width) {
            // A last line cut short says so, however wide it would have been.
            last =
                leftOver ? fitLine(font, last + " " + ELLIPSIS, width) : fitLine(font, last, width);
        }
    }
    return lines;
}

float lineHeight(TextFont const& font) {
    return static_cast<float>(font.ascent() + font.descent() + font.leading());
}

void drawLines(cairo_t* cr, TextFont const& font, std::vector<std::string> const& lines, Rect rect,
               Color color, TextAlignment alignment) {
    if (lines.empty() || color.isClear())
        return;
    float const height = lineHeight(font);
    // Two lines of 20 in a height of 100 start 30 below the top; a block taller than the rectangle
    // starts above it.
    float y = rect.y + (rect.height - height * static_cast<float>(lines.size())) / 2;
    cairo_font_options_t* const options = cairo_font_options_create();
    TextFont::applyOptions(options);
    cairo_set_font_face(cr, font.face());
    cairo_set_font_size(cr, font.size());
    cairo_set_font_options(cr, options);
    setColor(cr, color);
    for (std::string const& line : lines) {
        float x = rect.x;
        if (alignment != TextAlignment::Left) {
            float const slack = rect.width - static_cast<float>(font.advance(line));
            x += alignment == TextAlignment::Center ? slack / 2 : slack;
        }
        // Cairo places text by its baseline, which lies one ascent below the top of the line.
        cairo_move_to(cr, x, y + font.ascent());
        cairo_show_text(cr, line.c_str());
        y += height;
    }
    // Showing text leaves a current point behind, which would otherwise start the caller's next
    // path.
    cairo_new_path(cr);
    cairo_font_options_destroy(options);
}

void drawBitmap(cairo_t* cr, Bitmap const& bitmap, Rect rect) {
    if (bitmap.empty() || rect.isEmpty())
        return;
    // The surface borrows the bitmap's pixels without copying them, so they must outlive it. It
    // serves only as a source, so the cast does not lead to writes.
    cairo_surface_t* const source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(bitmap.pixels.data())),
        CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height, bitmap.width * 4);
    if (cairo_surface_status(source) == CAIRO_STATUS_SUCCESS) {
        cairo_save(cr);
        cairo_translate(cr, rect.x, rect.y);
        // From here on one unit is one bitmap pixel, so the rectangle filled below is given in the
        // bitmap's own size.
        cairo_scale(cr, rect.width / static_cast<double>(bitmap.width),
                    rect.height / static_cast<double>(bitmap.height));
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_rectangle(cr, 0, 0, bitmap.width, bitmap.height);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_surface_destroy(source);
}

}  // namespace platform::ui
