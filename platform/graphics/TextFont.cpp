/*
 * Opens font faces through cairo-ft and measures text with them. The user-interface face is loaded
 * once, while named faces are resolved by findPlatformFont and kept in a map; both routes meet in
 * createWithFace, which builds the scaled font and reads its line metrics. Measuring decodes UTF-8
 * one character at a time and adds up the advances. Faces are shared by all fonts of the process
 * and not released, but the kept advances belong to one TextFont because they depend on its size.
 */
#include "platform/graphics/TextFont.h"

#include "platform/graphics/PlatformFonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace platform {

namespace {

constexpr char FAMILY[] = "DejaVu Sans";
constexpr char FALLBACK_PATH[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The regular DejaVu Sans file fontconfig knows of, else the package's own path.
std::string findFacePath() {
    // The file name belongs to the match, so it is copied into this string before the patterns are
    // destroyed.
    std::string found;
    if (FcPattern* const pattern = FcNameParse(reinterpret_cast<FcChar8 const*>(FAMILY))) {
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* const match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8* family = nullptr;
            FcChar8* file = nullptr;
            // fontconfig answers with some font whatever it was asked: take only the family.
            if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                std::strcmp(reinterpret_cast<char const*>(family), FAMILY) == 0) {
                found = reinterpret_cast<char const*>(file);
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    // Covers a failed match, another family and an unreadable file alike. The fallback path is not
    // tested here; if it cannot be opened, the failure shows up later as a null face or a failed
    // scaled font.
    if (found.empty() || access(found.c_str(), R_OK) != 0)
        found = FALLBACK_PATH;
    return found;
}

// A cairo face over one font file; null when cairo cannot open it.
cairo_font_face_t* openFace(std::string const& path, int index) {
    FcPattern* const pattern = FcPatternCreate();
    if (!pattern)
        return nullptr;
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<FcChar8 const*>(path.c_str()));
    FcPatternAddInteger(pattern, FC_INDEX, index);
    cairo_font_face_t* const created = cairo_ft_font_face_create_for_pattern(pattern);
    FcPatternDestroy(pattern);
    // On failure cairo returns an error object rather than null, so the status has to be asked.
    // Callers can then test for null alone.
    if (cairo_font_face_status(created) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(created);
        return nullptr;
    }
    return created;
}

struct Face {
    std::string path;
    cairo_font_face_t* face = nullptr;
};

// Loaded once for the process and kept: cairo-ft locks the FreeType face for each use, so
// one face serves every thread.
Face const& sharedFace() {
    // A failed load is not tried again: face stays null and create then returns null each time,
    // while the path remains available.
    static Face face;
    static std::once_flag once;
    std::call_once(once, [] {
        face.path = findFacePath();
        face.face = openFace(face.path, 0);
    });
    return face;
}

// The platform faces opened so far, kept like the user-interface face; by file and index.
cairo_font_face_t* namedFace(FontFile const& file) {
    static std::mutex mutex;
    static std::map<std::pair<std::string, int>, cairo_font_face_t*> faces;
    std::lock_guard<std::mutex> lock(mutex);
    auto const key = std::make_pair(file.path, file.index);
    auto const known = faces.find(key);
    if (known != faces.end())
        return known->second;
    // A null result is stored too, so a file that failed to open is not opened again.
    cairo_font_face_t* const face = openFace(file.path, file.index);
    faces.emplace(key, face);
    return face;
}

}  // namespace

std::string const& TextFont::facePath() {
    return sharedFace().path;
}

// Measuring and drawing must use the same options, or drawn text would not fit the advances
// computed here.
void TextFont::applyOptions(cairo_font_options_t* options) {
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
}

TextFont::TextFont(cairo_font_face_t* face, double size)
    : m_face(face), m_size(size), m_advances(new std::atomic<double>[KEPT_ADVANCES]) {
    // Each entry must start negative: a 0 would be taken for an advance already measured.
    for (unsigned i = 0; i < KEPT_ADVANCES; ++i)
        m_advances[i].store(-1, std::memory_order_relaxed);
}

// Releases the scaled font alone, since the face is shared with other fonts. Cairo accepts null
// here as well as the error object left by a failed creation.
TextFont::~TextFont() {
    cairo_scaled_font_destroy(m_scaled);
}

std::shared_ptr<TextFont> TextFont::create(double size) {
    return createWithFace(sharedFace().face, size);
}

// The size is tested before the name is resolved, so a bad size costs no fontconfig query and
// opens no face.
std::shared_ptr<TextFont> TextFont::createNamed(std::string_view name, double size) {
    if (!std::isfinite(size) || size <= 0 || size > MAX_SIZE)
        return nullptr;
    std::optional<FontFile> const file = findPlatformFont(name);
    return file ? createWithFace(namedFace(*file), size) : nullptr;
}

std::shared_ptr<TextFont> TextFont::createWithFace(cairo_font_face_t* face, double size) {
    if (!std::isfinite(size) || size <= 0 || size > MAX_SIZE || !face)
        return nullptr;
    // Owned from here on, so the early return below also destroys the scaled font.
    std::shared_ptr<TextFont> font(new TextFont(face, size));
    cairo_matrix_t fontMatrix;
    cairo_matrix_t identity;
    // With the em scaled to size and an identity device matrix, extents come out in pixels.
    cairo_matrix_init_scale(&fontMatrix, size, size);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* const options = cairo_font_options_create();
    applyOptions(options);
    font->m_scaled = cairo_scaled_font_create(face, &fontMatrix, &identity, options);
    cairo_font_options_destroy(options);
    if (cairo_scaled_font_status(font->m_scaled) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(font->m_scaled, &extents);
    font->m_ascent = extents.ascent;
    font->m_descent = extents.descent;
    // Height can be less than ascent plus descent: 14 - 11 - 4 gives -1, which becomes 0.
    font->m_leading = std::max(0.0, extents.height - extents.ascent - extents.descent);
    return font;
}

double TextFont::measured(std::string_view utf8) const {
    if (utf8.empty())
        return 0;
    // Cairo needs a terminated string, which a string_view does not promise.
    std::string const text(utf8);
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(m_scaled, text.c_str(), &extents);
    return extents.x_advance;
}

double TextFont::advance(std::string_view utf8) const {
    double sum = 0;
    size_t at = 0;
    while (at < utf8.size()) {
        auto const lead = static_cast<unsigned char>(utf8[at]);
        // The lead byte's high bits give the length; 0 marks a continuation byte or an impossible
        // lead.
        size_t const length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x06 ? 2
                              : (lead >> 4) == 0x0E ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        constexpr unsigned LEAD_BITS[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        // A code below the minimum for its length is an overlong form: C0 80 decodes to 0, under
        // 0x80, and is refused.
        constexpr unsigned SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
        bool valid = length > 0 && at + length <= utf8.size();
        // Each continuation byte adds six bits. For E2 82 AC the code goes 0x2, 0x82, 0x20AC.
        unsigned code = valid ? lead & LEAD_BITS[length] : 0;
        for (size_t i = 1; valid && i < length; ++i) {
            auto const next = static_cast<unsigned char>(utf8[at + i]);
            valid = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3Fu);
        }
        valid = valid && code >= SMALLEST[length] && code <= 0x10FFFF &&
                !(code >= 0xD800 && code <= 0xDFFF);
        // A byte that does not start a whole character takes no room. It never reaches cairo,
        // which would put the font in an error state for good and measure everything as 0.
        if (!valid) {
            // Skips one byte, not the claimed length, so in C3 41 the letter A still counts.
            ++at;
            continue;
        }
        std::string_view const character = utf8.substr(at, length);
        if (code < KEPT_ADVANCES) {
            // Relaxed order is enough: threads that meet an unmeasured character together each
            // measure it and store the same value, and no other data hangs on it.
            double kept = m_advances[code].load(std::memory_order_relaxed);
            if (kept < 0) {
                kept = measured(character);
                m_advances[code].store(kept, std::memory_order_relaxed);
            }
            sum += kept;
        } else {
            sum += measured(character);
        }
        at += length;
    }
    return sum;
}

}  // namespace platform
