// The social UI's navigation bar, category bar and counter badge: their layouts in both
// category-bar forms, the mirroring of each bar, the category selection with the badge's
// picture, the badge's value rule, the delegate operations, and one rendered picture of each
// bar checked for its texts and its badge.
#include "content/BundleBuilder.h"
#include "content/demo/SocialBarPictures.h"
#include "content/demo/SocialPictures.h"
#include "platform/foundation/PropertyList.h"
#include "sdk/screens/TESSEL_CatBarViewController.h"
#include "sdk/screens/TESSEL_CounterView.h"
#include "sdk/screens/TESSEL_NavBarViewController.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "support/BuildPaths.h"
#include "support/SdkStartup.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using platform::ui::Button;
using platform::ui::imageNamed;
using platform::ui::ImageView;
using platform::ui::layoutOutlets;
using platform::ui::LayoutOwner;
using platform::ui::Rect;
using platform::ui::Transform;
using platform::ui::View;

namespace {

// A started SDK (the texts follow its language) whose bundle holds the bar and badge pictures
// and the category titles in English; a view-kit screen on the SDK's loop.
class BarStage {
public:
    // The pictures and the texts must be in the bundle before the SDK starts, and the texts are
    // loaded again after the start so that the string manager holds the ones written here. The
    // body can use both members because they are constructed before it runs.
    BarStage() {
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(),
                                      sdk.folders.bundle().path());
        content::demo::social::writeSocialPictures(bundle);
        content::demo::social::writeSocialBarPictures(bundle);
        EXPECT_TRUE(bundle.errors().empty());
        writeTexts("News", "Friends", "Profile");
        sdk.start();
        reloadTexts();
    }
    // The string manager is shared by the whole process. Deleting the file and then loading again
    // keeps this stage's titles from reaching the next test; the folder is still there, since
    // members are destroyed after this body.
    ~BarStage() {
        std::filesystem::remove(sdk.folders.bundle().file("English Text.plist"));
        reloadTexts();
    }
    BarStage(BarStage const&) = delete;
    BarStage& operator=(BarStage const&) = delete;

    // Replaces the whole text file. Titles already loaded stay as they are until reloadTexts is
    // called, which the test of the appearing bar relies on.
    void writeTexts(std::string news, std::string friends, std::string profile) {
        platform::Value texts = platform::Value::dictionary();
        texts.set("TESSEL_CAT_NEWS_STR", std::move(news));
        texts.set("TESSEL_CAT_FRIENDS_STR", std::move(friends));
        texts.set("TESSEL_CAT_PROFILE_STR", std::move(profile));
        EXPECT_TRUE(platform::writePropertyList(sdk.folders.bundle().file("English Text.plist"),
                                                texts, platform::PropertyListFormat::Xml));
    }
    static void reloadTexts() {
        // The language is put to none before the reset, so that a changed file is read again even
        // though the language itself is the same as before.
        TESSEL_StringManager::getSharedInstance()->setLanguage(TESSEL_StringManager::LANGUAGE_NONE);
        TESSEL_StringManager::resetLanguage();
    }

    // Declared before the screen, so the SDK is made first and destroyed last; the screen runs on
    // its loop.
    testsupport::SdkStartup sdk;
    testsupport::UiScreen screen{false};
};

// Records what each bar button asked; answers only the operations it is told to.
class RecordingDelegate : public TESSEL_BarDelegate {
public:
    explicit RecordingDelegate(bool answersFriends = true) : m_answersFriends(answersFriends) {}
    void logoPressed() override { calls.push_back("logoPressed"); }
    void goToNewsFeed() override { calls.push_back("goToNewsFeed"); }
    // With answersFriends false the operation leaves no record, so a tap on Friends shows up as a
    // gap in the calls.
    void goToFriends() override {
        if (m_answersFriends)
            calls.push_back("goToFriends");
    }
    void goToProfile() override { calls.push_back("goToProfile"); }
    std::vector<std::string> calls;

private:
    bool m_answersFriends;
};

// A delegate that overrides only the logo.
class LogoOnlyDelegate : public TESSEL_BarDelegate {
public:
    // The other operations fall back to the base class, which therefore has to give each of them a
    // body.
    void logoPressed() override { ++logos; }
    int logos = 0;
};

std::shared_ptr<TESSEL_CatBarViewController> loadedCatBar(char const* layout) {
    auto bar = std::make_shared<TESSEL_CatBarViewController>(layout);
    // Asking for the view is what loads the layout. Before this call the bar's outlets are still
    // empty, and the tests read them directly.
    bar->view();
    return bar;
}

