/*
 * Connects the game to the SDK: it counts launches and sign-ins, sends tracking events, fetches a
 * banner and ticker texts, and shows the SDK's logo, messages and game catalogue. Calls for
 * screens and content pass through onMainThread; the answers come back through MTXEventCallBack
 * and handleEvent into cached fields, which the getters copy out, starting a fetch when nothing is
 * loaded yet. m_lock guards the cached banner, tickers, language and version, and is released
 * before a step is handed to the main thread. SDK steps need the bundle's ids, and tracking events
 * also need an earlier setLanguage.
 */
#include "qk_sdk/QKTallyManager.h"

#include "microedition/Integer.h"
#include "microedition/Object.h"
#include "microedition/OutputStream.h"
#include "microedition/System.h"
#include "microedition/iphone/ImageIPhone.h"
#include "microedition/iphone/InputStreamDataProvider.h"
#include "platform/app/RunLoop.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/ui/Window.h"
#include "sdk/core/AppLinks.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreMessages.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/core/MessageRecords.h"
#include "sdk/core/MoreGamesCatalogue.h"
#include "sdk/core/SocialApi.h"
#include "text/LocaleManager.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace qk {

namespace {

// These keys name values that outlast the process, so a changed spelling would orphan the counts
// and the version already saved on devices.
constexpr char LAUNCH_COUNT_KEY[] = "corvidLaunchCount";
constexpr char LOGIN_COUNT_KEY[] = "CorvidLoginCount";
constexpr char APP_VERSION_KEY[] = "APP_VERSION";
// Used when the bundle names no version; versionNumber turns it into 0 because its first character
// is not a digit.
constexpr char LOCAL_BUILD[] = "local build";

// appStarted sends exactly one of these first three events per call.
constexpr int EVENT_FIRST_RUN = 10002;
constexpr int EVENT_SAME_VERSION = 10000;
constexpr int EVENT_NEW_VERSION = 10003;
constexpr int EVENT_LANGUAGE_CHANGED = 50012;

constexpr int BANNER_TYPE = 1;
constexpr int TICKER_TYPE = 1;
constexpr int MAX_TICKERS = 10;
constexpr int MESSAGE_TYPE = 4;
constexpr int CORVID_UI_MODE = 2;
constexpr int MAIN_MENU_SCREEN = 1;
constexpr int MAIN_MENU_LOGO_X = 100;
constexpr int MAIN_MENU_LOGO_Y = 800;

// The one bridge that takes the SDK's events.
std::atomic<QKTallyManager*> s_eventTarget{nullptr};
// The instance is made again, as a new process makes it, at its next use (a test seam).
std::atomic<bool> s_resetPending{false};

// The bridge no longer takes the SDK's events, unless another took them over.
void stopTakingEvents(QKTallyManager* bridge) {
    // The exchange clears the target only while it still equals bridge. On a mismatch it
    // overwrites just the local copy of the pointer, so another bridge's registration stays in
    // place.
    s_eventTarget.compare_exchange_strong(bridge, nullptr);
}

// Counts bytes, not characters: "pt-BR" gives "pt", and a shorter text comes back whole, since
// substr from 0 does not throw on an empty view.
std::string firstTwo(std::string_view text) {
    return std::string(text.substr(0, 2));
}

// The bundle value parsed as the runtime parses integers; -1 when the key is missing.
int32_t bundleId(char const* key) {
    // Since -1 stands for a missing key, a bundle value of -1 is treated as missing too.
    midp::ReferenceCountedPointer<midp::String> const name(midp::String::fromUTF8(key));
    midp::ReferenceCountedPointer<midp::String> const value(midp::System::getProperty(name));
    return value ? midp::Integer::parseInt(value) : -1;
}

std::optional<std::string> bundleText(char const* key) {
    midp::ReferenceCountedPointer<midp::String> const name(midp::String::fromUTF8(key));
    midp::ReferenceCountedPointer<midp::String> const value(midp::System::getProperty(name));
    return value ? std::optional<std::string>(value->toUTF8()) : std::nullopt;
}

// Keeps absent and empty apart: no text gives null, an empty text gives a string object. Callers
// make the string after m_lock is released.
midp::String* newString(std::optional<std::string> const& text) {
    return text ? midp::String::fromUTF8(*text) : nullptr;
}

bool corvidIsLoggedIn() {
    return IsLoggedIn();
}

// Shows a logo message of the type, with no values to replace.
void triggerCorvidMessage(std::string const& messageType) {
    TriggerCorvidMessage(messageType);
}

// Writes the banner's bytes to the documents folder (a temporary file renamed over the old
// one, so a failed write never leaves half a picture) and decodes them again from there
// within the decoders' limits. Null when either fails.
midp::ReferenceCountedPointer<midp::Image> storeBannerPicture(platform::Value::Bytes const& bytes) {
    // An empty or oversized picture is refused before the file is touched, so the picture stored
    // earlier stays on disk.
    if (bytes.empty() || bytes.size() > platform::MAX_ENCODED_IMAGE_BYTES)
        return nullptr;
    midp::ReferenceCountedPointer<midp::String> const name(
        midp::String::fromUTF8(QKTallyManager::BANNER_FILE));
    {
        // The inner scope ends the output stream's life before the same file is opened for
        // reading.
        midp::ReferenceCountedPointer<midp::OutputStream> const out(
            midp::OutputStream::getResourceAsStream(name));
        if (!out)
            return nullptr;
        // The write itself is not checked here; the result of close() decides whether the picture
        // counts as stored.
        out->write(bytes.data(), static_cast<int>(bytes.size()));
        if (!out->close())
            return nullptr;
    }
    std::vector<uint8_t> data;
    if (!midp::InputStreamReadAll(midp::Class::getResourceAsStream(name),
                                  platform::MAX_ENCODED_IMAGE_BYTES, data))
        return nullptr;
    // Decodes what was read back rather than the bytes received, so a returned image proves that
    // the stored file is readable.
    platform::Bitmap const picture = platform::decodeImage(data.data(), data.size());
    if (picture.empty())
        return nullptr;
    return midp::ReferenceCountedPointer<midp::Image>(new midp::ImageIPhone(picture));
}

}  // namespace

