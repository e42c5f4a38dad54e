// The social UI root's floating logo over the game: its corner in each layout mode and game
// orientation, the offsets' bounds check with its warning lines, the fallback pictures, the
// badge, the press and the bars' logo with their tracking, the badge poll on the hand-moved
// clock, the challenge stories a fetch removes, and a landscape screenshot of a lopsided logo.
#include "sdk/screens/TESSELUIMainViewController.h"

#include "content/BundleBuilder.h"
#include "content/demo/SocialBarPictures.h"
#include "content/demo/SocialPictures.h"
#include "content/demo/SocialPopupPictures.h"
#include "content/demo/SocialRootPictures.h"
#include "platform/app/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/ui/DeviceFacts.h"
#include "platform/ui/UiDriver.h"
#include "sdk/core/AccountModule.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreRequestTable.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/CorvidState.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "sdk/social/SocialUser.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "sdk/social/TESSEL_NewsFeed.h"
#include "support/BuildPaths.h"
#include "support/ImageFiles.h"
#include "support/SdkStartup.h"
#include "support/SocialTexts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using platform::Value;
using platform::ui::Rect;
using platform::ui::View;

namespace {

using Lines = std::vector<std::string>;

// The test logo: an L, 40 wide and 60 high, so that a picture turned or mirrored shows.
constexpr int LOGO_W = 40;
constexpr int LOGO_H = 60;
// The thickness of both strokes of the L. The upright covers columns 0 to 11 and the foot covers
// rows 48 to 59.
constexpr int BAR = 12;
constexpr char L_LOGO[] = "test_logo_l.png";

// Tells whether a picture point belongs to the L. lPicture() draws with it and the screenshot test
// checks with it, so a change of shape here moves both together. Point (20, 10) is outside, while
// (20, 50) is in the foot because 50 is at least 60 - 12.
bool inL(int x, int y) {
    return x < BAR || y >= LOGO_H - BAR;
}

// Draws the L as RGBA bytes. The resize fills the buffer with zeros, so a pixel outside the L
// stays fully transparent and the loop needs to touch just the L itself.
testsupport::RgbaPicture lPicture() {
    testsupport::RgbaPicture picture{LOGO_W, LOGO_H, {}};
    picture.rgba.resize(static_cast<size_t>(LOGO_W) * LOGO_H * 4);
    for (int y = 0; y < LOGO_H; ++y) {
        for (int x = 0; x < LOGO_W; ++x) {
            // Rows lie one after another with four bytes to a pixel: point (3, 2) starts at byte
            // (2 * 40 + 3) * 4 = 332.
            uint8_t* pixel = &picture.rgba[(static_cast<size_t>(y) * LOGO_W + x) * 4];
            if (inL(x, y)) {
                // Green and blue keep their zeros, which gives the strong opaque red that the
                // screenshot test looks for.
                pixel[0] = 230;
                pixel[3] = 255;
            }
        }
    }
    return picture;
}

// An account that does no work of its own: sign-in is a public flag which a test flips at the
// moment it needs, with no request and no reply to wait for.
class Account : public sdk::AccountModule {
public:
    void start() override {}
    int call(std::string const&, Value const&) override { return 0; }
    int logOut() override { return 0; }
    std::string authTokenString() const override { return std::string(); }
    bool isLoggedIn() const override { return loggedIn; }
    bool loggedIn = false;
};

// The News screen, noting which tab the root asked for.
class NewsScreen : public TESSELUIViewController, public TESSEL_NewsScreenOps {
public:
    // The log is held by reference and belongs to the stage, so it must outlive the screen.
    // LogoStage declares newsLog before root for that reason.
    explicit NewsScreen(Lines& log) : m_log(log) {}
    std::string getNavTitle() override { return "News"; }
    void leftTabPressed() override { m_log.push_back("leftTabPressed"); }
    void rightTabPressed() override { m_log.push_back("rightTabPressed"); }
    int mFeedTab() const override { return 0; }
    void checkResetInvitesBadgeCount() override {}
    // Writes the number into the log line, so that a test can check both that the tab was told and
    // what it was told.
    void setRightTabNumber(int number) override {
        m_log.push_back("setRightTabNumber " + std::to_string(number));
    }

protected:
    void loadView() override { setView(std::make_shared<View>(Rect{0, 0, 320, 400})); }

private:
    Lines& m_log;
};

// A registration UI that says it is loading, on the screen the test gives.
class LoadingRegistration : public TESSEL_RegistrationUI {
public:
    explicit LoadingRegistration(int screen) : m_screen(screen) {}
    // Constant, so the root finds a load in progress whenever it asks, and the screen number alone
    // decides what gets tracked.
    bool isLoading() const override { return true; }
    int getCurrentScreen() const override { return m_screen; }

protected:
    void loadView() override { setView(std::make_shared<View>(Rect{0, 0, 320, 400})); }

private:
    int m_screen;
};

// A started SDK whose bundle holds the social pictures and the L logo, a game window, and the
// root in a layout mode on a phone or a tablet, its logo the L unless told otherwise.
class LogoStage {
public:
    // Builds everything a logo test needs, in an order that matters. The initialiser saves the
    // device facts before the body replaces them, which lets the destructor put them back. The
    // bundle is filled before the SDK starts, and the root comes last, once the account, the News
    // screen and the counters are in place.
    explicit LogoStage(bool tablet = true, int mode = CORVID_UI_MODE_IPAD, bool lLogo = true)
        : m_previousDevice(platform::ui::deviceFacts()) {
        platform::ui::setDeviceFacts(tablet ? platform::ui::DeviceFacts::tablet()
                                            : platform::ui::DeviceFacts::phone());
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(),
                                      sdk.folders.bundle().path());
        content::demo::social::writeSocialPictures(bundle);
        content::demo::social::writeSocialBarPictures(bundle);
        content::demo::social::writeSocialPopupPictures(bundle);
        content::demo::social::writeSocialRootPictures(bundle);
        // EXPECT and not ASSERT: a fatal assertion returns from its function, which GoogleTest
        // does not allow in a constructor.
        EXPECT_TRUE(bundle.errors().empty());
        // The stream below is a temporary, so the file is flushed and closed at the end of that
        // statement, before anything can try to load the logo.
        std::vector<uint8_t> const png = testsupport::encodePng(lPicture());
        std::ofstream(sdk.folders.bundle().file(L_LOGO), std::ios::binary)
            .write(reinterpret_cast<char const*>(png.data()), static_cast<long>(png.size()));
        // The texts are optional because they need the bundle's path and are written here, after
        // the pictures, and not when the members are constructed.
        texts.emplace(sdk.folders.bundle().path());
        EXPECT_TRUE(texts->written());
        sdk.start();
        testsupport::SocialTexts::reload();
        sdk::installAccountModule(&account);
        // The maker captures this stage, so it must not stay registered after the stage is gone.
        // The destructor registers nullptr under the same name.
        RegisterTESSELScreenClass("TESSEL_NewsViewController", [this](std::string const&) {
            return std::make_shared<NewsScreen>(newsLog);
        });
        // These counters live outside the stage and may still hold the values of an earlier test.
        // Zeroing them before the root exists gives each stage a badge that starts at 0.
        tesselData().setInvitesBadgeCounter(0);
        TESSEL_DataManager::setChallengesBadgeCount(0);
        root = std::make_shared<TESSELUIMainViewController>(&utilities);
        root->setTESSELUIMode(mode);
        root->setGameWindow(&game);
        game.makeKeyAndVisible();
        // The fallback test passes false here, so that the names it sets are the first ones the
        // root receives.
        if (lLogo)
            root->setCustomLogoIcon(L_LOGO, L_LOGO);
    }
    // Undoes what the constructor and the tests changed outside the stage. The root goes first,
    // while the account, the window and the registrations it may use are still there. The device
    // facts come back at the end.
    ~LogoStage() {
        root.reset();
        TESSEL_PopupMessageManager::freeSharedInstance();
        RegisterTESSELScreenClass("TESSEL_NewsViewController", nullptr);
        SetTESSELRegistrationUIMaker(nullptr);
        sdk::installAccountModule(nullptr);
        tesselData().setInvitesBadgeCounter(0);
        tesselData().clearCachedAllFriendsIds();
        ReleaseCorvidState();
        ReleaseTesselAccount();
        gBadgePollInterval = 0;
        platform::ui::setDeviceFacts(m_previousDevice);
    }
    LogoStage(LogoStage const&) = delete;
    LogoStage& operator=(LogoStage const&) = delete;

