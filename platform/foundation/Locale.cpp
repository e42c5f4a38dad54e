/*
 * Derives the user's language and country from the locale environment, with an in-process language
 * override that wins while it is not empty. The mutex guards only that override; the environment
 * is read afresh on each call that needs it.
 */
#include "platform/foundation/Locale.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace platform {

namespace {

std::mutex g_languageMutex;
std::string g_override;

// "fr_FR.UTF-8" -> "fr"; "C" and "POSIX" name no language.
std::string languageOf(std::string_view value) {
    // LANGUAGE may list several choices separated by colons, and only the first counts: "pt_BR:en"
    // is cut to "pt_BR" and then to "pt".
    value = value.substr(0, value.find(':'));
    value = value.substr(0, value.find_first_of("_.@"));
    if (value == "C" || value == "POSIX")
        return {};
    return std::string(value);
}

}  // namespace

std::string preferredLanguage() {
    {
        std::lock_guard<std::mutex> lock(g_languageMutex);
        if (!g_override.empty())
            return g_override;
    }
    // A variable that names no language is passed over: with LC_ALL=C and LANG=fr_FR, and the
    // others unset, the answer is "fr".
    for (char const* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        char const* value = std::getenv(name);
        if (value && *value) {
            std::string language = languageOf(value);
            if (!language.empty())
                return language;
        }
    }
    return {};
}

std::string currentCountryCode() {
    for (char const* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        char const* value = std::getenv(name);
        // Here the first variable that is not empty decides alone, so LC_ALL=C gives no country
        // even when LANG is en_US.
        if (!value || !*value)
            continue;
        std::string_view text(value);
        size_t const underscore = text.find('_');
        if (underscore == std::string_view::npos)
            return {};
        std::string_view region = text.substr(underscore + 1);
        region = region.substr(0, region.find_first_of(".@"));
        // The casts matter because isalpha is undefined for negative char values. Letter case is
        // kept as found.
        bool const letters = region.size() == 2 &&
                             std::isalpha(static_cast<unsigned char>(region[0])) &&
                             std::isalpha(static_cast<unsigned char>(region[1]));
        return letters ? std::string(region) : std::string();
    }
    return {};
}

void setPreferredLanguage(std::string const& language) {
    std::lock_guard<std::mutex> lock(g_languageMutex);
    g_override = language;
}

}  // namespace platform
