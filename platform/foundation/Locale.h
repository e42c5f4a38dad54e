// Stands in for the device's preferred-language list: the user's language from the
// POSIX locale environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), overridable per run.
// Limits: one preferred language; region and encoding suffixes are dropped.
#pragma once

#include <string>

namespace platform {

// The two- or three-letter language code of the user's first preferred language
// ("en", "fr", "ja"), or an empty string when the environment names none.
std::string preferredLanguage();

// Overrides the language for this process (tests, --lang); an empty text restores
// the environment's choice.
void setPreferredLanguage(std::string const& language);

// The region of the current locale as its two-letter country code ("US" of "en_US.UTF-8",
// from LC_ALL, LC_MESSAGES or LANG); empty when the locale names none.
std::string currentCountryCode();

}  // namespace platform
