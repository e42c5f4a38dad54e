// The game's bridge to the SDK against the fake backend: configuration from the bundle, the
// start's version rule, the banner and ticker fetches (never two at once, none after a generic
// failure but the tickers' retry), the banner picture written and decoded, the logo and its
// messages by login, launch and screen, the login counter, the catalogue's window, and the
// frame thread's calls while the main thread waits for it.
#include "qk_sdk/QKTallyManager.h"
#include "support/BuildPaths.h"

#include "content/BundleBuilder.h"
#include "content/demo/MoreGamesFiles.h"
#include "content/demo/SocialPictures.h"
#include "content/demo/SocialRootPictures.h"
#include "peers/CatalogueFake.h"
#include "platform/app/AppWindow.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/Window.h"
#include "sdk/core/AccountModule.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/core/MessageRecords.h"
#include "sdk/core/MoreGamesCatalogue.h"
#include "sdk/screens/PRXViewController.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "support/BridgeSdk.h"
#include "support/Exchanges.h"
#include "support/ImageFiles.h"
#include "support/RecordingCorvidUI.h"
#include "util/TextEncoding.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>

namespace {

using qk::QKTallyManager;
using testsupport::BridgeSdk;
using testsupport::TrackedEvent;

// The string is held in a counted pointer until the function returns, so a test can pass a
// getter's result straight in. The text comes back as a copy and outlives the string. Null turns
// into "<null>", so a missing string shows up as a readable mismatch instead of a crash inside the
// comparison.
std::string text(midp::String* string) {
    midp::ReferenceCountedPointer<midp::String> const hold(string);
    return string ? string->toUTF8() : std::string("<null>");
}

// An account module with a signed-in player.
class SignedInModule : public sdk::AccountModule {
public:
    void start() override {}
    // Each call is refused with the module's own "not started" code, so a test that needs a
    // working account call cannot use this class. What the logo test relies on is isLoggedIn().
    int call(std::string const&, platform::Value const&) override { return sdk::kModuleNotStarted; }
    int logOut() override { return 0; }
    std::string authTokenString() const override { return "token"; }
    bool isLoggedIn() const override { return true; }
};

// The SDK with a bridge of its own, made on the bundle as it is then; the recording root of the
// platform window made on first need.
struct BridgeStage {
    // The hook runs once the SDK's folders and defaults exist but before the bridge is made, so
    // what it writes to the bundle or the user defaults is already there when the bridge's
    // constructor looks. A change made after this constructor comes too late for that.
    explicit BridgeStage(std::function<void(BridgeSdk&)> const& before = {}) {
        if (before)
            before(sdk);
        // The factory captures this, so a stage must stay where it was built and has to take the
        // factory back before it dies. The root is handed over to the caller; the stage keeps a
        // plain pointer, null until something first needs the platform window.
        SetCorvidUIFactory([this] {
            auto made = std::make_unique<testsupport::RecordingRoot>(calls);
            root = made.get();
            return made;
        });
        bridge = std::make_unique<QKTallyManager>();
    }
    ~BridgeStage() {
        // Work still queued may refer to the bridge, so it runs while the bridge is alive. The
        // recording root is released next, while the calls list it was given still exists, and the
        // factory with its captured this goes after that.
        sdk.loop.runPending();
        bridge.reset();
        ReleaseCorvidUI();
        SetCorvidUIFactory(nullptr);
        // The tests declare their module before the stage, so the stage is destroyed first and the
        // SDK drops its pointer before the module goes.
        sdk::installAccountModule(nullptr);
    }
    // A running total since the SDK was made, not since the last look; a test for "no second
    // fetch" therefore expects the same number again.
    size_t asked(char const* endpoint) const { return sdk.requestsTo(endpoint).size(); }
    // Ticks until the SDK has nothing left to send or answer.
    void settle() {
        // The condition is never true, so the ticking ends by tickUntil's own rule and its result
        // says nothing.
        sdk.tickUntil([] { return false; });
    }

