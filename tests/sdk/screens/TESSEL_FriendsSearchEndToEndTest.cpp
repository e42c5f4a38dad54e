// Add Friends as the player reaches it: the SDK started against the backend and account fakes
// with the player signed in, the social UI open over the game and its Add Friends tab chosen.
// The real screen asks the real data manager: each network's search reaches its peer (the
// account fake's search, the address book of a vCard file, the social-network client fake, the
// contacts client fake), an add reaches the friends server, an invitation asks the backend's
// template and opens the root's composer; a fault of a knob ends in the screen's popup or its
// no-results row with the lists as they were, and nothing waits for ever.
#include "platform/services/MessageComposer.h"
#include "platform/ui/UiDriver.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/SocialApi.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/screens/TESSEL_FriendAddInviteCell.h"
#include "sdk/screens/TESSEL_FriendsViewController.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "support/AccountStage.h"
#include "support/FakeContacts.h"
#include "support/FakeSocialNetwork.h"
#include "support/SocialUiStage.h"
#include "support/TempDir.h"
#include "support/VCardFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::Value;
using Screen = TESSEL_FriendsViewController;

constexpr char CONTACTS_ADDRESS[] = "me@mail.example";
// The log is searched for this text, so it has to be something no other output would contain.
constexpr char CONTACTS_PASSWORD[] = "Contacts-SECRET-8080";
// Serves both as the key for setting a fault and as the name under which the requests are counted.
constexpr char SEARCH_ENDPOINT[] = "searchUserByEmailOrUsername";
constexpr char INVITATION[] = "Run the rooftops with me in Skyvault!";

// A peer's ways of failing a request: its refusal, a server error, a damaged body and a
// connection closed without a byte.
std::vector<std::pair<char const*, testsupport::Knobs>> failingKnobs() {
    // Each fault gets its own Knobs with a single setting changed, so a failing round points to
    // one cause; the name paired with it goes into the trace.
    testsupport::Knobs refused;
    refused.error = testsupport::PeerError{peers::AccountFake::XML_BAD_VALUE, "BadValue", ""};
    testsupport::Knobs status500;
    status500.status = 500;
    testsupport::Knobs malformed;
    malformed.malformed = true;
    testsupport::Knobs closed;
    closed.raw = "";
    return {{"refused", refused},
            {"status 500", status500},
            {"malformed", malformed},
            {"closed", closed}};
}

// The social UI open on Add Friends over the game, the player signed in on the fakes.
class FriendsOnTheFakes : public ::testing::Test, protected testsupport::SocialUiStage {
protected:
    // The sent messages and the environment variable belong to the whole process, so both are
    // cleared before each test to keep out what an earlier one left.
    FriendsOnTheFakes() {
        SetGameName(Value(Value::Dictionary{{"en", Value("Skyvault")}}));
        platform::MessageComposer::clearSentMessages();
        unsetenv("SKYVAULT_ADDRESS_BOOK");
    }
    // The variable is cleared here and not in the test that sets it, because a failed ASSERT
    // leaves the test body early.
    ~FriendsOnTheFakes() override { unsetenv("SKYVAULT_ADDRESS_BOOK"); }

    // Signed in, the social UI open, Add Friends chosen; false when a step failed.
    ::testing::AssertionResult openAddFriends() {
        // The accounts fake has to be running before the player can sign in; the result carries
        // the reason so the caller's ASSERT prints it.
        if (!stage.started)
            return ::testing::AssertionFailure() << stage.accounts->startFailure();
        stage.signIn();
        if (::testing::AssertionResult ready = stage.ready(); !ready)
            return ready;
        // The root has to exist and be settled before its tab is chosen, and the next settle lets
        // the tab's controller come up before it is read.
        openRoot();
        settle();
        root->goToAddFriends();
        settle();
        // The cast proves that the tab led to the Friends screen. On failure the pointer stays
        // null, so a test must ASSERT this method's result before it touches the screen.
        screen = dynamic_cast<Screen*>(root->currentViewController());
        if (!screen)
            return ::testing::AssertionFailure() << "the root shows no Friends screen";
        return ::testing::AssertionSuccess();
    }

