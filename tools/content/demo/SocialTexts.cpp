/*
 * Turns one JSON file of texts per language into a property list in the bundle. English is read
 * first and kept, since it is the base each language is merged onto. Each file then passes through
 * readTexts, mergedTexts and the property list writer in turn. Failures in reading or merging go
 * to the bundle as errors, and no list is written for that language.
 */
#include "content/demo/SocialTexts.h"

#include "content/PlistWriter.h"

#include <string_view>

namespace content::demo::social {
namespace {

struct LanguageFile {
    std::string_view code;
    std::string_view fileName;
};

// The code picks the source file and the name is the one written to the bundle. A new language
// needs both here and a JSON file to match.
constexpr LanguageFile LANGUAGES[] = {
    {"en", "English Text.plist"}, {"zh", "Chinese Simplified Text.plist"},
    {"fr", "French Text.plist"},  {"de", "German Text.plist"},
    {"it", "Italian Text.plist"}, {"ja", "Japanese Text.plist"},
    {"ko", "Korean Text.plist"},  {"es", "Spanish Text.plist"},
};

// Empty when every value is a non-empty text; else the first key that is not.
std::optional<std::string> badText(nlohmann::ordered_json const& texts) {
    for (auto const& [key, value] : texts.items()) {
        if (!value.is_string() || value.get_ref<std::string const&>().empty())
            return key;
    }
    return std::nullopt;
}

std::optional<nlohmann::ordered_json> readTexts(BundleBuilder& bundle, std::string_view code) {
    std::string const source = "social_texts/" + std::string(code) + ".json";
    std::string text;
    if (!bundle.readSource(source, text)) {
        bundle.error("cannot read " + source);
        return std::nullopt;
    }
    // The last argument turns exceptions off: malformed text gives a discarded value, which is not
    // an object, so the check below catches both bad syntax and a wrong top-level type.
    nlohmann::ordered_json texts = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!texts.is_object()) {
        bundle.error(source + " is not a JSON object");
        return std::nullopt;
    }
    return texts;
}

}  // namespace

std::optional<TextList> mergedTexts(nlohmann::ordered_json const& english,
                                    nlohmann::ordered_json const& translation, std::string& bad) {
    if (!english.is_object() || !translation.is_object()) {
        bad = "not an object of texts";
        return std::nullopt;
    }
    // English is checked first, so its fault is the one reported when both have one. After this
    // loop every value is a string, which the get below relies on.
    for (nlohmann::ordered_json const* texts : {&english, &translation}) {
        if (std::optional<std::string> const key = badText(*texts)) {
            bad = *key + " is not a non-empty text";
            return std::nullopt;
        }
    }
    // The merge walks the English keys only, so without this check a misspelt key in a translation
    // would be dropped unnoticed.
    for (auto const& [key, value] : translation.items()) {
        if (!english.contains(key)) {
            bad = key + " has no English text";
            return std::nullopt;
        }
    }
    TextList merged;
    for (auto const& [key, value] : english.items()) {
        // Indexing a const object needs the key to exist, so contains has to be asked first.
        nlohmann::ordered_json const& chosen = translation.contains(key) ? translation[key] : value;
        merged.emplace_back(key, chosen.get<std::string>());
    }
    return merged;
}

void writeSocialTexts(BundleBuilder& bundle) {
    std::optional<nlohmann::ordered_json> const english = readTexts(bundle, "en");
    // Without English there is nothing to fall back on, so no language is written.
    if (!english)
        return;
    for (LanguageFile const& language : LANGUAGES) {
        // English is merged with itself, which gives its own texts back after the same checks
        // without reading the file twice.
        std::optional<nlohmann::ordered_json> const translation =
            language.code == "en" ? english : readTexts(bundle, language.code);
        // readTexts has already reported the reason; the other languages still get their turn.
        if (!translation)
            continue;
        std::string bad;
        std::optional<TextList> const texts = mergedTexts(*english, *translation, bad);
        if (!texts) {
            bundle.error("social_texts/" + std::string(language.code) + ".json: " + bad);
            continue;
        }
        bundle.writeFile(language.fileName, xmlPropertyList(*texts));
    }
}

}  // namespace content::demo::social
