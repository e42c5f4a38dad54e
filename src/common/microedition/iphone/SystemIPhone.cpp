// Stands in for the device's system properties: the bundle's Info.plist through libplist and
// the user's preferred language from the locale environment.
// Limits: non-text plist values are described as text; containers read as absent.
#include "microedition/JString.h"
#include "microedition/System.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Locale.h"

#include <clocale>
#include <string>

namespace midp {

namespace {

// The language part of a locale name such as "de_DE.UTF-8"; empty for "C" and "POSIX".
std::string languageOfLocale(char const* name) {
    std::string language = name ? name : "";
    language = language.substr(0, language.find_first_of("_.@"));
    if (language == "C" || language == "POSIX")
        return {};
    return language;
}

}  // namespace

String* System::getProperty(String* key) {
    ReferenceCountedHardReference const hold(key);
    if (!key)
        return nullptr;
    std::string const name = key->toUTF8();
    if (name == "microedition.locale") {
        std::string language = platform::preferredLanguage();
        if (language.empty())
            language = languageOfLocale(std::setlocale(LC_MESSAGES, nullptr));
        return String::fromUTF8(language);
    }
    std::optional<platform::Value> const value = platform::bundleInfoValue(name);
    if (!value)
        return nullptr;
    std::optional<std::string> const text = value->toText();
    return text ? String::fromUTF8(*text) : nullptr;
}

}  // namespace midp
