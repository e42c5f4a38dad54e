#include "support/WholeOnlineAccount.h"

#include "platform/ui/UiDriver.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/core/SocialApi.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/screens/EnterEmailViewController.h"
#include "sdk/screens/HTMLDocumentViewController.h"
#include "sdk/screens/RegistrationController.h"
#include "sdk/screens/SignInViewController.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/screens/TESSEL_FeedBannerViewController.h"
#include "sdk/screens/TESSEL_FriendsViewController.h"
#include "sdk/screens/TESSEL_NewsFeedScoreCell.h"
#include "sdk/screens/TESSEL_NewsViewController.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_ProfileGamesCell.h"
#include "sdk/screens/TESSEL_ProfileInfoCell.h"
#include "sdk/screens/TESSEL_ProfileSettingsViewController.h"
#include "sdk/screens/TESSEL_ProfileViewController.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "support/AccountStage.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace testsupport {

namespace {

using platform::ui::UiDriver;

TESSELUIMainViewController* socialRoot() {
    return dynamic_cast<TESSELUIMainViewController*>(GetTESSELUIMainViewController());
}

// What the player sees on top: the social UI's window while it shows, the game's otherwise.
UiDriver shown() {
    return UiDriver(*platform::ui::Window::key());
}

// No loading popup over the screen.
bool loaded() {
    return !TESSEL_PopupMessageManager::getSharedInstance()->popupMessageViewController();
}

// The screen shown, its data in and its views settled.
::testing::AssertionResult reach(OnlineRun& run, int screen) {
    TESSELUIMainViewController* const root = socialRoot();
    bool const reached =
        run.framesUntil([&] { return root && root->getCurrentScreen() == screen && loaded(); });
    UiDriver driver = shown();
    driver.settle();
    if (!reached)
        return ::testing::AssertionFailure() << "screen " << (root ? root->getCurrentScreen() : -1)
                                             << " not " << screen << " or still loading\n"
                                             << driver.dump();
    return ::testing::AssertionSuccess();
}

// The centre of a view in its window, where the player's finger lands.
platform::ui::Point centreOf(platform::ui::View const& view) {
    return view.windowFrame().center();
}

// The tokens the account servers were shown for the player's account: the auth tokens each
// friends and avatar request carried, and the encrypted and auth tokens of the user server's.
void collectTokens(peers::AccountFake& accounts, BridgeSdk& sdk, std::set<std::string>& secrets) {
    std::vector<PeerRequest> all = accounts.friends().requests();
    std::vector<PeerRequest> const avatars = accounts.avatar().requests();
    std::vector<PeerRequest> const users = sdk.backend.requests();
    all.insert(all.end(), avatars.begin(), avatars.end());
    all.insert(all.end(), users.begin(), users.end());
    for (PeerRequest const& request : all)
        for (char const* key : {"authToken", "encryptedToken"})
            if (std::string token = request.queryValue(key); token.size() > 8)
                secrets.insert(std::move(token));
}

// The shown view of that kind and text inside a row of the row's kind, and that row; nulls when
// none (the category bar has buttons of the rows' titles too).
template <typename Row>
std::pair<platform::ui::View*, Row*> inRow(char const* kind, std::string const& text) {
    for (platform::ui::View* view : shown().findAll(kind)) {
        if (view->accessibleText() != text)
            continue;
        for (platform::ui::View* up = view->superview(); up; up = up->superview())
            if (auto* row = dynamic_cast<Row*>(up))
                return {view, row};
    }
    return {nullptr, nullptr};
}

// The shown button with that title in a row of that kind.
template <typename Row>
platform::ui::View* buttonInRow(std::string const& title) {
    return inRow<Row>("Button", title).first;
}

// The rival's run as the feed server tells it, with a word from the game's makers.
constexpr char RIVAL_STORY[] = "ran the rooftops in 41.2 s";

std::string rivalStories() {
    nlohmann::json const stories = {{"resultCode", 0},
                                    {"newsFeed",
                                     {{{"newsFeedId", "story-1"},
                                       {"productId", peers::BackendFake::PRODUCT_ID},
                                       {"sellId", peers::BackendFake::SELL_ID},
                                       {"actor", AccountRival::BACKEND_ID},
                                       {"owner", AccountRival::BACKEND_ID},
                                       {"categoryLabel", "corvid_score"},
                                       {"message", RIVAL_STORY},
                                       {"title", OnlineRun::RIVAL_NAME},
                                       {"createdDate", 1765000000}}}}};
    return stories.dump();
}

// The screen's picture once what it shows has loaded (its pictures come in their own time).
void shotWhenLoaded(OnlineRun& run, std::string const& name) {
    run.framesUntil([] {
        UiDriver now = shown();
        now.settle();
        // A screen of the game's own is one flat colour in the kit's views alone.
        std::vector<std::string> const problems = now.contentProblems();
        return std::all_of(problems.begin(), problems.end(), [](std::string const& problem) {
            return problem == "the screen shows one flat colour";
        });
    });
    run.atScreen(name);
}

// How many of the server's requests were posts to a path ending in the suffix.
size_t postsTo(LoopbackServer const& server, std::string const& suffix) {
    std::vector<PeerRequest> const requests = server.requests();
    return std::count_if(requests.begin(), requests.end(), [&](PeerRequest const& request) {
        return request.method == "POST" && request.path.ends_with(suffix);
    });
}

// The shown label whose text begins with the key's text up to its placeholder (a header that
// names the game).
platform::ui::View* labelStartingWith(TESSEL_StringKey key) {
    std::string const text = TESSEL_Text(key);
    std::string const lead = text.substr(0, text.find('%'));
    for (platform::ui::View* label : shown().findAll("Label"))
        if (label->accessibleText().starts_with(lead))
            return label;
    return nullptr;
}

// The top of each shown view, in order, when each shows and each lies below the one before.
::testing::AssertionResult stackedDownwards(std::vector<platform::ui::View const*> const& views) {
    float above = -1;
    for (size_t i = 0; i < views.size(); ++i) {
        if (!views[i])
            return ::testing::AssertionFailure() << "view " << i << " not shown\n"
                                                 << shown().dump();
        float const top = views[i]->windowFrame().y;
        if (top <= above)
            return ::testing::AssertionFailure() << "view " << i << " above the one before\n"
                                                 << shown().dump();
        above = top;
    }
    return ::testing::AssertionSuccess();
}

// The settings row of that title: its read-only row or its editor.
TESSEL_ProfileSettingsEditCell* settingsRow(TESSEL_StringKey title) {
    return inRow<TESSEL_ProfileSettingsEditCell>("Label", TESSEL_Text(title)).second;
}

// The settings row's editor opened, its change made, saved and answered: the row read-only
// again.
template <typename Editor>
void editSetting(OnlineRun& run, TESSEL_ProfileSettingsViewController& settings,
                 TESSEL_StringKey title, std::function<void(Editor&)> const& change) {
    TESSEL_ProfileSettingsEditCell* const row = settingsRow(title);
    ASSERT_TRUE(row && row->mEditBtnView) << shown().dump();
    ASSERT_TRUE(shown().tap(centreOf(*row->mEditBtnView))) << shown().dump();
    Editor* editor = nullptr;
    ASSERT_TRUE(run.framesUntil([&] {
        editor = dynamic_cast<Editor*>(settings.mCurrentEditingCell.lock().get());
        return editor != nullptr;
    })) << shown().dump();
    shown().settle();
    change(*editor);
    ASSERT_TRUE(editor->mSaveBtnView);
    ASSERT_TRUE(shown().tap(centreOf(*editor->mSaveBtnView))) << shown().dump();
    ASSERT_TRUE(run.framesUntil([&] { return !settings.mCurrentEditingRow && loaded(); }))
        << shown().dump();
    shown().settle();
}

}  // namespace