    // Signs the player in without a server: the flag on the account, the switch that leaves the UI
    // enabled, and a friend list holding the single id 7001. The story test relies on that id to
    // tell friends from strangers.
    void signIn() {
        account.loggedIn = true;
        // The switch is dated after any earlier one.
        UpdateIfNewer_CorvidUIDisabled(false, 2000);
        tesselData().setCachedAllFriendsIds({"7001"});
    }
    // The tracking events of that type so far, as "<key type>=<value>[ <key type>=<value>]".
    Lines tracked(std::string const& type) const {
        // Events of other types are skipped and the order of logging is kept. An event whose
        // second value is empty gives a single pair such as "15=Game", while one with both gives
        // "15=User Exit UI 15=SignIn".
        Lines lines;
        for (testsupport::LoggedEvent const& event : sdk.loggedEvents()) {
            if (event.eventType != type)
                continue;
            std::string line = event.keyType1 + "=" + event.value1;
            if (!event.value2.empty())
                line += " " + event.keyType2 + "=" + event.value2;
            lines.push_back(line);
        }
        return lines;
    }
    // The data manager's waiting calls, by name, from the given one on.
    static Lines waitingCalls(size_t from = 0) {
        // A test notes the size of this list before an action and passes it as the start
        // afterwards, which leaves the calls added in between. This works as long as no earlier
        // call has left the list meanwhile.
        Lines names;
        for (auto const& call : TESSEL_DataManager::getSharedInstance().mCalls())
            names.push_back(call->mFunctionName());
        // The clamp keeps the range valid when fewer calls wait than the start given: with 2 names
        // and a start of 5, both are erased and the result is empty.
        names.erase(names.begin(), names.begin() + static_cast<long>(std::min(from, names.size())));
        return names;
    }
    // Dereferences the root's logo, so showLogoButton() must have run first.
    platform::ui::Button& logo() const { return *root->mTESSELLogoIcon; }

    // Members are destroyed in reverse order, so the window, the utilities, the account and the
    // SDK, declared above root, outlive it.
    testsupport::SdkStartup sdk;
    std::optional<testsupport::SocialTexts> texts;
    Account account;
    TESSEL_UniversalUtilities utilities;
    // The window has the tablet's size even in the phone cases. Their expected frames still fit
    // 320 by 480, so the logo's place follows the device facts and not this size.
    platform::AppWindow game{768, 1024};
    Lines newsLog;
    std::shared_ptr<TESSELUIMainViewController> root;

private:
    platform::ui::DeviceFacts m_previousDevice;
};

// The lines of standard error that the logo's logs write, in order.
Lines logoLines(std::string const& captured) {
    // Picks the logo's lines out of whatever else was written to standard error, so other log
    // output cannot break an exact comparison.
    Lines lines;
    std::istringstream in(captured);
    for (std::string line; std::getline(in, line);) {
        for (char const* start :
             {"Warning!!!!!!", "Logo rect bounds", "Note: If", "setLogoOffset:"})
            if (line.rfind(start, 0) == 0)
                lines.push_back(line);
    }
    return lines;
}

// ---- Where the logo stands