// Records the outlets a layout fills, for the layouts' own check.
class OutletRecorder : public LayoutOwner {
public:
    explicit OutletRecorder(std::vector<std::string> declared) : m_declared(std::move(declared)) {}
    std::vector<std::string> outletNames() const override { return m_declared; }
    // The view is recorded before the name is checked, so an outlet the layout fills without
    // declaring it is still kept in the map. The result tells the loader whether the name was
    // declared.
    bool setOutlet(std::string const& name, std::shared_ptr<View> view) override {
        outlets[name] = std::move(view);
        return std::find(m_declared.begin(), m_declared.end(), name) != m_declared.end();
    }
    std::map<std::string, std::shared_ptr<View>> outlets;

private:
    std::vector<std::string> m_declared;
};

TEST(TESSEL_Bars, EveryLayoutFillsEveryOutletWithAViewOfItsKind) {
    BarStage stage;
    auto nav = std::make_shared<TESSEL_NavBarViewController>();
    nav->view();
    auto portrait = loadedCatBar(TESSEL_CatBarViewController::PORTRAIT_LAYOUT);
    auto side = loadedCatBar(TESSEL_CatBarViewController::SIDE_LAYOUT);
    for (char const* name : {"TESSEL_NavBarView", "TESSEL_CatBarView", "TESSEL_LandscapeCatBar"}) {
        std::vector<std::string> const declared = layoutOutlets(name);
        ASSERT_FALSE(declared.empty()) << name;
        // The recorder declares exactly the names the layout lists, so an empty entry afterwards
        // means that the layout names an outlet it has no view for.
        OutletRecorder owner(declared);
        EXPECT_FALSE(loadLayout(name, &owner).empty()) << name;
        for (std::string const& outlet : declared)
            EXPECT_TRUE(owner.outlets[outlet]) << name << " leaves " << outlet << " empty";
    }
    // Each outlet took a view of the kind its class declares.
    EXPECT_TRUE(nav->mTitleLblView && nav->mNavImgView && nav->mLogoImgView &&
                nav->mDisabledImgView);
    EXPECT_TRUE(nav->mDisabledImgView->isHidden());
    for (auto const& bar : {portrait, side}) {
        EXPECT_TRUE(bar->mNewsBtnView && bar->mFriendsBtnView && bar->mProfileBtnView &&
                    bar->mLogoImgView && bar->mNewsImgView && bar->mFriendsImgView &&
                    bar->mProfileImgView && bar->mNavImgView && bar->mNewsBadgeCounter);
        ASSERT_TRUE(bar->mNewsBadgeCounter);
        // The badge is a layout of its own nested in the bar's, so its two outlets have to be
        // filled as well as the bar's outlet for the badge.
        EXPECT_TRUE(bar->mNewsBadgeCounter->mCounterImg && bar->mNewsBadgeCounter->mCounterLbl);
    }
    // The portrait bar spans the phone layout along the bottom; the side bar fits a 320-point
    // high screen at y 5 and a tablet's at y 10.
    EXPECT_EQ(portrait->view()->frame().width, TESSEL_NavBarViewController::PANEL_WIDTH);
    EXPECT_EQ(nav->view()->frame().width, TESSEL_NavBarViewController::PANEL_WIDTH);
    // At y 5 on a screen 320 high, the bar may be at most 315 high.
    EXPECT_LE(side->view()->frame().height + 5, 320.0f);
    EXPECT_LT(side->view()->frame().width, 80.0f);  // beside the panel at x 80
    // The badge is also made on its own here, outside a bar, and must arrive with its picture
    // already set.
    std::shared_ptr<TESSEL_CounterView> const counter = TESSEL_CounterView::counterViewFromNib();
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->mCounterImg && counter->mCounterLbl);
    EXPECT_NE(counter->mCounterImg->image(), nullptr);
}