    // Declared first and so destroyed last: the bridge and the recorder go while the SDK is still
    // there.
    BridgeSdk sdk;
    std::vector<std::string> calls;
    testsupport::RecordingRoot* root = nullptr;
    std::unique_ptr<QKTallyManager> bridge;
};

// Takes one key out of an otherwise whole bundle, so a failing case can be put down to that key
// alone. The result also differs from bridgeInfo(), which the first test uses to tell whether the
// handler should be registered.
platform::Value infoWithout(char const* key) {
    platform::Value info = BridgeSdk::bridgeInfo();
    info.remove(key);
    return info;
}

// Ids and links count from 1 while the bridge's indexes count from 0: getTickerURL(1) is the link
// ending in /2.
constexpr char THREE_TICKERS[] =
    R"({"resultCode":0,"tickers":[{"tickerId":1,"message":"One","url":"http://a.example/1"},)"
    R"({"tickerId":2,"message":"Two","url":"http://a.example/2"},)"
    R"({"tickerId":3,"message":"Three","url":"http://a.example/3"}]})";

// An empty picture gives an empty "image" string rather than leaving the key out; the link is the
// same whatever the picture, so a test can wait for the link even when nothing will decode.
std::string bannerReply(std::vector<uint8_t> const& picture) {
    return R"({"resultCode":0,"bannerId":7,"title":"Sale","url":"http://b.example/","type":1,)"
           R"("image":")" +
           util::base64Encoding(picture.data(), picture.size()) + R"("})";
}

TEST(QKTallyManager, ConfigurationAndTheFirstLogs) {
    struct Case {
        char const* name;
        platform::Value info;
        bool setLanguage;
        bool configured;
    };
    // Being configured takes both the ids from the bundle and a language. The last case has the
    // ids alone, which separates the two effects: it logs nothing, yet its banner is still
    // fetched.
    Case const cases[] = {
        {"a whole bundle, language set", BridgeSdk::bridgeInfo(), true, true},
        // The device id is only checked, never used; still its absence stops everything.
        {"no device id", infoWithout("QKDeviceID"), true, false},
        {"no sell id", infoWithout("QKSellID"), true, false},
        {"a whole bundle before any language", BridgeSdk::bridgeInfo(), false, false},
    };
    for (Case const& c : cases) {
        BridgeStage stage([&](BridgeSdk& sdk) { sdk.writeInfo(c.info); });
        QKTallyManager& bridge = *stage.bridge;
        if (c.setLanguage)
            bridge.setLanguage("fr_CA");
        EXPECT_EQ(bridge.isConfigured(), c.configured) << c.name;
        // These three calls show the forms of an event: without a value it is tracked as kind 0
        // with empty text, with a value as kind 15 with the number written out, so 352 with 0
        // becomes {352, 15, "0"}. An unconfigured bridge drops them and does not keep them for
        // later.
        bridge.logEvent(348);
        bridge.logEvent(352, 0);
        bridge.appStarted(true);
        // The first ask has nothing to return but starts the banner's fetch, which is the request
        // counted below. The ticker count asked right after it finds a fetch under way.
        EXPECT_EQ(bridge.getBannerImage(), nullptr) << c.name;
        EXPECT_EQ(bridge.getTickerCount(), 0) << c.name;
        std::vector<TrackedEvent> const want =
            c.configured ? std::vector<TrackedEvent>{{348, 0, ""}, {352, 15, "0"}, {10002, 0, ""}}
                         : std::vector<TrackedEvent>{};
        EXPECT_EQ(stage.sdk.tracked(), want) << c.name;
        stage.settle();
        // Without the ids the handler is not registered, and nothing is fetched for it.
        bool const registered = c.info == BridgeSdk::bridgeInfo();
        // Follows the bundle and not c.configured: the case without a language expects one request
        // as well.
        EXPECT_EQ(stage.asked("getBanner"), registered ? 1u : 0u) << c.name;
    }
}

TEST(QKTallyManager, TheLanguageIsItsFirstTwoLettersAndItsChangeIsLoggedWhole) {
    BridgeStage stage;
    QKTallyManager& bridge = *stage.bridge;
    // Before any setLanguage there is no code at all, not an empty one or a default.
    EXPECT_EQ(bridge.getLangCode(), nullptr);
    bridge.setLanguage("de");
    EXPECT_EQ(text(bridge.getLangCode()), "de");
    bridge.setLanguage("pt_BR");
    EXPECT_EQ(text(bridge.getLangCode()), "pt");
    // The event carries the text it is given, so the region survives here although getLangCode()
    // has cut it off. The list holds this single event, which also shows that the two setLanguage
    // calls above log nothing themselves.
    bridge.logLanguageChange(midp::String::fromUTF8("pt_BR"));
    EXPECT_EQ(stage.sdk.tracked(), (std::vector<TrackedEvent>{{50012, 20, "pt_BR"}}));
}