    // Runs the waiting work of the loop first and draws afterwards, so the window shows its
    // results. The root is checked because this can be called before it is open.
    void settle() {
        stage.sdk.loop.runPending();
        if (root && root->mainWindow())
            platform::ui::UiDriver(*root->mainWindow()).settle();
    }
    // Ticks until done says so; false when it never did.
    bool until(std::function<bool()> const& done) {
        // In each tick the client fakes answer first, then the answers are delivered and drawn,
        // and only then is the condition asked. The last settle leaves the UI up to date for the
        // checks that follow.
        bool const reached = stage.sdk.tickUntil([&] {
            if (eachTick)
                eachTick();
            settle();
            return done();
        });
        settle();
        return reached;
    }
    // Looks only at the loading popup. An error popup is kept apart, under current(), so waiting
    // for loading to end also finishes when the request failed.
    bool loading() {
        return TESSEL_PopupMessageManager::getSharedInstance()->popupMessageViewController() !=
               nullptr;
    }
    TESSEL_PopupErrorMessageViewController* errorPopup() {
        return TESSEL_PopupMessageManager::getSharedInstance()->current();
    }
    std::string errorMessage() {
        TESSEL_PopupErrorMessageViewController* popup = errorPopup();
        return popup && popup->mMessageLblView ? popup->mMessageLblView->text() : "<none>";
    }
    // The search's end: its loading popup gone.
    bool searched() {
        // Says that the search ended, not that it succeeded, so the tests look at the lists or the
        // popup next. It also holds at once when no search has begun.
        return until([&] { return !screen->mIsSearchingFriends && !loading(); });
    }
    // The names of a result list with each one's status.
    std::vector<std::string> results(int list) {
        // List 0 holds the people who have an account and list 1 those known only to the address
        // book or network. "Bob (0)" is a player not yet added, (2) is the same player after an
        // add, (3) a friend already and (1) someone without an account.
        std::vector<std::string> names;
        for (auto const& result : screen->mSearchResults[list])
            names.push_back(result->mDisplayName.value_or("-") + " (" +
                            std::to_string(result->mFriendStatus) + ")");
        return names;
    }
    // Returns the first match, or null when there is none; a result without a display name never
    // matches.
    std::shared_ptr<TESSEL_SocialUserSearchResult> resultNamed(int list, std::string const& name) {
        for (auto const& result : screen->mSearchResults[list])
            if (result->mDisplayName == name)
                return result;
        return nullptr;
    }
    // The composer the root shows, if any.
    platform::ComposedMessage const* composed() {
        // The pointer leads into the root's current composer, so ask again after a cancel or a
        // send and don't keep it.
        return root && root->mComposer ? &root->mComposer->message() : nullptr;
    }
    // The backend's invitation template answers with the text.
    void serveInvitation(std::string const& text) {
        // The text goes into the JSON unescaped, so it must hold no quotes or backslashes. "Hi"
        // gives {"resultCode":0,"message":"Hi"}.
        stage.sdk.backend.replace("getMessageFromTemplate",
                                  R"({"resultCode":0,"message":")" + text + R"("})");
    }

    // Null until openAddFriends succeeds, and not owned by the fixture.
    Screen* screen = nullptr;
    // Set by tests whose client fakes answer only when told to, and left empty by the rest. It
    // captures locals of the test body by reference, so it may run only while that body does.
    std::function<void()> eachTick;
};

