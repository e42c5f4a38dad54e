// The game's single door into the in-app SDK: configured from the bundle, it logs the game's
// usage events, counts launches and platform logins, fetches the main menu's banner and
// tickers, shows the player platform's logo with its messages and opens the more-games
// catalogue. Called from the frame thread and the main thread; the SDK and the view kit are
// only touched on the main thread.
//
// A bundle without the SDK's ids leaves the SDK alone: nothing is logged, fetched or shown.
#pragma once

#include "microedition/Image.h"
#include "microedition/JString.h"
#include "sdk/core/EventDispatch.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {
class Window;
}

namespace qk {

class QKTallyManagerImpl;

class QKTallyManager {
public:
    // Events the game core logs itself.
    static constexpr int EVENT_APP_EXIT = 20000;
    static constexpr int EVENT_BANNER_TAPPED = 30011;
    static constexpr int EVENT_TICKER_TAPPED = 30012;
    // Key types of the tracking values.
    static constexpr int KEY_NONE = 0;
    static constexpr int KEY_VALUE = 15;
    static constexpr int KEY_LOCALE = 20;
    // The picture of the last banner, in the documents folder.
    static constexpr char BANNER_FILE[] = "banner_image.png";

    // The game uses the one instance of getInstance; a test may make its own, which then takes
    // the SDK's events. Steps handed to the main loop must have run before it goes.
    QKTallyManager();
    virtual ~QKTallyManager();
    QKTallyManager(QKTallyManager const&) = delete;
    QKTallyManager& operator=(QKTallyManager const&) = delete;

    static QKTallyManager* getInstance();
    // Test seam, never called by the game: at its next use the one instance starts again as a
    // new process makes it (no language, no banner or tickers, the tracking choice on, the
    // bundle's ids read then, the SDK's events taken), so that cases sharing a process start
    // alike. Called between cases, with no step of the bridge still waiting on the main loop.
    static void resetInstanceForTests();

    // Reads "QKHardwareID", "QKDeviceID", "QKProductID", "QKSellID" and "CFBundleVersion".
    void initFromInfoPlist();
    void init(int32_t hardwareId, int32_t productId, int32_t sellId, std::string version);
    // The three ids, the version and the language code are all set.
    bool isConfigured() const;

    // Logs the start: first run, same version or a new one; then shows pending messages.
    void appStarted(bool freshSettings);
    void logEvent(int32_t eventId);
    void logEvent(int32_t eventId, int32_t value);
    void logLanguageChange(midp::String* locale);
    // Keeps the first two characters as the language code and hands them to the SDK.
    void setLanguage(std::string_view locale);
    void setLanguage(midp::String* locale) { setLanguage(locale ? locale->toUTF8() : ""); }
    // New string; null before the first setLanguage.
    midp::String* getLangCode() const;
    // The player's usage-tracking choice, kept by the SDK.
    void setEnabled(bool enabled);
    bool isEnabled() const;

    // The banner: the first call starts its fetch. Null until one arrived.
    midp::ReferenceCountedPointer<midp::Image> getBannerImage();
    midp::String* getBannerURL();
    // The picture and the link of one banner, read together.
    struct BannerParts {
        midp::ReferenceCountedPointer<midp::Image> image;
        midp::ReferenceCountedPointer<midp::String> url;
    };
    BannerParts getBanner();
    void refreshBanner();
    // The tickers: the first call starts their fetch. Null out of range; new strings.
    int getTickerCount();
    midp::String* getTickerString(int index);
    midp::String* getTickerURL(int index);
    struct TickerParts {
        midp::ReferenceCountedPointer<midp::String> text;
        midp::ReferenceCountedPointer<midp::String> url;
    };
    TickerParts getTicker(int index);
    void refreshTickers();
    // After a language change: the tickers are asked again.
    void retryTickers();

    // The menu screens the platform logo shows over, by the ids showCorvid takes.
    static constexpr int32_t CORVID_MAIN_MENU = 1;
    static constexpr int32_t CORVID_STORY_LEVELS = 2;
    static constexpr int32_t CORVID_ACHIEVEMENTS = 3;
    static constexpr int32_t CORVID_LEADERBOARDS = 4;
    static constexpr int32_t CORVID_UNLOCKABLES = 5;
    // The platform logo over a menu screen (one of the ids above) and its message; hidden when
    // the screen is left.
    void showCorvid(int32_t screenId);
    void hideCorvid();
    // Opens the catalogue; the key window comes back when it closes.
    void showMoreGames();
    // Launches so far, this one included.
    int32_t getLaunchCount() const { return m_launchCount.load(std::memory_order_relaxed); }
    bool HaveLoginAtLeastOnceIntoCorvid() const;
    void MTXpause();
    void MTXresume();
    void handleOpenURL(std::string const& url);

    // The game's SDK event handler.
    static void MTXEventCallBack(int eventId, int requestId, MTX_Payload const& payload);
    void eventGetBannerDone(MTX_Payload const& payload);
    void eventGetBannerError(MTX_Payload const& payload);
    void eventGetTickerDone(MTX_Payload const& payload);
    void eventGetTickerError(MTX_Payload const& payload);

    // The logo message for a player (logged in or not) on a launch and a screen; none when
    // the launch shows none there.
    static std::optional<std::string> logoMessageType(bool loggedIn, int32_t launchCount,
                                                      int32_t screenId);
    // The number stored under "APP_VERSION": every "." of the version becomes "0" and the
    // leading digits are read; 0 without digits, the largest value past it.
    static int64_t versionNumber(std::string_view version);

private:
    friend class QKTallyManagerImpl;

    // What making the instance does: the bundle's ids, the logging set-up and the launch count.
    void start();
    void reset();
    // One read of the cache under the lock; the first one starts the fetch.
    struct BannerTexts {
        midp::ReferenceCountedPointer<midp::Image> image;
        std::optional<std::string> url;
    };
    BannerTexts readBanner();
    struct TickerTexts {
        int count = 0;
        std::optional<std::string> text;
        std::optional<std::string> url;
    };
    TickerTexts readTicker(int index);
    void handleEvent(int eventId, MTX_Payload const& payload);
    // Runs a step of the SDK on the main thread: at once there, otherwise handed over without
    // waiting; nothing without the SDK's ids.
    void onMainThread(std::function<void()> step);
    void log(int32_t eventId, int keyType, std::optional<std::string> value);

    std::unique_ptr<QKTallyManagerImpl> impl;
    std::atomic<bool> handlerRegistered{false};
    std::atomic<int32_t> hardwareId{-1};
    std::atomic<int32_t> productId{-1};
    std::atomic<int32_t> sellId{-1};
    std::atomic<int32_t> m_launchCount{0};
    std::atomic<int32_t> screenId{0};
    // The choice last handed to the SDK's opt-out, for any thread to read.
    std::atomic<bool> m_enabled{true};
    // Main thread only: the window the catalogue covered.
    platform::ui::Window* savedKeyWindow = nullptr;

    // The texts, the fetch states and what they fetched: written on the main thread, read on
    // the frame thread.
    mutable std::mutex m_lock;
    std::optional<std::string> langCode;
    std::optional<std::string> appVersion;
    bool bannerLoaded = false;
    bool bannerLoading = false;
    bool bannerError = false;
    midp::ReferenceCountedPointer<midp::Image> bannerImage;
    std::optional<std::string> bannerURL;
    bool tickersLoaded = false;
    bool tickersLoading = false;
    bool tickersError = false;
    std::vector<std::optional<std::string>> tickerTexts;
    std::vector<std::optional<std::string>> tickerURLs;
};

}  // namespace qk