TEST(TESSEL_Bars, ACategoryBarStartsTitledWithItsBadgeHiddenAndPlacesTakenFromItsLayout) {
    BarStage stage;
    for (char const* layout :
         {TESSEL_CatBarViewController::PORTRAIT_LAYOUT, TESSEL_CatBarViewController::SIDE_LAYOUT}) {
        SCOPED_TRACE(layout);
        auto bar = loadedCatBar(layout);
        EXPECT_EQ(bar->mNewsBtnView->title(), "News");
        EXPECT_EQ(bar->mFriendsBtnView->title(), "Friends");
        EXPECT_EQ(bar->mProfileBtnView->title(), "Profile");
        EXPECT_TRUE(bar->mNewsBadgeCounter->mCounterImg->isHidden());
        // The label holds "0" even though the badge is hidden, because the text is written for
        // counts that are not shown too.
        EXPECT_EQ(bar->mNewsBadgeCounter->mCounterLbl->text(), "0");
        // Both places are read from the layout when the bar loads. Mirroring later moves the
        // pieces by offsets from these numbers, so they must match the frames the layout gave.
        EXPECT_EQ(bar->arrowImgXPos, bar->mProfileImgView->frame().x);
        EXPECT_EQ(bar->buttonsXPos, bar->mNewsBtnView->frame().x);
        EXPECT_EQ(bar->mHighlightedCat(), 0);
        EXPECT_EQ(bar->getCurrCatString(), "Default At Entrance");
    }
}

TEST(TESSEL_Bars, TitlesAreSetAgainOnAppearingInTheLanguageLoadedSince) {
    BarStage stage;
    auto bar = loadedCatBar(TESSEL_CatBarViewController::PORTRAIT_LAYOUT);
    stage.writeTexts("Actus", "Amis", "Profil");
    BarStage::reloadTexts();
    // Loading new texts does not touch a bar that already exists, since its buttons keep the
    // titles they were given. The new words arrive with viewWillAppear.
    EXPECT_EQ(bar->mNewsBtnView->title(), "News");
    bar->viewWillAppear(false);
    EXPECT_EQ(bar->mNewsBtnView->title(), "Actus");
    EXPECT_EQ(bar->mFriendsBtnView->title(), "Amis");
    EXPECT_EQ(bar->mProfileBtnView->title(), "Profil");
}

TEST(TESSEL_Bars, SelectingACategoryLightsItAloneAndTurnsTheBadgeOrangeOnlyForNews) {
    BarStage stage;
    auto const plain = imageNamed(TESSEL_CounterView::PLAIN_PICTURE);
    auto const orange = imageNamed(TESSEL_CounterView::ORANGE_PICTURE);
    ASSERT_TRUE(plain && orange);
    struct Case {
        int category;
        char const* name;
        bool orangeBadge;
    };
    // Categories 1 to 3 have a button each. Both 0 and 7 have none, so they light nothing and
    // share the default name, though the bar still remembers the number it was given.
    Case const cases[] = {
        {0, "Default At Entrance", false},
        {1, "Newsfeed", true},
        {2, "Friends", false},
        {3, "Profile", false},
        {7, "Default At Entrance", false},
    };
    auto bar = loadedCatBar(TESSEL_CatBarViewController::PORTRAIT_LAYOUT);
    // From each category to each other, so a selection left over would show.
    for (Case const& before : cases) {
        // Five categories before and five after make 25 pairs, among them each category followed
        // by itself, which must leave it selected and not switch it off.
        for (Case const& c : cases) {
            SCOPED_TRACE(std::to_string(before.category) + " then " + std::to_string(c.category));
            bar->selectCat(before.category);
            bar->selectCat(c.category);
            EXPECT_EQ(bar->mHighlightedCat(), c.category);
            EXPECT_EQ(bar->getCurrCatString(), c.name);
            std::array<Button*, 3> const buttons = {
                bar->mNewsBtnView.get(), bar->mFriendsBtnView.get(), bar->mProfileBtnView.get()};
            std::array<ImageView*, 3> const pictures = {
                bar->mNewsImgView.get(), bar->mFriendsImgView.get(), bar->mProfileImgView.get()};
            // The category numbers start at 1 and the arrays at 0, hence k - 1. For 0 and 7 no k
            // matches, so all three buttons and pictures must be unlit.
            for (int k = 1; k <= 3; ++k) {
                EXPECT_EQ(buttons[static_cast<size_t>(k - 1)]->isSelected(), k == c.category);
                EXPECT_EQ(pictures[static_cast<size_t>(k - 1)]->isHighlighted(), k == c.category);
            }
            auto const& shown = bar->mNewsBadgeCounter->mCounterImg->image();
            ASSERT_NE(shown, nullptr);
            // Comparing pixels and not pointers lets the badge hold a separate image object, as
            // long as it shows the same picture.
            EXPECT_EQ(shown->pixels, (c.orangeBadge ? orange : plain)->pixels);
        }
    }
}