TEST(QKTallyManager, TheStartLogsFirstRunSameVersionOrNewVersion) {
    struct Launch {
        char const* version;
        bool fresh;
        TrackedEvent logged;
        int64_t stored;
    };
    // One player's launches, one after the other, on the same user defaults.
    Launch const launches[] = {
        {"1.0.0", false, {10003, 15, "1.0.0"}, 10000},  // no stored version yet
        {"1.0.0", false, {10000, 0, ""}, 10000},
        {"1.1.0", false, {10003, 15, "1.1.0"}, 10100},
        {"1.1.0", true, {10002, 0, ""}, 10100},  // fresh settings whatever is stored
        {"1.0.0", true, {10002, 0, ""}, 10000},
    };
    // Made once, outside the loop, so the stored APP_VERSION passes from one launch to the next;
    // each row depends on the rows before it, and their order matters.
    BridgeSdk sdk;
    for (Launch const& launch : launches) {
        platform::Value info = BridgeSdk::bridgeInfo();
        info.set("CFBundleVersion", launch.version);
        sdk.writeInfo(info);
        // Events pile up over the launches, so each one is judged by what it adds: exactly one
        // event, the last in the list.
        size_t const before = sdk.tracked().size();
        // A new bridge after the bundle is rewritten stands for a new launch. The language has to
        // be set again each time, or the start would not be logged.
        QKTallyManager bridge;
        bridge.setLanguage("en");
        bridge.appStarted(launch.fresh);
        sdk.loop.runPending();
        std::vector<TrackedEvent> const events = sdk.tracked();
        ASSERT_EQ(events.size(), before + 1) << launch.version;
        EXPECT_EQ(events.back(), launch.logged) << launch.version;
        // The number is stored on a fresh start too, even when it goes down: the last launch finds
        // 10100 from 1.1.0, logs 10002 and leaves 10000 for 1.0.0.
        EXPECT_EQ(platform::UserDefaults::standard().integerForKey("APP_VERSION"), launch.stored)
            << launch.version;
    }
}

// The digits are joined as text with a 0 for each dot and then read as one number: "12.34.5"
// becomes 12, 0, 34, 0, 5, that is 1203405. Reading stops at the first character that is no digit,
// so "2.1b" gives 201 and "local build" gives 0. Twelve nines make 23 digits, more than 64 bits
// hold, and end at INT64_MAX.
TEST(QKTallyManager, TheVersionNumberReplacesEachDotByAZeroIn64Bits) {
    struct Case {
        char const* version;
        int64_t number;
    };
    Case const cases[] = {
        {"1.2.3", 10203},
        {"1.0", 100},
        {"1.0.0", 10000},
        {"12.34.5", 1203405},
        // Past 32 bits: no overflow.
        {"9.9.9.9.9.9", 90909090909},
        {"local build", 0},
        {"2.1b", 201},
        // Past 64 bits: the largest number, never a wrapped one.
        {"9.9.9.9.9.9.9.9.9.9.9.9", INT64_MAX},
    };
    for (Case const& c : cases)
        EXPECT_EQ(QKTallyManager::versionNumber(c.version), c.number) << c.version;
}