TEST(TESSELUIMainViewControllerLogo, EachCornerInEachModeAndGameOrientation) {
    struct Case {
        char const* name;
        bool tablet;
        int mode;
        int position;
        bool hidden;      // the logo hidden while its position is set
        int orientation;  // the game's, given after the position; 0 for none
        Rect frame;       // in the screen's portrait points; offsets 10 and 1
        int quarterTurns;
    };
    // On the 768 by 1024 tablet the top right is x = 768 - 10 - 40 = 718, and the bottom is y =
    // 1024 - 1 - 60 = 963. In landscape 3 the portrait right edge is the player's top, so the top
    // left becomes x = 768 - 1 - 60 = 707, y = 10, with width and height swapped. Landscape 4 is
    // the opposite turn: x = 1, y = 1024 - 10 - 40 = 974. The custom position gets no margin,
    // hence 0, 0.
    Case const cases[] = {
        {"tablet top left", true, 2, 0, false, 0, {10, 1, 40, 60}, 0},
        {"tablet top right", true, 2, 1, false, 0, {718, 1, 40, 60}, 0},
        {"tablet bottom right", true, 2, 2, false, 0, {718, 963, 40, 60}, 0},
        {"tablet bottom left", true, 2, 3, false, 0, {10, 963, 40, 60}, 0},
        {"tablet custom as top left", true, 2, 4, false, 0, {0, 0, 40, 60}, 0},
        {"tablet top left, game upside down", true, 2, 0, false, 2, {718, 963, 40, 60}, 2},
        {"tablet top left, landscape 3", true, 2, 0, false, 3, {707, 10, 60, 40}, 1},
        {"tablet top right, landscape 3", true, 2, 1, false, 3, {707, 974, 60, 40}, 1},
        {"tablet bottom right, landscape 3", true, 2, 2, false, 3, {1, 974, 60, 40}, 1},
        {"tablet bottom left, landscape 3", true, 2, 3, false, 3, {1, 10, 60, 40}, 1},
        {"tablet top left, landscape 4", true, 2, 0, false, 4, {1, 974, 60, 40}, 3},
        {"tablet top right, landscape 4", true, 2, 1, false, 4, {1, 10, 60, 40}, 3},
        {"tablet bottom right, upside down", true, 2, 2, false, 2, {10, 1, 40, 60}, 2},
        {"phone portrait top left", false, 0, 0, false, 0, {10, 1, 40, 60}, 0},
        {"phone portrait top right", false, 0, 1, false, 0, {270, 1, 40, 60}, 0},
        {"phone portrait bottom right", false, 0, 2, false, 0, {270, 419, 40, 60}, 0},
        {"phone portrait bottom left", false, 0, 3, false, 0, {10, 419, 40, 60}, 0},
        {"phone portrait upside down", false, 0, 0, false, 2, {270, 419, 40, 60}, 2},
        {"phone portrait, landscape ignored", false, 0, 1, false, 3, {270, 1, 40, 60}, 0},
        {"phone landscape shown: the screen", false, 1, 1, false, 0, {270, 1, 40, 60}, 0},
        {"phone landscape hidden: 480 x 320", false, 1, 1, true, 0, {430, 1, 40, 60}, 0},
        {"phone landscape hidden bottom right", false, 1, 2, true, 0, {430, 259, 40, 60}, 0},
        {"phone landscape top left, 3", false, 1, 0, false, 3, {259, 10, 60, 40}, 1},
        {"phone landscape top left, 4", false, 1, 0, false, 4, {1, 430, 60, 40}, 3},
        {"phone landscape portrait game counts as 3", false, 1, 3, false, 1, {1, 10, 60, 40}, 1},
        {"phone universal top right", false, 3, 1, false, 0, {270, 1, 40, 60}, 0},
        {"phone universal top right, 3", false, 3, 1, false, 3, {259, 430, 60, 40}, 1},
        {"phone universal bottom left, 4", false, 3, 3, false, 4, {259, 430, 60, 40}, 3},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        LogoStage stage(c.tablet, c.mode);
        // The order counts. Showing creates the logo, the zero offset leaves the corner's margins
        // of 10 and 1, and the hidden flag must be set before setLogoPosition(), which gives a
        // different result for it: on a landscape phone the top right is 320 - 50 = 270 when shown
        // and 480 - 50 = 430 when hidden.
        stage.root->showLogoButton(c.position);
        stage.root->setLogoOffset(c.position, 0, 0);
        stage.logo().setHidden(c.hidden);
        stage.root->setLogoPosition(c.position);
        // Zero leaves the orientation untouched, so those cases check the placement made by
        // setLogoPosition() alone.
        if (c.orientation)
            stage.root->setShowCorvidUIFirstTimeOrientation(c.orientation);
        EXPECT_EQ(stage.logo().frame(), c.frame);
        // The picture turns along with the frame: one quarter for landscape 3, two for upside
        // down, three for landscape 4. A right frame with a wrong turn would still show the logo
        // lying on its side.
        EXPECT_EQ(stage.logo().transform(), platform::ui::Transform::rotation(c.quarterTurns));
        // The stored position stays the corner that was asked for, even where the frame lands
        // elsewhere in portrait points: top left with the game upside down is drawn at the
        // portrait bottom right. Storing the drawn corner would make the next turn start from the
        // wrong place.
        EXPECT_EQ(stage.root->mLogoPosition, c.position);
        EXPECT_EQ(stage.root->layout().originalLogoPos, c.position);
    }
}

// The names are compared by content, not by address. Values just outside the range on both sides,
// 5 and -1, must give the invalid text and not an entry from beyond the names.
TEST(TESSELUIMainViewControllerLogo, PositionNames) {
    EXPECT_STREQ(TESSELUIMainViewController::getLogoPositionName(0),
                 "CORVID_LOGO_POSITION_TOP_LEFT");
    EXPECT_STREQ(TESSELUIMainViewController::getLogoPositionName(1),
                 "CORVID_LOGO_POSITION_TOP_RIGHT");
    EXPECT_STREQ(TESSELUIMainViewController::getLogoPositionName(2),
                 "CORVID_LOGO_POSITION_BOTTOM_RIGHT");
    EXPECT_STREQ(TESSELUIMainViewController::getLogoPositionName(3),
                 "CORVID_LOGO_POSITION_BOTTOM_LEFT");
    EXPECT_STREQ(TESSELUIMainViewController::getLogoPositionName(4), "CORVID_LOGO_POSITION_CUSTOM");
    EXPECT_STREQ(TESSELUIMainViewController::getLogoPositionName(5),
                 "Invalid CORVID_LOGO_POSITION");
    EXPECT_STREQ(TESSELUIMainViewController::getLogoPositionName(-1),
                 "Invalid CORVID_LOGO_POSITION");
}

