// The game's single door into the in-app SDK. Placeholder until the SDK bridge lands: no
// launch is counted, nobody has signed in, opened URLs go nowhere; the language code is kept
// ("en" until one is set).
#pragma once

#include "microedition/JString.h"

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
    // Keeps the first two characters as the language code.
    void setLanguage(std::string_view language) { m_langCode = std::string(language.substr(0, 2)); }
    // The language code, new string.
    midp::String* getLangCode() const { return midp::String::fromUTF8(m_langCode); }

private:
    int m_launchCount = 0;
    std::string m_langCode = "en";
};

}  // namespace qk
