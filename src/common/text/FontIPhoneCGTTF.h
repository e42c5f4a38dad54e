// The character map of a TrueType file, read from the file's own 'cmap' table: every code
// unit 0 to 65535 to a glyph id (0: no glyph). TrueType fonts measure and draw through it,
// and the text renderers ask it whether a font can show a text at all.
#pragma once

#include "microedition/InputStream.h"
#include "microedition/JString.h"

#include <cstdint>
#include <vector>

namespace midp {

class DataInputStream;

class FontIPhoneCGTTF : public ReferenceCounted {
public:
    // A table (count 0) read from the font data at the stream's position, or null when the
    // data holds no format-4 character map. Every format-4 subtable is read, in record
    // order, later ones overriding earlier ones. The stream is left wherever reading ended.
    static FontIPhoneCGTTF* createFromStream(InputStream* in);

    int charToGlyph(int code) const {
        return code >= 0 && code < CODES ? m_glyphs[static_cast<size_t>(code)] : 0;
    }
    // The glyphs of the text's first count code units into glyphs (count is cut to the
    // text's length).
    void stringToGlyphs(String* text, uint16_t* glyphs, int count) const;
    // True when every code unit of the text has a glyph (true for an empty or null text).
    bool canRenderString(String* text) const;

private:
    static constexpr int CODES = 65536;

    FontIPhoneCGTTF() : m_glyphs(CODES, 0) {}
    bool readFontHeader(DataInputStream& in);
    bool readCharacterMap(DataInputStream& in);
    bool readSegmentMapping(DataInputStream& in);

    std::vector<uint16_t> m_glyphs;
    // Codes stored so far: hostile tables could otherwise ask for billions of stores.
    long m_work = 0;
};

}  // namespace midp
