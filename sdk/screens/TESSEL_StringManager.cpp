/*
 * Turns key indexes into texts of the current language. A language code becomes a number, the
 * number picks a property list in the bundle, and its string entries fill a map that the getters
 * search by key name. The shared instance takes its language from the data manager when it is made
 * and again at each resetLanguage; a change in the core's language shows up here only after that
 * call.
 */
#include "sdk/screens/TESSEL_StringManager.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "sdk/core/CoreLog.h"
#include "sdk/social/TESSEL_DataManager.h"

#include <array>

namespace {

// Expanded from the same list as the TESSEL_StringKey enum, so position and enum value agree, and
// the stringized name is the key looked up in the language file.
constexpr std::array<std::string_view, TESSEL_STRING_KEY_COUNT> KEY_NAMES = {
#define TESSEL_TEXT_KEY(name) #name,
#include "sdk/screens/TESSEL_StringKeys.def"
#undef TESSEL_TEXT_KEY
};

struct LanguageFile {
    std::string_view code;
    int number;
    std::string_view resource;
};

// In the order the codes are tested; English is what every other code gets.
constexpr std::array<LanguageFile, 7> LANGUAGES = {{
    {"fr", TESSEL_StringManager::LANGUAGE_FRENCH, "French Text"},
    {"es", TESSEL_StringManager::LANGUAGE_SPANISH, "Spanish Text"},
    {"de", TESSEL_StringManager::LANGUAGE_GERMAN, "German Text"},
    {"it", TESSEL_StringManager::LANGUAGE_ITALIAN, "Italian Text"},
    {"ja", TESSEL_StringManager::LANGUAGE_JAPANESE, "Japanese Text"},
    {"zh", TESSEL_StringManager::LANGUAGE_CHINESE, "Chinese Simplified Text"},
    {"ko", TESSEL_StringManager::LANGUAGE_KOREAN, "Korean Text"},
}};
constexpr std::string_view ENGLISH_RESOURCE = "English Text";

TESSEL_StringManager* gSharedInstance = nullptr;

}  // namespace

TESSEL_StringManager* TESSEL_StringManager::getSharedInstance() {
    if (!gSharedInstance) {
        gSharedInstance = new TESSEL_StringManager();
        // Must follow the assignment above: resetLanguage does nothing while the shared pointer is
        // null.
        resetLanguage();
    }
    return gSharedInstance;
}

void TESSEL_StringManager::resetLanguage() {
    if (gSharedInstance)
        gSharedInstance->setLanguage(languageForCode(TESSEL_DataManager::getCurrentLanguage()));
}

int TESSEL_StringManager::languageForCode(std::string_view code) {
    for (LanguageFile const& language : LANGUAGES) {
        // Whole codes are compared, case included, so "fr-CA" or "FR" ends up as English.
        if (language.code == code)
            return language.number;
    }
    return LANGUAGE_ENGLISH;
}

std::string TESSEL_StringManager::resourceFileName(int number) {
    std::string_view resource = ENGLISH_RESOURCE;
    for (LanguageFile const& language : LANGUAGES) {
        if (language.number == number)
            resource = language.resource;
    }
    return std::string(resource) + ".plist";
}

std::string_view TESSEL_StringManager::keyName(int index) {
    if (index < 0 || index >= TESSEL_STRING_KEY_COUNT)
        return {};
    return KEY_NAMES[static_cast<size_t>(index)];
}

void TESSEL_StringManager::setLanguage(int number) {
    if (number == mCurrentLanguage)
        return;
    // Recorded before the file is read, so a failed load is not tried again until a different
    // number is set.
    mCurrentLanguage = number;
    mLanguageDic.clear();
    std::optional<std::string> const path = platform::bundleLookup("", resourceFileName(number));
    if (!path)
        return;
    std::optional<platform::Value> const texts = platform::readPropertyList(*path);
    platform::Value::Dictionary const* entries = texts ? texts->asDictionary() : nullptr;
    if (!entries)
        return;
    for (auto const& [key, value] : *entries) {
        // Entries that are not strings are skipped and then read as missing keys.
        if (std::string const* text = value.asString())
            mLanguageDic.emplace(key, *text);
    }
}

std::string TESSEL_StringManager::getStringWithKey(int index) const {
    auto const found = mLanguageDic.find(std::string(keyName(index)));
    return found == mLanguageDic.end() ? std::string() : found->second;
}

std::optional<std::string> TESSEL_StringManager::getStringWithKeyAndData(
    int index, std::string_view placeholder, std::optional<std::string_view> value) const {
    auto const found = mLanguageDic.find(std::string(keyName(index)));
    if (found == mLanguageDic.end())
        return std::nullopt;
    if (!value) {
        sdk::PRINT_LOG(
            "TESSEL_StringManager::getStringWithKeyAndData, value is nil! Using empty string.");
        value = std::string_view();
    }
    std::string text = found->second;
    // An empty placeholder would match at every position, and the loop below would never end.
    if (placeholder.empty())
        return text;
    // The search resumes after the inserted value, so a value that contains the placeholder is not
    // expanded again. Replacing "%N%" with "a%N%" in "Hi %N%" gives "Hi a%N%" and stops.
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value->size())) {
        text.replace(at, placeholder.size(), *value);
    }
    return text;
}