// The bridge's steps that touch the SDK's screens and requests; main thread only.
class QKTallyManagerImpl {
public:
    explicit QKTallyManagerImpl(QKTallyManager* manager) : m_manager(manager) {}

    void showCorvid(int32_t screen) {
        // A message still on screen is dismissed first, so that the one chosen below does not come
        // on top of it.
        if (IsLogoMessageDisplaying())
            DismissCorvidMessage();
        midp::System::printf("logoX=%d logoY=%d", MAIN_MENU_LOGO_X, MAIN_MENU_LOGO_Y);
        if (screen == MAIN_MENU_SCREEN) {
            ShowCorvidUI(CORVID_LOGO_BOTTOM_RIGHT, CORVID_UI_MODE, nullptr, false, nullptr,
                         MAIN_MENU_LOGO_X, MAIN_MENU_LOGO_Y);
        } else {
            ShowCorvidUI(CORVID_LOGO_TOP_RIGHT, CORVID_UI_MODE, nullptr, false, nullptr, 0, 0);
        }
        // The message depends on the sign-in state and launch count at the moment this step runs,
        // which can be later than the call that queued it. No type means the logo appears without
        // a message.
        if (std::optional<std::string> const type = QKTallyManager::logoMessageType(
                corvidIsLoggedIn(), m_manager->getLaunchCount(), screen))
            triggerCorvidMessage(*type);
    }

    void hideCorvid() { HideCorvidUI(); }

    void startMoreGames() {
        // The locale may be null; the catalogue is then opened with an empty language code.
        midp::ReferenceCountedPointer<midp::String> const locale =
            LocaleManager::getInstance()->getLocale();
        ShowMoreGames(firstTwo(locale ? locale->toUTF8() : std::string()));
    }

    void getTickers() { GetTickers(TICKER_TYPE, MAX_TICKERS); }
    void getBanner() { GetBanner(BANNER_TYPE); }

private:
    QKTallyManager* m_manager;
};