TEST_F(FriendsOnTheFakes, APlatformSearchFindsThePlayerByNameAndAnAddReachesTheFriendsServer) {
    ASSERT_TRUE(openAddFriends());
    // Counts the requests an endpoint has had so far. Signing in may already have caused some, so
    // the test compares before and after instead of expecting a fixed number.
    auto const asked = [&](char const* endpoint) {
        return testsupport::requestsTo(stage.accounts->serverOf(endpoint), endpoint);
    };
    size_t const searches = asked(SEARCH_ENDPOINT);
    screen->searchFriend("bob");
    ASSERT_TRUE(searched());
    EXPECT_GT(asked(SEARCH_ENDPOINT), searches);
    EXPECT_EQ(results(0), std::vector<std::string>{"Bob (0)"});
    EXPECT_EQ(screen->mEditBackTabState, Screen::EDIT_BACK_BACK);

    size_t const invites = asked("inviteFriend");
    // The tests pair section 1 with a result of list 0 for an add, and section 3 with one of list
    // 1 for an invitation.
    screen->addFriend(platform::ui::IndexPath{1, 0}, resultNamed(0, "Bob"));
    ASSERT_TRUE(until([&] { return !loading(); }));
    EXPECT_GT(asked("inviteFriend"), invites);
    // The status in the list already shown changes from 0 to 2 without another search.
    EXPECT_EQ(results(0), std::vector<std::string>{"Bob (2)"});
    EXPECT_EQ(errorPopup(), nullptr);
}

TEST_F(FriendsOnTheFakes,
       AnAddThatTheFriendsServerFailsShowsTheGenericErrorWithTheListsAsTheyWere) {
    ASSERT_TRUE(openAddFriends());
    screen->searchFriend("bob");
    ASSERT_TRUE(searched());
    ASSERT_EQ(results(0), std::vector<std::string>{"Bob (0)"});
    // The same result is added once per fault, so each failure must leave Bob at status 0 for the
    // next round to start from the same list.
    for (auto const& [name, knobs] : failingKnobs()) {
        SCOPED_TRACE(name);
        stage.accounts->setKnobs("inviteFriend", knobs);
        screen->addFriend(platform::ui::IndexPath{1, 0}, resultNamed(0, "Bob"));
        ASSERT_TRUE(until([&] { return !loading(); })) << "the add never ended";
        stage.accounts->setKnobs("inviteFriend", {});
        ASSERT_NE(errorPopup(), nullptr);
        EXPECT_EQ(errorPopup()->getPopupTitle(),
                  TESSEL_Text(TESSEL_LOGIN_SOMETHING_WENT_WRONG_STR));
        // Closed in each round, so that the next round's check cannot be met by the popup of the
        // last one.
        TESSEL_PopupMessageManager::getSharedInstance()->closePopupErrorMessage();
        EXPECT_EQ(results(0), std::vector<std::string>{"Bob (0)"});
    }
}

TEST_F(FriendsOnTheFakes, AFailedPlatformSearchEndsAtTheChooserWithItsNoResultsRow) {
    ASSERT_TRUE(openAddFriends());
    for (auto const& [name, knobs] : failingKnobs()) {
        SCOPED_TRACE(name);
        screen->rightTabPressed(screen->mRightTabBtnView.get());
        stage.accounts->setKnobs(SEARCH_ENDPOINT, knobs);
        screen->searchFriend("bob");
        ASSERT_TRUE(searched()) << "the search never ended";
        stage.accounts->setKnobs(SEARCH_ENDPOINT, {});
        // A failed search ends just as one without matches does: back at the chooser with the
        // no-results row, and not with a list.
        EXPECT_TRUE(screen->mNetworkView->isShowingNoResults());
        EXPECT_EQ(screen->mSearchState, Screen::SEARCH_STATE_CHOOSER);
        EXPECT_TRUE(screen->mSearchResults[0].empty());
    }
}

