// The store's controller and hooks: what the hooks do without a store, the waiting and error
// messages, the texts by language, leaving, and the first load on a device that cannot buy.
#include "sdk/screens/MTXStoreController.h"

#include "content/ZipWriter.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreMain.h"
#include "sdk/screens/MTXStoreBars.h"
#include "support/StoreScreen.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testsupport::SdkEvent;
using testsupport::storeItem;
using testsupport::StoreScreen;

// Keeps the recorder's events whose client is 0, in recorded order, so back() is the newest of
// them. The result is a copy: events sent after the call do not appear in it, and a test that acts
// again has to call this again.
std::vector<SdkEvent> gameEvents(StoreScreen const& store) {
    std::vector<SdkEvent> found;
    for (SdkEvent const& event : store.stage.sdk.recorder.events)
        if (event.client == 0)
            found.push_back(event);
    return found;
}

TEST(MTXStoreHooks, WithoutAStoreOnlyTheUnlockActs) {
    // The fixture is created but open() is not called, so m_controller is empty while the SDK
    // itself is there to receive the lifecycle calls below.
    StoreScreen store;
    MTXStore_Pause();
    MTXStore_Resume();
    MTXStore_EnterForeground();
    MTXStore_EnterBackground();
    MTXStore_StartLoading(0);
    MTXStore_StopLoading();
    MTXStore_ShowError(-1111, true);
    MTXStore_ExitStore();
    // The SDK's own lifecycle reaches the hooks too.
    PauseTQMS();
    ResumeTQMS();
    SendTQMSIntoBackground();
    BringTQMSIntoForeground();
    EXPECT_FALSE(m_controller);
    // Fetches the events anew on each call, because gameEvents returns a copy. That lets the same
    // lambda count before the unlock and again after it.
    auto const count = [&](int eventId) {
        std::vector<SdkEvent> const events = gameEvents(store);
        return std::count_if(events.begin(), events.end(),
                             [&](SdkEvent const& e) { return e.eventId == eventId; });
    };
    EXPECT_EQ(count(MTXEvent::StoreLeft), 0);
    MTXStore_UnlockItem(12);
    std::vector<SdkEvent> const events = gameEvents(store);
    // Stops the test here when the event is missing, since back() on an empty vector below would
    // be undefined behaviour.
    ASSERT_EQ(count(MTXEvent::ItemUnlocked), 1);
    EXPECT_EQ(events.back().eventId, MTXEvent::ItemUnlocked);
    // The id goes in as the number 12 and reaches the game as the text "12".
    EXPECT_EQ(events.back().payload,
              platform::Value(platform::Value::Dictionary{{"itemSellId", "12"}}));
}

TEST(MTXStoreController, EachWaitShowsItsTextWithoutDismissal) {
    struct Case {
        int state;
        char const* text;
        bool cancellable;
    };
    // States 1 and 4 share their text and differ in the Cancel button alone, so the text is not
    // enough to tell them apart. The cases run on one store without stopLoading in between, which
    // means each wait also has to replace the message of the one before.
    Case const cases[] = {
        {0, "Loading items ...", true},
        {1, "Purchasing ...", false},
        {4, "Purchasing ...", true},
        {2, "Downloading ...", true},
        {3, "Restoring your items ...", false},
        {7, "Loading ...", true},
    };
    StoreScreen store;
    store.openWith({storeItem(5, false)});
    for (Case const& c : cases) {
        SCOPED_TRACE(c.state);
        m_controller->startLoading(c.state);
        EXPECT_EQ(m_controller->loadingState, c.state);
        EXPECT_NE(store.alertText().find(c.text), std::string::npos) << store.alertText();
        // find returns null when nothing of that name is shown. Comparing it with the expected
        // flag catches a missing button as well as one that should not be there.
        EXPECT_EQ(store.driver().find("Cancel") != nullptr, c.cancellable);
    }
    // Nothing shows while the application is in the background.
    m_controller->stopLoading();
    // Set by hand, without going through the SDK's background call, so that the flag alone is
    // tested. The wait above must have been stopped first: a message still on screen would spoil
    // the check for an empty text.
    m_controller->m_bAppPaused = true;
    m_controller->startLoading(0);
    m_controller->showError(-3333, false);
    EXPECT_EQ(store.alertText(), "");
}

