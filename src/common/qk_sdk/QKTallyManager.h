// The game's single door into the in-app SDK. Placeholder until the SDK bridge lands: no
// launch is counted, nobody has signed in, opened URLs and logged events go nowhere. It keeps
// what the game hands it (the language code, "en" until one is set, the tracking switch, the
// start's fresh-settings flag and the events) so that callers and tests can see it arrived.
#pragma once

#include "microedition/Image.h"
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
    static constexpr int EVENT_BANNER_TAPPED = 30011;
    static constexpr int EVENT_TICKER_TAPPED = 30012;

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

    // The player platform's logo button: shown with a screen id, hidden. Here it is only
    // remembered (-1 while hidden) so that callers can be checked.
    void showCorvid(int screenId) { m_corvidScreen.store(screenId); }
    void hideCorvid() { m_corvidScreen.store(-1); }
    int getCorvidScreen() const { return m_corvidScreen.load(); }
    // The more-games catalogue and the SDK's pause: counted, nothing is shown.
    void showMoreGames() { m_moreGamesShown.fetch_add(1); }
    int getMoreGamesShown() const { return m_moreGamesShown.load(); }
    void MTXpause() { m_paused.store(true); }
    void MTXresume() { m_paused.store(false); }
    bool isMTXPaused() const { return m_paused.load(); }

    // The news tickers and the banner. No SDK answers here and no built-in ones are shipped:
    // none unless set (the program and tests set them). Null out of range; new strings.
    int getTickerCount() const;
    midp::String* getTickerString(int index) const;
    midp::String* getTickerURL(int index) const;
    midp::String* getBannerURL() const;
    // The banner picture, counted for the caller; null when there is none.
    midp::Image* getBannerImage() const;
    struct Ticker {
        std::string text;
        std::string url;
    };
    void setTickers(std::vector<Ticker> tickers);
    void setBanner(std::string url, midp::Image* image);

private:
    std::atomic<int> m_corvidScreen{-1};
    std::atomic<int> m_moreGamesShown{0};
    std::atomic<bool> m_paused{false};
    std::vector<Ticker> m_tickers;
    std::string m_bannerUrl;
    midp::ReferenceCountedPointer<midp::Image> m_bannerImage;
    int m_launchCount = 0;
    std::atomic<bool> m_enabled{true};
    // The game's thread sets the language and logs; the main thread's screens read them.
    mutable std::mutex m_lock;
    std::string m_langCode = "en";
    std::optional<bool> m_startedFresh;
    std::vector<int> m_events;
};

}  // namespace qk
