// The profile's games row, links row and the empty list's placeholder row: the games row's height
// by lines of four, where each tile lands, what the badge counts, the spinner while the games
// are fetched, the tiles' presses reaching the row's delegate; the links' texts, colour and
// presses; the placeholder's go button and its widening labels; and a gallery of the rows.
#include "content/BundleBuilder.h"
#include "content/demo/Legibility.h"
#include "content/demo/SocialPictures.h"
#include "content/demo/SocialProfileListPictures.h"
#include "content/demo/SocialRowPictures.h"
#include "content/demo/SocialTexts.h"
#include "content/demo/SocialTilePictures.h"
#include "platform/graphics/Bitmap.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/screens/TESSEL_FriendsBlankCell.h"
#include "sdk/screens/TESSEL_ProfileGamesCell.h"
#include "sdk/screens/TESSEL_ProfileTermsAndPolicyCell.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/TESSEL_MyProfile.h"
#include "support/BuildPaths.h"
#include "support/HeldPictures.h"
#include "support/RowGallery.h"
#include "support/SdkStartup.h"
#include "support/SocialTexts.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using platform::ui::Color;
using platform::ui::ControlState;
using platform::ui::imageNamed;
using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::View;

namespace {

// A started SDK whose bundle holds the rows' and tiles' pictures and the social texts.
struct Stage {
    // The pictures and texts are written before start(), so the SDK finds the bundle complete when
    // it comes up. The checks are EXPECT because gtest's ASSERT macros return from the function
    // and do not compile in a constructor; a failed write is reported here and the test still goes
    // on.
    Stage() {
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(),
                                      sdk.folders.bundle().path());
        content::demo::social::writeSocialPictures(bundle);
        content::demo::social::writeSocialRowPictures(bundle);
        content::demo::social::writeSocialTilePictures(bundle);
        content::demo::social::writeSocialProfileListPictures(bundle);
        content::demo::social::writeSocialTexts(bundle);
        EXPECT_TRUE(bundle.errors().empty());
        sdk.start();
        // A table read by an earlier test in this process must not stand in for these texts.
        testsupport::SocialTexts::reload();
    }
    // Declared before the screen, so it is constructed first and destroyed last. The constructor
    // body also needs it ready, since the bundle is written into its folders.
    testsupport::SdkStartup sdk;
    testsupport::UiScreen screen{false};
};

// Hears every callback of the three rows and of the tiles, in order.
class RecordingOwner : public TESSEL_GameViewDelegate,
                       public TESSEL_ProfileTermsAndPolicyCellDelegate,
                       public TESSEL_FriendsBlankCellDelegate {
public:
    void showLaunchErrorPopup(int productId, int sellId) override {
        calls.push_back("launchError " + ids(productId, sellId));
    }
    void buyAction(int productId, int sellId) override {
        calls.push_back("buy " + ids(productId, sellId));
    }
    void showTermsOfUse() override { calls.push_back("terms"); }
    void showPrivacyPolicy() override { calls.push_back("privacy"); }
    void showAbout() override { calls.push_back("about"); }
    void friendsBlankGoPressed() override { calls.push_back("go"); }

    // Grows until a test clears it, so a comparison with the whole list also proves that nothing
    // else was called.
    std::vector<std::string> calls;

private:
    // The product id comes first, the reverse of game(), which takes the sell id first: a press on
    // game(20, 30) would be logged as "30/20".
    static std::string ids(int productId, int sellId) {
        return std::to_string(productId) + "/" + std::to_string(sellId);
    }
};

// An owner of rows that takes none of these rows' callbacks.
class OtherOwner : public TESSEL_TableViewCellDelegate {};

// Used for both ids of the catalogue's own tile. One id equal to it is not enough: game(1, 36) and
// game(26, 1) are ordinary games.
constexpr int MORE_GAMES = 1;

// Mind the order of the arguments, sell id and then product id. The picture's address depends on
// the product id alone, so games sharing a product would share an address.
GameInfo game(int sellId, int productId) {
    GameInfo info;
    info.m_sellId = sellId;
    info.m_productId = productId;
    info.m_imageUrl = "http://127.0.0.1/game" + std::to_string(productId) + ".png";
    return info;
}