// ---- Offsets

constexpr char NOTE_LINE[] =
    "Note: If Corvid UI mode is CORVID_UI_MODE_IPAD or CORVID_UI_MODE_UNIVERSAL, SDK uses the "
    "smallest side of screen as both screen width and height, to ensure logo is not out of "
    "bounds in all orientations.";

// The name is that of the corner the warning announces as the default. It is the requested corner,
// except for the custom position, whose warning names the top left.
std::string outOfBounds(char const* name) {
    return std::string("Warning!!!!!! Corvid logo position is out of bounds, switching it to ") +
           name + " default position.";
}

TEST(TESSELUIMainViewControllerLogo, OffsetsAreCheckedAgainstTheScreen) {
    struct Case {
        char const* name;
        bool tablet;
        int mode;
        int position;
        int x;
        int y;
        int storedX;  // after an earlier custom offset of 50, 60
        int storedY;
        Lines warnings;
    };
    // An accepted corner offset is stored with its margin: 718 and 707 become 728 and 708, and the
    // 40 by 60 logo then ends at 768 both ways, exactly on the limit. From the bottom the offset
    // counts upwards: 800 gives a top of 768 - 60 - 1 - 800 = -93, which is refused. Modes 2 and 3
    // use the smaller side for both limits and add the note, whereas the portrait phone keeps 320
    // by 480.
    Case const cases[] = {
        {"a corner adds its margin", true, 2, 1, 0, 0, 10, 1, {}},
        {"custom as given", true, 2, 4, 100, 200, 100, 200, {}},
        {"a corner at the far edge", true, 2, 0, 718, 707, 728, 708, {}},
        {"the tablet's 768 side is the limit both ways",
         true,
         2,
         3,
         0,
         800,
         50,
         60,
         {outOfBounds("CORVID_LOGO_POSITION_BOTTOM_LEFT"),
          "Logo rect bounds is (left=10, top=-93, right=60, bottom=768), screensize is "
          "(w=768.00, h=768.00)",
          NOTE_LINE}},
        {"the phone's width",
         false,
         0,
         1,
         300,
         0,
         50,
         60,
         {outOfBounds("CORVID_LOGO_POSITION_TOP_RIGHT"),
          "Logo rect bounds is (left=-30, top=1, right=320, bottom=62), screensize is "
          "(w=320.00, h=480.00)"}},
        {"a negative custom offset",
         false,
         0,
         4,
         -5,
         3,
         50,
         60,
         {outOfBounds("CORVID_LOGO_POSITION_TOP_LEFT"),
          "Logo rect bounds is (left=-5, top=3, right=30, bottom=66), screensize is "
          "(w=320.00, h=480.00)"}},
        {"the universal layout's smaller side",
         false,
         3,
         2,
         0,
         430,
         50,
         60,
         {outOfBounds("CORVID_LOGO_POSITION_BOTTOM_RIGHT"),
          "Logo rect bounds is (left=270, top=-171, right=320, bottom=320), screensize is "
          "(w=320.00, h=320.00)",
          NOTE_LINE}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        LogoStage stage(c.tablet, c.mode);
        sdk::SetDebugEnabled(true);
        stage.root->showLogoButton(c.position);
        // A recognisable offset goes in first, so that a refused one can be seen to leave 50, 60
        // in place and not reset to the margins. It is set before capturing starts, which keeps
        // its own log line out of the comparison.
        stage.root->setLogoOffset(CORVID_LOGO_CUSTOM, 50, 60);
        testing::internal::CaptureStderr();
        stage.root->setLogoOffset(c.position, c.x, c.y);
        Lines lines = logoLines(testing::internal::GetCapturedStderr());
        // Must stop the test here, because front() and erase() below are undefined on an empty
        // list.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(),
                  "setLogoOffset:" +
                      std::string(TESSELUIMainViewController::getLogoPositionName(c.position)) +
                      " offsetX:" + std::to_string(c.x) + " offsetY:" + std::to_string(c.y));
        // With the call's own line gone, what remains is the warnings, so an accepted offset must
        // leave an empty list.
        lines.erase(lines.begin());
        EXPECT_EQ(lines, c.warnings);
        EXPECT_EQ(stage.root->mLogoOffsetX, c.storedX);
        EXPECT_EQ(stage.root->mLogoOffsetY, c.storedY);
        sdk::SetDebugEnabled(false);
    }
}