void throughTheAccountScreens(WholeOnlineStage& whole, std::string const& email,
                              std::string const& password, std::set<std::string>& secrets) {
    OnlineRun& run = *whole.run;
    peers::AccountFake& accounts = *whole.accounts;
    TESSELUIMainViewController* const root = socialRoot();
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(root->isTESSELUIShowing());
    // The profile's tiles are the games the backend says the player owns.
    run.sdk.backend.serveOwnedGames();
    // Of the player's friends, the backend knows the rival alone as a player of the game.
    run.sdk.backend.replace(
        "isAppUser", nlohmann::json{{"resultCode", 0},
                                    {"uids", nlohmann::json::array({AccountRival::BACKEND_ID})}}
                         .dump());

    // The own profile from the category bar; its Log Out leaves the social UI for the game.
    {
        UiDriver social = shown();
        ASSERT_TRUE(social.tap(TESSEL_Text(TESSEL_CAT_PROFILE_STR))) << social.dump();
    }
    ASSERT_TRUE(reach(run, TESSEL_SCREEN_PROFILE));
    std::optional<SocialUser> const me = MTXTESSEL_GetCurrentUser();
    ASSERT_TRUE(me && me->quarryId);
    uint64_t const own = std::stoull(*me->quarryId);
    collectTokens(accounts, run.sdk, secrets);
    if (std::optional<std::string> token = MTXTESSEL_GetAuthTokenString(); token && !token->empty())
        secrets.insert(*token);
    secrets.insert(accounts.encryptedTokenOf(own));
    shotWhenLoaded(run, "own_profile_before_log_out");
    {
        UiDriver social = shown();
        ASSERT_TRUE(social.tap(TESSEL_Text(TESSEL_PROFILE_LOGOUT_STR))) << social.dump();
    }
    ASSERT_TRUE(run.framesUntil([&] { return !root->isTESSELUIShowing() && !SBIsLoggedIn(); }));

    // While the player is out, the rival (an account with a device of its own) asks to be a
    // friend.
    uint64_t const rival =
        accounts.addAccount({0, AccountRival::BACKEND_ID, AccountRival::EMAIL, "rooftop-pass-1",
                             AccountRival::USER_NAME, OnlineRun::RIVAL_NAME, ""});
    accounts.invite(rival, own, "Race me on the rooftops");
    // And a friend from before the game, who does not have it, joins the player's friends.
    uint64_t const withoutGame = accounts.addAccount(
        {0, AccountFriendWithoutGame::BACKEND_ID, AccountFriendWithoutGame::EMAIL, "harbour-pass-2",
         AccountFriendWithoutGame::USER_NAME, AccountFriendWithoutGame::DISPLAY_NAME, ""});
    accounts.befriend(own, withoutGame);

    // The logo again: the e-mail entry, then the sign-in screen for a known address.
    ASSERT_TRUE(run.framesUntil([&] { return root->isLogoButtonShowing(); }));
    shotWhenLoaded(run, "logged_out_logo");
    {
        UiDriver game(*whole.window->views());
        ASSERT_TRUE(game.tap(centreOf(*root->mTESSELLogoIcon))) << game.dump();
    }
    ASSERT_TRUE(run.framesUntil([&] {
        return root->isRegUIShowing() || root->isTESSELUIShowing();
    })) << "logo "
        << root->isLogoButtonShowing() << " message " << root->isLogoMessageShowing() << "\n"
        << shown().dump();
    ASSERT_TRUE(root->isRegUIShowing())
        << "screen " << root->getCurrentScreen() << " logged in " << SBIsLoggedIn() << "\n"
        << shown().dump();
    auto* flow = dynamic_cast<RegistrationController*>(root->mRegViewController.get());
    ASSERT_NE(flow, nullptr);
    ASSERT_TRUE(run.framesUntil(
        [&] { return dynamic_cast<EnterEmailViewController*>(flow->getSubState()) != nullptr; }));
    shown().settle();
    {
        std::vector<platform::ui::View*> const fields = shown().findAll("TextField");
        ASSERT_EQ(fields.size(), 1u) << shown().dump();
        ASSERT_TRUE(shown().tap(centreOf(*fields[0])));
        ASSERT_TRUE(shown().type(email));
        ASSERT_TRUE(shown().tap("Continue"));
    }
    SignInViewController* signIn = nullptr;
    ASSERT_TRUE(run.framesUntil([&] {
        signIn = dynamic_cast<SignInViewController*>(flow->getSubState());
        return signIn != nullptr && !flow->isLoading();
    })) << shown().dump();
    shown().settle();
    shotWhenLoaded(run, "sign_in");
    ASSERT_TRUE(shown().tap(centreOf(*signIn->m_txfPassword)));
    ASSERT_TRUE(shown().type(password));
    shown().settle();
    EXPECT_EQ(shown().dump().find(password), std::string::npos) << "a secure field's text";
    shotWhenLoaded(run, "sign_in_filled");
    ASSERT_TRUE(shown().tap(centreOf(*signIn->m_btnLogin))) << shown().dump();
    ASSERT_TRUE(run.framesUntil([&] { return SBIsLoggedIn() && !root->isRegUIShowing(); }))
        << shown().dump();
    std::optional<SocialUser> const again = MTXTESSEL_GetCurrentUser();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->quarryId, me->quarryId);

    // News: the rival's request on Invites. Without a friend yet, the sign-in lands
    // on the friend finder.
    ASSERT_TRUE(run.framesUntil([&] { return root->isTESSELUIShowing() && loaded(); }));
    ASSERT_TRUE(shown().tap(TESSEL_Text(TESSEL_CAT_NEWS_STR))) << shown().dump();
    ASSERT_TRUE(reach(run, TESSEL_SCREEN_NEWS));
    // The logo's instructions bubble lies over the tabs: the player closes it first.
    if (shown().find("Close")) {
        ASSERT_TRUE(shown().tap("Close"));
    }
    run.framesUntil([&] { return shown().find("Close") == nullptr; });
    // The rival's request waits on Invites.
    ASSERT_TRUE(shown().tap(TESSEL_Text(TESSEL_NEWS_INVITES_STR))) << shown().dump();
    ASSERT_TRUE(run.framesUntil([&] {
        return loaded() && shown().find(OnlineRun::RIVAL_NAME) != nullptr;
    })) << shown().dump();
    shotWhenLoaded(run, "invites");

    // The request opened shows its answers; Accept makes the two friends.
    ASSERT_TRUE(shown().tap(centreOf(*shown().find(OnlineRun::RIVAL_NAME))));
    std::string const accept = TESSEL_Text(TESSEL_NEWS_ACCEPT_STR);
    ASSERT_TRUE(run.framesUntil([&] { return shown().find(accept) != nullptr; })) << shown().dump();
    shotWhenLoaded(run, "friend_request_opened");
    size_t const confirmations = requestsTo(accounts.friends(), "confirmInvitation");
    ASSERT_TRUE(shown().tap(accept)) << shown().dump();
    ASSERT_TRUE(run.framesUntil([&] {
        return requestsTo(accounts.friends(), "confirmInvitation") > confirmations && loaded();
    })) << shown().dump();
    std::vector<uint64_t> const friends = accounts.friendsOf(own);
    EXPECT_NE(std::find(friends.begin(), friends.end(), rival), friends.end());
    ASSERT_TRUE(run.framesUntil([&] { return shown().find(accept) == nullptr; })) << shown().dump();
    shotWhenLoaded(run, "friend_request_accepted");

    // News' Updates: the stories the feed server gives, the rival's run among them, under the
    // banner.
    run.sdk.backend.replace("getUserFeedsForAllGames", rivalStories());
    ASSERT_TRUE(shown().tap(TESSEL_Text(TESSEL_NEWS_UPDATES_STR))) << shown().dump();
    ASSERT_TRUE(run.framesUntil([&] { return loaded() && shown().find(RIVAL_STORY) != nullptr; }))
        << shown().dump();
    auto* news = dynamic_cast<TESSEL_NewsViewController*>(root->currentViewController());
    ASSERT_NE(news, nullptr);
    ASSERT_TRUE(run.framesUntil([&] {
        return news->mFeedBanner && news->mFeedBanner->isViewLoaded() &&
               news->mFeedBanner->view()->superview();
    })) << shown().dump();
    shotWhenLoaded(run, "news");

    // The rival's run opened; its Profile button shows the rival's profile.
    ASSERT_TRUE(shown().tap(centreOf(*shown().find(RIVAL_STORY))));
    platform::ui::View* storyProfile = nullptr;
    ASSERT_TRUE(run.framesUntil([&] {
        storyProfile = buttonInRow<TESSEL_NewsFeedScoreCell>(TESSEL_Text(TESSEL_NEWS_PROFILE_STR));
        return storyProfile != nullptr;
    })) << shown().dump();
    shotWhenLoaded(run, "news_story_opened");
    ASSERT_TRUE(shown().tap(centreOf(*storyProfile))) << shown().dump();
    ASSERT_TRUE(reach(run, TESSEL_SCREEN_FRIEND_PROFILE));
    ASSERT_TRUE(run.framesUntil([&] {
        return loaded() && shown().find(OnlineRun::RIVAL_NAME) != nullptr;
    })) << shown().dump();
    shotWhenLoaded(run, "rival_profile");
    // What the rival shows of the profile, asked of the friends server.
    EXPECT_GT(requestsTo(accounts.friends(), "/visibility/friend/" + std::to_string(rival)), 0u);

    collectTokens(accounts, run.sdk, secrets);
    EXPECT_TRUE(root->isTESSELUIShowing());
}