GameInfo moreGames() {
    return game(MORE_GAMES, MORE_GAMES);
}

// Tiles refer to the profile weakly, as the lock() on mProfileUser shows, so whoever calls this
// must keep the result for as long as the tiles are looked at.
std::shared_ptr<TESSEL_MyProfile> friendProfile() {
    auto user = std::make_shared<TESSEL_MyProfile>();
    user->qkmobileUserId = "qk-friend";
    user->quarryId = "quarry-friend";
    user->is_friend = 2;
    return user;
}

std::shared_ptr<platform::Bitmap const> solid(uint32_t rgb) {
    auto bitmap = std::make_shared<platform::Bitmap>();
    bitmap->width = 64;
    bitmap->height = 64;
    // The pixel count must match width times height, here 4096. The OR fills the top byte, so
    // 0x2E9E4F is stored as 0xFF2E9E4F.
    bitmap->pixels.assign(64u * 64u, 0xFF000000u | rgb);
    return bitmap;
}

// The cast leaves out the row's other subviews, such as the title and the badge. Tiles come in
// subview order, which the tests rely on as the order of adding. The result is a snapshot: after
// addGame or removeGames it has to be asked for again.
std::vector<std::shared_ptr<TESSEL_GameView>> tilesOf(TESSEL_ProfileGamesCell const& row) {
    std::vector<std::shared_ptr<TESSEL_GameView>> tiles;
    for (std::shared_ptr<View> const& view : row.subviews()) {
        if (auto tile = std::dynamic_pointer_cast<TESSEL_GameView>(view))
            tiles.push_back(tile);
    }
    return tiles;
}

content::demo::Colour colour(Color c) {
    // Adding a half before the cast rounds to the nearest byte instead of cutting off: 0.95 gives
    // 242.25, then 242.75, and so 242. Nothing clamps the value, so channels must lie between 0
    // and 1.
    auto const byte = [](float f) { return static_cast<uint8_t>(f * 255 + 0.5f); };
    return {byte(c.red), byte(c.green), byte(c.blue)};
}