TEST(TESSEL_Bars, TheBadgeShowsCountsFromOneAndWritesEveryCount) {
    BarStage stage;
    struct Case {
        int value;
        bool shown;
        char const* text;
    };
    // The same two badges go through all the cases in order. The last 0 comes after 99, so it
    // shows that a visible badge is hidden again and its text brought back to "0".
    Case const cases[] = {{-3, false, "-3"}, {-1, false, "-1"}, {0, false, "0"},
                          {1, true, "1"},    {99, true, "99"},  {0, false, "0"}};
    std::shared_ptr<TESSEL_CounterView> const counter = TESSEL_CounterView::counterViewFromNib();
    ASSERT_NE(counter, nullptr);
    auto bar = loadedCatBar(TESSEL_CatBarViewController::SIDE_LAYOUT);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.value);
        counter->setLblValue(c.value);
        bar->setNewsBadgeCounter(c.value);
        // The badge made on its own and the one in the bar get the same count by different calls
        // and must end alike. Picture and label are hidden together, so no number stands without
        // its fill.
        for (TESSEL_CounterView const* view : {counter.get(), bar->mNewsBadgeCounter.get()}) {
            EXPECT_EQ(view->mCounterImg->isHidden(), !c.shown);
            EXPECT_EQ(view->mCounterLbl->isHidden(), !c.shown);
            EXPECT_EQ(view->mCounterLbl->text(), c.text);
        }
    }
}

TEST(TESSEL_Bars, TheNavigationBarsLogoGoesToTheMirroredSideAndBack) {
    BarStage stage;
    auto nav = std::make_shared<TESSEL_NavBarViewController>();
    nav->view();
    struct Case {
        float logoWidth;
        bool flip;
        float x;
        bool mirrored;
    };
    // Not flipped, the logo's right edge stays at 310 whatever its width: 270 + 40 and 250 + 60.
    // Flipped, its left edge stands at 10. Returning to the unflipped case checks that repeated
    // flips do not add up.
    Case const cases[] = {
        {40, false, 270, false}, {40, true, 10, true},    {40, false, 270, false},
        {60, true, 10, true},    {60, false, 250, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.logoWidth) + (c.flip ? " flipped" : " not flipped"));
        Rect logo = nav->mLogoImgView->frame();
        logo.width = c.logoWidth;
        // A y the test picks itself shows that flipping changes the logo's x and leaves its y,
        // width and height alone.
        logo.y = 3;
        nav->mLogoImgView->setFrame(logo);
        nav->flipImage(c.flip);
        EXPECT_EQ(nav->mLogoImgView->frame(), (Rect{c.x, 3, c.logoWidth, logo.height}));
        EXPECT_EQ(nav->mNavImgView->transform(), Transform::scale(c.mirrored ? -1 : 1, 1));
    }
    nav->setTitle("Friends");
    EXPECT_EQ(nav->mTitleLblView->text(), "Friends");
    nav->disableLogoIcon(true);
    EXPECT_TRUE(nav->mLogoImgView->isHidden());
    nav->disableLogoIcon(false);
    EXPECT_FALSE(nav->mLogoImgView->isHidden());
    auto const picture = imageNamed("global_top_header_bar.png");
    nav->setNavImage(picture);
    // Here the pointers are compared, so the bar must keep the very picture it was handed.
    EXPECT_EQ(nav->mNavImgView->image(), picture);
}