void throughFriendsAndTheOwnProfile(WholeOnlineStage& whole) {
    OnlineRun& run = *whole.run;
    peers::AccountFake& accounts = *whole.accounts;
    TESSELUIMainViewController* const root = socialRoot();
    ASSERT_NE(root, nullptr);

    // Friends, My Friends: the rival among those playing the game, the friend without it, and
    // the request sent to the player found by name, each list under its header.
    size_t const friendLists = requestsTo(accounts.friends(), "pendingfriends");
    ASSERT_TRUE(shown().tap(TESSEL_Text(TESSEL_CAT_FRIENDS_STR))) << shown().dump();
    ASSERT_TRUE(reach(run, TESSEL_SCREEN_FRIENDS));
    auto* friends = dynamic_cast<TESSEL_FriendsViewController*>(root->currentViewController());
    ASSERT_NE(friends, nullptr);
    if (friends->mCurrentTab != TESSEL_FriendsViewController::TAB_MY_FRIENDS) {
        ASSERT_TRUE(shown().tap(TESSEL_Text(TESSEL_FRIENDS_MY_FRIENDS_TAB_STR))) << shown().dump();
    }
    ASSERT_TRUE(run.framesUntil([&] {
        return loaded() && shown().find(AccountFriendWithoutGame::DISPLAY_NAME) != nullptr;
    })) << shown().dump();
    shown().settle();
    EXPECT_TRUE(stackedDownwards({labelStartingWith(TESSEL_FRIENDS_FRIENDS_WHO_HAVE_STR),
                                  shown().find(OnlineRun::RIVAL_NAME),
                                  labelStartingWith(TESSEL_FRIENDS_FRIENDS_WHO_DONT_HAVE_STR),
                                  shown().find(AccountFriendWithoutGame::DISPLAY_NAME),
                                  shown().find(TESSEL_Text(TESSEL_FRIENDS_PENDINGINVITES_STR)),
                                  shown().find("Ana")}));
    EXPECT_GT(requestsTo(accounts.friends(), "pendingfriends"), friendLists);
    EXPECT_GT(requestsTo(run.sdk.backend, "isAppUser"), 0u);
    shotWhenLoaded(run, "friends");

    // The own profile: the games the player owns as tiles, and the terms of use over it.
    size_t const profiles = requestsTo(run.sdk.backend, "getUserProfile");
    size_t const galleries = requestsTo(accounts.avatar(), "galleries");
    ASSERT_TRUE(shown().tap(TESSEL_Text(TESSEL_CAT_PROFILE_STR))) << shown().dump();
    ASSERT_TRUE(reach(run, TESSEL_SCREEN_PROFILE));
    // The profile, the owned games and the avatar gallery the picture is chosen from.
    EXPECT_GT(requestsTo(run.sdk.backend, "getUserProfile"), profiles);
    EXPECT_GT(requestsTo(accounts.avatar(), "galleries"), galleries);
    auto* profile = dynamic_cast<TESSEL_ProfileViewController*>(root->currentViewController());
    ASSERT_NE(profile, nullptr);
    std::vector<platform::ui::View*> const games = shown().findAll("TESSEL_ProfileGamesCell");
    ASSERT_EQ(games.size(), 1u) << shown().dump();
    EXPECT_EQ(static_cast<TESSEL_ProfileGamesCell*>(games[0])->mNumGames,
              std::ssize(peers::BackendFake::OWNED_GAMES));
    shotWhenLoaded(run, "own_profile");
    size_t const documents = requestsTo(run.sdk.backend, "getDocument");
    ASSERT_TRUE(shown().tap(TESSEL_Text(TESSEL_PROFILE_TOS_STR))) << shown().dump();
    ASSERT_TRUE(run.framesUntil([&] {
        return loaded() && profile->webViewController && profile->webViewController->m_isVisible;
    })) << shown().dump();
    EXPECT_GT(requestsTo(run.sdk.backend, "getDocument"), documents);
    shotWhenLoaded(run, "terms_of_use");
    ASSERT_TRUE(shown().tap(centreOf(*profile->webViewController->m_btnDone))) << shown().dump();
    ASSERT_TRUE(run.framesUntil([&] { return !profile->webViewController->m_isVisible; }));

    // Settings from the profile's Edit: a real name, a gender and a private profile, each
    // saved on its own and shown in its row.
    platform::ui::View* const edit =
        buttonInRow<TESSEL_ProfileInfoCell>(TESSEL_Text(TESSEL_PROFILE_SETTINGS_EDIT_STR));
    ASSERT_NE(edit, nullptr) << shown().dump();
    ASSERT_TRUE(shown().tap(centreOf(*edit)));
    ASSERT_TRUE(reach(run, TESSEL_SCREEN_PROFILE_SETTINGS));
    auto* settings =
        dynamic_cast<TESSEL_ProfileSettingsViewController*>(root->currentViewController());
    ASSERT_NE(settings, nullptr);
    shotWhenLoaded(run, "settings");
    size_t const profileChanges = requestsTo(run.sdk.backend, "changeUserProfile");
    size_t const privacySaves = postsTo(accounts.friends(), "/visibility");
    ASSERT_NO_FATAL_FAILURE(editSetting<TESSEL_ProfileSettingsEditingTextCell>(
        run, *settings, TESSEL_PROFILE_SETTINGS_REAL_NAME_STR,
        [](TESSEL_ProfileSettingsEditingTextCell& editor) {
            ASSERT_TRUE(shown().tap(centreOf(*editor.mTextFieldView)));
            ASSERT_TRUE(shown().type("Sky Runner"));
        }));
    ASSERT_NO_FATAL_FAILURE(editSetting<TESSEL_ProfileSettingsEditingGenderCell>(
        run, *settings, TESSEL_PROFILE_SETTINGS_GENDER_STR,
        [](TESSEL_ProfileSettingsEditingGenderCell& editor) {
            ASSERT_TRUE(shown().tap(centreOf(*editor.mFemaleBtnView)));
        }));
    ASSERT_NO_FATAL_FAILURE(editSetting<TESSEL_ProfileSettingsEditingPrivacyCell>(
        run, *settings, TESSEL_PROFILE_PROFILE_PRIVACY_STR,
        [](TESSEL_ProfileSettingsEditingPrivacyCell& editor) {
            ASSERT_TRUE(shown().tap(centreOf(*editor.mPrivateBtn)));
        }));
    for (auto const& [title, value] :
         {std::pair{TESSEL_PROFILE_SETTINGS_REAL_NAME_STR, std::string("Sky Runner")},
          std::pair{TESSEL_PROFILE_SETTINGS_GENDER_STR,
                    TESSEL_Text(TESSEL_PROFILE_SETTINGS_FEMALE_STR)}}) {
        TESSEL_ProfileSettingsEditCell* const row = settingsRow(title);
        ASSERT_TRUE(row && row->mValueLblView) << shown().dump();
        EXPECT_EQ(row->mValueLblView->text(), value);
    }
    EXPECT_EQ(settings->mMyProfile->getPrivacy(),
              TESSEL_ProfileSettingsPrivacyChoiceCell::CHOICE_PRIVATE);
    // The name and the gender went to the user server, the privacy to the friends server.
    EXPECT_EQ(requestsTo(run.sdk.backend, "changeUserProfile"), profileChanges + 2);
    EXPECT_EQ(postsTo(accounts.friends(), "/visibility"), privacySaves + 1);
    shotWhenLoaded(run, "settings_saved");
}

}  // namespace testsupport