TEST_F(FriendsOnTheFakes, ASearchThePeerHoldsIsCancelledFromItsLoadingPopupAndChangesNothingAfter) {
    ASSERT_TRUE(openAddFriends());
    testsupport::LoopbackServer& server = stage.accounts->serverOf(SEARCH_ENDPOINT);
    testsupport::Knobs held;
    held.hold = true;
    stage.accounts->setKnobs(SEARCH_ENDPOINT, held);
    screen->searchFriend("bob");
    // Waits until the request has really reached the peer, so the cancel hits a search under way
    // and not one still to be sent.
    ASSERT_TRUE(until([&] { return server.heldArrivals() > 0; }));
    ASSERT_TRUE(loading());
    // The player stops waiting.
    TESSEL_PopupMessageManager::getSharedInstance()->popupMessageViewController()->cancelPressed();
    settle();
    EXPECT_FALSE(loading());
    EXPECT_EQ(screen->mSearchState, Screen::SEARCH_STATE_CHOOSER);
    // The hold is lifted before the release, so that the search made at the end of the test is
    // answered normally.
    stage.accounts->setKnobs(SEARCH_ENDPOINT, {});
    server.release();
    int ticks = 0;
    // Used as a timer: the condition turns true at its 21st call, which gives the late answer time
    // to arrive and be wrongly shown if the cancel did not hold.
    until([&] { return ++ticks > 20; });
    EXPECT_TRUE(screen->mSearchResults[0].empty());
    EXPECT_TRUE(screen->mMainTableView->isHidden());
    EXPECT_FALSE(loading());
    // The screen searches again as before.
    screen->searchFriend("bob");
    ASSERT_TRUE(searched());
    EXPECT_EQ(results(0), std::vector<std::string>{"Bob (0)"});
}

TEST_F(FriendsOnTheFakes, TheAddressBookFindsItsPlayersAndAnInviteGoesThroughTheTemplateToTheMail) {
    testsupport::TempDir dir;
    std::string const book = dir.file("contacts.vcf");
    {
        // Ana has only an e-mail address while Gus has an e-mail address and a phone number, so
        // his invitation also shows which of the two is preferred. The stream is a temporary, so
        // the file is written and closed by the end of the statement.
        testsupport::VCardContact ana{"Ana", "Runner", "", {"ana@example.com"}, {}, {}};
        testsupport::VCardContact gus{"Gus",        "Outside", "", {"gus@outside.example"},
                                      {"555 0199"}, {}};
        std::ofstream(book, std::ios::binary) << testsupport::vCardText({ana, gus});
    }
    // Set before the UI opens, so the path is in place whenever the book is first read.
    setenv("SKYVAULT_ADDRESS_BOOK", book.c_str(), 1);
    ASSERT_TRUE(openAddFriends());
    screen->connectToNetwork(Screen::NETWORK_ADDRESS_BOOK);
    ASSERT_TRUE(searched());
    // Ana is the player's friend already; Gus is only in the book.
    EXPECT_EQ(results(0), std::vector<std::string>{"Ana (3)"});
    EXPECT_EQ(results(1), std::vector<std::string>{"Gus Outside (1)"});

    // The template comes back empty first: the composer opens to Gus with the default
    // invitation, and the player may still send it.
    serveInvitation("");
    screen->inviteFriend(platform::ui::IndexPath{3, 0}, resultNamed(1, "Gus Outside"));
    // Needs both conditions, because the composer is to be read only once the loading popup is
    // gone.
    ASSERT_TRUE(until([&] { return !loading() && composed() != nullptr; }));
    EXPECT_EQ(composed()->recipients, std::vector<std::string>{"gus@outside.example"});
    EXPECT_EQ(composed()->body, GetHTMLMessage());
    // Cancelling removes this composer, so the next check of composed() cannot succeed on an old
    // one.
    root->mComposer->cancel();
    // So does a template the backend fails.
    serveInvitation(INVITATION);
    // The backend now holds a good text, so finding the default one in the composer shows that the
    // fault took effect and not that the template was still empty.
    for (auto const& [name, knobs] : failingKnobs()) {
        SCOPED_TRACE(name);
        stage.sdk.backend.setKnobs("getMessageFromTemplate", knobs);
        screen->inviteFriend(platform::ui::IndexPath{3, 0}, resultNamed(1, "Gus Outside"));
        ASSERT_TRUE(until([&] { return !loading(); })) << "the invitation never ended";
        stage.sdk.backend.setKnobs("getMessageFromTemplate", {});
        ASSERT_NE(composed(), nullptr);
        EXPECT_EQ(composed()->body, GetHTMLMessage());
        root->mComposer->cancel();
        EXPECT_EQ(results(1), std::vector<std::string>{"Gus Outside (1)"});
        TESSEL_PopupMessageManager::getSharedInstance()->closePopupErrorMessage();
    }
    // Five composers have been opened and cancelled by now, one for the empty template and four
    // for the faults, and none may count as sent.
    EXPECT_TRUE(platform::MessageComposer::sentMessages().empty());

    // Taken after the failed rounds, so that a larger count proves the last request in the list
    // belongs to the invitation below.
    size_t const asked = stage.sdk.requestsTo("getMessageFromTemplate").size();
    screen->inviteFriend(platform::ui::IndexPath{3, 0}, resultNamed(1, "Gus Outside"));
    ASSERT_TRUE(until([&] { return composed() != nullptr; }));
    std::vector<testsupport::PeerRequest> const templates =
        stage.sdk.requestsTo("getMessageFromTemplate");
    ASSERT_GT(templates.size(), asked);
    EXPECT_NE(templates.back().body.find("corvid_invite_email"), std::string::npos);
    // E-mail before the phone.
    EXPECT_EQ(composed()->kind, platform::ComposeKind::Mail);
    EXPECT_EQ(composed()->recipients, std::vector<std::string>{"gus@outside.example"});
    EXPECT_EQ(composed()->body, INVITATION);
    root->mComposer->send();
    // A message is recorded by send() alone, so exactly one is there after all the cancelled ones.
    ASSERT_EQ(platform::MessageComposer::sentMessages().size(), 1u);
    EXPECT_EQ(platform::MessageComposer::sentMessages()[0].recipients,
              std::vector<std::string>{"gus@outside.example"});
}