TEST(TESSEL_Bars, TheSideBarMovesItsPiecesForTheLogoOnTheRightAndOnlyItsBadgeBack) {
    BarStage stage;
    auto bar = loadedCatBar(TESSEL_CatBarViewController::SIDE_LAYOUT);
    // Taken before the first flip, because the expected places below are all counted from these
    // two numbers and not from the frames as they change.
    float const arrow = bar->arrowImgXPos;
    float const buttons = bar->buttonsXPos;
    // The layout's own places, to show which keep theirs.
    Rect const friendsButton = bar->mFriendsBtnView->frame();
    Rect const newsPicture = bar->mNewsImgView->frame();

    bar->flipNavImage(true);
    EXPECT_EQ(bar->mNavImgView->transform(), Transform::scale(-1, 1));
    for (ImageView* picture :
         {bar->mNewsImgView.get(), bar->mFriendsImgView.get(), bar->mProfileImgView.get()})
        EXPECT_EQ(picture->frame().x, arrow + 3);
    // News and Friends move by 2 but Profile by 4, so the three buttons no longer share one x once
    // the bar is mirrored.
    EXPECT_EQ(bar->mNewsBtnView->frame().x, buttons + 2);
    EXPECT_EQ(bar->mFriendsBtnView->frame().x, buttons + 2);
    EXPECT_EQ(bar->mProfileBtnView->frame().x, buttons + 4);
    // The badge stands 15 right of the News button's new place, which makes 17 right of the
    // buttons' original x.
    EXPECT_EQ(bar->mNewsBadgeCounter->frame().x, buttons + 2 + 15);
    EXPECT_EQ(bar->mFriendsBtnView->frame().y, friendsButton.y);
    EXPECT_EQ(bar->mFriendsBtnView->frame().width, friendsButton.width);
    EXPECT_EQ(bar->mNewsImgView->frame().y, newsPicture.y);

    bar->flipNavImage(false);
    EXPECT_TRUE(bar->mNavImgView->transform().isIdentity());
    // Back from the mirrored form the badge is counted from the layout's place again, so it moves
    // 2 to the left while the News button stays where the mirrored bar put it.
    EXPECT_EQ(bar->mNewsBadgeCounter->frame().x, buttons + 15);
    // Pictures and buttons keep where the mirrored bar put them.
    EXPECT_EQ(bar->mNewsImgView->frame().x, arrow + 3);
    EXPECT_EQ(bar->mProfileBtnView->frame().x, buttons + 4);
}

TEST(TESSEL_Bars, ButtonsReachTheDelegateOnlyWhereItAnswers) {
    BarStage stage;
    struct Case {
        char const* name;
        bool answersFriends;
        std::vector<std::string> expected;
    };
    // The two logo entries come from two bars: first the category bar's logo is tapped, then the
    // navigation bar's. Both report to the same delegate by the same operation.
    std::vector<std::string> const all = {"goToNewsFeed", "goToFriends", "goToProfile",
                                          "logoPressed", "logoPressed"};
    Case const cases[] = {
        {"answers all", true, all},
        {"does not answer goToFriends",
         false,
         {"goToNewsFeed", "goToProfile", "logoPressed", "logoPressed"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto nav = std::make_shared<TESSEL_NavBarViewController>();
        auto cat = loadedCatBar(TESSEL_CatBarViewController::PORTRAIT_LAYOUT);
        RecordingDelegate delegate(c.answersFriends);
        nav->mDelegate = &delegate;
        cat->mDelegate = &delegate;
        nav->view()->setFrame({0, 0, 320, 44});
        // The category bar starts at 100, well below the navigation bar's bottom at 44, so a tap
        // on one cannot land on the other.
        cat->view()->setFrame({0, 100, 320, 50});
        stage.screen.window->addSubview(nav->view());
        stage.screen.window->addSubview(cat->view());
        stage.screen.driver->settle();
        EXPECT_TRUE(stage.screen.driver->tap("News"));
        EXPECT_TRUE(stage.screen.driver->tap("Friends"));
        EXPECT_TRUE(stage.screen.driver->tap("Profile"));
        // A logo has no title to tap by, so the test taps the middle of its picture in window
        // coordinates.
        EXPECT_TRUE(stage.screen.driver->tap(cat->mLogoImgView->windowFrame().center()));
        EXPECT_TRUE(stage.screen.driver->tap(nav->mLogoImgView->windowFrame().center()));
        EXPECT_EQ(delegate.calls, c.expected);
        // The window outlives this turn of the loop. Without the removal the next case would find
        // two buttons titled "News", one of them from a bar whose delegate is gone.
        nav->view()->removeFromSuperview();
        cat->view()->removeFromSuperview();
    }
    // A delegate with only the logo, and none at all: the other buttons do nothing.
    auto cat = loadedCatBar(TESSEL_CatBarViewController::SIDE_LAYOUT);
    LogoOnlyDelegate logoOnly;
    cat->mDelegate = &logoOnly;
    View sender;
    // The handlers are called directly with a bare view as sender, so this part needs neither a
    // window nor a tap.
    cat->newsFeedPressed(&sender);
    cat->friendsPressed(&sender);
    cat->profilePressed(&sender);
    cat->logoPressed(&sender);
    // Four presses reach the delegate and one of them is the logo, so the three others must have
    // ended in the base class without effect.
    EXPECT_EQ(logoOnly.logos, 1);
    cat->mDelegate = nullptr;
    cat->logoPressed(&sender);
    cat->friendsPressed(&sender);
    EXPECT_EQ(logoOnly.logos, 1);
}

bool near(std::array<uint8_t, 4> pixel, uint32_t rgb, int tolerance = 12) {
    // The colour is packed as red, green and blue from the high byte down: 0xFF8000 gives 255, 128
    // and 0.
    int const expected[3] = {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                             static_cast<int>(rgb & 0xFF)};
    for (size_t i = 0; i < 3; ++i) {
        // The tolerance is inclusive: for an expected 255 a channel of 243 still passes and 242
        // does not. The subtraction is done in int, so a darker pixel gives a negative difference
        // and does not wrap around.
        if (std::abs(pixel[i] - expected[i]) > tolerance)
            return false;
    }
    // Alpha gets no tolerance, so a half-transparent edge pixel fails even when its colour is
    // right.
    return pixel[3] == 255;
}

// Whether some pixel of the window box is light enough to be a white text's (the category
// pictures are greyer, the selection orange).
bool showsLightText(testsupport::UiScreen const& screen, Rect box) {
    // The box's edges are cut down to whole pixels and the far edge is left out: from 10.6 to 20.4
    // the pixels 10 to 19 are read. An empty box reads nothing and gives false.
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.bottom()); ++y) {
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.right()); ++x) {
            std::array<uint8_t, 4> const pixel = screen.overlayPixel(x, y);
            if (pixel[0] > 235 && pixel[1] > 235 && pixel[2] > 235)
                return true;
        }
    }
    return false;
}

