/*
 * Serialises loading pages into one untagged byte stream: a page count, then per page a colour
 * byte, an element count and the elements. Text, font and picture ids are swapped for their
 * positions in the loading lookups. Checks run during writing, and the first bad value returns a
 * failure naming its page, dropping the bytes gathered so far.
 */
#include "content/LoadingScreenWriter.h"

#include "content/ByteWriter.h"
#include "generic/ResourceTables.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace content {
namespace {

// Gives the position of the first entry equal to value, or -1 when there is none. Callers test for
// -1 before narrowing, since it would fit a 16-bit field like any other number.
template <typename Table>
int indexOf(Table const& table, int value) {
    auto const found = std::find(std::begin(table), std::end(table), value);
    return found == std::end(table) ? -1 : static_cast<int>(found - std::begin(table));
}

bool fitsShort(int value) {
    return value >= -32768 && value <= 32767;
}

}  // namespace

FileBytes writeLoadingScreens(std::vector<LoadingPage> const& pages) {
    ByteWriter out;
    out.i32(static_cast<int32_t>(pages.size()));
    for (size_t p = 0; p < pages.size(); ++p) {
        LoadingPage const& page = pages[p];
        std::string const where = "page " + std::to_string(p);
        if (page.colour < 0 || page.colour > 2)
            return FileBytes::failure(where + ": colour outside 0 to 2");
        out.u8(static_cast<uint8_t>(page.colour));
        out.i32(static_cast<int32_t>(page.elements.size()));
        for (size_t e = 0; e < page.elements.size(); ++e) {
            LoadingElement const& element = page.elements[e];
            std::string const at = where + " element " + std::to_string(e) + ": ";
            if (!fitsShort(element.flags))
                return FileBytes::failure(at + "flags outside 16 bits");
            // The kind goes out before it is checked; an unknown one fails below and the buffer is
            // dropped with it.
            out.u8(element.kind);
            if (element.kind == LoadingElement::TEXT) {
                int const text = indexOf(resources::LOADING_STRING_LOOKUP, element.textId);
                int const font = indexOf(resources::LOADING_FONT_LOOKUP, element.font);
                if (text < 0)
                    return FileBytes::failure(at + "text outside the loading lookup");
                if (font < 0)
                    return FileBytes::failure(at + "font outside the loading lookup");
                // Both kinds fill the same three 16-bit slots, text, picture and font, so elements
                // have equal length. A text at position 3 with font 1 gives 3, 0, 1; a picture at
                // position 3 gives 0, 3, 0. Zero is also a valid position, so the kind byte tells
                // which slots count.
                out.i16(static_cast<int16_t>(text));
                out.i16(0);
                out.i16(static_cast<int16_t>(font));
            } else if (element.kind == LoadingElement::PICTURE) {
                int const image = indexOf(resources::LOADING_IMAGE_LOOKUP, element.imageId);
                if (image < 0)
                    return FileBytes::failure(at + "picture outside the loading lookup");
                if (element.width < 0 || element.height < 0)
                    return FileBytes::failure(at + "a picture of negative size");
                out.i16(0);
                out.i16(static_cast<int16_t>(image));
                out.i16(0);
            } else {
                return FileBytes::failure(at + "kind neither text nor picture");
            }
            out.i16(static_cast<int16_t>(element.flags));
            out.i32(element.x);
            out.i32(element.y);
            out.i32(element.width);
            out.i32(element.height);
        }
    }
    return {out.take(), {}};
}

}  // namespace content
