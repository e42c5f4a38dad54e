/*
 * Loads UTF-16 JSON files into values and picks one language's table out of them. Reading is a
 * chain of steps, each of which may give nothing and so end the chain. The lookup works on a value
 * already loaded and falls back to English.
 */
#include "sdk/screens/BundleTextFiles.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UnicodeText.h"
#include "platform/foundation/WholeFile.h"

namespace sdk {
namespace {

// Bundle text files are small; a larger one is no text file of ours.
constexpr size_t kMaxTextFileBytes = size_t{4} << 20;

// The array under a language code of one element, or null.
platform::Value::Array const* entryFor(platform::Value const& element, std::string_view language) {
    platform::Value const* const entry = element.find(language);
    return entry ? entry->asArray() : nullptr;
}

}  // namespace

std::optional<platform::Value> readUtf16Json(std::string const& path) {
    std::optional<std::string> const bytes =
        platform::readWholeFile(path, kMaxTextFileBytes, platform::FileLinks::Followed);
    // The JSON parser is given UTF-8, so the conversion has to come between reading and parsing.
    std::optional<std::string> const text = bytes ? platform::utf8FromUtf16(*bytes) : std::nullopt;
    return text ? platform::parseJson(*text) : std::nullopt;
}

std::optional<platform::Value> languageTable(platform::Value const& root, std::string_view key,
                                             std::string_view language) {
    platform::Value const* const list = root.find(key);
    if (!list || !list->asArray())
        return std::nullopt;
    for (platform::Value const& element : *list->asArray()) {
        if (platform::Value::Array const* entry = entryFor(element, language)) {
            if (!entry->empty())
                return entry->front();
            // Leaves for the English search below. With the list [{"de": []}, {"de": [A]}, {"en":
            // [B]}] and the language "de", the result is B, not A.
            break;
        }
    }
    for (platform::Value const& element : *list->asArray())
        if (platform::Value::Array const* entry = entryFor(element, "en"))
            return entry->empty() ? std::nullopt : std::optional<platform::Value>(entry->front());
    return std::nullopt;
}

}  // namespace sdk