// The companion to the refusals above, with no custom offset beforehand: the values left standing
// are then the margins 10 and 1 that showing the logo in its corner gave.
TEST(TESSELUIMainViewControllerLogo, ARefusedOffsetBeforeAnyKeepsTheCornerMargins) {
    LogoStage stage(false, CORVID_UI_MODE_PORTRAIT_PHONE);
    stage.root->showLogoButton(CORVID_LOGO_TOP_LEFT);
    // The captured text is thrown away. Capturing just keeps the expected warning out of the
    // test's output.
    testing::internal::CaptureStderr();
    stage.root->setLogoOffset(CORVID_LOGO_TOP_LEFT, 1000, 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(stage.root->mLogoOffsetX, 10);
    EXPECT_EQ(stage.root->mLogoOffsetY, 1);
    // Placing the logo afterwards shows that the refused 1000 has no later effect on the frame
    // either.
    stage.root->setLogoPosition(CORVID_LOGO_TOP_LEFT);
    EXPECT_EQ(stage.logo().frame(), (Rect{10, 1, 40, 60}));
}

TEST(TESSELUIMainViewControllerLogo, ACustomLogoInTheRightHalfOpensOnTheRight) {
    struct Case {
        int x;
        bool alreadySet;
        int expanded;
    };
    // The logo's left edge decides, not its middle: at 159 the 40-point logo is centred on 179,
    // already in the right half, yet it still opens on the left.
    Case const cases[] = {
        {160, false, 1},  // exactly half the phone's 320 points
        {159, false, 0},
        {200, true, 0},  // the game said where, and that stands
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.x);
        LogoStage stage(false, CORVID_UI_MODE_PORTRAIT_PHONE);
        stage.root->showLogoButton(CORVID_LOGO_CUSTOM);
        // The explicit choice has to come before the offset, since setLogoOffset() is where the
        // side is otherwise derived from x.
        if (c.alreadySet)
            stage.root->setLogoExpandedPosition(CORVID_LOGO_TOP_LEFT);
        stage.root->setLogoOffset(CORVID_LOGO_CUSTOM, c.x, 0);
        EXPECT_EQ(stage.root->mLogoOffsetX, c.x);
        EXPECT_EQ(stage.root->mLogoPositionExpanded, c.expanded);
    }
}

// ---- Pictures and badge

TEST(TESSELUIMainViewControllerLogo, MissingCustomPicturesFallBackWithAWarning) {
    LogoStage stage(true, CORVID_UI_MODE_IPAD, false);
    // Setting the names loads nothing that warns. Capturing begins after this call, so both
    // warnings have to come from showLogoButton(), the normal picture's first and the pressed
    // one's second.
    stage.root->setCustomLogoIcon("no_such_logo.png", "no_such_pressed.png");
    testing::internal::CaptureStderr();
    stage.root->showLogoButton(CORVID_LOGO_TOP_LEFT);
    EXPECT_EQ(logoLines(testing::internal::GetCapturedStderr()),
              (Lines{"Warning!!!!!! Custom Corvid logo (normal state) image could not be loaded, "
                     "please make sure image file \"no_such_logo.png\" is included in the "
                     "project. Switching to Original Corvid logo image.",
                     "Warning!!!!!! Custom Corvid logo (pressed state) image could not be "
                     "loaded, please make sure image file \"no_such_pressed.png\" is included in "
                     "the project. Switching to Original Corvid logo image."}));
    // The built-in 44-point logo still appears, in both states.
    EXPECT_EQ(stage.root->logoOriginalFrame, (Rect{0, 0, 44, 44}));
    EXPECT_TRUE(stage.logo().imageForState(platform::ui::ControlState::Normal));
    EXPECT_TRUE(stage.logo().imageForState(platform::ui::ControlState::Highlighted));
    EXPECT_TRUE(stage.root->isLogoButtonShowing());
    // The logo is a child of the game window's own view, which is how it floats over the game
    // while the social UI is closed.
    EXPECT_EQ(stage.logo().superview(), stage.game.views());
}

TEST(TESSELUIMainViewControllerLogo, EmptyCustomNamesKeepTheStoredOnes) {
    LogoStage stage;
    // The constructor has already stored the L for both states, and empty names must not wipe it.
    stage.root->setCustomLogoIcon("", "");
    testing::internal::CaptureStderr();
    stage.root->showLogoButton(CORVID_LOGO_TOP_LEFT);
    EXPECT_EQ(logoLines(testing::internal::GetCapturedStderr()), Lines{});
    // The size tells which picture was used: 40 by 60 is the L, while the built-in logo would
    // measure 44 by 44.
    EXPECT_EQ(stage.root->logoOriginalFrame, (Rect{0, 0, LOGO_W, LOGO_H}));
}

TEST(TESSELUIMainViewControllerLogo, TheBadgeSitsByCornerAndHidesBelowOne) {
    struct Corner {
        int position;
        float x;
        float y;
    };
    // The places are in the logo's own coordinates, as the badge is its child. In the left corners
    // the badge sits at the logo's right side, and in the right corners it starts 10 points left
    // of the logo, so it leans towards the middle of the screen. The custom position uses the top
    // left's values.
    Corner const corners[] = {{0, 21, 0}, {1, -10, 0}, {2, -10, -3}, {3, 20, -3}, {4, 21, 0}};
    for (Corner const& c : corners) {
        SCOPED_TRACE(c.position);
        LogoStage stage;
        stage.root->showLogoButton(c.position);
        ASSERT_TRUE(stage.root->mTESSELLogoCounter);
        EXPECT_EQ(stage.root->mTESSELLogoCounter->superview(), &stage.logo());
        EXPECT_EQ(stage.root->mTESSELLogoCounter->frame().x, c.x);
        EXPECT_EQ(stage.root->mTESSELLogoCounter->frame().y, c.y);
    }

    struct Count {
        int count;
        bool shown;
    };
    Count const counts[] = {{3, true}, {1, true}, {0, false}, {-2, false}};
    LogoStage stage;
    stage.root->showLogoButton(CORVID_LOGO_TOP_LEFT);
    // This reference belongs to the present logo. After the logo is hidden and shown again below,
    // the badge is fetched from the root anew.
    TESSEL_CounterView& badge = *stage.root->mTESSELLogoCounter;
    for (Count const& c : counts) {
        SCOPED_TRACE(c.count);
        // Storing the count is one step and updateNewsBadgeCounter() carries it to the views. The
        // picture and the label must switch together, or an empty bubble or a bare number would
        // show.
        tesselData().setInvitesBadgeCounter(c.count);
        stage.root->updateNewsBadgeCounter();
        EXPECT_EQ(!badge.mCounterImg->isHidden(), c.shown);
        EXPECT_EQ(!badge.mCounterLbl->isHidden(), c.shown);
    }
    // A new logo takes the count at once.
    stage.root->hideTesselLogo();
    // The count changes while no logo is up and no update is called afterwards, so the 4 can reach
    // the label just through showLogoButton().
    tesselData().setInvitesBadgeCounter(4);
    stage.root->showLogoButton(CORVID_LOGO_TOP_LEFT);
    EXPECT_FALSE(stage.root->mTESSELLogoCounter->mCounterLbl->isHidden());
    EXPECT_EQ(stage.root->mTESSELLogoCounter->mCounterLbl->text(), "4");
}