// impl has to exist before start() runs, and both are complete before getInstance hands the bridge
// out.
QKTallyManager::QKTallyManager() : impl(std::make_unique<QKTallyManagerImpl>(this)) {
    start();
}

// Shared by the constructor and reset(). The bundle must be read first: onMainThread drops its
// step until init has set handlerRegistered, so the logging configuration would otherwise be lost.
void QKTallyManager::start() {
    initFromInfoPlist();
    onMainThread([] { SetLoggingConfig(10.0, -1.0, 10000.0); });
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    int64_t const launches = defaults.integerForKey(LAUNCH_COUNT_KEY) + 1;
    // Keeps the count between 1 and the largest int32: a stored 4 becomes 5, a stored 2147483647
    // stays there instead of wrapping, and a negative stored value becomes 1. logoMessageType
    // takes remainders of this number.
    m_launchCount.store(static_cast<int32_t>(
        std::clamp<int64_t>(launches, 1, std::numeric_limits<int32_t>::max())));
    defaults.setInteger(LAUNCH_COUNT_KEY, m_launchCount.load());
}

// Puts the fields back to their unconfigured state and starts again. Events are cut off first so
// that a late answer finds no target while the fields are cleared. The saved defaults are kept, so
// start() counts one more launch, as a new process would.
void QKTallyManager::reset() {
    stopTakingEvents(this);
    hardwareId.store(-1);
    productId.store(-1);
    sellId.store(-1);
    handlerRegistered.store(false);
    screenId.store(0);
    m_enabled.store(true);
    savedKeyWindow = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        langCode.reset();
        appVersion.reset();
        bannerLoaded = bannerLoading = bannerError = false;
        bannerImage = nullptr;
        bannerURL.reset();
        tickersLoaded = tickersLoading = tickersError = false;
        tickerTexts.clear();
        tickerURLs.clear();
    }
    start();
}

QKTallyManager::~QKTallyManager() {
    stopTakingEvents(this);
}

QKTallyManager* QKTallyManager::getInstance() {
    static QKTallyManager instance;
    // Made just now: it is as fresh as a reset would make it.
    static bool const made = (s_resetPending.store(false), true);
    (void)made;
    // The cheap relaxed load spares ordinary calls the exchange; the exchange then lets just one
    // thread carry out a pending reset.
    if (s_resetPending.load(std::memory_order_relaxed) && s_resetPending.exchange(false))
        instance.reset();
    return &instance;
}

void QKTallyManager::resetInstanceForTests() {
    s_resetPending.store(true);
}

// Runs step at once on the main loop's thread, or when there is no main loop, and posts it
// otherwise. Callers must therefore release m_lock first, as an event delivered inside the step
// would lock it again, and must capture by value whatever might be gone when a posted step runs.
void QKTallyManager::onMainThread(std::function<void()> step) {
    // A bundle without the SDK's ids leaves the SDK alone.
    if (!handlerRegistered.load())
        return;
    // The frame thread never waits for the main thread: the main thread waits for the frame
    // thread's paint (a pause, the display's paint lock), and the two waits would hang.
    platform::RunLoop* const main = platform::RunLoop::main();
    if (!main || main->isLoopThread())
        step();
    else
        main->post(std::move(step));
}

// ---------------------------------------------------------------------------------------------
// Configuration

void QKTallyManager::initFromInfoPlist() {
    // On a first start no language is set yet, so this is false and the bundle is read even though
    // the ids alone could be known.
    if (isConfigured())
        return;
    std::string const version = bundleText("CFBundleVersion").value_or(LOCAL_BUILD);
    int32_t const hardware = bundleId("QKHardwareID");
    // Checked and printed along with the others, but not passed on to init.
    int32_t const device = bundleId("QKDeviceID");
    int32_t const product = bundleId("QKProductID");
    int32_t const sell = bundleId("QKSellID");
    // One missing id is enough to give up: the stored ids stay at -1 and no handler is registered,
    // so onMainThread drops its steps and log() sends nothing.
    if (hardware == -1 || device == -1 || product == -1 || sell == -1) {
        midp::System::printf("invalid MTX configuration!");
        midp::System::printf("  hardwareId: %i", hardware);
        midp::System::printf("  deviceId: %i", device);
        midp::System::printf("  prodId: %i", product);
        midp::System::printf("  appSellId: %i", sell);
        return;
    }
    init(hardware, product, sell, version);
}