// Works in window coordinates because the driver taps there. The view must already be in the
// window at its final place, so call this after show().
Point middleOf(View const& view) {
    Rect const r = view.windowFrame();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

class ProfileListRows : public ::testing::Test {
protected:
    std::shared_ptr<TESSEL_ProfileGamesCell> gamesRow() {
        auto row = std::dynamic_pointer_cast<TESSEL_ProfileGamesCell>(
            TESSEL_ProfileGamesCell::createCell());
        // ASSERT cannot be used in a function that returns a value, so a failed cast is reported
        // here and handed on as null. Tests check the pointer before they use the row.
        EXPECT_NE(row, nullptr);
        // Set before any game is added, so it is in place when addGame makes the tiles, which are
        // expected to carry the same delegate. The row holds a plain pointer to the fixture's
        // owner and does not keep it alive.
        if (row)
            row->delegate = &owner;
        return row;
    }
    std::shared_ptr<TESSEL_ProfileTermsAndPolicyCell> linksRow() {
        auto row = std::dynamic_pointer_cast<TESSEL_ProfileTermsAndPolicyCell>(
            TESSEL_ProfileTermsAndPolicyCell::createCell());
        EXPECT_NE(row, nullptr);
        if (row)
            row->setMDelegate(&owner);
        return row;
    }
    std::shared_ptr<TESSEL_FriendsBlankCell> blankRow() {
        auto row = std::dynamic_pointer_cast<TESSEL_FriendsBlankCell>(
            TESSEL_FriendsBlankCell::createCell());
        EXPECT_NE(row, nullptr);
        if (row)
            row->setMDelegate(&owner);
        return row;
    }
    // Fills the row with the games, answering each tile's picture in its own colour.
    void fill(TESSEL_ProfileGamesCell& row, std::vector<GameInfo> const& games) {
        // Used in turn by the tiles that get a picture. The index wraps, so a seventh picture has
        // the first colour again.
        uint32_t const colours[] = {0x2E9E4F, 0xC62828, 0x7B4FC6, 0xD68A1A, 0x1A8AD6, 0x9E2E7B};
        size_t shown = 0;
        // Starts from an empty row whatever it held before, and sets the spinner going, which is
        // why the last step stops it.
        row.removeGames();
        for (GameInfo const& g : games) {
            row.addGame(g, profile);
            // Only the tile with both ids 1 is passed over, as no picture is waiting for it. With
            // "&&" in place of "||", game(1, 36) would be passed over too, its picture would stay
            // unanswered and later answers could land on the wrong tile.
            if (g.m_productId != MORE_GAMES || g.m_sellId != MORE_GAMES) {
                // Answering straight after each addGame ties the colour to that tile, and a false
                // result means that the tile asked for nothing. The counter moves only here: with
                // a game, the catalogue's tile and another game, the two games take colours 0 and
                // 1.
                EXPECT_TRUE(pictures.answer(solid(colours[shown++ % std::size(colours)])));
            }
        }
        row.stopAnimation();
    }
    void show(TESSEL_TableViewCell& row, Point at = {40, 20}) {
        // Only the position changes; the size the row already has is kept, so a test that needs
        // another height must set it before calling show().
        Rect const frame = row.frame();
        row.setFrame({at.x, at.y, frame.width, frame.height});
        // shared_from_this() needs the row to be owned by a shared_ptr already, as the rows made
        // by the fixture's helpers are. Settling afterwards lets the screen come to rest before
        // frames are read or taps are sent.
        stage.screen.window->addSubview(row.shared_from_this());
        stage.screen.driver->settle();
    }

    // First, so that the SDK is running before the other members exist and is torn down after
    // them. The owner therefore goes before the window does, and tests that call show() take their
    // row out again so that no row stays there with a pointer to it.
    Stage stage;
    testsupport::HeldPictures pictures;
    RecordingOwner owner;
    // Holds the strong reference behind the tiles' weak ones for the whole test.
    std::shared_ptr<TESSEL_MyProfile> profile = friendProfile();
};

TEST_F(ProfileListRows, EachRowComesFromItsLayoutUnderItsReuseIdentifierNotSelectable) {
    std::vector<std::pair<std::shared_ptr<TESSEL_TableViewCell>, std::string>> const rows = {
        {gamesRow(), "TESSEL_ProfileGamesCell"},
        {linksRow(), "TESSEL_ProfileTermsAndPolicyCell"},
        {blankRow(), "TESSEL_FriendsBlankCell"},
    };
    for (auto const& [row, name] : rows) {
        SCOPED_TRACE(name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->reuseIdentifier(), name);
        EXPECT_FALSE(row->mIsSelectable);
        // Asking for the highlight outright and still finding it off shows that the row refuses
        // it, not just that it starts without one.
        row->setHighlighted(true, false);
        EXPECT_FALSE(row->isHighlighted());
    }
}

TEST_F(ProfileListRows, GamesRowHeightGrowsByALineOfTilesPerFour) {
    struct Case {
        int tiles;
        float height;
    };
    // The height is 45 plus 94 for each started line: 5 tiles need two lines, 45 + 188 = 233. A
    // negative count is treated as none. INT_MAX guards the rounding up, since adding 3 before
    // dividing by 4 would overflow an int; the expected value divides first and adds the 1 as a
    // float.
    Case const cases[] = {{0, 45},  {1, 139}, {4, 139}, {5, 233},
                          {8, 233}, {9, 327}, {-3, 45}, {INT_MAX, 45 + 94 * (INT_MAX / 4 + 1.0f)}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.tiles);
        EXPECT_FLOAT_EQ(TESSEL_ProfileGamesCell::getNewHeight(c.tiles), c.height);
    }
}

