// The profile tiles: the game tile's action by the data manager's type, the profile's owner and
// friendship; its press reaching the SDK, the owner and the tracking store; both tiles' picture
// loads, with answers for earlier data or for a freed tile landing nowhere; the avatar tile's
// pick; the challenge title's size; and a screenshot of a strip of tiles.
#include "platform/graphics/Bitmap.h"
#include "platform/ui/ImageView.h"
#include "sdk/screens/TESSEL_GameView.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/TESSEL_MyProfile.h"
#include "support/AccountScreenStage.h"
#include "support/HeldPictures.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using platform::ui::ControlState;
using platform::ui::Rect;

// The OWN pair is the account that makeTile's currentUser hook reports. A profile with OWN_QK gets
// context 0, and one with OWN_QUARRY is tracked as the player's own. The two can disagree, so each
// side needs both ids.
constexpr char OWN_QK[] = "qk-own";
constexpr char OWN_QUARRY[] = "quarry-own";
constexpr char OTHER_QK[] = "qk-other";
constexpr char OTHER_QUARRY[] = "quarry-other";

// Pictures are compared below through shared_ptr equality, which is pointer identity. A test
// therefore keeps the pointer it answers with instead of calling solid again with the same colour.
std::shared_ptr<platform::Bitmap const> solid(uint32_t rgb, int size = 64) {
    return testsupport::solidPicture(rgb, size);
}

// isFriend is a level and not a flag: in the tables below 2 keeps a challenge a challenge, while 0
// and 1 both turn it into a launch.
std::shared_ptr<TESSEL_MyProfile> profile(std::string qk, std::string quarry, int isFriend) {
    auto user = std::make_shared<TESSEL_MyProfile>();
    user->qkmobileUserId = std::move(qk);
    user->quarryId = std::move(quarry);
    user->is_friend = isFriend;
    return user;
}

// Whose profile shows the tile: the player's, another's, or another account that shares the
// player's platform id (the launch's tracking goes by that id, the action by the account).
enum Whose { OTHER, OWN, OWN_QUARRY_ONLY };

// Each id is picked by its own comparison, so OWN_QUARRY_ONLY gives OTHER_QK together with
// OWN_QUARRY, while OWN gives both own ids and OTHER gives neither.
std::shared_ptr<TESSEL_MyProfile> profileOf(Whose whose, int isFriend) {
    return profile(whose == OWN ? OWN_QK : OTHER_QK, whose == OTHER ? OTHER_QUARRY : OWN_QUARRY,
                   isFriend);
}

// The sell id comes first here, as in the launch hook, while the owner's callbacks take the
// product id first. Both are plain ints, so a swapped pair still compiles; the tests give the two
// ids different numbers except where the pair 1 and 1 is the point.
GameInfo game(int sellId, int productId, std::string url = "http://127.0.0.1/game.png") {
    GameInfo info;
    info.m_sellId = sellId;
    info.m_productId = productId;
    info.m_imageUrl = std::move(url);
    return info;
}

// Pairs keep the callbacks' own order, product id before sell id, so a buy of sell id 27 and
// product id 37 is recorded as (37, 27).
struct RecordingGameOwner : TESSEL_GameViewDelegate {
    void showLaunchErrorPopup(int productId, int sellId) override {
        launchErrors.emplace_back(productId, sellId);
    }
    void buyAction(int productId, int sellId) override { buys.emplace_back(productId, sellId); }
    std::vector<std::pair<int, int>> launchErrors;
    std::vector<std::pair<int, int>> buys;
};

// The avatar is kept as a bare address, good for comparing but not for keeping the tile alive. The
// picture is a shared pointer and stays valid for as long as the record does.
struct RecordingAvatarOwner : TESSEL_AvatarViewDelegate {
    void avatarSelected(TESSEL_AvatarView* avatar,
                        std::shared_ptr<platform::Bitmap const> image) override {
        picks.emplace_back(avatar, std::move(image));
    }
    std::vector<std::pair<TESSEL_AvatarView*, std::shared_ptr<platform::Bitmap const>>> picks;
};