void QKTallyManager::init(int32_t hardware, int32_t product, int32_t sell, std::string version) {
    hardwareId.store(hardware);
    productId.store(product);
    sellId.store(sell);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        appVersion = std::move(version);
    }
    // A second init replaces the ids and version but does not register the handler again. The flag
    // must be set before the onMainThread call below, which tests it.
    if (handlerRegistered.exchange(true))
        return;
    // The target is set before registration so that the first event already finds the bridge.
    s_eventTarget.store(this);
    onMainThread([] { RegisterHandler(&QKTallyManager::MTXEventCallBack); });
}

// Needs the three stored ids, a version from init and a language from setLanguage. Tracking calls
// made before setLanguage are dropped, not queued.
bool QKTallyManager::isConfigured() const {
    if (hardwareId.load() == -1 || productId.load() == -1 || sellId.load() == -1)
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    return langCode && appVersion;
}

// ---------------------------------------------------------------------------------------------
// Tracking

int64_t QKTallyManager::versionNumber(std::string_view version) {
    constexpr int64_t LARGEST = std::numeric_limits<int64_t>::max();
    int64_t number = 0;
    for (char const c : version) {
        int const digit = c == '.' ? 0 : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0)
            break;
        // Tests before multiplying, so the sum cannot overflow: 922337203685477580 followed by 7
        // still fits exactly, while followed by 8 it returns LARGEST.
        if (number > (LARGEST - digit) / 10)
            return LARGEST;
        number = number * 10 + digit;
    }
    return number;
}

void QKTallyManager::log(int32_t eventId, int keyType, std::optional<std::string> value) {
    if (!isConfigured())
        return;
    // LogQKServer hands an event of another thread to the main thread itself.
    LogQKServer(eventId, keyType, value, KEY_NONE, std::nullopt);
}

// Reports a first run, an unchanged version or a new one by comparing the bundle's version number
// with the saved one, then asks for messages. The number is saved only in the first and last case,
// where it can differ.
void QKTallyManager::appStarted(bool freshSettings) {
    if (!isConfigured())
        return;
    double const date = TrackingWallClock();
    std::string version;
    {
        // The version is copied under the lock so that the defaults and the SDK are not called
        // while it is held.
        std::lock_guard<std::mutex> lock(m_lock);
        version = appVersion.value_or(std::string());
    }
    int64_t const current = versionNumber(version);
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    if (freshSettings) {
        LogQKServer(EVENT_FIRST_RUN, KEY_NONE, std::nullopt, KEY_NONE, std::nullopt, date);
        // This runs for fresh settings even if an older number is still saved, which is then
        // overwritten.
        defaults.setInteger(APP_VERSION_KEY, current);
    } else if (defaults.objectForKey(APP_VERSION_KEY) &&
               defaults.integerForKey(APP_VERSION_KEY) == current) {
        LogQKServer(EVENT_SAME_VERSION, KEY_NONE, std::nullopt, KEY_NONE, std::nullopt, date);
    } else {
        // Also reached when no version was saved. The key's presence is tested separately because
        // 0 is a valid number, the one "local build" gives. The event carries the version's text,
        // the defaults its number.
        LogQKServer(EVENT_NEW_VERSION, KEY_VALUE, version, KEY_NONE, std::nullopt, date);
        defaults.setInteger(APP_VERSION_KEY, current);
    }
    onMainThread([] { GetMessage(MESSAGE_TYPE, true); });
}

void QKTallyManager::logEvent(int32_t eventId) {
    log(eventId, KEY_NONE, std::nullopt);
}

void QKTallyManager::logEvent(int32_t eventId, int32_t value) {
    log(eventId, KEY_VALUE, std::to_string(value));
}

void QKTallyManager::logLanguageChange(midp::String* locale) {
    // Keeps the string alive until its text has been copied; a null locale is logged as an empty
    // text.
    midp::ReferenceCountedPointer<midp::String> const hold(locale);
    log(EVENT_LANGUAGE_CHANGED, KEY_LOCALE, locale ? locale->toUTF8() : std::string());
}

