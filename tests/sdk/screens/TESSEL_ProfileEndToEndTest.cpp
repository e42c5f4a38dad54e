// The own profile as the player reaches it: the SDK started against the backend and account
// fakes with the player signed in, the social UI open over the game, and the category bar's
// Profile pressed. The real profile screen fetches through the real data manager: its header
// shows the signed-in player's name, and its tiles are the games the backend says the player
// owns, in the answer's order, each with the picture the backend serves, and the more-games
// tile last.
#include "platform/ui/UiDriver.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/SocialApi.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_ProfileGamesCell.h"
#include "sdk/screens/TESSEL_ProfileInfoCell.h"
#include "sdk/screens/TESSEL_ProfileViewController.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "support/AccountStage.h"
#include "support/BuildPaths.h"
#include "support/Exchanges.h"
#include "support/SocialUiStage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using peers::BackendFake;
using platform::ui::IndexPath;
using testsupport::AccountStage;

// The tiles of the games row in the order they were placed.
std::vector<TESSEL_GameView*> tilesOf(TESSEL_ProfileGamesCell* row) {
    std::vector<TESSEL_GameView*> tiles;
    if (!row)
        return tiles;
    for (auto const& view : row->subviews()) {
        if (auto* tile = dynamic_cast<TESSEL_GameView*>(view.get()))
            tiles.push_back(tile);
    }
    return tiles;
}

// The social UI over the game on the fakes.
class ProfileEndToEnd : public ::testing::Test, public testsupport::SocialUiStage {
protected:
    TESSEL_ProfileViewController* profileScreen() const {
        return dynamic_cast<TESSEL_ProfileViewController*>(root->currentViewController());
    }
    template <typename Row>
    Row* rowOf(int row) const {
        TESSEL_ProfileViewController* const screen = profileScreen();
        if (!screen || !screen->mMainTableView)
            return nullptr;
        return dynamic_cast<Row*>(screen->mMainTableView->cellForRow(IndexPath{0, row}));
    }
};

TEST_F(ProfileEndToEnd, TheCategoryBarsProfileShowsThePlayerAndTheGamesTheBackendOwns) {
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    // Signed in as the sign-in screen signs in, so the SDK knows the player's record.
    int const signIn = SBAuthenticateTesselUser("me@example.com", AccountStage::OWN_PASSWORD,
                                                MTXClient::RegistrationScreens);
    ASSERT_EQ(testsupport::eventIds(stage.answerTo(signIn)),
              std::vector<int>{MTXEvent::AccountSignInDone});
    ASSERT_TRUE(SBIsLoggedIn());
    openRoot();
    ASSERT_TRUE(root->isTESSELUIShowing());
    ASSERT_NE(root->mainWindow(), nullptr);
    platform::ui::UiDriver driver(*root->mainWindow());
    driver.settle();
    // The UI opens on the News screen, whose loading popup holds the bars until its answer.
    auto const newsLoaded = [&] {
        driver.settle();
        return !TESSEL_PopupMessageManager::getSharedInstance()->popupMessageViewController();
    };
    ASSERT_TRUE(stage.sdk.tickUntil(newsLoaded)) << driver.dump();
    ASSERT_TRUE(driver.tap(TESSEL_Text(TESSEL_CAT_PROFILE_STR)));

    // The profile batch and the owned games' chain answer; the table then shows its rows.
    auto const tilesPlaced = [&] {
        driver.settle();
        TESSEL_ProfileGamesCell* const games = rowOf<TESSEL_ProfileGamesCell>(1);
        return games && !tilesOf(games).empty();
    };
    ASSERT_TRUE(stage.sdk.tickUntil(tilesPlaced)) << driver.dump();
    ASSERT_NE(profileScreen(), nullptr);
    EXPECT_EQ(root->getCurrentScreen(), 3);

    TESSEL_ProfileBaseInfoCell* const header = rowOf<TESSEL_ProfileBaseInfoCell>(0);
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(header->mUserNameLbl);
    EXPECT_EQ(header->mUserNameLbl->text(), "Me Runs");

    // No game of the answer can be launched here, so the answer's order stands.
    std::vector<int> expected;
    for (BackendFake::OwnedGame const& game : BackendFake::OWNED_GAMES)
        expected.push_back(game.sellId);
    expected.push_back(TESSEL_ProfileViewController::MORE_GAMES_ID);
    std::vector<TESSEL_GameView*> const tiles = tilesOf(rowOf<TESSEL_ProfileGamesCell>(1));
    std::vector<int> shown;
    for (TESSEL_GameView* tile : tiles)
        shown.push_back(tile->mGameInfo ? tile->mGameInfo->m_sellId : -1);
    EXPECT_EQ(shown, expected);
    ASSERT_EQ(tiles.size(), expected.size());
    EXPECT_EQ(tiles.back()->mGameInfo->m_productId, TESSEL_ProfileViewController::MORE_GAMES_ID);
    EXPECT_EQ(rowOf<TESSEL_ProfileGamesCell>(1)->mNumGames,
              static_cast<int>(std::size(BackendFake::OWNED_GAMES)));

    // Each game's picture comes from the backend through the picture cache.
    auto const picturesShown = [&] {
        driver.settle();
        for (TESSEL_GameView* tile : tilesOf(rowOf<TESSEL_ProfileGamesCell>(1))) {
            if (!tile->mGameImg || !tile->mGameImg->image())
                return false;
        }
        return true;
    };
    EXPECT_TRUE(testsupport::runLoopUntil(stage.sdk.loop, picturesShown)) << driver.dump();
    size_t asked = 0;
    for (testsupport::PeerRequest const& request : stage.sdk.backend.requests())
        asked += request.path.rfind(BackendFake::GAME_PICTURE_PATH, 0) == 0;
    EXPECT_EQ(asked, std::size(BackendFake::OWNED_GAMES));
}

}  // namespace