TEST(QKTallyManager, TickersComeOnTheFirstAskAndOutOfRangeGivesNull) {
    BridgeStage stage;
    stage.sdk.backend.replace("getTickers", THREE_TICKERS);
    QKTallyManager& bridge = *stage.bridge;
    bridge.setLanguage("en");
    // Zero means "not here yet" as well as "none"; the call that returns it is also the one that
    // starts the fetch.
    EXPECT_EQ(bridge.getTickerCount(), 0);
    // The count is asked again on each check while the reply is on its way, so the single request
    // expected below also shows that asking during a load starts nothing.
    ASSERT_TRUE(stage.sdk.tickUntil([&] { return bridge.getTickerCount() == 3; }));
    EXPECT_EQ(stage.asked("getTickers"), 1u);
    EXPECT_EQ(stage.sdk.requestsTo("getTickers")[0].queryValue("maxTickers"), "10");
    EXPECT_EQ(text(bridge.getTickerString(0)), "One");
    EXPECT_EQ(text(bridge.getTickerString(2)), "Three");
    EXPECT_EQ(text(bridge.getTickerURL(1)), "http://a.example/2");
    // Both ends are tried: 3 is one past the last index and -1 lies before the first. Either gives
    // null, not a neighbouring ticker.
    EXPECT_EQ(bridge.getTickerString(3), nullptr);
    EXPECT_EQ(bridge.getTickerURL(-1), nullptr);
    // Text and link are taken in one call, so they belong to the same ticker even if the list is
    // replaced between two separate getters.
    QKTallyManager::TickerParts const ticker = bridge.getTicker(1);
    EXPECT_EQ(ticker.text->toUTF8(), "Two");
    EXPECT_EQ(ticker.url->toUTF8(), "http://a.example/2");
    // Loaded stays loaded: no second fetch.
    stage.settle();
    bridge.getTickerCount();
    stage.settle();
    EXPECT_EQ(stage.asked("getTickers"), 1u);
}

TEST(QKTallyManager, BannerAndTickerFetchesNeverOverlap) {
    struct Case {
        char const* name;
        bool bannerFirst;
    };
    for (Case const c : {Case{"banner first", true}, Case{"tickers first", false}}) {
        BridgeStage stage;
        stage.sdk.backend.replace("getTickers", THREE_TICKERS);
        QKTallyManager& bridge = *stage.bridge;
        bridge.setLanguage("en");
        // Both asked in the same frame: only the first starts.
        if (c.bannerFirst) {
            // The first call takes the one fetch that may run. The second is turned away and not
            // queued, which is why its endpoint still stands at zero after settling and has to be
            // asked again below.
            bridge.getBannerImage();
            bridge.getTickerCount();
        } else {
            bridge.getTickerCount();
            // Asking for the link counts as asking for the banner, just as asking for the image
            // does.
            bridge.getBannerURL();
        }
        stage.settle();
        EXPECT_EQ(stage.asked("getBanner"), c.bannerFirst ? 1u : 0u) << c.name;
        EXPECT_EQ(stage.asked("getTickers"), c.bannerFirst ? 0u : 1u) << c.name;
        // Once it has arrived, the other one starts.
        bridge.getBannerImage();
        // Both are asked again, but the one already loaded starts nothing, so each endpoint ends
        // at one request whichever came first.
        bridge.getTickerCount();
        stage.settle();
        EXPECT_EQ(stage.asked("getBanner"), 1u) << c.name;
        EXPECT_EQ(stage.asked("getTickers"), 1u) << c.name;
    }
}

TEST(QKTallyManager, AfterAGenericFailureOnlyTheTickersRetryAsksAgain) {
    BridgeStage stage;
    stage.sdk.backend.replace("getBanner", R"({"resultCode":-10001})");
    stage.sdk.backend.replace("getTickers", THREE_TICKERS);
    QKTallyManager& bridge = *stage.bridge;
    bridge.setLanguage("en");
    // Starts the load, so the failure that follows arrives while the banner is being fetched.
    bridge.getBannerImage();
    // The SDK's generic failure while the banner loads.
    QKTallyManager::MTXEventCallBack(MTXEvent::GenericFailure, 1, platform::Value());
    stage.settle();
    // The request was already on its way when the failure came, so it still reaches the backend;
    // what the failure stops is any later one.
    ASSERT_EQ(stage.asked("getBanner"), 1u);
    // Both getters would normally start a fetch here. The totals stay at one and zero, so the
    // failure closes the road for the tickers too, though it was the banner that was loading.
    bridge.getBannerImage();
    bridge.getTickerCount();
    stage.settle();
    EXPECT_EQ(stage.asked("getBanner"), 1u);
    EXPECT_EQ(stage.asked("getTickers"), 0u);
    EXPECT_EQ(bridge.getBannerImage(), nullptr);
    EXPECT_EQ(bridge.getTickerCount(), 0);

    // Reopens the tickers alone: the banner's total is still one at the end of the test.
    bridge.retryTickers();
    ASSERT_TRUE(stage.sdk.tickUntil([&] { return bridge.getTickerCount() == 3; }));
    EXPECT_EQ(stage.asked("getTickers"), 1u);
    stage.settle();
    EXPECT_EQ(stage.asked("getBanner"), 1u);
}