// "en_US" is kept as "en". The code is stored even without the SDK's ids, and it is the last piece
// isConfigured waits for.
void QKTallyManager::setLanguage(std::string_view locale) {
    std::string const code = firstTwo(locale);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        langCode = code;
    }
    onMainThread([code] { SetLanguage(code); });
}

midp::String* QKTallyManager::getLangCode() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return newString(langCode);
}

void QKTallyManager::setEnabled(bool enabled) {
    // Recorded even when the step is dropped for lack of ids, so isEnabled then still returns the
    // last wish.
    m_enabled.store(enabled);
    onMainThread([enabled] { SetLoggingDisable(!enabled); });
}

bool QKTallyManager::isEnabled() const {
    // What the SDK was last told: the frame thread may not read the SDK's user record.
    return m_enabled.load();
}

// ---------------------------------------------------------------------------------------------
// Banner and tickers

void QKTallyManager::refreshBanner() {
    if (!handlerRegistered.load())
        return;
    {
        // Checks and flag share one lock, so two threads cannot both start a fetch. A refused
        // request is not remembered; a later read asks again. bannerError is cleared only by
        // reset(), so a failed banner is not requested again before that.
        std::lock_guard<std::mutex> lock(m_lock);
        // One fetch at a time, banner or tickers.
        if (bannerLoading || bannerError || bannerLoaded || tickersLoading)
            return;
        bannerLoading = true;
    }
    onMainThread([this] { impl->getBanner(); });
}

// Picture and address come from a single locked read and so belong to the same banner, which
// separate getBannerImage and getBannerURL calls cannot promise.
QKTallyManager::BannerParts QKTallyManager::getBanner() {
    BannerTexts const banner = readBanner();
    return {banner.image, newString(banner.url)};
}

// Copies the cached banner and starts a fetch if none is loaded or under way. The copy is taken
// before the fetch, so the first read gives no picture and a later one does.
QKTallyManager::BannerTexts QKTallyManager::readBanner() {
    bool fetch = false;
    BannerTexts banner;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        fetch = !bannerLoaded && !bannerLoading;
        banner.image = bannerImage;
        banner.url = bannerURL;
    }
    // Called outside the lock, because refreshBanner locks the same non-recursive mutex.
    if (fetch)
        refreshBanner();
    return banner;
}

midp::ReferenceCountedPointer<midp::Image> QKTallyManager::getBannerImage() {
    return readBanner().image;
}

midp::String* QKTallyManager::getBannerURL() {
    return newString(readBanner().url);
}

void QKTallyManager::refreshTickers() {
    if (!handlerRegistered.load())
        return;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Unlike the banner, tickers already loaded do not stop a request, so a direct call
        // fetches them anew. The old texts stay readable until the answer arrives.
        if (tickersLoading || tickersError || bannerLoading)
            return;
        tickersLoading = true;
    }
    onMainThread([this] { impl->getTickers(); });
}

// Clears the failure that makes refreshTickers refuse, and drops the old texts. If a fetch is
// already running, or the banner's is, no new one is started here.
void QKTallyManager::retryTickers() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        tickersError = false;
        tickerTexts.clear();
        tickerURLs.clear();
    }
    refreshTickers();
}

// Copies one ticker and the count in one locked read, and starts a fetch when needed. An index
// outside the list gives the count with both texts absent.
QKTallyManager::TickerTexts QKTallyManager::readTicker(int index) {
    bool fetch = false;
    TickerTexts ticker;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        fetch = !tickersLoaded && !tickersLoading;
        ticker.count = static_cast<int>(tickerTexts.size());
        if (index >= 0 && index < ticker.count) {
            ticker.text = tickerTexts[static_cast<size_t>(index)];
            // Safe to index with the same bound because eventGetTickerDone fills both lists in
            // pairs and they are cleared together.
            ticker.url = tickerURLs[static_cast<size_t>(index)];
        }
    }
    if (fetch)
        refreshTickers();
    return ticker;
}

QKTallyManager::TickerParts QKTallyManager::getTicker(int index) {
    TickerTexts const ticker = readTicker(index);
    return {newString(ticker.text), newString(ticker.url)};
}

