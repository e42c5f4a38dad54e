// The game's single door into the in-app SDK. Placeholder until the SDK bridge lands: no
// launch is counted, nobody has signed in, opened URLs go nowhere; the language code is kept
// ("en" until one is set).
#pragma once

#include "microedition/JString.h"

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

namespace qk {

class QKTallyManager {
public:
    virtual ~QKTallyManager() = default;

    static QKTallyManager* getInstance();

    // Launches so far, this one included.
    int getLaunchCount() const { return m_launchCount; }
    bool HaveLoginAtLeastOnceIntoCorvid() const { return false; }
    void handleOpenURL(std::string const& /*url*/) {}
    // Whether the SDK's usage tracking is on (kept here until the bridge passes it on).
    bool isEnabled() const { return m_enabled.load(std::memory_order_acquire); }
    void setEnabled(bool enabled) { m_enabled.store(enabled, std::memory_order_release); }
    // Keeps the first two characters as the language code.
    void setLanguage(std::string_view language) {
        std::lock_guard<std::mutex> guard(m_langLock);
        m_langCode = std::string(language.substr(0, 2));
    }
    void setLanguage(midp::String* locale) {
        if (locale)
            setLanguage(locale->toUTF8());
    }
    // Logs a change of the game's language to usage tracking; only the count of changes is
    // kept here.
    void logLanguageChange(midp::String* /*locale*/) { m_languageChanges.fetch_add(1); }
    int getLanguageChangeCount() const { return m_languageChanges.load(); }
    // Asks the SDK's news tickers again in the new language; no tickers exist here.
    void retryTickers() {}
    // The language code, new string.
    midp::String* getLangCode() const {
        std::lock_guard<std::mutex> guard(m_langLock);
        return midp::String::fromUTF8(m_langCode);
    }

private:
    int m_launchCount = 0;
    std::atomic<bool> m_enabled{true};
    std::atomic<int> m_languageChanges{0};
    // The game's thread sets the language; the main thread's screens read it.
    mutable std::mutex m_langLock;
    std::string m_langCode = "en";
};

}  // namespace qk