TEST_F(FriendsOnTheFakes, TheChoosersTextInviteOpensTheComposerWithNoRecipient) {
    ASSERT_TRUE(openAddFriends());
    serveInvitation(INVITATION);
    // Plays the chooser's own two calls in their order, the network type and then the invitation
    // without a user, which leaves the composer without recipients.
    screen->setSearchNetworkType(Screen::NETWORK_INVITE);
    screen->inviteBySMS(nullptr);
    ASSERT_TRUE(until([&] { return composed() != nullptr; }));
    EXPECT_EQ(composed()->kind, platform::ComposeKind::Text);
    EXPECT_TRUE(composed()->recipients.empty());
    EXPECT_EQ(composed()->body, INVITATION);
}

TEST_F(FriendsOnTheFakes, TheContactsServiceSearchesWithThePasswordItNeverKeepsOrLogs) {
    testsupport::FakeContactsClient contacts;
    contacts.accounts[CONTACTS_ADDRESS].password = CONTACTS_PASSWORD;
    contacts.accounts[CONTACTS_ADDRESS].entries.append(
        testsupport::contactEntry("Ana Runner", {{"ana@example.com", true}}));
    contacts.accounts[CONTACTS_ADDRESS].entries.append(
        testsupport::contactEntry("Hal Far", {{"hal@far.example", true}}, {{"555 0142", true}}));
    // The contacts fake answers its waiting requests once in each tick, so the searches below
    // finish inside until().
    eachTick = [&] { contacts.answerAll(); };
    ASSERT_TRUE(openAddFriends());
    // Capturing starts before debug logging is switched on, so the output of both logins, the
    // refused and the accepted one, is searched for the password.
    testing::internal::CaptureStderr();
    sdk::SetDebugEnabled(true);

    screen->connectToNetwork(Screen::NETWORK_CONTACTS_SERVICE);
    settle();
    ASSERT_NE(root->mGmailLoginView, nullptr);
    // A wrong password: the service refuses, the screen says so, dismissing asks again.
    screen->gmailLoginDoneSelected(CONTACTS_ADDRESS, "wrong-password");
    ASSERT_TRUE(searched());
    EXPECT_EQ(errorMessage(), TESSEL_Text(TESSEL_STRING_GMAIL_AUTH_FAILED_STR));
    // Dismissing the error must bring the login view back, so that the player can try again
    // without choosing the network anew.
    errorPopup()->button1Pressed();
    settle();
    EXPECT_NE(root->mGmailLoginView, nullptr);

    screen->gmailLoginDoneSelected(CONTACTS_ADDRESS, CONTACTS_PASSWORD);
    ASSERT_TRUE(searched());
    sdk::SetDebugEnabled(false);
    std::string const logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(root->mGmailLoginView, nullptr);
    // Ana's address belongs to a player who is a friend already, so she is in list 0; Hal's
    // belongs to no account, so he can only be invited.
    EXPECT_EQ(results(0), std::vector<std::string>{"Ana Runner (3)"});
    EXPECT_EQ(results(1), std::vector<std::string>{"Hal Far (1)"});
    EXPECT_EQ(contacts.userNames.back(), CONTACTS_ADDRESS);
    // The password must be gone from three places after the search: the client here, the log, and
    // the parameters kept from the search.
    EXPECT_FALSE(contacts.holdsCredentials());
    EXPECT_EQ(logged.find(CONTACTS_PASSWORD), std::string::npos);
    // The parameters must exist first, or finding no password in them would prove nothing.
    ASSERT_TRUE(screen->mPreviousSearchParameters);
    EXPECT_EQ(screen->mPreviousSearchParameters->find("password"), nullptr);
}