int QKTallyManager::getTickerCount() {
    // -1 matches no ticker, so only the count is read; the call can still start a fetch.
    return readTicker(-1).count;
}

midp::String* QKTallyManager::getTickerString(int index) {
    return newString(readTicker(index).text);
}

midp::String* QKTallyManager::getTickerURL(int index) {
    return newString(readTicker(index).url);
}

// A payload that does not decode leaves no picture and no address but still counts as loaded, so
// it is not fetched again. A picture that cannot be stored or decoded does not cost the banner its
// address.
void QKTallyManager::eventGetBannerDone(MTX_Payload const& payload) {
    std::optional<Banner> banner;
    if (std::optional<platform::KeyedDecoder> const decoder =
            platform::KeyedDecoder::open(payload, {Banner::kClassName}))
        banner = Banner::initWithCoder(*decoder);
    midp::ReferenceCountedPointer<midp::Image> image;
    std::optional<std::string> url;
    if (banner) {
        image = storeBannerPicture(banner->m_ImgData);
        url = banner->m_URL;
    }
    // Taken only now, after the file work and decoding, so that readers on other threads do not
    // wait for them.
    std::lock_guard<std::mutex> lock(m_lock);
    bannerImage = image;
    bannerURL = std::move(url);
    bannerLoaded = true;
    bannerLoading = false;
}

void QKTallyManager::eventGetBannerError(MTX_Payload const&) {
    std::lock_guard<std::mutex> lock(m_lock);
    bannerImage = nullptr;
    bannerURL.reset();
    bannerError = true;
    // A failure also counts as loaded, which keeps readBanner from trying a fetch at each read.
    bannerLoaded = true;
    bannerLoading = false;
}

void QKTallyManager::eventGetTickerDone(MTX_Payload const& payload) {
    std::vector<std::optional<std::string>> texts;
    std::vector<std::optional<std::string>> urls;
    // A payload that is no array gives empty lists, which still count as loaded.
    if (platform::Value::Array const* list = payload.asArray()) {
        for (platform::Value const& element : *list) {
            std::optional<Ticker> ticker;
            if (std::optional<platform::KeyedDecoder> const decoder =
                    platform::KeyedDecoder::open(element, {Ticker::kClassName}))
                ticker = Ticker::initWithCoder(*decoder);
            // An element that does not decode keeps its place with absent texts, so positions and
            // count match the payload: with the second of three unreadable, the count is 3 and
            // index 1 gives null.
            texts.push_back(ticker ? ticker->m_Message : std::nullopt);
            urls.push_back(ticker ? ticker->m_URL : std::nullopt);
        }
    }
    std::lock_guard<std::mutex> lock(m_lock);
    tickerTexts = std::move(texts);
    tickerURLs = std::move(urls);
    tickersLoaded = true;
    tickersLoading = false;
}

void QKTallyManager::eventGetTickerError(MTX_Payload const&) {
    std::lock_guard<std::mutex> lock(m_lock);
    tickerTexts.clear();
    tickerURLs.clear();
    tickersError = true;
    tickersLoaded = true;
    tickersLoading = false;
}

// ---------------------------------------------------------------------------------------------
// Platform logo, more games, lifecycle

std::optional<std::string> QKTallyManager::logoMessageType(bool loggedIn, int32_t n,
                                                           int32_t screen) {
    if (loggedIn) {
        // Signed in, nine launches of ten give the welcome; on launches 10, 20, 30 the screen
        // decides instead.
        if (n % 10 != 0)
            return "corvid_logo_welcomeback";
        if (screen == CORVID_STORY_LEVELS || screen == CORVID_ACHIEVEMENTS ||
            screen == CORVID_UNLOCKABLES)
            return "skyvault_logo_CheckNF";
        if (screen == CORVID_MAIN_MENU || screen == CORVID_LEADERBOARDS)
            return "skyvault_logo_FriendsNF";
        return std::nullopt;
    }
    if (screen == CORVID_MAIN_MENU || screen == CORVID_STORY_LEVELS ||
        screen == CORVID_UNLOCKABLES) {
        // Signed out, these screens show the message on launches 5, 10, 15 and 20, then on each
        // tenth: 25 gives none, 30 does.
        if ((n <= 19 && n % 5 == 0) || (n >= 20 && n % 10 == 0))
            return "skyvault_logo_FriendsPlaying";
    } else if (screen == CORVID_ACHIEVEMENTS || screen == CORVID_LEADERBOARDS) {
        // The change to each tenth launch comes earlier here: 5, 10 and 20 show the message, 15
        // does not.
        if ((n <= 9 && n % 5 == 0) || (n >= 10 && n % 10 == 0))
            return "skyvault_logo_QKOffers";
    }
    return std::nullopt;
}

