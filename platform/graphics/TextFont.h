// Stands in for the device's fonts known by name: the user-interface face (DejaVu Sans,
// found with fontconfig or at its Debian path) and the platform faces of PlatformFonts.h,
// through FreeType and cairo-ft. Metric hinting is off, so advances and line metrics keep
// their fractions at every size.
// Limits: no fallback for characters a face lacks; no kerning or shaping.
#pragma once

#include <cairo.h>

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class TextFont {
public:
    // FreeType takes no larger pixel size (and cairo leaks the fonts it then fails to make).
    static constexpr double MAX_SIZE = 65535;

    // The user-interface face at a size in pixels (the em size); null when the size is not
    // positive, finite and at most MAX_SIZE, or no face can be loaded.
    static std::shared_ptr<TextFont> create(double size);
    // The face of a platform font name (PlatformFonts.h) at a size in pixels; null for a
    // size as above, a name the table does not know or a face that is not installed.
    static std::shared_ptr<TextFont> createNamed(std::string_view name, double size);

    ~TextFont();
    TextFont(TextFont const&) = delete;
    TextFont& operator=(TextFont const&) = delete;

    double size() const { return m_size; }
    // Distances from the baseline up to the tallest glyph and down to the lowest one.
    double ascent() const { return m_ascent; }
    double descent() const { return m_descent; }
    // The face's extra space between lines (0 for DejaVu Sans).
    double leading() const { return m_leading; }

    // The summed advances of UTF-8 text laid out on one line.
    double advance(std::string_view utf8) const;

    // The file the user-interface face came from.
    static std::string const& facePath();
    // The face with the options text is drawn with; for the bitmap context.
    cairo_font_face_t* face() const { return m_face; }
    static void applyOptions(cairo_font_options_t* options);

private:
    TextFont(cairo_font_face_t* face, double size);
    static std::shared_ptr<TextFont> createWithFace(cairo_font_face_t* face, double size);
    // The advance of text as cairo lays it out.
    double measured(std::string_view utf8) const;

    // Faces live for the whole process (see the .cpp): no count is held here.
    cairo_font_face_t* m_face;
    double m_size;
    double m_ascent = 0;
    double m_descent = 0;
    double m_leading = 0;
    cairo_scaled_font_t* m_scaled = nullptr;
    // Without kerning, text advances by the sum of its characters' advances: those of the one-
    // and two-byte characters are kept as they are first measured (negative: not yet), so
    // measuring the same words again and again (wrapping, shrinking) costs look-ups.
    static constexpr unsigned KEPT_ADVANCES = 0x800;
    std::unique_ptr<std::atomic<double>[]> m_advances;
};

}  // namespace platform