TEST_F(FriendsOnTheFakes, TheSocialNetworkSearchSignsInThenItsInvitePostsOnTheNetwork) {
    // Checked here as well as in openAddFriends, because the accounts fake is used before that
    // call.
    ASSERT_TRUE(stage.started) << stage.accounts->startFailure();
    // The last field is the network id that Flo also has in the friend rows below, which is what
    // makes her a player in the results. No account carries the id of Gus, so he lands in list 1.
    stage.accounts->addAccount(
        {0, "60005", "flo@example.com", "flopass1", "flo", "Flo", "200000000000005"});
    testsupport::SocialNetworkTables tables;
    tables.friendRows =
        testsupport::socialFriendRows({{"200000000000005", "Flo"}, {"200000000000006", "Gus"}});
    testsupport::TempDir keychain;
    // The keychain file lies in the temporary folder, which is declared first so that it outlives
    // the clients.
    testsupport::SocialNetworkClients clients{tables, [] { return TrackingWallClock(); },
                                              keychain.file("Keychain")};
    mtxUserInfo->m_FacebookAppId = "4711";
    // There may be no client yet during the first ticks, so its presence is checked each time.
    eachTick = [&] {
        if (clients.client())
            clients.client()->answerAll();
    };
    ASSERT_TRUE(openAddFriends());
    screen->connectToNetwork(Screen::NETWORK_SOCIAL);
    // Signing in on the network comes before the search, and searched() could already be true in
    // between, so the test first waits for the search state.
    ASSERT_TRUE(until([&] { return screen->mSearchState == Screen::SEARCH_STATE_SEARCH; }));
    ASSERT_TRUE(searched());
    EXPECT_EQ(results(0), std::vector<std::string>{"Flo (0)"});
    EXPECT_EQ(results(1), std::vector<std::string>{"Gus (1)"});
    ASSERT_NE(clients.client(), nullptr);
    // Requests and dialogs are added together, so the test accepts an invitation by either way as
    // long as something new reaches the network.
    size_t const posts = clients.client()->requests.size() + clients.client()->dialogs.size();
    screen->inviteFriend(platform::ui::IndexPath{3, 0}, resultNamed(1, "Gus"));
    ASSERT_TRUE(until([&] { return !loading(); }));
    EXPECT_GT(clients.client()->requests.size() + clients.client()->dialogs.size(), posts);
    EXPECT_EQ(errorPopup(), nullptr);
}

}  // namespace
