#include "text/FontIPhoneCGTTF.h"

#include "microedition/DataInputStream.h"

#include <algorithm>

namespace midp {

namespace {

constexpr uint32_t CMAP_TAG = 0x636D6170;  // 'cmap'
constexpr int SEGMENT_MAP_FORMAT = 4;
// Fixed fields of a format-4 subtable before its arrays, in bytes.
constexpr int SEGMENT_MAP_HEADER = 16;
// Real fonts store each code once per subtable and hold a few subtables; far more stores
// than this only come from overlapping segments made to waste time.
constexpr long WORK_LIMIT = 16L * 65536;

uint32_t readUnsignedInt(DataInputStream& in) {
    return static_cast<uint32_t>(in.readInt());
}

// Runs read at the absolute position, then returns to where the stream was.
template <typename Read>
bool readAt(DataInputStream& in, long position, Read const& read) {
    long const back = in.getPosition();
    if (back < 0 || position < 0 || !in.seek(position, 0))
        return false;
    bool const result = read();
    in.seek(back, 0);
    return result;
}

}  // namespace

FontIPhoneCGTTF* FontIPhoneCGTTF::createFromStream(InputStream* in) {
    ReferenceCountedHardReference hold(in);
    if (!in)
        return nullptr;
    ReferenceCountedPointer<DataInputStream> const data(new DataInputStream(in));
    auto* const table = new FontIPhoneCGTTF();
    if (!table->readFontHeader(*data)) {
        delete table;
        return nullptr;
    }
    return table;
}

bool FontIPhoneCGTTF::readFontHeader(DataInputStream& in) {
    long const start = in.getPosition();
    readUnsignedInt(in);  // version
    int const tables = in.readUnsignedShort();
    in.readUnsignedShort();  // search range, entry selector, range shift
    in.readUnsignedShort();
    in.readUnsignedShort();
    bool found = false;
    for (int t = 0; t < tables && !in.eofExceptionThrown(); ++t) {
        uint32_t const tag = readUnsignedInt(in);
        readUnsignedInt(in);  // checksum
        uint32_t const offset = readUnsignedInt(in);
        readUnsignedInt(in);  // length
        if (in.eofExceptionThrown() || tag != CMAP_TAG)
            continue;
        found |=
            readAt(in, start + static_cast<long>(offset), [&] { return readCharacterMap(in); });
    }
    return found;
}

bool FontIPhoneCGTTF::readCharacterMap(DataInputStream& in) {
    long const start = in.getPosition();
    in.readUnsignedShort();  // version
    int const subtables = in.readUnsignedShort();
    bool found = false;
    for (int s = 0; s < subtables && !in.eofExceptionThrown(); ++s) {
        in.readUnsignedShort();  // platform id
        in.readUnsignedShort();  // encoding id
        uint32_t const offset = readUnsignedInt(in);
        if (in.eofExceptionThrown())
            break;
        found |=
            readAt(in, start + static_cast<long>(offset), [&] { return readSegmentMapping(in); });
    }
    return found;
}

bool FontIPhoneCGTTF::readSegmentMapping(DataInputStream& in) {
    if (in.readUnsignedShort() != SEGMENT_MAP_FORMAT)
        return false;
    int const length = in.readUnsignedShort();
    in.readUnsignedShort();  // language
    int const segCountX2 = in.readUnsignedShort();
    in.readUnsignedShort();  // search range, entry selector, range shift
    in.readUnsignedShort();
    in.readUnsignedShort();
    int const segments = segCountX2 / 2;
    std::vector<int> ends(static_cast<size_t>(segments));
    std::vector<int> starts(ends.size());
    std::vector<int> deltas(ends.size());
    std::vector<int> rangeOffsets(ends.size());
    for (int& end : ends)
        end = in.readUnsignedShort();
    in.readUnsignedShort();  // pad
    for (int& start : starts)
        start = in.readUnsignedShort();
    for (int& delta : deltas)
        delta = in.readShort();
    for (int& offset : rangeOffsets)
        offset = in.readUnsignedShort();
    // A length too small for the arrays leaves no glyph index array.
    int const glyphCount = std::max(0, (length - SEGMENT_MAP_HEADER - 4 * segCountX2) / 2);
    std::vector<uint16_t> glyphIds;
    glyphIds.reserve(static_cast<size_t>(glyphCount));
    for (int g = 0; g < glyphCount && !in.eofExceptionThrown(); ++g)
        glyphIds.push_back(static_cast<uint16_t>(in.readUnsignedShort()));
    if (in.eofExceptionThrown())
        return false;

    for (int i = 0; i < segments; ++i) {
        for (int c = starts[size_t(i)]; c <= ends[size_t(i)]; ++c) {
            if (++m_work > WORK_LIMIT)
                return true;
            int glyph = 0;
            if (rangeOffsets[size_t(i)] == 0) {
                glyph = (c + deltas[size_t(i)]) & 0xFFFF;
            } else {
                // The offset counts from the range-offset entry itself, so it is taken back by
                // the entries between that entry and the glyph index array.
                long const at =
                    rangeOffsets[size_t(i)] / 2 + (c - starts[size_t(i)]) - (segments - i);
                int const g = at >= 0 && at < static_cast<long>(glyphIds.size())
                                  ? glyphIds[static_cast<size_t>(at)]
                                  : 0;
                // No entry: the code keeps what an earlier subtable gave it.
                if (g == 0)
                    continue;
                glyph = (g + deltas[size_t(i)]) & 0xFFFF;
            }
            m_glyphs[static_cast<size_t>(c)] = static_cast<uint16_t>(glyph);
        }
    }
    return true;
}

void FontIPhoneCGTTF::stringToGlyphs(String* text, uint16_t* glyphs, int count) const {
    ReferenceCountedHardReference hold(text);
    if (!text || !glyphs)
        return;
    int const n = std::min(count, text->length());
    for (int i = 0; i < n; ++i)
        glyphs[i] = static_cast<uint16_t>(charToGlyph(text->charAt(i)));
}

bool FontIPhoneCGTTF::canRenderString(String* text) const {
    ReferenceCountedHardReference hold(text);
    if (!text)
        return true;
    std::u16string_view const units = text->view();
    return std::all_of(units.begin(), units.end(),
                       [this](char16_t unit) { return charToGlyph(unit) != 0; });
}

}  // namespace midp