TEST(MTXStoreController, ErrorsShowTheirTextOrTheUnknownOne) {
    StoreScreen store;
    store.openWith({storeItem(5, false)});
    MTXStore_ShowError(-3333, false);
    EXPECT_NE(store.alertText().find("The purchase was cancelled."), std::string::npos);
    // The first message is taken away before the second error, so the text read next can only come
    // from code 42.
    ASSERT_TRUE(store.driver().tap("Dismiss"));
    // 42 stands for a code without a text of its own; the message about the store that could not
    // be reached is shown in its place.
    MTXStore_ShowError(42, false);
    EXPECT_NE(store.alertText().find("could not be reached"), std::string::npos);
    // An error is a message and not a wait, so the state is back at waiting for nothing while the
    // alert is still up.
    EXPECT_EQ(m_controller->loadingState, kStoreWaitingNothing);
}

TEST(MTXStoreController, TextsComeInTheLanguageOrInEnglish) {
    struct Case {
        char const* language;
        char const* loading;
    };
    for (Case const& c :
         {Case{"fr", "Chargement des articles ..."}, Case{"de", "Loading items ..."}}) {
        SCOPED_TRACE(c.language);
        StoreScreen store;
        // open, unlike openWith, returns with the first load still running, so the loading message
        // is there to be read in the chosen language.
        store.open(c.language);
        EXPECT_NE(store.alertText().find(c.loading), std::string::npos) << store.alertText();
        EXPECT_EQ(m_controller->getImageName("ExitImg"), "store_exit.png");
        // The help page has no English fallback: a language without one has no help.
        EXPECT_EQ(m_controller->getHelpText().find("<h2>") != std::string::npos,
                  std::string(c.language) == "fr");
    }
}

TEST(MTXStoreController, WithoutItsConfigurationTheStoreOpensWithoutTexts) {
    StoreScreen store;
    // The file has to go before open(), so that the controller already finds it missing when the
    // store comes up.
    std::filesystem::remove(store.stage.sdk.folders.bundle().file("storeconfig.plist"));
    store.open();
    ASSERT_TRUE(m_controller);
    // Without the configuration, texts and image names come back as no value, but the help text
    // below comes back as an empty string. Callers have to test the two differently.
    EXPECT_FALSE(m_controller->getString("LoadingItems"));
    EXPECT_FALSE(m_controller->getImageName("ExitImg"));
    EXPECT_EQ(m_controller->getHelpText(), "");
    EXPECT_EQ(m_controller->loadingState, kStoreLoadingItems);
}

TEST(MTXStoreController, GoingToTheBackgroundDuringTheFirstLoadLeavesTheStore) {
    StoreScreen store;
    store.open();
    // A weak pointer watches the controller without owning it. A shared copy would keep it alive
    // and expired() at the end could not become true.
    std::weak_ptr<MTXStoreController> const opened = m_controller;
    SendTQMSIntoBackground();
    // Both globals are empty as soon as the call returns, although the controller object itself
    // may live until the next tick.
    EXPECT_FALSE(m_controller);
    EXPECT_FALSE(mtxStoreInfo);
    std::vector<SdkEvent> const events = gameEvents(store);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().eventId, MTXEvent::StoreLeft);
    // The tick lets the controller go at its next run.
    store.ticks(1);
    EXPECT_TRUE(opened.expired());
}

TEST(MTXStoreController, TheBackgroundCancelsADownloadAndSavesTheStatus) {
    StoreScreen store;
    store.openWith({storeItem(5, false, true)});
    // The first load is over here, so going to the background pauses the store and does not leave
    // it. The status gives the store something to write to "itemState".
    mtxStoreInfo->updateItemStatus(5, kItemNotInstalled);
    MTXStore_StartLoading(kStoreDownloading);
    SendTQMSIntoBackground();
    EXPECT_TRUE(m_controller->m_bAppPaused);
    // The flag marks the running download as cancelled, and the empty alert text below shows that
    // its waiting message went away with it.
    EXPECT_TRUE(m_controller->m_ForceStopLoading);
    EXPECT_EQ(store.alertText(), "");
    // The test does not save by itself, so the file must come from the way into the background.
    EXPECT_TRUE(std::filesystem::exists(store.stage.sdk.folders.documents().file("itemState")));
    BringTQMSIntoForeground();
    EXPECT_FALSE(m_controller->m_bAppPaused);
    EXPECT_TRUE(m_controller->window->isKey());
}

