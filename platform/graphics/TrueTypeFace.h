// Stands in for the device's glyph source made from a TrueType file's data: the bytes held in
// memory, opened by FreeType, drawn by glyph id through cairo-ft. The caller maps characters
// to glyph ids itself (with the file's own character map), as the device's glyph drawing does.
// Limits: the first face of the data; outline fonts only; no hinting, kerning or shaping.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class TrueTypeFace {
public:
    // A face over the font data; null when FreeType cannot open it or it has no usable
    // units-per-em. The bytes are kept as long as the face or any drawing of it lives.
    static std::shared_ptr<TrueTypeFace> create(std::vector<uint8_t> bytes);

    ~TrueTypeFace();
    TrueTypeFace(TrueTypeFace const&) = delete;
    TrueTypeFace& operator=(TrueTypeFace const&) = delete;

    // Metrics in font units, from the file's horizontal header: the ascent above the
    // baseline, the descent (negative, below it), the extra line gap, and the height of the
    // font's bounding box.
    int unitsPerEm() const { return m_unitsPerEm; }
    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; }
    int leading() const { return m_leading; }
    int boundingBoxHeight() const { return m_boxHeight; }
    int boundingBoxTop() const { return m_boxTop; }
    int boundingBoxBottom() const { return m_boxBottom; }
    // The advance width of a glyph id in font units; 0 for an id past the face's glyphs.
    int advance(uint16_t glyph) const { return glyph < m_advances.size() ? m_advances[glyph] : 0; }
    int glyphCount() const { return static_cast<int>(m_advances.size()); }

    // The face for cairo drawing; lives as long as this object.
    cairo_font_face_t* face() const { return m_face; }

private:
    TrueTypeFace() = default;

    cairo_font_face_t* m_face = nullptr;
    int m_unitsPerEm = 0;
    int m_ascent = 0;
    int m_descent = 0;
    int m_leading = 0;
    int m_boxHeight = 0;
    int m_boxTop = 0;
    int m_boxBottom = 0;
    // Read once at creation, so measuring never touches FreeType again.
    std::vector<int32_t> m_advances;
};

}  // namespace platform
