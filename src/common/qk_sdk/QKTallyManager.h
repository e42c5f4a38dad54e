// The game's single door into the in-app SDK. Placeholder until the SDK bridge lands: no
// launch is counted, nobody has signed in, opened URLs and logged events go nowhere. It keeps
// what the game hands it (the language code, "en" until one is set, the tracking switch, the
// start's fresh-settings flag and the events) so that callers and tests can see it arrived.
#pragma once

#include "microedition/JString.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qk {

class QKTallyManager {
public:
    // Events the game core logs.
    static constexpr int EVENT_APP_EXIT = 20000;

    virtual ~QKTallyManager() = default;

    static QKTallyManager* getInstance();

    // Launches so far, this one included, once the bridge counts them. Placeholder: counts
    // none and answers 0.
    int getLaunchCount() const { return m_launchCount; }
    // Whether the player ever signed in to the SDK. Placeholder: false.
    bool HaveLoginAtLeastOnceIntoCorvid() const { return false; }
    // Hands an opened URL to the SDK. Placeholder: ignored.
    void handleOpenURL(std::string const& /*url*/) {}
    // Whether the SDK's usage tracking is on (kept here until the bridge passes it on).
    bool isEnabled() const { return m_enabled.load(std::memory_order_acquire); }
    void setEnabled(bool enabled) { m_enabled.store(enabled, std::memory_order_release); }

    // Keeps the first two characters as the language code.
    void setLanguage(std::string_view language);
    void setLanguage(midp::String* locale) { setLanguage(locale ? locale->toUTF8() : ""); }
    // The language code, new string.
    midp::String* getLangCode() const;
    // The application has started; fresh when its settings were just made with defaults.
    void appStarted(bool freshSettings);
    // The fresh-settings flag of the last start; nothing before one.
    std::optional<bool> getStartedFresh() const;
    void logEvent(int eventId);
    // The events logged so far, in order.
    std::vector<int> getLoggedEvents() const;

private:
    int m_launchCount = 0;
    std::atomic<bool> m_enabled{true};
    // The game's thread sets the language and logs; the main thread's screens read them.
    mutable std::mutex m_lock;
    std::string m_langCode = "en";
    std::optional<bool> m_startedFresh;
    std::vector<int> m_events;
};

}  // namespace qk
