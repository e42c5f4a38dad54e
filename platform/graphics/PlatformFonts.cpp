/*
 * Turns a platform font name into a font file on disk in two steps. The name is first matched
 * against a fixed table that gives a family, a weight and a slant; fontconfig is then asked for a
 * file with those properties, and its answer is accepted when the family agrees and the file can
 * be read. Results, including failures, stay in a map guarded by a mutex, so a font installed
 * while the process runs is not noticed for a name already looked up.
 */
#include "platform/graphics/PlatformFonts.h"

#include <fontconfig/fontconfig.h>

#include <strings.h>
#include <unistd.h>
#include <cstring>
#include <map>
#include <mutex>

namespace platform {

namespace {

constexpr char SANS[] = "Liberation Sans";
constexpr char SERIF[] = "Liberation Serif";
constexpr char MONO[] = "Liberation Mono";
// No metric twin is packaged for these; DejaVu keeps their broad shapes.
constexpr char WIDE_SANS[] = "DejaVu Sans";
constexpr char WIDE_SERIF[] = "DejaVu Serif";

struct Row {
    char const* name;
    PlatformFontStyle style;
};

// clang-format off
constexpr Row TABLE[] = {
    {"Helvetica", {SANS, false, false}},
    {"Helvetica-Bold", {SANS, true, false}},
    {"Helvetica-Oblique", {SANS, false, true}},
    {"Helvetica-BoldOblique", {SANS, true, true}},
    {"HelveticaNeue", {SANS, false, false}},
    {"HelveticaNeue-Medium", {SANS, true, false}},
    {"HelveticaNeue-Bold", {SANS, true, false}},
    {"HelveticaNeue-Italic", {SANS, false, true}},
    {"HelveticaNeue-BoldItalic", {SANS, true, true}},
    {"Arial", {SANS, false, false}},
    {"ArialMT", {SANS, false, false}},
    {"Arial-BoldMT", {SANS, true, false}},
    {"Arial-ItalicMT", {SANS, false, true}},
    {"Arial-BoldItalicMT", {SANS, true, true}},
    {"TimesNewRomanPSMT", {SERIF, false, false}},
    {"TimesNewRomanPS-BoldMT", {SERIF, true, false}},
    {"TimesNewRomanPS-ItalicMT", {SERIF, false, true}},
    {"TimesNewRomanPS-BoldItalicMT", {SERIF, true, true}},
    {"Times-Roman", {SERIF, false, false}},
    {"Times-Bold", {SERIF, true, false}},
    {"Times-Italic", {SERIF, false, true}},
    {"Times-BoldItalic", {SERIF, true, true}},
    {"Courier", {MONO, false, false}},
    {"Courier-Bold", {MONO, true, false}},
    {"Courier-Oblique", {MONO, false, true}},
    {"Courier-BoldOblique", {MONO, true, true}},
    {"CourierNewPSMT", {MONO, false, false}},
    {"CourierNewPS-BoldMT", {MONO, true, false}},
    {"Verdana", {WIDE_SANS, false, false}},
    {"Verdana-Bold", {WIDE_SANS, true, false}},
    {"TrebuchetMS", {WIDE_SANS, false, false}},
    {"TrebuchetMS-Bold", {WIDE_SANS, true, false}},
    {"Georgia", {WIDE_SERIF, false, false}},
    {"Georgia-Bold", {WIDE_SERIF, true, false}},
};
// clang-format on

// fontconfig answers with some font whatever it is asked: only a file of the asked family
// (under any of the names the file gives it) counts.
bool hasFamily(FcPattern* match, char const* family) {
    // The string belongs to the pattern and must not be freed. The loop ends when index i is past
    // the last family name, and case is ignored in the comparison.
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (strcasecmp(reinterpret_cast<char const*>(name), family) == 0)
            return true;
    }
    return false;
}

std::optional<FontFile> lookUp(PlatformFontStyle const& style) {
    FcPattern* const pattern = FcPatternCreate();
    if (!pattern)
        return std::nullopt;
    // For "Courier-Bold" the request is Liberation Mono, FC_WEIGHT_BOLD, FC_SLANT_ROMAN.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<FcChar8 const*>(style.family));
    FcPatternAddInteger(pattern, FC_WEIGHT, style.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, style.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions to have been applied first: the configuration's
    // rules, then defaults for properties left unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    std::optional<FontFile> found;
    FcResult result = FcResultNoMatch;
    if (FcPattern* const match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* file = nullptr;
        int index = 0;
        if (hasFamily(match, style.family) &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            access(reinterpret_cast<char const*>(file), R_OK) == 0) {
            // The result is not checked because index keeps its 0, the first face, when the
            // pattern has no such entry. The path is copied into FontFile before the match that
            // owns it is destroyed.
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            found = FontFile{reinterpret_cast<char const*>(file), index};
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

}  // namespace

// The comparison is case-sensitive, so "helvetica" finds nothing. The returned family points to a
// constant array and stays valid for the whole process.
std::optional<PlatformFontStyle> platformFontStyle(std::string_view name) {
    for (Row const& row : TABLE) {
        if (name == row.name)
            return row.style;
    }
    return std::nullopt;
}

// Names outside the table return before the map is touched, so it cannot grow past the table's
// size. The lock is held during the fontconfig query, which keeps two threads from looking up the
// same name at once.
std::optional<FontFile> findPlatformFont(std::string_view name) {
    std::optional<PlatformFontStyle> const style = platformFontStyle(name);
    if (!style)
        return std::nullopt;
    static std::mutex mutex;
    // The transparent std::less<> lets find take the string_view without building a std::string.
    static std::map<std::string, std::optional<FontFile>, std::less<>> answers;
    std::lock_guard<std::mutex> lock(mutex);
    auto const known = answers.find(name);
    if (known != answers.end())
        return known->second;
    std::optional<FontFile> found = lookUp(*style);
    // An empty answer is stored as well, so a family that is not installed is searched for once
    // per name.
    answers.emplace(std::string(name), found);
    return found;
}

}  // namespace platform