TEST_F(ProfileListRows, TilesFillLinesOfFourAndTheBadgeSkipsTheMoreGamesTile) {
    std::shared_ptr<TESSEL_ProfileGamesCell> row = gamesRow();
    ASSERT_NE(row, nullptr);
    // The catalogue's tile stands in the middle, at index 5, to show that it takes up a place and
    // the tiles after it move on. The two games with a single id of 1 must still be counted.
    std::vector<GameInfo> const games = {game(20, 30), game(21, 31), game(22, 32),
                                         game(23, 33), game(24, 34), moreGames(),
                                         game(25, 35), game(1, 36),  game(26, 1)};
    fill(*row, games);
    std::vector<std::shared_ptr<TESSEL_GameView>> const tiles = tilesOf(*row);
    // Stops the test before the loop could index past the nine places and games.
    ASSERT_EQ(tiles.size(), games.size());
    float const w = TESSEL_GameView::WIDTH;
    float const h = TESSEL_GameView::HEIGHT;
    struct Place {
        float x;
        float y;
    };
    Place const places[] = {{22, 33},
                            {22 + (w + 4), 33},
                            {22 + 2 * (w + 4), 33},
                            {22 + 3 * (w + 4), 33},
                            {22, 33 + h + 4},
                            {22 + (w + 4), 33 + h + 4},
                            {22 + 2 * (w + 4), 33 + h + 4},
                            {22 + 3 * (w + 4), 33 + h + 4},
                            {22, 33 + 2 * (h + 4)}};
    for (size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(i);
        Rect const frame = tiles[i]->frame();
        EXPECT_FLOAT_EQ(frame.x, places[i].x);
        EXPECT_FLOAT_EQ(frame.y, places[i].y);
        EXPECT_FLOAT_EQ(frame.width, w);
        EXPECT_FLOAT_EQ(frame.height, h);
        EXPECT_EQ(tiles[i]->delegate, &owner);
        EXPECT_EQ(tiles[i]->mGameInfo, games[i]);
        EXPECT_EQ(tiles[i]->mProfileUser.lock(), profile);
    }
    // A full line fits the row with the same margin on both sides.
    EXPECT_FLOAT_EQ(row->frame().width - tiles[3]->frame().right(), 22);
    // Only the catalogue's own tile, both ids 1, is placed without being counted.
    EXPECT_EQ(row->mNumGameEntries, 9);
    // Nine entries less the catalogue's tile. The badge follows this count, while the places and
    // the row's height follow mNumGameEntries.
    EXPECT_EQ(row->mNumGames, 8);
    ASSERT_TRUE(row->mCounter && row->mCounter->mCounterLbl);
    EXPECT_EQ(row->mCounter->mCounterLbl->text(), "8");
    EXPECT_FALSE(row->mCounter->mCounterLbl->isHidden());
}

TEST_F(ProfileListRows, RemovingGamesEmptiesTheRowAndSpinsUntilStopped) {
    std::shared_ptr<TESSEL_ProfileGamesCell> row = gamesRow();
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->mActivityIndicatorView, nullptr);
    fill(*row, {game(20, 30), moreGames(), game(21, 31)});
    EXPECT_FALSE(row->mActivityIndicatorView->isAnimating());

    // Clears both counts along with the tiles. If mNumGameEntries were left at 3, the tile added
    // at the end of this test would land in the fourth column instead of at 22, 33.
    row->removeGames();
    EXPECT_TRUE(tilesOf(*row).empty());
    EXPECT_EQ(row->mNumGames, 0);
    EXPECT_EQ(row->mNumGameEntries, 0);
    EXPECT_TRUE(row->mActivityIndicatorView->isAnimating());
    // The row's own views stay.
    EXPECT_EQ(row->mTitleLbl->superview(), row.get());
    EXPECT_EQ(row->mCounter->superview(), row.get());
    // Emptying it again while it spins keeps it spinning; stopping twice is harmless.
    row->removeGames();
    EXPECT_TRUE(row->mActivityIndicatorView->isAnimating());
    row->stopAnimation();
    EXPECT_FALSE(row->mActivityIndicatorView->isAnimating());
    row->stopAnimation();
    EXPECT_FALSE(row->mActivityIndicatorView->isAnimating());

    // The next tile starts the first line again.
    row->addGame(game(22, 32), profile);
    ASSERT_EQ(tilesOf(*row).size(), 1u);
    EXPECT_FLOAT_EQ(tilesOf(*row)[0]->frame().x, 22);
    EXPECT_FLOAT_EQ(tilesOf(*row)[0]->frame().y, 33);
    EXPECT_EQ(row->mCounter->mCounterLbl->text(), "1");
}

