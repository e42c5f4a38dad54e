// Every text of the social screens, the account screens and the social messages, looked up by
// key index in the current language's bundle file ("English Text.plist" and its seven
// siblings). The language follows the SDK core's language; the texts are reloaded only when the
// language number changes. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

enum TESSEL_StringKey : int {
#define TESSEL_TEXT_KEY(name) name,
#include "sdk/screens/TESSEL_StringKeys.def"
#undef TESSEL_TEXT_KEY
    TESSEL_STRING_KEY_COUNT
};

class TESSEL_StringManager {
public:
    // Language numbers; any other number loads the English file.
    enum Language : int {
        LANGUAGE_NONE = 0,
        LANGUAGE_CHINESE = 1,
        LANGUAGE_ENGLISH = 2,
        LANGUAGE_FRENCH = 3,
        LANGUAGE_GERMAN = 4,
        LANGUAGE_ITALIAN = 5,
        LANGUAGE_JAPANESE = 6,
        LANGUAGE_KOREAN = 7,
        LANGUAGE_SPANISH = 8,
    };

    // The one instance, made on first use with the core's language loaded; never destroyed.
    static TESSEL_StringManager* getSharedInstance();
    // Re-selects the shared instance's language from the core's; nothing before it exists.
    static void resetLanguage();

    // Tests make their own to start from no language loaded.
    TESSEL_StringManager() = default;
    TESSEL_StringManager(TESSEL_StringManager const&) = delete;
    TESSEL_StringManager& operator=(TESSEL_StringManager const&) = delete;

    // Loads the language's file unless that language is already current. A missing or
    // unreadable file leaves no texts: every key then reads as empty.
    void setLanguage(int number);
    int getLanguage() const { return mCurrentLanguage; }

    // The key's text; the empty string when the key has none or the index is out of range.
    std::string getStringWithKey(int index) const;
    // The key's text with every occurrence of the placeholder replaced by the value (a missing
    // value counts as empty and is logged); nothing when the key has no text.
    std::optional<std::string> getStringWithKeyAndData(int index, std::string_view placeholder,
                                                       std::optional<std::string_view> value) const;

    // The key's name in the language files; empty for an index out of range.
    static std::string_view keyName(int index);
    // The language number for a language code ("fr", "es", "de", "it", "ja", "zh", "ko"; any
    // other code is English).
    static int languageForCode(std::string_view code);
    // The bundle file's name for a language number, "English Text.plist" for an unknown one.
    static std::string resourceFileName(int number);

private:
    int mCurrentLanguage = LANGUAGE_NONE;
    std::unordered_map<std::string, std::string> mLanguageDic;
};

// The shared string manager's text of the key.
inline std::string TESSEL_Text(int key) {
    return TESSEL_StringManager::getSharedInstance()->getStringWithKey(key);
}
