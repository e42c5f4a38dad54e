// The more-games catalogue against its fake server: the page online and its offline copy, the
// offline page, the server's error page and a failed load, links and their telemetry, the
// guest login, the bars' titles and the cached page's damage.
#include "content/Utf16TextWriter.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/services/NetworkInterfaces.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CorePreferences.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/MoreGamesCatalogue.h"
#include "sdk/screens/PRXBars.h"
#include "sdk/screens/PRXController.h"
#include "sdk/screens/PRXImageLoader.h"
#include "sdk/screens/PRXLogin.h"
#include "sdk/screens/PRXOfflinePage.h"
#include "support/CatalogueStage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using peers::CatalogueFake;
using platform::ui::DeviceFacts;
using testsupport::CatalogueStage;

// The catalogue's telemetry so far, oldest first, as "event key=value key=value".
std::vector<std::string> catalogueEvents() {
    // Each line is kept with its step number, because the records sit in a dictionary whose key
    // order says nothing about when an event was counted.
    std::vector<std::pair<int, std::string>> found;
    // Before the SDK has started there may be no user info, and the tracking data may not be a
    // dictionary. Both cases run the loop over an empty dictionary and give an empty list.
    platform::Value::Dictionary const* records =
        mtxUserInfo ? mtxUserInfo->m_TrackingData.asDictionary() : nullptr;
    for (auto const& [key, record] : records ? *records : platform::Value::Dictionary{}) {
        // The init-capture gives the structured binding a name of its own, since not every
        // compiler lets a lambda capture one directly. A missing field, or one that has no text
        // form, reads as an empty string.
        auto const text = [&record = record](char const* name) {
            platform::Value const* value = record.find(name);
            return value ? value->toText().value_or("") : std::string();
        };
        // A record without an event type gives atoi an empty string, which yields 0, so the range
        // test below drops it along with the events outside 30000 to 30100.
        int const event = std::atoi(text("eventType").c_str());
        if (event < 30000 || event > 30100)
            continue;
        std::string line =
            text("eventType") + " " + text("eventKeyType01") + "=" + text("eventValue01");
        // A second key of "0" marks an event with a single pair: opening gives "30001 4=menu",
        // while a link with two pairs gives "30018 12=4202 15=3".
        if (text("eventKeyType02") != "0")
            line += " " + text("eventKeyType02") + "=" + text("eventValue02");
        // The step is compared as a number. As text, step 10 would sort before step 9 and back()
        // would no longer be the newest event.
        found.emplace_back(std::atoi(text("step").c_str()), line);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> lines;
    for (auto const& [step, line] : found)
        lines.push_back(line);
    return lines;
}

std::string readFile(std::string const& path) {
    // Binary mode keeps the bytes as they are on disk, which the picture and archive checks need.
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int modeOf(std::string const& path) {
    struct stat info {};
    // The mask drops the file type bits, so the result compares directly with an octal literal
    // such as 0600. The -1 for a failed stat equals no real mode, so a missing file fails the
    // comparison.
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

bool showsPicture(platform::ui::WebView const& page) {
    return std::any_of(page.boxes().begin(), page.boxes().end(),
                       [](platform::ui::WebBox const& box) { return box.picture != nullptr; });
}

// What the debug log says while the action runs.
template <typename Action>
std::string logOf(Action action) {
    // Debug output is switched on before the capture and off after it, so the flag ends false
    // whatever it was before. GoogleTest allows one stderr capture at a time, so an action must
    // not call logOf itself.
    sdk::SetDebugEnabled(true);
    testing::internal::CaptureStderr();
    action();
    std::string const log = testing::internal::GetCapturedStderr();
    sdk::SetDebugEnabled(false);
    return log;
}

// Opens the catalogue once on each device and takes apart the single page request that the fake
// server recorded. The identifiers are compared with what the SDK holds at that moment, not with
// fixed text.
TEST(PRXController, PageAddressCarriesTheCategoryOnlyOnThePhone) {
    struct Case {
        char const* name;
        DeviceFacts device;
        bool withCategory;
    } const cases[] = {
        {"tablet", DeviceFacts::tablet(), false},
        {"phone", DeviceFacts::phone(), true},
    };
    for (Case const& c : cases) {
        // A new stage for each case starts with no recorded requests, which the count of exactly
        // one below relies on.
        CatalogueStage stage(c.device);
        stage.startSdk();
        stage.open("menu");
        std::vector<testsupport::PeerRequest> const pages =
            stage.catalogue.requestsTo(CatalogueFake::PAGE_PATH);
        ASSERT_EQ(pages.size(), 1u) << c.name;
        testsupport::PeerRequest const& page = pages[0];
        EXPECT_EQ(page.queryValue("gameid"), std::to_string(mtxUserInfo->m_iPRXId)) << c.name;
        EXPECT_EQ(page.queryValue("udid"), GetDeviceId()) << c.name;
        EXPECT_EQ(page.queryValue("sellid"), "4101") << c.name;
        EXPECT_EQ(page.queryValue("deviceId"), std::to_string(mtxUserInfo->m_iHWID)) << c.name;
        // The phone asks for a portrait page and the tablet for a landscape one. Width and height
        // are looked for as one piece of the raw query, so their order and adjacency are checked
        // too.
        std::string const size = c.withCategory ? "width=320&height=480" : "width=1024&height=768";
        EXPECT_NE(page.query.find(size), std::string::npos) << c.name << ": " << page.query;
        bool const hasCategory = page.query.find("&cat=") != std::string::npos;
        EXPECT_EQ(hasCategory, c.withCategory) << c.name;
        if (c.withCategory) {
            // The category has to be the last parameter, not merely present. An opening that names
            // no category starts on "you".
            EXPECT_TRUE(page.query.ends_with("&cat=you")) << page.query;
        }
        // The first event is the opening itself, and its value is the text that was handed to
        // open().
        EXPECT_EQ(catalogueEvents().front(), "30001 4=menu") << c.name;
    }
}

// Writes each setting into the SDK's info and asks for the server base. The accepted https address
// loses its trailing slash, and plain http passes for the loopback address, where the traffic
// stays on the machine. Other settings give way to the built-in server.
TEST(PRXController, ServerBaseIsTheSettingOnlyWhenItTravelsSafely) {
    struct Case {
        std::optional<std::string> setting;
        std::string base;
    } const cases[] = {
        {std::nullopt, PRX_BUILT_IN_SERVER},
        {"https://games.example.org/", "https://games.example.org"},
        {"http://127.0.0.1:8078", "http://127.0.0.1:8078"},
        // The page's address and the login carry the device id: never in the clear.
        {"http://games.example.org", PRX_BUILT_IN_SERVER},
        {"ftp://games.example.org", PRX_BUILT_IN_SERVER},
    };
    testsupport::SdkStartup sdk;
    for (Case const& c : cases) {
        // The info is rebuilt from the defaults on each pass, so the case without a setting does
        // not inherit the one written by the case before it.
        platform::Value info = testsupport::SdkStartup::defaultInfo();
        if (c.setting)
            info.set("MGServerAddr", *c.setting);
        sdk.writeInfo(info);
        // The address is asked for straight after the write, with no restart between, so it has to
        // follow the info as it stands at the call.
        EXPECT_EQ(PRXController::serverAddress(), c.base) << c.setting.value_or("none");
    }
}

// Each case writes its table as a UTF-16 file and looks up one key for French. The outcome is a
// text or nothing, and a damaged or wrongly shaped file has to end as nothing, not as an error.
TEST(PRXController, TextsComeInTheLanguageElseEnglishElseNone) {
    testsupport::TempDir folder;
    auto const write = [&](std::string const& json, bool bigEndian) {
        std::vector<uint8_t> bytes;
        std::string error;
        // This is an EXPECT because the lambda returns a value, and GoogleTest's ASSERT macros
        // work only in functions that return void.
        EXPECT_TRUE(content::writeUtf16Text(json, bytes, error, bigEndian)) << error;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is returned and read. Opening it also truncates what the previous case
        // left under the same name.
        std::ofstream(folder.file("strings.json"), std::ios::binary)
            .write(reinterpret_cast<char const*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return folder.file("strings.json");
    };
    // In the first case English stands before French in the list and French still wins, so the
    // choice goes by language, not by position. An empty French entry counts as absent and falls
    // back to English.
    struct Case {
        char const* name;
        std::string json;
        bool bigEndian;
        std::optional<std::string> more;
    } const cases[] = {
        {"own language", R"({"strings":[{"en":[{"MoreStr":"More"}]},{"fr":[{"MoreStr":"Plus"}]}]})",
         false, "Plus"},
        {"big-endian", R"({"strings":[{"fr":[{"MoreStr":"Plus é"}]}]})", true, "Plus é"},
        {"own language empty", R"({"strings":[{"fr":[]},{"en":[{"MoreStr":"More"}]}]})", false,
         "More"},
        {"only English", R"({"strings":[{"de":[{"MoreStr":"Mehr"}]},{"en":[{"MoreStr":"More"}]}]})",
         false, "More"},
        {"neither", R"({"strings":[{"de":[{"MoreStr":"Mehr"}]}]})", false, std::nullopt},
        {"not JSON", R"({"strings":[{"fr":)", false, std::nullopt},
        {"no list", R"({"strings":{"fr":[{"MoreStr":"Plus"}]}})", false, std::nullopt},
    };
    for (Case const& c : cases) {
        platform::Value const table =
            PRXController::getFileContents(write(c.json, c.bigEndian), "strings", "fr");
        platform::Value const* more = table.find("MoreStr");
        // A missing key and a value that is not a string both become nullopt, so a failed lookup
        // cannot pass for an empty text.
        std::optional<std::string> const got =
            more && more->asString() ? std::optional(*more->asString()) : std::nullopt;
        EXPECT_EQ(got, c.more) << c.name;
    }
}

TEST(PRXController, ClosingWithoutACatalogueCallsNothing) {
    testsupport::SdkStartup sdk;
    int calls = 0;
    // The handler below captures nothing, so it reaches the local count through this static
    // pointer, which is aimed at the count before the handler is registered.
    static int* counter = nullptr;
    counter = &calls;
    MTXPRX_RegisterHandler([](int, int, MTX_Payload const&) { ++*counter; });
    // The flag is raised by hand while no catalogue exists. Leaving has to lower it again and
    // return 0 without reporting a close to the handler.
    bShowingMoreGames = true;
    SBRegisterHandler(PRXMTXEventHandler, 3);
    EXPECT_EQ(MTXPRX_ExitMoreGames(), 0);
    EXPECT_FALSE(bShowingMoreGames);
    EXPECT_EQ(calls, 0);
    // Nothing to save and nothing to free.
    std::string const log = logOf([] { MTXPRX_Save(true); });
    EXPECT_NE(log.find("__ did not save!"), std::string::npos) << log;
    // Nothing is checked after this call: the test passes when the release copes with there being
    // no state to free.
    ReleaseMoreGamesState();
}

// Follows one online visit to its end: the page is shown, its pictures are stored, the page text
// is rewritten to point at them, and leaving writes that text to disk. The files are read back
// directly, so both content and permissions are checked.
TEST(PRXCatalogue, OnlinePageBecomesTheOfflineCopyWithItsPictures) {
    CatalogueStage stage;
    stage.startSdk();
    int const id = stage.open();
    ASSERT_NE(stage.page(), nullptr);
    EXPECT_FALSE(stage.screen()->isShowingLocalData());
    EXPECT_NE(stage.page()->accessibleText().find("Rooftop Rush"), std::string::npos);
    ASSERT_TRUE(stage.settlePictures());
    // Every picture and the background image fetched once, each kept under its MD5 name.
    std::vector<std::string> const pictures = stage.catalogue.pictureUrls();
    // The counts match only if no picture was asked for twice and none was left out.
    EXPECT_EQ(stage.catalogue.requestsTo(CatalogueFake::PICTURES_PATH).size(), pictures.size());
    std::string const folder = PRXImageLoader::imagesFolder();
    for (std::string const& url : pictures) {
        // The first address is the background image, which the page writes inside url('...'). Its
        // quotes are part of the text that is hashed, so the name has to be built from the quoted
        // address or the file would not be found.
        std::string const name = PRXImageName(url == pictures[0] ? "'" + url + "'" : url);
        std::string const bytes = readFile(folder + "/" + name);
        // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset
        // of 1.
        EXPECT_EQ(bytes.substr(1, 3), "PNG") << url;
        EXPECT_EQ(modeOf(folder + "/" + name), 0600) << url;
        EXPECT_NE(mCachedHTMLData.find("images/" + name), std::string::npos) << url;
    }
    // No address on the server's picture path may remain in the copy, or the offline page would
    // still point at the network.
    EXPECT_EQ(mCachedHTMLData.find(stage.catalogue.url(CatalogueFake::PICTURES_PATH)),
              std::string::npos);
    EXPECT_TRUE(gpImgLoader->imgLoadingFinished());
    // Leaving saves it whole, owner-only, and reports event 33.
    stage.screen()->backAction();
    EXPECT_TRUE(stage.closed(id));
    EXPECT_FALSE(bShowingMoreGames);
    std::string const saved = stage.sdk.folders.caches().file("cachedPage");
    EXPECT_EQ(modeOf(saved), 0600);
    // The saved file is an archive with the page text as its root, so it is unpacked before it is
    // compared with the copy in memory.
    std::optional<platform::Value> const root = platform::unarchivedRoot(readFile(saved));
    ASSERT_TRUE(root && root->asString());
    EXPECT_EQ(*root->asString(), mCachedHTMLData);
}

// Drives the core's background, resume and clean-up hooks directly, without pressing the back
// button, and follows the copy through a full round: saved, dropped from memory and read again at
// start-up.
TEST(PRXCatalogue, TheCoresHooksSaveTheCopyAndBringTheWindowBack) {
    CatalogueStage stage;
    stage.startSdk();
    std::string const saved = stage.sdk.folders.caches().file("cachedPage");
    // Before a page has been turned into a copy in this run, nothing is saved.
    SendTQMSIntoBackground();
    EXPECT_FALSE(platform::fileExists(saved));
    stage.open();
    ASSERT_TRUE(stage.settlePictures());
    // A second window takes the key status from the catalogue, as the game's own would, so that
    // resuming has something to win back.
    platform::ui::Window game(stage.sdk.loop);
    game.makeKey();
    ResumeTQMS();
    EXPECT_TRUE(stage.window()->isKey());
    SendTQMSIntoBackground();
    std::optional<platform::Value> const root = platform::unarchivedRoot(readFile(saved));
    ASSERT_TRUE(root && root->asString());
    EXPECT_EQ(*root->asString(), mCachedHTMLData);
    // Clean-up saves it too and lets the page and the loader go.
    CleanTQMS();
    EXPECT_TRUE(mCachedHTMLData.empty());
    EXPECT_EQ(gpImgLoader, nullptr);
    MTXPRX_StartUp();
    // Clean-up emptied the copy in memory, so what start-up holds now can only come from the file.
    // The comparison uses the text unpacked before the clean-up.
    EXPECT_EQ(mCachedHTMLData, *root->asString());
}

// The screen is the window's root and accepts the landscape orientation: the window lays out
// in the landscape screen's points, unturned.
TEST(PRXCatalogue, TheWindowLaysOutInTheLandscapeScreensPoints) {
    // The default stage has the tablet's 1024 by 768 screen. An identity transform together with a
    // frame starting at 0,0 shows that the landscape size comes from the layout and not from a
    // rotation.
    CatalogueStage stage;
    stage.startSdk();
    stage.open();
    platform::ui::Window* const window = stage.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->rootViewController(), gpPRXController->prxView.get());
    EXPECT_EQ(window->boundsSize(), (platform::ui::Size{1024, 768}));
    EXPECT_TRUE(window->transform().isIdentity());
    EXPECT_EQ(gpPRXController->prxView->view()->windowFrame(),
              (platform::ui::Rect{0, 0, 1024, 768}));
}

// Visits once online to fill the copy and the picture folder, then opens again offline. The page
// and its pictures have to come from the device, and the server's request count must not move.
TEST(PRXCatalogue, OfflineTheCopyIsShownWithItsOwnPicturesOnly) {
    CatalogueStage stage;
    stage.startSdk();
    stage.open();
    ASSERT_TRUE(stage.settlePictures());
    stage.screen()->backAction();
    stage.settlePage();
    // A file beside the pictures that the page names is not lent to it.
    std::string const stray = stage.sdk.folders.caches().file("stray.png");
    // The tag is added to the copy in memory, the text that the offline opening shows.
    mCachedHTMLData += "<img src=\"stray.png\">";
    // The stray file is a genuine picture, the first one after the background. If it stays
    // undrawn, the cause is the rule about which names are lent and not a missing or unreadable
    // file.
    std::filesystem::copy_file(
        PRXImageLoader::imagesFolder() + "/" + PRXImageName(stage.catalogue.pictureUrls()[1]),
        stray);
    // Counted before the offline opening, because the online visit has already made a page request
    // of its own.
    size_t const pagesBefore = stage.catalogue.requestsTo(CatalogueFake::PAGE_PATH).size();
    stage.setInfo("WiFiOffHack", true);
    int const id = stage.open();
    ASSERT_NE(stage.page(), nullptr);
    EXPECT_TRUE(stage.screen()->isShowingLocalData());
    EXPECT_EQ(stage.catalogue.requestsTo(CatalogueFake::PAGE_PATH).size(), pagesBefore);
    EXPECT_NE(stage.alertText().find("You are offline"), std::string::npos) << stage.alertText();
    EXPECT_NE(stage.page()->accessibleText().find("Harbour Heist"), std::string::npos);
    size_t const pictures =
        std::count_if(stage.page()->boxes().begin(), stage.page()->boxes().end(),
                      [](platform::ui::WebBox const& box) { return box.picture != nullptr; });
    EXPECT_EQ(pictures, 3u);  // the three games; the stray file is not lent
    // A link tapped offline is counted and posted, then refused with the alert.
    stage.dismissAlert();
    ASSERT_TRUE(stage.page()->followLink("Get Harbour Heist"));
    EXPECT_EQ(catalogueEvents().back(), "30018 12=4202 15=3");
    EXPECT_NE(stage.alertText().find("You are offline"), std::string::npos);
    EXPECT_TRUE(stage.links.opened.empty());
    // The alert has to go first, because the back button does nothing while one is up.
    stage.dismissAlert();
    stage.screen()->backAction();
    EXPECT_TRUE(stage.closed(id));
}

// Breaks the server in two ways, with its own error page and with status 500, and expects the same
// result: one request without a retry, an alert, and the static page behind it.
TEST(PRXCatalogue, ServerErrorPageAndFailedLoadFallBackToTheStaticPage) {
    struct Case {
        char const* name;
        std::function<void(CatalogueFake&)> breakIt;
    } const cases[] = {
        {"error page", [](CatalogueFake& fake) { fake.setServerError(true); }},
        {"failed load",
         [](CatalogueFake& fake) {
             testsupport::Knobs knobs;
             knobs.status = 500;
             fake.setKnobs("page", knobs);
         }},
    };
    for (Case const& c : cases) {
        CatalogueStage stage;
        stage.startSdk();
        c.breakIt(stage.catalogue);
        int const id = stage.open();
        ASSERT_EQ(stage.catalogue.requestsTo(CatalogueFake::PAGE_PATH).size(), 1u) << c.name;
        EXPECT_NE(stage.alertText().find("cannot be reached"), std::string::npos)
            << c.name << ": " << stage.alertText();
        // The static page is loaded only after the online attempt has failed, so the page needs
        // settling again before its text can be read.
        ASSERT_TRUE(stage.settlePage());
        ASSERT_NE(stage.page(), nullptr);
        EXPECT_TRUE(stage.screen()->isShowingLocalData()) << c.name;
        EXPECT_NE(stage.page()->accessibleText().find("waiting for you"), std::string::npos)
            << c.name;
        EXPECT_TRUE(showsPicture(*stage.page())) << c.name;
        // The error page is never kept as the offline copy.
        EXPECT_TRUE(mCachedHTMLData.empty()) << c.name;
        // The static page shows a picture although the server's picture path was not asked for
        // one, so that picture does not come from there.
        EXPECT_TRUE(stage.catalogue.requestsTo(CatalogueFake::PICTURES_PATH).empty()) << c.name;
        stage.dismissAlert();
        stage.screen()->backAction();
        EXPECT_TRUE(stage.closed(id)) << c.name;
        // Leaving normally writes the copy. Here there is none, so the file must not appear, not
        // even as an empty one.
        EXPECT_FALSE(platform::fileExists(stage.sdk.folders.caches().file("cachedPage")));
    }
}

// With no copy and no static page there is nothing to show behind the alert. The screen stays
// until the alert is dismissed, and the dismissal itself closes the catalogue.
TEST(PRXCatalogue, WithoutACopyOrStaticPageTheAlertLeaves) {
    CatalogueStage stage;
    stage.startSdk();
    std::filesystem::remove(stage.sdk.folders.bundle().file("prx_static.html"));
    stage.setInfo("WiFiOffHack", true);
    int const id = stage.open();
    EXPECT_FALSE(stage.closed(id));
    // The back button waits for the alert.
    stage.screen()->backAction();
    EXPECT_FALSE(stage.closed(id));
    stage.dismissAlert();
    EXPECT_TRUE(stage.closed(id));
}

// A tapped link is counted at once but held back until its telemetry is posted or three seconds
// have passed, whichever comes first. The steps below try the timer, the post's end and an
// unrelated event in turn.
TEST(PRXCatalogue, LinksAreCountedByTheirQueryAndOpenOutsideAfterThePost) {
    struct Case {
        char const* link;
        char const* event;
    } const cases[] = {
        {"Get Rooftop Rush", "30017 12=4201 13=new"},
        {"Get Harbour Heist", "30018 12=4202 15=3"},
        {"Get Canal Sprint", "30002 12=4203 13=hot"},
    };
    CatalogueStage stage;
    stage.startSdk();
    int const id = stage.open();
    std::string const game = stage.catalogue.url("/game");
    for (Case const& c : cases) {
        ASSERT_TRUE(stage.page()->followLink(c.link)) << c.link;
        EXPECT_EQ(catalogueEvents().back(), c.event) << c.link;
        // Pending: the spinner runs and the back buttons wait.
        EXPECT_TRUE(stage.screen()->spinner()->isAnimating());
        stage.screen()->backAction();
        EXPECT_FALSE(stage.closed(id));
        EXPECT_TRUE(stage.links.opened.empty());
        // Three seconds later the link opens through the opener, once.
        stage.sdk.clock.advance(std::chrono::seconds(3));
        // Advancing the clock only makes the timer due; the loop has to run for it to fire.
        stage.sdk.loop.runPending();
        ASSERT_EQ(stage.links.opened.size(), 1u) << c.link;
        EXPECT_TRUE(stage.links.opened[0].starts_with(game + "?p=")) << stage.links.opened[0];
        // Emptied so that the next pass again expects exactly one opened link.
        stage.links.opened.clear();
    }
    // The post's end comes first: the link opens then, and the timer finds nothing.
    ASSERT_TRUE(stage.page()->followLink("Get Canal Sprint"));
    // The handler is called directly to stand for the end of the upload. The count stays at 1
    // after the three seconds that follow, so the link was given up when it opened and the timer
    // cannot open it twice.
    PRXMTXEventHandler(MTXEvent::TrackingUploadDone, 1, platform::Value());
    EXPECT_EQ(stage.links.opened.size(), 1u);
    stage.sdk.clock.advance(std::chrono::seconds(3));
    stage.sdk.loop.runPending();
    EXPECT_EQ(stage.links.opened.size(), 1u);
    // Other events of client 3 change nothing.
    ASSERT_TRUE(stage.page()->followLink("Get Canal Sprint"));
    PRXMTXEventHandler(MTXEvent::CatalogueClosed, 1, platform::Value());
    EXPECT_EQ(stage.links.opened.size(), 1u);
    // The unrelated event left the link pending, so it still opens when its own three seconds are
    // up, which brings the total to 2.
    stage.sdk.clock.advance(std::chrono::seconds(3));
    stage.sdk.loop.runPending();
    EXPECT_EQ(stage.links.opened.size(), 2u);
    // The page's own way back closes the catalogue without telemetry.
    size_t const events = catalogueEvents().size();
    ASSERT_TRUE(stage.page()->followLink("Back to the game"));
    EXPECT_TRUE(stage.closed(id));
    EXPECT_EQ(catalogueEvents().size(), events);
}

TEST(PRXCatalogue, PhoneBarsSwitchCategoriesAndTitleByLanguage) {
    struct Case {
        char const* language;
        std::vector<std::string> titles;
    } const cases[] = {
        {"en", {"More", "Games"}},
        {"fr", {"Plus de jeux "}},
        {"de", {"Mehr", "Spiele"}},
    };
    for (Case const& c : cases) {
        CatalogueStage stage(DeviceFacts::phone());
        stage.startSdk();
        // The language is set once the SDK has created the user info and before the screen is
        // opened, because the bar takes its titles from it.
        mtxUserInfo->m_LangCode = c.language;
        int const id = stage.open();
        PRXNavBar* const bar = stage.screen()->navigationBar();
        ASSERT_NE(bar, nullptr);
        std::vector<platform::ui::Label*> labels;
        float logoX = -1;
        // The bar's subviews carry no names here, so titles are recognised by type and the logo by
        // its width of 38 points. Labels are collected in subview order, which therefore has to
        // match the order of the expected titles.
        for (auto const& view : bar->subviews()) {
            if (auto* label = dynamic_cast<platform::ui::Label*>(view.get()))
                labels.push_back(label);
            else if (view->frame().width == 38)
                logoX = view->frame().x;
        }
        ASSERT_EQ(labels.size(), c.titles.size()) << c.language;
        for (size_t i = 0; i < labels.size(); ++i)
            EXPECT_EQ(labels[i]->text(), c.titles[i]) << c.language;
        // The logo's left edge when it is centred: (320 - 38) / 2 = 141.
        float const centred = (320.0f - 38) / 2;
        // A single title is itself centred on the bar, at 160, with the logo directly after it.
        // With two titles the logo holds the centre and the words stand on either side.
        if (labels.size() == 1) {
            EXPECT_FLOAT_EQ(logoX, labels[0]->frame().right()) << c.language;
            EXPECT_NEAR(labels[0]->frame().center().x, 160, 1) << c.language;
        } else {
            EXPECT_FLOAT_EQ(logoX, centred);
            // The second word starts at 141 + 43 = 184, five points after the logo's right edge at
            // 179. The German one moves left by those five points and starts at 179.
            float const shift = std::string(c.language) == "de" ? 5 : 0;
            EXPECT_FLOAT_EQ(labels[1]->frame().x, centred + 43 - shift) << c.language;
        }
        // The category bar: a new slot loads its page and is counted; the current one and
        // a touch past the fifth slot only redraw.
        PRXCatBar* const categories = stage.screen()->categoryBar();
        ASSERT_NE(categories, nullptr);
        size_t const events = catalogueEvents().size();
        // Each slot is 64 points wide. This touch at x = 10 falls in slot 0, already the current
        // one, and the next at x = 330 lies beyond the five slots, which end at 320. Neither may
        // add an event.
        categories->receiveTouchPoint({0 * 64 + 10, 20});
        categories->receiveTouchPoint({5 * 64 + 10, 20});
        EXPECT_EQ(catalogueEvents().size(), events);
        // x = 138 lies between 128 and 192, so this is slot 2, the "hot" category.
        categories->receiveTouchPoint({2 * 64 + 10, 20});
        stage.settlePage();
        EXPECT_EQ(categories->m_CurrCat, "hot");
        EXPECT_EQ(catalogueEvents().back(), "30005 13=hot 4=menu");
        EXPECT_TRUE(stage.catalogue.requestsTo(CatalogueFake::PAGE_PATH)
                        .back()
                        .query.ends_with("&cat=hot"));
        // The link's own category gives way to the bar's.
        ASSERT_TRUE(stage.page()->followLink("Get Rooftop Rush"));
        EXPECT_EQ(catalogueEvents().back(), "30017 12=4201 13=hot");
        // The link just tapped is still pending and would block the back button, so its three
        // seconds are allowed to run out first.
        stage.sdk.clock.advance(std::chrono::seconds(3));
        stage.sdk.loop.runPending();
        stage.screen()->navigationBar()->backAction();
        EXPECT_TRUE(stage.closed(id)) << c.language;
    }
}

// Opens offline and then goes online without closing, so the same screen has to add the category
// bar and shrink the page to make room for it.
TEST(PRXCatalogue, PhonePageTakesTheCategoryBarsPlaceOnlyWhileOffline) {
    CatalogueStage stage(DeviceFacts::phone());
    stage.startSdk();
    stage.setInfo("WiFiOffHack", true);
    int const id = stage.open();
    stage.dismissAlert();
    ASSERT_NE(stage.page(), nullptr);
    EXPECT_EQ(stage.screen()->categoryBar(), nullptr);
    // 480 - 44 - 2 = 434 points while offline. Once the category bar is back it takes another 50,
    // which leaves 384.
    EXPECT_FLOAT_EQ(stage.page()->frame().height, 480 - 44 - 2);
    // New ids from the director while open: the page comes again, online this time.
    stage.setInfo("WiFiOffHack", false);
    // The device and game ids are passed unchanged. The third argument is the one that comes back
    // as "sellid" in the new page request.
    MTXPRX_UpdateIds(mtxUserInfo->m_iHWID, 1, 2, "1.0.1", mtxUserInfo->m_iPRXId);
    stage.settlePage();
    ASSERT_NE(stage.screen()->categoryBar(), nullptr);
    EXPECT_FALSE(stage.screen()->isShowingLocalData());
    EXPECT_FLOAT_EQ(stage.page()->frame().height, 480 - 44 - 50 - 2);
    EXPECT_EQ(stage.catalogue.requestsTo(CatalogueFake::PAGE_PATH).back().queryValue("sellid"),
              "2");
    stage.screen()->backAction();
    EXPECT_TRUE(stage.closed(id));
}

// Lets the login that follows start-up run to its end, compares the body it sent, and then plays a
// second director reply to show that the stored flag keeps another request from going out.
TEST(PRXLogin, GuestLoginGoesOnceThenIsSkipped) {
    CatalogueStage stage;
    // A fixed hardware address makes the password predictable. It has to be in place before the
    // SDK starts, because the login goes out during start-up.
    platform::setInterfaceListOverride(
        std::vector<platform::InterfaceEntry>{{"en0", {0x02, 0x1A, 0xB3, 0x00, 0xFE, 0x7C}}});
    stage.setInfo("DebugEnabled", true);
    std::string log = logOf([&] {
        stage.startSdk();
        // The login object exists while the login is under way, so its pointer turning null marks
        // the end.
        stage.runUntil([&] { return !gpPRXLogin; });
    });
    std::vector<testsupport::PeerRequest> const logins =
        stage.catalogue.requestsTo(CatalogueFake::LOGIN_PATH);
    ASSERT_EQ(logins.size(), 1u);
    std::vector<std::pair<std::string, std::string>> const fields =
        testsupport::splitPairs(logins[0].body, '&', true);
    // Compared as ordered pairs, so an added, missing or moved field fails the test as well as a
    // wrong value.
    std::vector<std::pair<std::string, std::string>> const expected = {
        {"socialid", GetDeviceId()},
        {"password", "02-1A-B3-00-FE-7C"},
        {"networkname", "apple"},
        {"screenname", "guest"},
        {"gameid", std::to_string(mtxUserInfo->m_iPRXId)},
        {"clienttype", "iphone"}};
    EXPECT_EQ(fields, expected);
    // The body's secrets never reach the log; the reply only by status and length.
    EXPECT_NE(log.find("PRXLogin: Http Response Code: 200"), std::string::npos) << log;
    EXPECT_EQ(log.find("02-1A-B3"), std::string::npos) << log;
    EXPECT_EQ(log.find(GetDeviceId()), std::string::npos) << log;
    EXPECT_EQ(log.find("\"result\""), std::string::npos) << log;
    EXPECT_TRUE(PRXLogin::loadLoginFlag());
    EXPECT_EQ(modeOf(stage.sdk.folders.documents().file("loggedIn")), 0600);
    // The next director reply finds the flag.
    MoreGamesDirectorAnswered(1, 2, 3, "1.0.0", 1);
    EXPECT_TRUE(stage.runUntil([&] { return !gpPRXLogin; }));
    EXPECT_EQ(stage.catalogue.requestsTo(CatalogueFake::LOGIN_PATH).size(), 1u);
    // The override belongs to the platform layer and not to the stage, so it would carry over into
    // later tests if it were left set.
    platform::clearInterfaceListOverride();
}

// The password is six bytes as two-digit uppercase hex joined by dashes, so 0xA becomes "0A". With
// no en0, an address of another length or no list at all, the result is empty rather than partial.
TEST(PRXLogin, PasswordIsTheHardwareAddressOfEn0OrEmpty) {
    using Entries = std::vector<platform::InterfaceEntry>;
    struct Case {
        char const* name;
        std::optional<Entries> list;
        std::string password;
    } const cases[] = {
        {"en0", Entries{{"lo", {}}, {"en0", {0, 1, 2, 0xA, 0xB, 0xFF}}}, "00-01-02-0A-0B-FF"},
        {"no en0", Entries{{"eth0", {0, 1, 2, 3, 4, 5}}}, ""},
        {"not six bytes", Entries{{"en0", {0, 1, 2, 3, 4, 5, 6, 7}}}, ""},
        {"list unreadable", std::nullopt, ""},
    };
    for (Case const& c : cases) {
        // Here nullopt stands for a list that cannot be read, which is why going back to the real
        // list takes a separate call at the end.
        platform::setInterfaceListOverride(c.list);
        EXPECT_EQ(PRXLogin::macAddress(), c.password) << c.name;
    }
    platform::clearInterfaceListOverride();
}

// Covers bytes that are no archive at all and a valid archive whose root is an array instead of a
// text. Both have to be dropped at start-up and leave the catalogue usable.
TEST(PRXController, DamagedCachedPageIsDroppedAndTheCatalogueStillOpens) {
    struct Case {
        char const* name;
        std::string bytes;
    } const cases[] = {
        {"not an archive", "bplist00 garbage \x01\x02"},
        {"an archive of another kind",
         platform::archivedData(platform::Value(platform::Value::Array{1, 2})).value_or("")},
    };
    for (Case const& c : cases) {
        CatalogueStage stage;
        // The damaged bytes are stored under the page's own name before start-up reads it.
        // Start-up is then called directly so that its log can be captured.
        SavePreferences(c.bytes, "cachedPage", true);
        std::string const log = logOf([] { MTXPRX_StartUp(); });
        EXPECT_NE(log.find("Exception unarchiving 'cachedPage'!"), std::string::npos) << c.name;
        EXPECT_TRUE(mCachedHTMLData.empty()) << c.name;
        stage.startSdk();
        // Offline, a surviving copy would be shown first. The static page's text below therefore
        // proves that the damaged one is gone.
        stage.setInfo("WiFiOffHack", true);
        int const id = stage.open();
        ASSERT_NE(stage.page(), nullptr) << c.name;
        EXPECT_NE(stage.page()->accessibleText().find("waiting for you"), std::string::npos);
        stage.dismissAlert();
        stage.screen()->backAction();
        EXPECT_TRUE(stage.closed(id)) << c.name;
    }
}

TEST(PRXOfflinePage, AddressesBecomeLocalNamesWhereThePageWritesThem) {
    // The address has a plain ampersand, while the page writes it as an entity. The two must be
    // recognised as the same address, and the stored name is taken from the decoded form.
    std::string const a = "http://x.test/a.png?w=1&h=2";
    std::string const page =
        "<div style=\"background-image:url('http://x.test/bg.png?k=1&amp;v=2')\">"
        "<img src=\"http://x.test/a.png?w=1&amp;h=2\"><img src=\"b.png\">"
        "<div style=\"background-image:url(none)\"></div>";
    // The second argument lists picture addresses separated by commas. The file address in it
    // yields no download and leaves b.png untouched. The background is not in the list and is
    // found in the page itself.
    PRXOfflineCopy const copy = PRXMakeOfflineCopy(page, a + ",file:///b.png");
    std::string const background = PRXImageName("'http://x.test/bg.png?k=1&v=2'");
    std::string const picture = PRXImageName(a);
    EXPECT_EQ(copy.page, "<div style=\"background-image:url('images/" + background +
                             "')\">"
                             "<img src=\"images/" +
                             picture +
                             "\"><img src=\"b.png\">"
                             "<div style=\"background-image:url(none)\"></div>");
    // The background comes first, with the quotes still around its address, then the listed
    // picture. A background of url(none) adds nothing.
    ASSERT_EQ(copy.images.size(), 2u);
    EXPECT_EQ(copy.images[0].url, "'http://x.test/bg.png?k=1&v=2'");
    EXPECT_EQ(copy.images[1].url, a);
    // An MD5 digest written as hex has 32 characters. A lendable name is the images folder
    // followed by exactly such a name in lowercase, so the refused names below fail by folder, by
    // path, by length and by letter case.
    EXPECT_EQ(picture.size(), 32u);
    EXPECT_TRUE(PRXIsLendablePicture("images/" + picture));
    for (char const* name : {"cachedPage", "images/../cachedPage", "images/abc",
                             "images/0123456789abcdef0123456789ABCDEF"})
        EXPECT_FALSE(PRXIsLendablePicture(name)) << name;
}

TEST(PRXCatalogue, ScreenshotsOnlineAndOfflineShowRealContent) {
    CatalogueStage stage;
    stage.startSdk();
    stage.open();
    ASSERT_TRUE(stage.settlePictures());
    platform::ui::UiDriver online(*stage.window());
    online.settle();
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
    // problems that were found.
    EXPECT_EQ(online.contentProblems(), std::vector<std::string>{});
    testsupport::TempDir shots;
    EXPECT_TRUE(online.writePng(shots.file("online.png")));
    stage.screen()->backAction();
    stage.setInfo("WiFiOffHack", true);
    stage.open();
    stage.dismissAlert();
    ASSERT_NE(stage.page(), nullptr);
    EXPECT_TRUE(showsPicture(*stage.page()));
    // The catalogue was closed and opened again, so this driver is built on the window of the
    // second opening instead of reusing the first driver.
    platform::ui::UiDriver offline(*stage.window());
    offline.settle();
    EXPECT_EQ(offline.contentProblems(), std::vector<std::string>{});
    EXPECT_TRUE(offline.writePng(shots.file("offline.png")));
}

}  // namespace