TEST_F(ProfileListRows, ReappearingResetsTheCountsTheBadgeAndTheTitle) {
    std::shared_ptr<TESSEL_ProfileGamesCell> row = gamesRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->mTitleLbl->text(), TESSEL_Text(TESSEL_PROFILE_MY_GAMES_STR));
    EXPECT_TRUE(row->mCounter->mCounterLbl->isHidden());
    fill(*row, {game(20, 30), game(21, 31)});
    row->setTitle("Mira's Games");
    EXPECT_EQ(row->mTitleLbl->text(), "Mira's Games");

    // Called directly, without a window. It puts the default title back as well, so an owner with
    // a title of its own has to set it after the row has appeared.
    row->viewWillAppear(false);
    EXPECT_EQ(row->mNumGames, 0);
    EXPECT_EQ(row->mNumGameEntries, 0);
    // The text is reset even though the label is hidden, so an old number cannot show when the
    // label is next revealed.
    EXPECT_EQ(row->mCounter->mCounterLbl->text(), "0");
    EXPECT_TRUE(row->mCounter->mCounterLbl->isHidden());
    EXPECT_EQ(row->mTitleLbl->text(), TESSEL_Text(TESSEL_PROFILE_MY_GAMES_STR));
}

TEST_F(ProfileListRows, TilePressesReachTheRowsDelegate) {
    std::shared_ptr<TESSEL_ProfileGamesCell> row = gamesRow();
    ASSERT_NE(row, nullptr);
    fill(*row, {game(20, 30), moreGames()});
    // The table gives the row the height its tiles need.
    row->setFrame({0, 0, TESSEL_ProfileGamesCell::WIDTH, TESSEL_ProfileGamesCell::getNewHeight(2)});
    show(*row);
    std::vector<std::shared_ptr<TESSEL_GameView>> const tiles = tilesOf(*row);
    ASSERT_EQ(tiles.size(), 2u);
    // The tap goes to the button's middle, so a hidden button would make the checks below fail for
    // a reason that is hard to see.
    ASSERT_FALSE(tiles[1]->mGameBtn->isHidden());
    EXPECT_TRUE(stage.screen.driver->tap(middleOf(*tiles[1]->mGameBtn)));
    EXPECT_EQ(owner.calls, std::vector<std::string>{"buy 1/1"});

    // A row given no delegate gives its tiles none.
    std::shared_ptr<TESSEL_ProfileGamesCell> lone = gamesRow();
    // Cleared before the tile is added, because gamesRow() has already set the owner.
    lone->delegate = nullptr;
    lone->addGame(moreGames(), profile);
    ASSERT_EQ(tilesOf(*lone).size(), 1u);
    EXPECT_EQ(tilesOf(*lone)[0]->delegate, nullptr);
    // This row is not on the screen, so the action is called directly. It must cope with a null
    // delegate, and the owner's list must still hold just the one earlier press.
    tilesOf(*lone)[0]->gameBtnAction();
    EXPECT_EQ(owner.calls.size(), 1u);
    row->removeFromSuperview();
}