void QKTallyManager::showCorvid(int32_t screen) {
    screenId.store(screen);
    // The step carries its own copy of screen, so calls queued one after another each show their
    // own screen rather than the latest screenId.
    onMainThread([this, screen] { impl->showCorvid(screen); });
}

void QKTallyManager::hideCorvid() {
    onMainThread([this] { impl->hideCorvid(); });
}

void QKTallyManager::showMoreGames() {
    onMainThread([this] {
        // The window that holds the keys must be noted before the catalogue opens, as handleEvent
        // gives the keys back to it on CatalogueClosed.
        savedKeyWindow = platform::ui::Window::key();
        impl->startMoreGames();
    });
}

bool QKTallyManager::HaveLoginAtLeastOnceIntoCorvid() const {
    // The count is saved in the defaults by the UserSignedIn event, so the answer stays true in
    // later launches, also while signed out.
    return platform::UserDefaults::standard().integerForKey(LOGIN_COUNT_KEY) > 0;
}

void QKTallyManager::MTXpause() {
    onMainThread([] { PauseTQMS(); });
}

void QKTallyManager::MTXresume() {
    onMainThread([] { ResumeTQMS(); });
}

void QKTallyManager::handleOpenURL(std::string const& url) {
    // Captures a copy of the address, since the caller's string may be gone when a posted step
    // runs.
    onMainThread([url] { HandleOpenURL(url); });
}

// ---------------------------------------------------------------------------------------------
// The SDK's events

void QKTallyManager::MTXEventCallBack(int eventId, int /*requestId*/, MTX_Payload const& payload) {
    // Read once into a local, so the null test and the call use the same pointer. Without a target
    // the event is dropped.
    if (QKTallyManager* const bridge = s_eventTarget.load())
        bridge->handleEvent(eventId, payload);
}

void QKTallyManager::handleEvent(int eventId, MTX_Payload const& payload) {
    switch (eventId) {
        case MTXEvent::BannerReady:
            eventGetBannerDone(payload);
            break;
        case MTXEvent::BannerFailed:
            eventGetBannerError(payload);
            break;
        case MTXEvent::TickersReady:
            eventGetTickerDone(payload);
            break;
        case MTXEvent::TickersFailed:
            eventGetTickerError(payload);
            break;
        case MTXEvent::CatalogueClosed: {
            // The exchange empties the saved pointer, so a repeated close event moves no keys a
            // second time.
            platform::ui::Window* const window = std::exchange(savedKeyWindow, nullptr);
            // Only a window that still exists gets the keys back.
            std::vector<platform::ui::Window*> const& windows = platform::ui::Window::stack();
            if (window && std::find(windows.begin(), windows.end(), window) != windows.end())
                window->makeKey();
            break;
        }
        case MTXEvent::GenericFailure: {
            // Both fetches are ended and marked failed, whichever was running. The loaded flags
            // and cached texts stay, so earlier content remains readable; retryTickers can lift
            // the tickers' failure.
            std::lock_guard<std::mutex> lock(m_lock);
            bannerLoading = false;
            tickersLoading = false;
            bannerError = true;
            tickersError = true;
            break;
        }
        case MTXEvent::UserSignedIn: {
            platform::UserDefaults& defaults = platform::UserDefaults::standard();
            defaults.setInteger(LOGIN_COUNT_KEY, defaults.integerForKey(LOGIN_COUNT_KEY) + 1);
            break;
        }
        default:
            break;
    }
}

}  // namespace qk