TEST(TESSEL_Bars, RenderedBarsShowTheirTitlesPicturesAndBadge) {
    BarStage stage;
    auto nav = std::make_shared<TESSEL_NavBarViewController>();
    nav->view()->setFrame({40, 40, 320, 44});
    nav->setTitle("Friends");
    auto portrait = loadedCatBar(TESSEL_CatBarViewController::PORTRAIT_LAYOUT);
    portrait->view()->setFrame({40, 300, 320, 50});
    portrait->selectCat(2);
    portrait->setNewsBadgeCounter(3);
    auto side = loadedCatBar(TESSEL_CatBarViewController::SIDE_LAYOUT);
    // The three bars are placed apart in the window, so a pixel read inside one bar's box cannot
    // belong to another.
    side->view()->setFrame({600, 40, 70, 300});
    side->flipNavImage(true);
    // With News selected the side bar's badge is orange. The portrait bar has Friends selected, so
    // its badge keeps the plain picture, and one screen shows both.
    side->selectCat(1);
    side->setNewsBadgeCounter(12);
    for (auto const& view : {nav->view(), portrait->view(), side->view()})
        stage.screen.window->addSubview(view);
    stage.screen.driver->settle();

    std::filesystem::path const folder =
        std::filesystem::path(testsupport::demoBundleFolder()).parent_path() / "social_screenshots";
    // The folder may be left from an earlier run; creating it again is no error.
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(stage.screen.driver->writePng((folder / "social_bars.png").string()));
    // Compared with an empty list and not just tested for emptiness, so a failure prints the
    // problems themselves.
    EXPECT_EQ(stage.screen.driver->contentProblems(), std::vector<std::string>{});

    EXPECT_TRUE(showsLightText(stage.screen, nav->mTitleLblView->windowFrame()));
    for (auto const& bar : {portrait, side}) {
        for (Button* button :
             {bar->mNewsBtnView.get(), bar->mFriendsBtnView.get(), bar->mProfileBtnView.get()}) {
            // The title's strip along the button's bottom, below its picture and the badge.
            Rect const frame = button->windowFrame();
            EXPECT_TRUE(
                showsLightText(stage.screen, {frame.x, frame.bottom() - 20, frame.width, 20}))
                << button->title();
        }
        // The badge's fill shows left of its number, in the colour of the selection.
        Rect const badge = bar->mNewsBadgeCounter->windowFrame();
        // Five points in from the left at half height is fill and not number, even with the two
        // digits of 12.
        std::array<uint8_t, 4> const fill = stage.screen.overlayPixel(
            static_cast<int>(badge.x + 5), static_cast<int>(badge.y + badge.height / 2));
        // Both bars are shared pointers, so this comparison asks which bar it is and not whether
        // two bars look alike.
        uint32_t const colour = bar == side ? hexOf(content::demo::social::BUTTON_ORANGE)
                                            : hexOf(content::demo::social::BADGE_RED);
        EXPECT_TRUE(near(fill, colour))
            << int(fill[0]) << "," << int(fill[1]) << "," << int(fill[2]) << "," << int(fill[3]);
    }
}

}  // namespace