TEST_F(ProfileListRows, LinksShowTheirTextsAndReachTheOwner) {
    std::shared_ptr<TESSEL_ProfileTermsAndPolicyCell> row = linksRow();
    ASSERT_NE(row, nullptr);
    struct Link {
        std::shared_ptr<UnderlinedLabel> label;
        int key;
        char const* call;
    };
    Link const links[] = {{row->mTermsBtn, TESSEL_PROFILE_TOS_STR, "terms"},
                          {row->mPrivacyBtn, TESSEL_PROFILE_PRIVACY_POLICY_STR, "privacy"},
                          {row->mAboutBtn, TESSEL_PROFILE_ABOUT_STR, "about"}};
    for (Link const& link : links) {
        ASSERT_NE(link.label, nullptr);
        EXPECT_EQ(link.label->text(), TESSEL_Text(link.key));
        // Overwritten so that the check after viewWillAppear proves the texts are set again, not
        // merely left over from creation.
        link.label->setText("stale");
    }
    row->viewWillAppear(false);
    show(*row);
    for (Link const& link : links) {
        SCOPED_TRACE(link.call);
        EXPECT_EQ(link.label->text(), TESSEL_Text(link.key));
        // Cleared for each link, so that the comparison catches a tap that reaches a neighbouring
        // link or is reported twice.
        owner.calls.clear();
        EXPECT_TRUE(stage.screen.driver->tap(middleOf(*link.label)));
        EXPECT_EQ(owner.calls, std::vector<std::string>{link.call});
    }
    // An owner of other rows hears nothing, and neither does the row without an owner.
    OtherOwner other;
    owner.calls.clear();
    // The setter takes any table row delegate, so the row itself has to find out whether its owner
    // handles the links. The tap still returns true: it lands on the label, and only the callback
    // is missing.
    row->setMDelegate(&other);
    EXPECT_TRUE(stage.screen.driver->tap(middleOf(*row->mAboutBtn)));
    // Also drops the pointer to the local owner, which is destroyed before the row because it was
    // declared later.
    row->setMDelegate(nullptr);
    EXPECT_TRUE(stage.screen.driver->tap(middleOf(*row->mTermsBtn)));
    EXPECT_TRUE(owner.calls.empty());
    row->removeFromSuperview();
}

TEST_F(ProfileListRows, LinksTakeTheRootsTextColourOrKeepTheLayoutsWithoutARoot) {
    std::shared_ptr<TESSEL_ProfileTermsAndPolicyCell> const plain = linksRow();
    ASSERT_NE(plain, nullptr);
    // Read while there is no root, so this is the colour that comes from the layout.
    Color const layout = plain->mTermsBtn->textColor();

    Color const custom{0.95f, 0.75f, 0.3f, 1};
    // Has to run before the root is fetched. It also has to come after the plain row is made, or
    // that row would not show the case without a root.
    CheckTESSELUIViewController();
    auto* const root = dynamic_cast<TESSELUIMainViewController*>(GetTESSELUIMainViewController());
    ASSERT_NE(root, nullptr);
    // The layout's colour and the grey a root gives when the game names none both read on
    // the row's face.
    for (Color const text : {layout, root->getCustomTextColor()}) {
        EXPECT_GE(content::demo::contrastRatio(colour(text), colour(plain->backgroundColor())),
                  content::demo::MIN_CONTRAST);
    }
    root->setCustomTextColor(custom);
    // The colour is taken when the row is created, so the custom one must be set first. The plain
    // row made earlier keeps its own, as the last loop checks.
    std::shared_ptr<TESSEL_ProfileTermsAndPolicyCell> const tinted = linksRow();
    // The root is not needed once the row has its colour. Releasing it ahead of the assertion
    // means a failure there does not leave it behind for later tests.
    ReleaseCorvidUI();
    ASSERT_NE(tinted, nullptr);
    for (auto const& link : {tinted->mTermsBtn, tinted->mPrivacyBtn, tinted->mAboutBtn}) {
        EXPECT_EQ(link->textColor(), custom);
    }
    for (auto const& link : {plain->mTermsBtn, plain->mPrivacyBtn, plain->mAboutBtn}) {
        EXPECT_EQ(link->textColor(), layout);
    }
}