TEST(QKTallyManager, TheBannerPictureIsWrittenWholeAndDecodedWithTheLink) {
    testsupport::RgbaPicture const picture = testsupport::gradientPicture(24, 12, false);
    struct Case {
        char const* name;
        std::vector<uint8_t> bytes;
        bool decoded;
    };
    std::vector<uint8_t> const png = testsupport::encodePng(picture);
    // The first half still begins like a PNG but lacks its closing chunk, so it takes the decoder,
    // not a look at the first bytes, to turn it down.
    std::vector<uint8_t> const cut(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    Case const cases[] = {
        {"a PNG", png, true},
        {"a JPEG", testsupport::encodeJpeg(picture), true},
        {"half a PNG", cut, false},
        {"no picture", {}, false},
    };
    for (Case const& c : cases) {
        BridgeStage stage;
        stage.sdk.backend.replace("getBanner", bannerReply(c.bytes));
        QKTallyManager& bridge = *stage.bridge;
        bridge.setLanguage("en");
        EXPECT_EQ(bridge.getBannerImage(), nullptr) << c.name;
        // Waits for the link and not for the picture, because two of the cases never get one. The
        // counted pointer holds each polled string for the length of the check.
        ASSERT_TRUE(stage.sdk.tickUntil([&] {
            midp::ReferenceCountedPointer<midp::String> const url(bridge.getBannerURL());
            return url != nullptr;
        })) << c.name;
        QKTallyManager::BannerParts const banner = bridge.getBanner();
        EXPECT_EQ(banner.url->toUTF8(), "http://b.example/") << c.name;
        std::string const file =
            platform::joinPath(stage.sdk.folders.documents().path(), QKTallyManager::BANNER_FILE);
        if (!c.decoded) {
            // The link stays without its picture.
            EXPECT_EQ(banner.image, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(banner.image, nullptr) << c.name;
        EXPECT_EQ(banner.image->getWidth(), 24) << c.name;
        EXPECT_EQ(banner.image->getHeight(), 12) << c.name;
        std::ifstream in(file, std::ios::binary);
        // Compared byte for byte with what the reply carried: the file holds the picture as it was
        // sent, not one encoded again after decoding.
        std::vector<uint8_t> const written{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(written, c.bytes) << c.name;
        // Only the picture is left in the folder: the temporary file was renamed.
        int files = 0;
        // Counts names containing "banner", each match adding 1; a temporary file left beside the
        // picture would make it 2.
        for (auto const& entry :
             std::filesystem::directory_iterator(stage.sdk.folders.documents().path()))
            files += entry.path().filename().string().find("banner") != std::string::npos;
        EXPECT_EQ(files, 1) << c.name;
    }
}

TEST(QKTallyManager, ABannerEventWithDamagedBytesKeepsTheLinkAndShowsNoPicture) {
    BridgeStage stage;
    QKTallyManager& bridge = *stage.bridge;
    bridge.setLanguage("en");
    Banner banner;
    banner.m_URL = "http://b.example/";
    // Begins like a PNG and then breaks off into other bytes, so the record counts as having a
    // picture and the decoding is what fails.
    banner.m_ImgData = {0x89, 'P', 'N', 'G', 0, 1, 2, 3};
    // The event is handed straight to the callback, past the fetch and the reply's parsing, so the
    // damaged bytes reach the bridge as they are.
    QKTallyManager::MTXEventCallBack(MTXEvent::BannerReady, 1, banner.encodeWithCoder().object());
    EXPECT_EQ(bridge.getBannerImage(), nullptr);
    EXPECT_EQ(text(bridge.getBannerURL()), "http://b.example/");
    // Not a banner at all: neither.
    BridgeStage other;
    // A second stage starts without a banner, so the link kept from the first event cannot be
    // mistaken for an answer to this one.
    other.bridge->setLanguage("en");
    QKTallyManager::MTXEventCallBack(MTXEvent::BannerReady, 1, platform::Value("banner"));
    EXPECT_EQ(other.bridge->getBannerURL(), nullptr);
}

// The message depends on all three inputs together. At launch 20 on screen 4 a signed-out player
// gets the offers and a signed-in one the friends' message. For a signed-in player launch 21 gives
// the same welcome on screens 0, 3 and 7, while launch 30 on screen 0 gives none.
TEST(QKTallyManager, TheLogoMessageByLoginLaunchAndScreen) {
    struct Case {
        bool loggedIn;
        int launch;
        int screen;
        char const* message;  // null: none
    };
    Case const cases[] = {
        {false, 10, 1, "skyvault_logo_FriendsPlaying"},
        {false, 15, 1, "skyvault_logo_FriendsPlaying"},
        {false, 15, 3, nullptr},
        {false, 5, 3, "skyvault_logo_QKOffers"},
        {false, 20, 4, "skyvault_logo_QKOffers"},
        {false, 25, 2, nullptr},
        {false, 30, 5, "skyvault_logo_FriendsPlaying"},
        {false, 10, 0, nullptr},
        {false, 10, 6, nullptr},
        {true, 20, 4, "skyvault_logo_FriendsNF"},
        {true, 20, 1, "skyvault_logo_FriendsNF"},
        {true, 10, 3, "skyvault_logo_CheckNF"},
        {true, 30, 0, nullptr},
        {true, 21, 0, "corvid_logo_welcomeback"},
        {true, 21, 3, "corvid_logo_welcomeback"},
        {true, 21, 7, "corvid_logo_welcomeback"},
    };
    for (Case const& c : cases) {
        std::optional<std::string> const type =
            QKTallyManager::logoMessageType(c.loggedIn, c.launch, c.screen);
        // No message is an empty optional, never an empty string, so a null in the table is turned
        // into nullopt before the comparison.
        EXPECT_EQ(type, c.message ? std::optional<std::string>(c.message) : std::nullopt)
            << c.loggedIn << " launch " << c.launch << " screen " << c.screen;
    }
}

TEST(QKTallyManager, TheLogoIsPlacedByScreenAndItsMessageFollowsTheLaunchAndTheLogin) {
    struct Case {
        char const* name;
        bool loggedIn;
        int screen;
        std::vector<std::string> calls;
    };
    // The tenth launch.
    Case const cases[] = {
        {"main menu, signed out",
         false,
         1,
         {"setTESSELUIMode 2", "showLogoButton 2", "setLogoOffset 2 100 800",
          "triggerLogoMessage skyvault_logo_FriendsPlaying"}},
        {"leaderboards, signed in",
         true,
         4,
         {"setTESSELUIMode 2", "showLogoButton 1", "setLogoOffset 1 0 0",
          "triggerLogoMessage skyvault_logo_FriendsNF"}},
    };
    for (Case const& c : cases) {
        // Declared before the stage so that it outlives it; the SDK holds its address until the
        // stage's destructor clears it.
        SignedInModule module;
        BridgeStage stage([&](BridgeSdk&) {
            // Set in the hook because making the bridge counts the launch: 9 stored becomes 10, in
            // the getter and in the defaults. Set after the stage is built, it would be too late
            // to count.
            platform::UserDefaults::standard().setInteger("corvidLaunchCount", 9);
            if (c.loggedIn)
                sdk::installAccountModule(&module);
        });
        EXPECT_EQ(stage.bridge->getLaunchCount(), 10) << c.name;
        EXPECT_EQ(platform::UserDefaults::standard().integerForKey("corvidLaunchCount"), 10);
        stage.bridge->showCorvid(c.screen);
        // The root does not exist before the first showCorvid, which makes it through the stage's
        // factory.
        ASSERT_NE(stage.root, nullptr) << c.name;
        std::vector<std::string> shown;
        for (std::string const& call : stage.calls) {
            for (char const* kept :
                 {"setTESSELUIMode", "showLogoButton", "setLogoOffset", "triggerLogoMessage"}) {
                // A match at position 0 means "starts with". The recorder notes other calls as
                // well; dropping them leaves the four that matter, still in the order they were
                // made.
                if (call.rfind(kept, 0) == 0)
                    shown.push_back(call);
            }
        }
        EXPECT_EQ(shown, c.calls) << c.name;
        // A message still up is closed before the logo shows again; hiding removes it.
        stage.root->messageShowing = true;
        // Cleared before each step, so front() is the first call of this showCorvid and the list
        // after hideCorvid is complete.
        stage.calls.clear();
        stage.bridge->showCorvid(c.screen);
        ASSERT_FALSE(stage.calls.empty()) << c.name;
        EXPECT_EQ(stage.calls.front(), "closeLogoMessage") << c.name;
        stage.calls.clear();
        stage.bridge->hideCorvid();
        EXPECT_EQ(stage.calls, (std::vector<std::string>{"exitAndGoToGamePlay", "hideTesselLogo"}))
            << c.name;
    }
}

// Without a recording root the bridge's calls reach the social screens' own: the logo stands in
// its corner of the landscape screen, and hiding takes it out of the game's window.
TEST(QKTallyManager, TheLogoTheBridgePlacesIsTheSocialScreensOwn) {
    struct Case {
        char const* name;
        int screen;
        int position;
        bool bottom;
    };
    Case const cases[] = {
        {"main menu", 1, CORVID_LOGO_BOTTOM_RIGHT, true},
        {"leaderboards", 4, CORVID_LOGO_TOP_RIGHT, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A bare SDK instead of a BridgeStage, whose factory would put the recording root in place
        // of the real screens.
        BridgeSdk sdk;
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(),
                                      sdk.folders.bundle().path());
        content::demo::social::writeSocialPictures(bundle);
        content::demo::social::writeSocialRootPictures(bundle);
        // Upright in size, but with the orientation set below the screen measures 1024 by 768, the
        // bounds the logo is held to.
        platform::AppWindow game(768, 1024);
        game.makeKeyAndVisible();
        SetGameWindow(&game);
        // The game's view reports its landscape orientation at launch.
        GameOrientationChanged(3);
        {
            // The inner block ends the bridge before the screens and the state it calls into are
            // released; the next case then builds its own root.
            QKTallyManager bridge;
            bridge.showCorvid(c.screen);
            sdk.loop.runPending();
            // The cast is null for any other kind of root, so the test stops here if the bridge
            // reached something else than the social screens.
            auto* const root =
                dynamic_cast<TESSELUIMainViewController*>(GetTESSELUIMainViewController());
            ASSERT_NE(root, nullptr);
            ASSERT_TRUE(root->isLogoButtonShowing());
            EXPECT_EQ(root->mTESSELLogoIcon->superview(), game.views());
            EXPECT_EQ(root->mLogoPosition, c.position);
            platform::ui::Rect const shown = root->mTESSELLogoIcon->windowFrame();
            // The logo's right edge has to lie past 984 and not beyond 1024, near the side but
            // still whole on the screen. The lower edge is held the same way between 728 and 768,
            // the upper one between 0 and 40.
            EXPECT_GT(shown.x + shown.width, 1024 - 40);
            EXPECT_LE(shown.x + shown.width, 1024);
            if (c.bottom) {
                EXPECT_GT(shown.y + shown.height, 768 - 40);
                EXPECT_LE(shown.y + shown.height, 768);
            } else {
                EXPECT_GE(shown.y, 0);
                EXPECT_LT(shown.y, 40);
            }
            bridge.hideCorvid();
            sdk.loop.runPending();
            EXPECT_FALSE(root->isLogoButtonShowing());
            // An empty list shows that the logo has left the game's view, not merely been hidden
            // in it.
            EXPECT_TRUE(game.views()->subviews().empty());
        }
        ReleaseCorvidUI();
        ReleaseCorvidState();
    }
}

TEST(QKTallyManager, EachPlatformLoginCountsOnce) {
    BridgeStage stage;
    QKTallyManager& bridge = *stage.bridge;
    EXPECT_FALSE(bridge.HaveLoginAtLeastOnceIntoCorvid());
    // Two identical events in one run count as two: the bridge does not ask whether the player was
    // already signed in.
    QKTallyManager::MTXEventCallBack(MTXEvent::UserSignedIn, -1, platform::Value());
    EXPECT_TRUE(bridge.HaveLoginAtLeastOnceIntoCorvid());
    QKTallyManager::MTXEventCallBack(MTXEvent::UserSignedIn, -1, platform::Value());
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("CorvidLoginCount"), 2);
    // Other events leave it.
    QKTallyManager::MTXEventCallBack(28, -1, platform::Value());
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("CorvidLoginCount"), 2);
}

TEST(QKTallyManager, TheMoreGamesEntryOpensTheCatalogueAndTheGameComesBackWithEvent33) {
    // Started before the stage, because its address has to be in the bundle when the bridge is
    // made.
    peers::CatalogueFake catalogue;
    ASSERT_TRUE(catalogue.start());
    BridgeStage stage([&](BridgeSdk& sdk) {
        platform::Value info = BridgeSdk::bridgeInfo();
        info.set("MGServerAddr", catalogue.url(""));
        sdk.writeInfo(info);
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(),
                                      sdk.folders.bundle().path());
        content::demo::writeMoreGamesFiles(bundle);
    });
    stage.bridge->setLanguage("en");
    platform::ui::Window game(stage.sdk.loop);
    // The game's window has to be key before the catalogue opens, since the key window of that
    // moment is the one given back on closing.
    game.makeKey();
    // Closing without a window kept: nothing changes.
    QKTallyManager::MTXEventCallBack(MTXEvent::CatalogueClosed, 1, platform::Value());
    EXPECT_TRUE(game.isKey());
    stage.bridge->showMoreGames();
    // The controller, its web view and the page appear one after the other, so each is checked
    // before the next is touched.
    ASSERT_TRUE(testsupport::runLoopUntil(stage.sdk.loop, [&] {
        return gpPRXController && gpPRXController->prxView->webView() &&
               !gpPRXController->prxView->webView()->isLoading();
    }));
    EXPECT_EQ(catalogue.requestsTo(peers::CatalogueFake::PAGE_PATH).size(), 1u);
    EXPECT_FALSE(game.isKey());
    platform::ui::Window* const shown = gpPRXController->window.get();
    EXPECT_TRUE(shown->isKey());
    EXPECT_NE(gpPRXController->prxView->webView()->accessibleText().find("More Games"),
              std::string::npos);
    // The player leaves by the back button: event 33 gives the game its window back.
    platform::ui::UiDriver driver(*shown);
    ASSERT_TRUE(driver.tap("Back"));
    // The tap returns before the closing event has gone through the SDK, so the window's return
    // has to be waited for with ticks.
    ASSERT_TRUE(stage.sdk.tickUntil([&] { return game.isKey(); }));
    EXPECT_FALSE(bShowingMoreGames);
    // A window gone meanwhile is not made key.
    auto gone = std::make_unique<platform::ui::Window>(stage.sdk.loop);
    gone->makeKey();
    stage.bridge->showMoreGames();
    stage.sdk.loop.runPending();
    gone.reset();
    EXPECT_EQ(MTXPRX_ExitMoreGames(), 1);
    game.makeKey();
    stage.settle();
    EXPECT_TRUE(game.isKey());
}

// The main thread waits for the frame thread's paint (the engine's pause, the display's paint
// lock) while the frame thread paints through the bridge's calls, which need the main thread:
// none of them may wait for it.
TEST(QKTallyManager, TheFrameThreadNeverWaitsForAMainThreadThatWaitsForIt) {
    BridgeStage stage;
    stage.sdk.backend.replace("getTickers", THREE_TICKERS);
    QKTallyManager& bridge = *stage.bridge;
    bridge.setLanguage("en");
    std::atomic<bool> painting{false};
    std::atomic<bool> painted{false};
    std::thread frame([&] {
        painting.store(true);
        // The banner is asked before the tickers, so it takes the one fetch that may run; hence
        // the single getBanner request expected at the end.
        bridge.getBannerImage();
        bridge.getTickerCount();
        bridge.showCorvid(1);
        bridge.hideCorvid();
        bridge.showMoreGames();
        bridge.setEnabled(false);
        bridge.setEnabled(true);
        bridge.setLanguage("fr");
        bridge.logEvent(349);
        bridge.appStarted(false);
        painted.store(true);
        painting.store(false);
    });
    // As the pause does: wait until the paint has ended, serving nothing meanwhile.
    while (!painted.load() || painting.load())
        std::this_thread::yield();
    frame.join();
    // Then the main thread does what the frame thread handed it.
    stage.sdk.loop.runPending();
    std::vector<int> const ids = stage.sdk.trackedIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), 349), ids.end());
    stage.settle();
    EXPECT_EQ(stage.asked("getBanner"), 1u);
    EXPECT_EQ(text(bridge.getLangCode()), "fr");
    // Off and then on again from the frame thread: the last call has to win, so the two may not be
    // applied in the other order.
    EXPECT_TRUE(bridge.isEnabled());
}

}  // namespace
