/*
 * Builds a cairo font face from TrueType bytes in memory and records the font's metrics and glyph
 * advances in font units. FreeType reads the bytes in place, so they travel with its face in a
 * Holder that is handed to cairo as user data. Until that hand-over each failure path must release
 * the holder itself; afterwards cairo does so when the last reference to its face goes.
 */
#include "platform/graphics/TrueTypeFace.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <mutex>
#include <utility>

namespace platform {

namespace {

// FreeType opens and closes faces of one library only under a lock; the library lives for
// the process, since cairo may let go of a face at any later time.
std::mutex& libraryMutex() {
    static std::mutex mutex;
    return mutex;
}

// A failed initialisation is remembered as null, and create then returns null each time.
FT_Library library() {
    static FT_Library shared = [] {
        FT_Library created = nullptr;
        return FT_Init_FreeType(&created) == 0 ? created : nullptr;
    }();
    return shared;
}

// What cairo's face keeps alive: FreeType's face and the bytes beneath it.
struct Holder {
    std::vector<uint8_t> bytes;
    FT_Face face = nullptr;
};

// Takes the library mutex, which is not recursive, so it must not be called with that lock held.
// The face is closed before the bytes it reads are deleted.
void releaseHolder(void* data) {
    auto* const holder = static_cast<Holder*>(data);
    {
        std::lock_guard<std::mutex> lock(libraryMutex());
        FT_Done_Face(holder->face);
    }
    delete holder;
}

// Cairo identifies user data by the key's address; its contents do not matter.
cairo_user_data_key_t const HOLDER_KEY{};

}  // namespace

std::shared_ptr<TrueTypeFace> TrueTypeFace::create(std::vector<uint8_t> bytes) {
    if (bytes.empty())
        return nullptr;
    auto holder = std::make_unique<Holder>();
    holder->bytes = std::move(bytes);
    {
        std::lock_guard<std::mutex> lock(libraryMutex());
        FT_Library const shared = library();
        if (!shared ||
            FT_New_Memory_Face(shared, holder->bytes.data(),
                               static_cast<FT_Long>(holder->bytes.size()), 0, &holder->face) != 0) {
            return nullptr;
        }
    }
    FT_Face const ft = holder->face;
    if (!FT_IS_SCALABLE(ft) || ft->units_per_EM == 0) {
        releaseHolder(holder.release());
        return nullptr;
    }

    std::shared_ptr<TrueTypeFace> face(new TrueTypeFace());
    face->m_unitsPerEm = ft->units_per_EM;
    face->m_ascent = ft->ascender;
    face->m_descent = ft->descender;
    // The descender is normally negative: height 2500, ascender 1900 and descender -500 leave 100.
    face->m_leading = ft->height - (ft->ascender - ft->descender);
    face->m_boxTop = static_cast<int>(ft->bbox.yMax);
    face->m_boxBottom = static_cast<int>(ft->bbox.yMin);
    face->m_boxHeight = static_cast<int>(ft->bbox.yMax - ft->bbox.yMin);
    face->m_advances.assign(static_cast<size_t>(ft->num_glyphs), 0);
    std::vector<FT_Fixed> advances(static_cast<size_t>(ft->num_glyphs), 0);
    // FT_LOAD_NO_SCALE gives advances in font units. If the call fails, m_advances keeps its
    // zeros.
    if (!advances.empty() && FT_Get_Advances(ft, 0, static_cast<FT_UInt>(advances.size()),
                                             FT_LOAD_NO_SCALE, advances.data()) == 0) {
        for (size_t i = 0; i < advances.size(); ++i)
            face->m_advances[i] = static_cast<int32_t>(advances[i]);
    }

    cairo_font_face_t* const cairoFace =
        cairo_ft_font_face_create_for_ft_face(ft, FT_LOAD_NO_HINTING);
    if (cairo_font_face_status(cairoFace) != CAIRO_STATUS_SUCCESS ||
        cairo_font_face_set_user_data(cairoFace, &HOLDER_KEY, holder.get(), releaseHolder) !=
            CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cairoFace);
        releaseHolder(holder.release());
        return nullptr;
    }
    // From here cairo's face owns the holder.
    holder.release();
    face->m_face = cairoFace;
    return face;
}

TrueTypeFace::~TrueTypeFace() {
    // Drops this object's reference; scaled fonts still using the face keep it, and the holder,
    // alive.
    cairo_font_face_destroy(m_face);
}

}  // namespace platform