TEST_F(ProfileListRows, BlankRowGoesAndItsLabelsWidenWithoutTheGoButton) {
    std::shared_ptr<TESSEL_FriendsBlankCell> row = blankRow();
    ASSERT_NE(row, nullptr);
    row->mGoBtnView->setTitle("Find", ControlState::Normal);
    show(*row);
    EXPECT_TRUE(stage.screen.driver->tap(middleOf(*row->mGoBtnView)));
    EXPECT_EQ(owner.calls, std::vector<std::string>{"go"});
    row->removeFromSuperview();

    // Copied before the button is hidden, since hiding it changes the frames. They are relative to
    // the row, so it does not matter that the row has left the window.
    Rect const nameBefore = row->mNameLblView->frame();
    Rect const descriptionBefore = row->mDescriptionLblView->frame();
    Rect const longBefore = row->mNameLongLblView->frame();
    // Both labels start short of the go button.
    EXPECT_LE(nameBefore.right(), row->mGoBtnView->frame().x);
    EXPECT_LE(descriptionBefore.right(), row->mGoBtnView->frame().x);
    row->hideGoButton();
    EXPECT_TRUE(row->mGoBtnView->isHidden());
    float const rowWidth = row->frame().width;
    for (auto const& [label, before] : {std::pair{row->mNameLblView, nameBefore},
                                        std::pair{row->mDescriptionLblView, descriptionBefore}}) {
        Rect const after = label->frame();
        // The label keeps its left edge and runs to 10 short of the row's right edge. In a row 300
        // wide, a label starting at 60 would become 230 wide.
        EXPECT_FLOAT_EQ(after.width, rowWidth - before.x - 10);
        EXPECT_GT(after.width, before.width);
        EXPECT_EQ(after.x, before.x);
        EXPECT_EQ(after.y, before.y);
        EXPECT_EQ(after.height, before.height);
    }
    // The long label is left exactly as it was; only the two labels that make room for the button
    // are widened.
    EXPECT_EQ(row->mNameLongLblView->frame(), longBefore);
}

TEST_F(ProfileListRows, GalleryDrawsLightTextsInsideTheirBoxes) {
    std::shared_ptr<TESSEL_ProfileGamesCell> const empty = gamesRow();
    std::shared_ptr<TESSEL_ProfileGamesCell> const three = gamesRow();
    std::shared_ptr<TESSEL_ProfileGamesCell> const six = gamesRow();
    std::shared_ptr<TESSEL_ProfileTermsAndPolicyCell> const links = linksRow();
    std::shared_ptr<TESSEL_FriendsBlankCell> const friendsBlank = blankRow();
    std::shared_ptr<TESSEL_FriendsBlankCell> const newsBlank = blankRow();
    ASSERT_TRUE(empty && three && six && links && friendsBlank && newsBlank);
    // Still fetching: the spinner turns and no tile shows.
    empty->removeGames();
    fill(*three, {game(20, 30), game(21, 31), moreGames()});
    fill(*six, {game(20, 30), game(21, 31), game(22, 32), game(23, 33), game(24, 34), moreGames()});
    for (auto const& row : {empty, three, six}) {
        // Uses the entries, not the badge's count, because the catalogue's tile needs room too.
        // Four games and that tile make five entries and need 233; the count of 4 would give only
        // 139. The rows here get 45, 139 and 233.
        row->setFrame({0, 0, TESSEL_ProfileGamesCell::WIDTH,
                       TESSEL_ProfileGamesCell::getNewHeight(row->mNumGameEntries)});
    }
    // Far longer than the default title, to show how the label copes with a text that may not fit.
    // It is set after fill() and nothing here makes the row reappear, which would put the default
    // back.
    six->setTitle("Ferdinand Okonkwo-Lindqvist's Games and Then Some More");
    // The friends screen's placeholder, and the news screen's without its go button.
    friendsBlank->mGoBtnView->setTitle("Add Friends", ControlState::Normal);
    friendsBlank->mNameLblView->setText("No friends yet");
    friendsBlank->mNameLongLblView->setHidden(true);
    friendsBlank->mDescriptionLblView->setText(
        "Find the people you play with and see their scores here.");
    friendsBlank->mImageView->setImage(imageNamed("my_friends_no_friends.png"));
    newsBlank->hideGoButton();
    // The two placeholders use the name labels the other way round: the short one beside the go
    // button, the long one where the button is hidden. Leaving both visible would show two names
    // in one row.
    newsBlank->mNameLblView->setHidden(true);
    newsBlank->mNameLongLblView->setText("No invitations waiting");
    newsBlank->mDescriptionLblView->setText(
        "Invitations from your friends show here when they send them.");
    newsBlank->mImageView->setImage(imageNamed("no_invites_icon.png"));

    testsupport::RowPages const pages = {
        {empty, three, links},
        {six},
        {friendsBlank, newsBlank},
    };
    testsupport::drawRowPages(stage.screen, pages, "social_profile_list_rows_");
}

}  // namespace