// What the game tile asked of the SDK.
struct SdkCalls {
    // The gameActionType hook returns this. Set it before setGameInfo, because the tile asks for
    // its type during that call.
    int dataManagerType = 0;
    // False makes the launch hook report that nothing opened, which the tile should pass on to its
    // owner as showLaunchErrorPopup.
    bool launchOpens = true;
    // Gets one entry each time a tile asks for its type, so the length shows how often it asked
    // and the value shows whose profile it took this to be.
    std::vector<int> contexts;
    std::vector<std::tuple<int, int, std::string>> launches;
    std::vector<std::tuple<std::string, std::string, int, int, std::string>> challenges;
    int exits = 0;
};

// The hooks capture the fixture, and the tiles are given the address of owner. Tests reset calls
// and owner by assigning fresh values, which empties them in place, so a tile's hooks and delegate
// still point at the right objects in the next table row.
class GameTiles : public ::testing::Test {
protected:
    // Returns a tile wired to the recorders but without data. The hooks have to be in place before
    // setGameInfo, which asks for the action type right away; a test that needs other answers
    // changes calls and leaves the hooks alone.
    std::shared_ptr<TESSEL_GameView> makeTile() {
        std::shared_ptr<TESSEL_GameView> tile = TESSEL_GameView::create();
        tile->initialize();
        tile->delegate = &owner;
        // The sell and product ids are ignored, so the answer is the same for every game. What the
        // tile makes of ids 1 and 1 is thus its own doing and not the hook's.
        tile->mCalls.gameActionType = [this](int, int, int context) {
            calls.contexts.push_back(context);
            return calls.dataManagerType;
        };
        // The signed-in player is the same for all tiles. Whether a profile is the player's own is
        // varied through profileOf, not here.
        tile->mCalls.currentUser = [] {
            SocialUser self;
            self.qkmobileUserId = OWN_QK;
            self.quarryId = OWN_QUARRY;
            return std::optional<SocialUser>(self);
        };
        // The launch is recorded before the result is returned, so a launch that opens nothing
        // still counts as one launch.
        tile->mCalls.launchGame = [this](int sellId, int productId, std::string const& source) {
            calls.launches.emplace_back(sellId, productId, source);
            return calls.launchOpens;
        };
        tile->mCalls.initiateChallenge = [this](std::string const& from, std::string const& to,
                                                int sellId, int productId,
                                                std::string const& source) {
            calls.challenges.emplace_back(from, to, sellId, productId, source);
            return true;
        };
        tile->mCalls.exitSocialUI = [this] { return ++calls.exits; };
        return tile;
    }

    testsupport::AccountScreenStage stage;
    testsupport::HeldPictures pictures;
    RecordingGameOwner owner;
    SdkCalls calls;
};