// ---- Presses

TEST(TESSELUIMainViewControllerLogo, ThePressOpensTheInvitationsWhileTheBadgeCounts) {
    struct Case {
        char const* name;
        int count;
        bool expanded;
        char const* source;
        char const* tracked;
        char const* lastTab;
    };
    // The full-expand flag alone changes the source from the corner button to the game, in the
    // tracked event as well as in getTesselSource(). The count alone changes the last tab pressed.
    Case const cases[] = {
        {"from the corner", 0, false, "Corvid UI Button", "15=Corvid Corner Button",
         "leftTabPressed"},
        {"from the game", 0, true, "Game", "15=Game", "leftTabPressed"},
        {"with invitations", 2, false, "Corvid UI Button", "15=Corvid Corner Button",
         "rightTabPressed"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        LogoStage stage;
        stage.signIn();
        stage.root->showLogoButton(CORVID_LOGO_TOP_LEFT);
        // The count is set after the logo appears and without a badge update, so the press has to
        // read the current count and not what the label shows.
        tesselData().setInvitesBadgeCounter(c.count);
        stage.root->setShowUIFullExpand(c.expanded);
        stage.root->tesselLogoPressed();
        EXPECT_TRUE(stage.root->isTESSELUIShowing());
        EXPECT_EQ(stage.root->getTesselSource(), c.source);
        // Comparing the whole list also proves that one press logs one event of this type.
        EXPECT_EQ(stage.tracked("80041"), Lines{c.tracked});
        // The opening shows the updates; with invitations, their tab follows.
        ASSERT_FALSE(stage.newsLog.empty());
        EXPECT_EQ(stage.newsLog.back(), c.lastTab);
        // Open, a second press is nothing.
        stage.root->tesselLogoPressed();
        EXPECT_EQ(stage.tracked("80041").size(), 1u);
    }
}

TEST(TESSELUIMainViewControllerLogo, TheBarsLogoTracksAnExitDuringALoad) {
    struct Case {
        char const* name;
        int registrationScreen;  // a loading registration UI on that screen; -1 none
        bool popup;
        Lines tracked;
    };
    // The second value names what the player left. A loading popup over an ordinary screen gives
    // Newsfeed, and a loading registration UI gives Registration on screen 2 and SignIn on screen
    // 1. With nothing loading there is no event.
    Case const cases[] = {
        {"nothing loading", -1, false, {}},
        {"a screen's load", -1, true, {"15=User Exit UI 15=Newsfeed"}},
        {"registering", 2, false, {"15=User Exit UI 15=Registration"}},
        {"signing in", 1, false, {"15=User Exit UI 15=SignIn"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        LogoStage stage;
        stage.signIn();
        stage.root->showLogoButton(CORVID_LOGO_TOP_LEFT);
        stage.root->tesselLogoPressed();
        ASSERT_TRUE(stage.root->isTESSELUIShowing());
        // The popup manager is shared, so the message would outlast this case if the stage's
        // destructor did not free the manager.
        if (c.popup)
            TESSEL_PopupMessageManager::getSharedInstance()->showPopupLoadingMessage("Loading");
        if (c.registrationScreen >= 0) {
            int const screen = c.registrationScreen;
            // The maker has to be in place before showRegistrationUI() asks for a screen. It stays
            // installed until the stage's destructor clears it, so it carries its own copy of the
            // number.
            SetTESSELRegistrationUIMaker(
                [screen] { return std::make_shared<LoadingRegistration>(screen); });
            // The registration UI is for a player who is signed out, whereas the earlier press
            // needed a signed-in one to open the News screen.
            stage.account.loggedIn = false;
            stage.root->showRegistrationUI();
            ASSERT_TRUE(stage.root->isRegUIShowing());
        }
        // This is the logo in the bars of the open UI, not the floating one. Tracked or not, its
        // press closes the UI and brings the floating logo back.
        stage.root->logoPressed();
        EXPECT_EQ(stage.tracked("80055"), c.tracked);
        EXPECT_FALSE(stage.root->isTESSELUIShowing());
        EXPECT_TRUE(stage.root->isLogoButtonShowing());
    }
}

// ---- Badge poll

TEST(TESSELUIMainViewControllerLogo, ThePollRunsOnTheServersIntervalWhileNothingIsPending) {
    struct Case {
        char const* name;
        int serverInterval;
        int seconds;
    };
    // A server interval of zero or below falls back to 300 seconds.
    Case const cases[] = {
        {"the server's", 60, 60}, {"none given", 0, 300}, {"not positive", -5, 300}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        LogoStage stage;
        stage.signIn();
        // Must be set before the logo is shown, because showing it starts the timer with the
        // interval known at that moment.
        gBadgePollInterval = c.serverInterval;
        stage.root->showLogoButton(CORVID_LOGO_TOP_LEFT);
        platform::RunLoop::TimerId const timer = stage.root->mUpdateInvitesBadgeCountTimer;
        ASSERT_NE(timer, 0u);
        EXPECT_TRUE(stage.sdk.loop.isScheduled(timer));
        // Runs whatever the showing queued before the calls are counted, so the later comparison
        // sees nothing but the poll's own requests.
        stage.sdk.loop.runPending();
        size_t const before = LogoStage::waitingCalls().size();
        // Stops one second short, at 59 of 60 or 299 of 300, and then crosses the mark. Together
        // the two checks pin the interval to the second, where one big step would also accept a
        // poll that is too early.
        stage.sdk.clock.advance(std::chrono::seconds(c.seconds - 1));
        stage.sdk.loop.runPending();
        EXPECT_EQ(LogoStage::waitingCalls(before), Lines{});
        stage.sdk.clock.advance(std::chrono::seconds(1));
        stage.sdk.loop.runPending();
        // One firing makes these three requests, in this order.
        EXPECT_EQ(LogoStage::waitingCalls(before),
                  (Lines{"fetchNewsChallenges", "fetchReceivedInvites", "fetchMyFriends"}));
        // Hiding the logo ends the poll.
        stage.root->hideTesselLogo();
        EXPECT_FALSE(stage.sdk.loop.isScheduled(timer));
        // Zero stands for no timer. Clearing the id as well as cancelling keeps a later start from
        // taking the old timer for a running one.
        EXPECT_EQ(stage.root->mUpdateInvitesBadgeCountTimer, 0u);
    }
}

TEST(TESSELUIMainViewControllerLogo, NoPollWhileTheCountIsPositiveOrNobodySignedIn) {
    {
        SCOPED_TRACE("a positive count");
        LogoStage stage;
        stage.signIn();
        // Set before showing, since that is where the poll would begin. The direct start below
        // must refuse for the same reason.
        tesselData().setInvitesBadgeCounter(1);
        stage.root->showLogoButton(CORVID_LOGO_TOP_LEFT);
        EXPECT_EQ(stage.root->mUpdateInvitesBadgeCountTimer, 0u);
        stage.root->startUpdateInvitesBadgeCountTimer();
        EXPECT_EQ(stage.root->mUpdateInvitesBadgeCountTimer, 0u);
    }
    {
        SCOPED_TRACE("signed out");
        LogoStage stage;
        stage.root->showLogoButton(CORVID_LOGO_TOP_LEFT);
        EXPECT_EQ(stage.root->mUpdateInvitesBadgeCountTimer, 0u);
        // Nor does a fetch ask for anything.
        size_t const before = LogoStage::waitingCalls().size();
        stage.root->fetchInvites();
        EXPECT_EQ(LogoStage::waitingCalls(before), Lines{});
    }
    {
        SCOPED_TRACE("a running poll stays when the count rises");
        LogoStage stage;
        stage.signIn();
        stage.root->showLogoButton(CORVID_LOGO_TOP_LEFT);
        platform::RunLoop::TimerId const timer = stage.root->mUpdateInvitesBadgeCountTimer;
        tesselData().setInvitesBadgeCounter(3);
        // Starting again neither cancels nor replaces the running timer: the id is the same and
        // still scheduled. The positive count blocks a new poll but does not end an existing one.
        stage.root->startUpdateInvitesBadgeCountTimer();
        EXPECT_EQ(stage.root->mUpdateInvitesBadgeCountTimer, timer);
        EXPECT_TRUE(stage.sdk.loop.isScheduled(timer));
    }
}

// ---- Challenge stories after a fetch

Value challengeStory(std::string const& id, std::optional<std::string> const& sender,
                     bool challengeable, std::string const& sellId) {
    TESSEL_NewsFeed story;
    story.mNewsFeedId = id;
    story.mMeridianId = sender;
    story.mChallengeable = challengeable;
    story.mSellId = sellId;
    story.mFeedType = 5;
    return story.encodeWithCoder().object();
}

TEST(TESSELUIMainViewControllerLogo, AFetchDeletesChallengesFromStrangersAndOwnedGames) {
    struct Case {
        char const* name;
        std::optional<std::string> sender;
        bool challengeable;
        std::string sellId;
        int badgeBefore;
        bool deleted;
        int badgeAfter;
    };
    // A story goes when its sender is not a present friend, or when it is not challengeable and
    // its game is owned. Owning the game is not enough: the first case is about owned game 77 and
    // stays, as it is challengeable. A deletion takes one off the badge, 3 to 2, but does not take
    // it below 0.
    Case const cases[] = {
        {"a friend's challenge stays", "8001", true, "77", 2, false, 2},
        {"no longer a friend", "8002", true, "77", 2, true, 1},
        {"an unknown sender", "9999", true, "88", 1, true, 0},
        {"no sender at all", std::nullopt, true, "88", 1, true, 0},
        {"the badge stops at 0", "8002", true, "77", 0, true, 0},
        {"a friend's, owned, not challengeable", "8001", false, "77", 3, true, 2},
        {"a friend's, not owned, not challengeable", "8001", false, "78", 3, false, 3},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        LogoStage stage;
        // The player's own record, with the games the player owns.
        MTXTESSEL_Start();
        mtxUserInfo->m_QKUID = "50001";
        stage.signIn();
        SocialUser friendUser;
        friendUser.quarryId = "7001";
        friendUser.qkmobileUserId = "8001";
        SocialUser formerFriend;
        formerFriend.quarryId = "7002";
        formerFriend.qkmobileUserId = "8002";
        // Both users are now known by record, which links 8001 to 7001 and 8002 to 7002. Only 7001
        // is in the list that signIn() cached, so 8002 is a known user who is no longer a friend,
        // unlike 9999, who has no record here.
        tesselData().updateBasicUserInfoWithSocialUsers({friendUser, formerFriend});
        std::optional<SocialUser> const player = MTXTESSEL_GetCurrentUser();
        // A fatal check, as the player and the id are both used below.
        ASSERT_TRUE(player && player->qkmobileUserId);
        GameInfo game;
        game.m_sellId = 77;
        tesselData().updateGameInfo(game);
        tesselData().updateGamesOwned(player->qkmobileUserId, Value(Value::Array{Value(77)}));
        // Checks the setup itself: if the ownership had not been taken in, the owned-game case
        // would fail for a reason that has nothing to do with the deletion.
        ASSERT_EQ(MTXTESSEL_GetCurrentUser()->ownsSellId(77), 2);
        stage.root->showLogoButton(CORVID_LOGO_TOP_LEFT);
        // The fetch is what makes the root listen for a reply, so it has to come before the post.
        stage.root->fetchInvites();
        TESSEL_DataManager::setChallengesBadgeCount(c.badgeBefore);
        // Counted after the fetch, so its own requests are left out and a deletion is the one call
        // that can appear.
        size_t const fetched = LogoStage::waitingCalls().size();

        Value info = Value::dictionary();
        // The stories travel under the name of the call that asked for them.
        info.set("fetchNewsChallenges",
                 Value(Value::Array{challengeStory("s1", c.sender, c.challengeable, c.sellId)}));
        platform::NotificationCenter::defaultCenter().post(DM_NEWS_INVITES_DATA_RETRIEVED, info);
        EXPECT_EQ(LogoStage::waitingCalls(fetched), c.deleted ? Lines{"deleteStory:"} : Lines{});
        EXPECT_EQ(TESSEL_DataManager::getChallengesBadgeCount(), c.badgeAfter);
        // The badge shows the new count; a second reply is no longer heard.
        EXPECT_EQ(stage.root->mTESSELLogoCounter->mCounterLbl->text(),
                  std::to_string(TESSEL_DataManager::fetchNewsInvitesBadgeCount()));
        // The old count is put back to make a second handling visible: in the case of the former
        // friend it is 2 again and would drop to 1 if the root still listened.
        TESSEL_DataManager::setChallengesBadgeCount(c.badgeBefore);
        platform::NotificationCenter::defaultCenter().post(DM_NEWS_INVITES_DATA_RETRIEVED, info);
        EXPECT_EQ(TESSEL_DataManager::getChallengesBadgeCount(), c.badgeBefore);
    }
}

TEST(TESSELUIMainViewControllerLogo, ARepliedFetchWithoutStoriesOnlyRefreshesTheBadge) {
    LogoStage stage;
    stage.signIn();
    stage.root->showLogoButton(CORVID_LOGO_TOP_LEFT);
    stage.root->fetchInvites();
    size_t const fetched = LogoStage::waitingCalls().size();
    TESSEL_DataManager::setChallengesBadgeCount(2);
    Value info = Value::dictionary();
    // A string where a list belongs must count as no stories: nothing is deleted and the challenge
    // count stays, yet the badge is still refreshed.
    info.set("fetchNewsChallenges", Value("not a list"));
    platform::NotificationCenter::defaultCenter().post(DM_NEWS_INVITES_DATA_RETRIEVED, info);
    EXPECT_EQ(LogoStage::waitingCalls(fetched), Lines{});
    EXPECT_EQ(TESSEL_DataManager::getChallengesBadgeCount(), 2);
    // The invitations stand at 0 and the challenges at 2, and the label shows their sum.
    EXPECT_EQ(stage.root->mTESSELLogoCounter->mCounterLbl->text(), "2");
    EXPECT_TRUE(stage.newsLog.empty());

    // With the News screen up, its invitations tab shows the new count too.
    stage.root->tesselLogoPressed();
    ASSERT_EQ(stage.root->getCurrentScreen(), TESSEL_SCREEN_NEWS);
    // A new fetch is needed because the first reply ended the listening.
    stage.root->fetchInvites();
    // Opening the News screen has logged its own tab presses. Clearing them leaves what the reply
    // alone causes.
    stage.newsLog.clear();
    platform::NotificationCenter::defaultCenter().post(DM_NEWS_INVITES_DATA_RETRIEVED, info);
    EXPECT_EQ(stage.newsLog, Lines{"setRightTabNumber 2"});
}

// ---- On screen

TEST(TESSELUIMainViewControllerLogo, ALandscapeScreenshotShowsTheLogoUprightInItsCorner) {
    // Looks at real pixels, where the corner table compares frames and turns. A frame and a turn
    // that are each as expected could still combine into a picture that lies wrongly.
    LogoStage stage;
    stage.root->showLogoButton(CORVID_LOGO_TOP_LEFT);
    // The same steps as the table's case of the tablet's top left in landscape 3, so in portrait
    // points the logo lies at 707, 10 and is 60 wide and 40 high.
    stage.root->setLogoOffset(CORVID_LOGO_TOP_LEFT, 0, 0);
    stage.root->setLogoPosition(CORVID_LOGO_TOP_LEFT);
    stage.root->setShowCorvidUIFirstTimeOrientation(3);
    platform::ui::UiDriver driver(*stage.game.views());
    driver.settle();
    testsupport::TempDir folder;
    std::string const file = folder.file("logo_landscape.png");
    ASSERT_TRUE(driver.writePng(file));
    platform::Bitmap const shot = platform::decodeImageFile(file);
    // The picture comes out turned to the game's landscape, 1024 by 768, although the window is
    // 768 by 1024. The checks below therefore count in the player's directions.
    ASSERT_EQ(shot.width, 1024);
    ASSERT_EQ(shot.height, 768);
    // Alpha is in the top byte, then red, green and blue, so the L's colour reads as 0xFFE60000.
    // The limits of 200 and 40 leave room for small changes in drawing.
    auto red = [&](int x, int y) {
        uint32_t const pixel = shot.pixels[static_cast<size_t>(y) * shot.width + x];
        return (pixel >> 24) > 200 && ((pixel >> 16) & 0xff) > 200 && (pixel & 0xff) < 40;
    };
    // As the player sees it: the L upright at the top left, 10 points in and 1 down.
    for (int y = 0; y < LOGO_H; y += 4) {
        // Steps of 4 with 1 added sample columns 1, 5, 9, 13 and so on, and rows up to 57. The
        // strokes end at column 12 and begin at row 48, so no sample falls right on an edge, where
        // blending could blur the answer.
        for (int x = 0; x < LOGO_W; x += 4) {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            // The comparison works both ways: the strokes must be red and the open part must not.
            // For picture point (13, 1) the pixel at (23, 2) must be clear, which a mirrored or
            // turned L would cover.
            EXPECT_EQ(red(10 + x + 1, 1 + y + 1), inL(x + 1, y + 1));
        }
    }
    // Nothing in the other corners.
    EXPECT_FALSE(red(1024 - 30, 20));
    EXPECT_FALSE(red(30, 768 - 20));
    EXPECT_FALSE(red(1024 - 30, 768 - 20));
}

}  // namespace