// The screen is the window's root and accepts the landscape orientation: the window lays out
// in the landscape screen's points, unturned.
TEST(MTXStoreController, TheWindowLaysOutInTheLandscapeScreensPoints) {
    StoreScreen store;
    store.openWith({storeItem(5, false, true)});
    // The reference is good only as long as m_controller holds the window; nothing in this test
    // leaves the store.
    platform::ui::Window& window = *m_controller->window;
    EXPECT_EQ(window.rootViewController(), m_controller->storeView.get());
    // The width is the larger side and the transform is the identity, so landscape comes from the
    // bounds themselves. A portrait window turned by a transform would fail one of the two checks.
    EXPECT_EQ(window.boundsSize(), (platform::ui::Size{1024, 768}));
    EXPECT_TRUE(window.transform().isIdentity());
    EXPECT_EQ(m_controller->storeView->view()->windowFrame(),
              (platform::ui::Rect{0, 0, 1024, 768}));
}

TEST(MTXStoreController, OnceTheCatalogueIsOpenedTheLifecycleLeavesTheStoreAlone) {
    StoreScreen store;
    store.openWith({storeItem(5, false)});
    ASSERT_TRUE(store.driver().tap("MoreGamesImg"));
    // Opening the catalogue from inside the store sets this flag, and the flag is what keeps the
    // background call below from pausing the store.
    EXPECT_TRUE(m_controller->m_bMGLaunchedInternal);
    SendTQMSIntoBackground();
    // The same call sets m_bAppPaused to true in TheBackgroundCancelsADownloadAndSavesTheStatus,
    // where the catalogue was not opened.
    EXPECT_FALSE(m_controller->m_bAppPaused);
}

TEST(MTXStoreController, TheFirstListOnADeviceThatCannotBuy) {
    struct Case {
        char const* name;
        bool items;
    };
    for (Case const& c : {Case{"with items", true}, Case{"without items", false}}) {
        SCOPED_TRACE(c.name);
        StoreScreen store;
        // Must come before open(), because the first load is what reacts to a device that cannot
        // buy.
        store.stage.store.setAvailable(false);
        if (c.items)
            store.stage.sdk.backend.replace(
                "getAvailableItems",
                R"({"resultCode":0,"productData":[{"sellId":5,"title":"Gloves","free":false,"released":"20231110"}]})");
        store.open();
        // The end of the first load is the moment the outcome is decided. The controller is tested
        // before its flag because the lambda runs on every tick and the global can be empty.
        ASSERT_TRUE(
            store.tickUntil([] { return m_controller && !m_controller->m_bLoadStoreFirstTime; }));
        if (c.items) {
            EXPECT_TRUE(m_controller->m_bLowVersionMessage);
            EXPECT_NE(store.driver().find("Close"), nullptr);
            ASSERT_TRUE(store.driver().tap("Close"));
            EXPECT_TRUE(m_controller);  // the user may look
        } else {
            EXPECT_TRUE(m_controller->m_bLowVersionError);
            EXPECT_NE(store.alertText().find("newer system"), std::string::npos);
            ASSERT_TRUE(store.driver().tap("Dismiss"));
            // Dismissing the error leaves the store, whereas closing the message in the other case
            // keeps it open. After this line m_controller must not be followed.
            EXPECT_FALSE(m_controller);
            EXPECT_EQ(gameEvents(store).back().eventId, MTXEvent::StoreLeft);
        }
    }
}

TEST(GetUnzipData, ReadsAMemberByNameWithoutRegardToCase) {
    content::FileBytes const zip =
        content::writeZip({{"Item_Screenshot.PNG", {1, 2, 3}, true, std::nullopt},
                           {"other.txt", {'x'}, true, std::nullopt}});
    std::vector<uint8_t> const& bytes = zip.bytes;
    EXPECT_EQ(GetUnzipData(bytes, "item_screenshot.png"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(GetUnzipData(bytes, "missing.png"));
    // Two bytes are too short for a zip file. The result is no value, the same as for a name that
    // is not in the archive, so a caller cannot tell the two apart.
    EXPECT_FALSE(GetUnzipData(std::vector<uint8_t>{'P', 'K'}, "item_screenshot.png"));
}

}  // namespace