// Each row gives the tile one answer from the data manager and checks the type it settles on, the
// title that follows from it and the context it asked with. Nothing is pressed here.
TEST_F(GameTiles, ActionTypeTitleAndContextFollowTheDataManagerTheOwnerAndFriendship) {
    struct Case {
        char const* name;
        int dataManagerType;
        int sellId;
        int productId;
        Whose whose;
        int isFriend;
        // The type the tile ends up with. It equals dataManagerType except in two situations: a
        // challenge to someone who is not a friend drops from 2 to 1, and the game with both ids 1
        // becomes 5.
        int type;
        int titleKey;  // -1: the button is hidden
        int context;
    };
    // Types 1, 3 and 5 share the launch title, so the title alone cannot tell them apart and the
    // type is checked as well. The last row has sell id 1 with product id 2 and stays an ordinary
    // game of type 4: both ids must be 1 to give type 5.
    Case const cases[] = {
        {"no action", 0, 20, 30, OTHER, 2, 0, -1, 1},
        {"launch", 1, 20, 30, OTHER, 2, 1, TESSEL_NEWS_LAUNCH_STR, 1},
        {"challenge a friend", 2, 20, 30, OTHER, 2, 2, TESSEL_PROFILE_CHALLENGE_STR, 1},
        {"challenge a non-friend launches", 2, 20, 30, OTHER, 1, 1, TESSEL_NEWS_LAUNCH_STR, 1},
        {"challenge an unknown launches", 2, 20, 30, OTHER, 0, 1, TESSEL_NEWS_LAUNCH_STR, 1},
        {"owned launch", 3, 20, 30, OWN, 0, 3, TESSEL_NEWS_LAUNCH_STR, 0},
        {"get it", 4, 20, 30, OTHER, 1, 4, TESSEL_FRIENDS_BUY_STR, 1},
        {"unknown type", 9, 20, 30, OTHER, 2, 9, -1, 1},
        {"platform id alone is another's", 3, 20, 30, OWN_QUARRY_ONLY, 1, 3, TESSEL_NEWS_LAUNCH_STR,
         1},
        {"more games", 0, 1, 1, OWN, 0, 5, TESSEL_NEWS_LAUNCH_STR, 0},
        {"sell 1 alone is a game", 4, 1, 2, OTHER, 0, 4, TESSEL_FRIENDS_BUY_STR, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The contexts are compared as a whole list, so an entry left from the row before would
        // fail this one.
        calls = SdkCalls();
        calls.dataManagerType = c.dataManagerType;
        std::shared_ptr<TESSEL_GameView> tile = makeTile();
        // A tile reused from a hidden button shows it again when its type has one.
        tile->mGameBtn->setHidden(true);
        tile->setGameInfo(game(c.sellId, c.productId), profileOf(c.whose, c.isFriend));
        EXPECT_EQ(tile->mGameActionType, c.type);
        // Exactly one question is expected for each setGameInfo, also in the more-games row, where
        // the data manager's answer of 0 is not the type used.
        EXPECT_EQ(calls.contexts, std::vector<int>{c.context});
        EXPECT_EQ(tile->mGameBtn->isHidden(), c.titleKey < 0);
        if (c.titleKey >= 0) {
            EXPECT_EQ(tile->mGameBtn->titleForState(ControlState::Normal), TESSEL_Text(c.titleKey));
        }
    }
}

// Each row presses the button once and checks every place the press could reach, including those
// that must stay untouched. A launch that also bought something, for instance, fails on the buys
// count.
TEST_F(GameTiles, PressReachesTheSdkTheOwnerAndTheTrackingStore) {
    struct Case {
        char const* name;
        int dataManagerType;
        int sellId;
        int productId;
        Whose whose;
        int isFriend;
        bool launchOpens;
        // The event follows the profile's platform id: 80060 when it is the player's, 80057 when
        // it is another's. The action taken does not change it.
        int event;  // 0: nothing tracked
        char const* action;
        size_t launches;
        size_t challenges;
        int exits;
        size_t buys;
        size_t launchErrors;
    };
    // A challenge also leaves the social UI, hence one exit, which a launch does not do. The
    // launch that opens nothing is still tracked and adds one launch error. In the more-games row
    // the data manager says 4, but the tile's own type 5 wins: the owner gets buyAction with 1 and
    // 1, and nothing is tracked.
    Case const cases[] = {
        {"launch on the own profile", 1, 21, 31, OWN, 0, true, 80060, "Launch", 1, 0, 0, 0, 0},
        {"platform id alone tracks as own", 1, 20, 30, OWN_QUARRY_ONLY, 1, true, 80060, "Launch", 1,
         0, 0, 0, 0},
        {"launch on another's", 1, 22, 32, OTHER, 1, true, 80057, "Launch", 1, 0, 0, 0, 0},
        {"owned launch on another's", 3, 23, 33, OTHER, 1, true, 80057, "Launch", 1, 0, 0, 0, 0},
        {"launch that opens nothing", 1, 24, 34, OTHER, 1, false, 80057, "Launch", 1, 0, 0, 0, 1},
        {"challenge a friend", 2, 25, 35, OTHER, 2, true, 80057, "Challenge", 0, 1, 1, 0, 0},
        {"non-friend launches", 2, 26, 36, OTHER, 1, true, 80057, "Launch", 1, 0, 0, 0, 0},
        {"get it", 4, 27, 37, OTHER, 1, true, 80057, "Get It", 0, 0, 0, 1, 0},
        {"more games", 4, 1, 1, OTHER, 2, true, 0, "", 0, 0, 0, 1, 0},
        {"no action", 0, 28, 38, OTHER, 2, true, 0, "", 0, 0, 0, 0, 0},
        {"unknown type", 8, 29, 39, OTHER, 2, true, 0, "", 0, 0, 0, 0, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        calls = SdkCalls();
        calls.dataManagerType = c.dataManagerType;
        calls.launchOpens = c.launchOpens;
        owner = RecordingGameOwner();
        // The store is shared by all rows and is not emptied between them, so both events are
        // counted before the press and only the difference is judged.
        size_t const before57 = stage.logged(80057).size();
        size_t const before60 = stage.logged(80060).size();
        std::shared_ptr<TESSEL_GameView> tile = makeTile();
        std::shared_ptr<TESSEL_MyProfile> const user = profileOf(c.whose, c.isFriend);
        tile->setGameInfo(game(c.sellId, c.productId), user);
        // The press goes through the button's control event instead of a direct call to
        // gameBtnAction, so the link between button and handler is tested too.
        tile->mGameBtn->sendActions(platform::ui::ControlEvent::TouchUpInside);

        std::vector<testsupport::LoggedEvent> const e57 = stage.logged(80057);
        std::vector<testsupport::LoggedEvent> const e60 = stage.logged(80060);
        size_t const tracked57 = e57.size() - before57;
        size_t const tracked60 = e60.size() - before60;
        // Both events are counted in every row, so one logged under the wrong number fails twice:
        // once as missing and once as extra.
        EXPECT_EQ(tracked57, c.event == 80057 ? 1u : 0u);
        EXPECT_EQ(tracked60, c.event == 80060 ? 1u : 0u);
        if (c.event != 0) {
            // The newest entry belongs to this row's press. Its values are text, so product id 31
            // is expected as "31".
            testsupport::LoggedEvent const& e = c.event == 80057 ? e57.back() : e60.back();
            EXPECT_EQ(e.keyType1, "15");
            EXPECT_EQ(e.value1, c.action);
            EXPECT_EQ(e.keyType2, "12");
            EXPECT_EQ(e.value2, std::to_string(c.productId));
        }
        // The size is asserted, not just expected, because front() on an empty vector is
        // undefined.
        ASSERT_EQ(calls.launches.size(), c.launches);
        if (c.launches) {
            EXPECT_EQ(calls.launches.front(),
                      std::make_tuple(c.sellId, c.productId, std::string("Profile_Page")));
        }
        ASSERT_EQ(calls.challenges.size(), c.challenges);
        if (c.challenges) {
            // The sender comes from the currentUser hook and the receiver from the profile, both
            // as qkmobile ids and not as platform ids.
            EXPECT_EQ(calls.challenges.front(),
                      std::make_tuple(std::string(OWN_QK), std::string(OTHER_QK), c.sellId,
                                      c.productId, std::string("Profile_Page")));
        }
        EXPECT_EQ(calls.exits, c.exits);
        using Calls = std::vector<std::pair<int, int>>;
        // Built product id first to match the recorders: the row with sell id 24 and product id 34
        // expects (34, 24).
        Calls const asked{std::make_pair(c.productId, c.sellId)};
        EXPECT_EQ(owner.buys, c.buys ? asked : Calls());
        EXPECT_EQ(owner.launchErrors, c.launchErrors ? asked : Calls());
    }
}

// Covers the three things a press may find absent: the game data, the delegate and the profile.
// The first press comes before any setGameInfo and must launch nothing.
TEST_F(GameTiles, PressWithoutDataOwnerOrProfileDoesNothingHarmful) {
    std::shared_ptr<TESSEL_GameView> tile = makeTile();
    tile->gameBtnAction();
    EXPECT_TRUE(calls.launches.empty());

    calls.dataManagerType = 1;
    // A refused launch is the path that would report to the owner, so together with the null
    // delegate below it exercises the tile's check before that call.
    calls.launchOpens = false;
    tile->delegate = nullptr;
    // A profile the screen has let go of is another player's.
    tile->setGameInfo(game(40, 50), nullptr);
    // The launch itself does not depend on an owner or a profile, so it is still expected once.
    tile->gameBtnAction();
    EXPECT_EQ(calls.launches.size(), 1u);
    EXPECT_TRUE(owner.launchErrors.empty());
}

// Requests stay held until the test answers them, which lets it choose when each picture arrives.
// As used here, answer serves the newest open request first and returns whether anyone took the
// picture.
TEST_F(GameTiles, PictureLoadsFollowTheLastDataAndFailuresClear) {
    std::shared_ptr<TESSEL_GameView> tile = makeTile();
    tile->setGameInfo(game(20, 30, "http://127.0.0.1/a.png"), profile(OTHER_QK, OTHER_QUARRY, 1));
    ASSERT_EQ(pictures.held.size(), 1u);
    EXPECT_EQ(pictures.held.back().url, "http://127.0.0.1/a.png");
    auto const first = solid(0x3366CC);
    EXPECT_TRUE(pictures.answer(first));
    EXPECT_EQ(tile->mGameImg->image(), first);

    // A picture that fails clears the one shown.
    tile->setGameInfo(game(20, 31, "http://127.0.0.1/b.png"), profile(OTHER_QK, OTHER_QUARRY, 1));
    // True means the tile took the failure as the answer to its current request, and that is why
    // the old picture goes.
    EXPECT_TRUE(pictures.answer(nullptr));
    EXPECT_EQ(tile->mGameImg->image(), nullptr);

    // An answer for the earlier game lands nowhere once the tile shows another.
    tile->setGameInfo(game(20, 32, "http://127.0.0.1/c.png"), profile(OTHER_QK, OTHER_QUARRY, 1));
    tile->setGameInfo(game(20, 33, "http://127.0.0.1/d.png"), profile(OTHER_QK, OTHER_QUARRY, 1));
    auto const last = solid(0x22AA44);
    // The newest request, for the second game, is answered first. The next answer is the one for
    // the first game: it arrives last but is refused, so arrival order does not decide what is
    // shown.
    EXPECT_TRUE(pictures.answer(last));
    EXPECT_FALSE(pictures.answer(solid(0xFF0000)));
    EXPECT_EQ(tile->mGameImg->image(), last);

    // The catalogue's tile shows the bundle's picture, and the game's answer cannot cover it.
    tile->setGameInfo(game(20, 34, "http://127.0.0.1/e.png"), profile(OTHER_QK, OTHER_QUARRY, 1));
    tile->setGameInfo(game(1, 1, "http://127.0.0.1/f.png"), profile(OTHER_QK, OTHER_QUARRY, 1));
    // The newest request is still the previous game's, which shows that the more-games tile asked
    // for no picture even though its data carried a URL.
    EXPECT_EQ(pictures.held.back().url, "http://127.0.0.1/e.png");
    EXPECT_FALSE(pictures.answer(solid(0xFF0000)));
    ASSERT_NE(tile->mGameImg->image(), nullptr);
    // Pixels are compared here instead of pointers, so the check holds whether or not imageNamed
    // hands out the same object twice.
    EXPECT_EQ(tile->mGameImg->image()->pixels,
              platform::ui::imageNamed(TESSEL_GameView::MORE_GAMES_IMAGE)->pixels);
}

TEST_F(GameTiles, TileFreedWithItsPictureOnTheWayIsNotCalled) {
    std::shared_ptr<TESSEL_GameView> tile = makeTile();
    tile->setGameInfo(game(20, 30), profile(OTHER_QK, OTHER_QUARRY, 1));
    std::shared_ptr<TESSEL_AvatarView> avatar = TESSEL_AvatarView::create();
    IdentityAvatar info;
    info.imageUrl = "http://127.0.0.1/avatar.png";
    avatar->setAvatarInfo(info);
    ASSERT_EQ(pictures.held.size(), 2u);
    // This drops the test's reference while the request is open. A request that owned its tile
    // would keep it alive and could still take the answer, so both answers below must be refused.
    tile.reset();
    avatar.reset();
    EXPECT_FALSE(pictures.answer(solid(0x123456)));
    EXPECT_FALSE(pictures.answer(solid(0x123456)));
}

// makeTile is no use here, because it calls initialize before the test could change the button.
// The width has to be set first, as initialize picks the font size from it.
TEST_F(GameTiles, ChallengeTitleShrinksWhenItOverrunsTheButton) {
    struct Case {
        float buttonWidth;
        float fontSize;
    };
    // Widths 70 and 200 both keep size 12, so spare room does not enlarge the title; only the 20
    // wide button, too narrow for it, drops to 10.
    Case const cases[] = {{70, 12}, {200, 12}, {20, 10}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.buttonWidth);
        std::shared_ptr<TESSEL_GameView> tile = TESSEL_GameView::create();
        Rect frame = tile->mGameBtn->frame();
        frame.width = c.buttonWidth;
        tile->mGameBtn->setFrame(frame);
        tile->initialize();
        EXPECT_EQ(tile->mGameBtn->titleFont(), platform::ui::Font::named("Arial", c.fontSize));
        EXPECT_EQ(tile->mGameBtn->titleForState(ControlState::Normal),
                  TESSEL_Text(TESSEL_PROFILE_CHALLENGE_STR));
    }
}

// Takes the stage and the held pictures from the game fixture and gives the avatar tests a suite
// name of their own.
class AvatarTiles : public GameTiles {};

TEST_F(AvatarTiles, PictureArrivesAFailureKeepsTheLastAndOnlyTheNewestAvatarLands) {
    std::shared_ptr<TESSEL_AvatarView> tile = TESSEL_AvatarView::create();
    IdentityAvatar info;
    info.imageUrl = "http://127.0.0.1/one.png";
    tile->setAvatarInfo(info);
    auto const one = solid(0xAA5522);
    EXPECT_TRUE(pictures.answer(one));
    EXPECT_EQ(tile->mAvatarImg->imageForState(ControlState::Normal), one);

    info.imageUrl = "http://127.0.0.1/two.png";
    tile->setAvatarInfo(info);
    // The failure is delivered, hence true, yet the old picture stays. The game tile does the
    // opposite and clears its picture.
    EXPECT_TRUE(pictures.answer(nullptr));
    EXPECT_EQ(tile->mAvatarImg->imageForState(ControlState::Normal), one);

    info.imageUrl = "http://127.0.0.1/three.png";
    tile->setAvatarInfo(info);
    info.imageUrl = "http://127.0.0.1/four.png";
    tile->setAvatarInfo(info);
    auto const four = solid(0x55AA22);
    EXPECT_TRUE(pictures.answer(four));
    EXPECT_FALSE(pictures.answer(solid(0xFF0000)));
    EXPECT_EQ(tile->mAvatarImg->imageForState(ControlState::Normal), four);

    // An avatar without a picture asks for none, and an answer for the one before is dropped.
    size_t const asked = pictures.held.size();
    info.imageUrl = "http://127.0.0.1/five.png";
    tile->setAvatarInfo(info);
    info.imageUrl.reset();
    tile->setAvatarInfo(info);
    // The one new request is for the fifth picture; the call without a URL adds none. That call
    // still makes the fifth's request stale, so its answer is refused below.
    EXPECT_EQ(pictures.held.size(), asked + 1);
    EXPECT_FALSE(pictures.answer(solid(0xFF0000)));
    EXPECT_EQ(tile->mAvatarImg->imageForState(ControlState::Normal), four);
}

TEST_F(AvatarTiles, TapTellsTheOwnerAndSelectsOnlyWithAnOwner) {
    RecordingAvatarOwner avatarOwner;
    std::shared_ptr<TESSEL_AvatarView> tile = TESSEL_AvatarView::create();
    tile->initialize();
    auto const picture = solid(0x3366CC, 52);
    // The picture is put straight on the button, so the test needs no load and knows the exact
    // pointer that the owner should receive.
    tile->mAvatarImg->setImage(picture, ControlState::Normal);

    stage.show(*tile);
    // Read after show, since the tap needs the tile's place in the window.
    Rect const box = tile->windowFrame();
    ASSERT_TRUE(stage.screen.driver->tap({box.x + box.width / 2, box.y + box.height / 2}));
    // The tap landed, as asserted, but with no owner to tell the tile does not select itself.
    EXPECT_FALSE(tile->mAvatarBtn->isSelected());

    tile->delegate = &avatarOwner;
    ASSERT_TRUE(stage.screen.driver->tap({box.x + box.width / 2, box.y + box.height / 2}));
    ASSERT_EQ(avatarOwner.picks.size(), 1u);
    EXPECT_EQ(avatarOwner.picks.front().first, tile.get());
    // The owner is handed the very picture the tile shows, not a copy.
    EXPECT_EQ(avatarOwner.picks.front().second, picture);
    EXPECT_TRUE(tile->mAvatarBtn->isSelected());
    tile->deselectAvatar();
    EXPECT_FALSE(tile->mAvatarBtn->isSelected());
    tile->selectAvatar();
    EXPECT_TRUE(tile->mAvatarBtn->isSelected());
}

TEST_F(GameTiles, ScreenshotOfAStripOfTiles) {
    std::vector<std::shared_ptr<platform::ui::View>> strip;
    struct Shown {
        int type;
        int sellId;
        int productId;
        // Zero marks a tile that loads no picture, so the loop must not answer for it; here that
        // is the more-games tile.
        uint32_t colour;
    };
    // All profiles in the strip are friends, so the first tile keeps its challenge. The last has
    // no action and therefore a hidden button, which the light-text check below needs as its
    // counterexample.
    Shown const games[] = {{2, 20, 30, 0x2E9E4F},
                           {4, 21, 31, 0xC62828},
                           {1, 22, 32, 0x7B4FC6},
                           {0, 1, 1, 0},
                           {0, 23, 33, 0x808080}};
    std::vector<std::shared_ptr<TESSEL_GameView>> tiles;
    float x = 20;
    for (Shown const& g : games) {
        calls.dataManagerType = g.type;
        std::shared_ptr<TESSEL_GameView> tile = makeTile();
        tile->setGameInfo(game(g.sellId, g.productId), profile(OTHER_QK, OTHER_QUARRY, 2));
        // Answered inside the loop, while this tile's request is the newest; answering after the
        // loop would hand the colours out in reverse.
        if (g.colour) {
            EXPECT_TRUE(pictures.answer(solid(g.colour)));
        }
        stage.show(*tile, {x, 40});
        x += TESSEL_GameView::WIDTH + 10;
        tiles.push_back(tile);
    }
    std::vector<std::shared_ptr<TESSEL_AvatarView>> avatars;
    x = 20;
    for (uint32_t colour : {0xF2C14Eu, 0x4EA8F2u, 0xE05A9Bu}) {
        std::shared_ptr<TESSEL_AvatarView> avatar = TESSEL_AvatarView::create();
        IdentityAvatar info;
        info.imageUrl = "http://127.0.0.1/avatar.png";
        avatar->setAvatarInfo(info);
        EXPECT_TRUE(pictures.answer(solid(colour, 52)));
        stage.show(*avatar, {x, 160});
        x += TESSEL_AvatarView::WIDTH + 10;
        avatars.push_back(avatar);
    }
    avatars[1]->selectAvatar();
    stage.settle();
    ASSERT_TRUE(stage.screen.driver->writePng(
        (testsupport::AccountScreenStage::screenshotFolder() / "profile_tiles.png").string()));
    EXPECT_EQ(stage.screen.driver->contentProblems(), std::vector<std::string>{});

    // Each shown button's title is light text on its face; the hidden one shows none.
    for (size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(i);
        // Expecting equality tests both directions: a shown button without readable text fails,
        // and so does text where the button is hidden.
        EXPECT_EQ(stage.showsLightText(tiles[i]->mGameBtn->windowFrame()),
                  !tiles[i]->mGameBtn->isHidden());
    }
    // The game pictures are drawn: the first tile's green fills its picture's middle.
    Rect const picture = tiles[0]->mGameImg->windowFrame();
    // Sampled halfway across and 10 below the picture's top edge.
    std::array<uint8_t, 4> const middle = stage.screen.overlayPixel(
        static_cast<int>(picture.x + picture.width / 2), static_cast<int>(picture.y + 10));
    // The first tile's colour has green 158 and red 46, a gap of 112, so a margin of 60 leaves
    // room for small drawing differences. The bytes are widened to int before the addition, so the
    // sum cannot wrap.
    EXPECT_GT(middle[1], middle[0] + 60);
    // The picked avatar wears its orange frame; the others none.
    Rect const picked = avatars[1]->windowFrame();
    Rect const other = avatars[0]->windowFrame();
    // One unit below the top edge, where the frame of a picked avatar is drawn. The same spot on
    // an unpicked avatar serves as the comparison.
    std::array<uint8_t, 4> const edge = stage.screen.overlayPixel(
        static_cast<int>(picked.x + picked.width / 2), static_cast<int>(picked.y + 1));
    std::array<uint8_t, 4> const plain = stage.screen.overlayPixel(
        static_cast<int>(other.x + other.width / 2), static_cast<int>(other.y + 1));
    // Orange has much more red than blue, so the test asks for a gap above 80 instead of an exact
    // colour.
    EXPECT_GT(edge[0], edge[2] + 80);
    EXPECT_LT(plain[0], 0x80);
}

}  // namespace
