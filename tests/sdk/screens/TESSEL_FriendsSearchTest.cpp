// The Friends screen's Add Friends side driven in-process: a recording set of data-manager, core
// and root calls, the DM_* answers posted as the data manager posts them, the real chooser, rows
// and popups in a view-kit window. Each network's search and what it asks for, the results with
// their pending marks, the no-results row, the contacts sign-in and its password, add, the
// invitations with their composer, sign-in and game-name checks, the error popups' buttons,
// cancelling and leaving during a search, and the drawn results.
#include "sdk/screens/TESSEL_FriendsViewController.h"

#include "platform/app/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "sdk/core/CoreLog.h"
#include "sdk/screens/TESSEL_FriendAddInviteCell.h"
#include "sdk/screens/TESSEL_FriendSectionHeaderCell.h"
#include "sdk/screens/TESSEL_FriendsNetworkRows.h"
#include "sdk/screens/TESSEL_FriendsNetworkSelectionTableView.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/SocialUser.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "sdk/social/TESSEL_SocialUserSearchResult.h"
#include "support/FriendsScreenStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::Value;
using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::View;
using Log = std::vector<std::string>;
using Screen = TESSEL_FriendsViewController;

// The invitation test puts this in gameName for its named cases and leaves nullopt for the unnamed
// one.
constexpr char GAME[] = "Skyvault";
// The password test searches the whole captured log for this text, so it must stay a string that
// no other log line would contain by chance.
constexpr char CONTACTS_PASSWORD[] = "Contacts-Pass-5150";

// A person as a search's answer carries them.
struct Person {
    // The defaults let a case name only what it needs: {"Cy", 1} is a person with a status and no
    // id, address or phone. An empty string means the field is absent, because coded() then leaves
    // it unset.
    Person(std::string name, int status = 0, std::string quarryId = {}, std::string email = {},
           std::string mobile = {})
        : name(std::move(name)),
          status(status),
          quarryId(std::move(quarryId)),
          email(std::move(email)),
          mobile(std::move(mobile)) {}
    std::string name;
    // The tests rely on these numbers: 0 can be added, 1 is outside the platform, 2 has a request
    // pending, 3 is already a friend and 4 is the player.
    int status;
    std::string quarryId;
    std::string email;
    std::string mobile;
};

// Builds the entry with the product's own encoder, so the screen decodes the same keys it would
// meet in a real answer and the tests need not spell them out.
Value coded(Person const& p) {
    TESSEL_SocialUserSearchResult result;
    result.mDisplayName = p.name;
    result.mFriendStatus = p.status;
    // Set only when given, so that a person without an id reaches the screen with the field unset
    // rather than set to an empty text. The e-mail and phone below follow the same rule.
    if (!p.quarryId.empty())
        result.mQuarryId = p.quarryId;
    if (!p.email.empty())
        result.mEmail = p.email;
    if (!p.mobile.empty())
        result.mMobileNo = p.mobile;
    return result.encodeWithCoder().object();
}

// Keeps the order of the people, which the tests depend on: the person at index i here is expected
// at index i of mSearchResults and in row i of that list's section.
Value listOf(std::vector<Person> const& people) {
    Value list = Value::array();
    for (Person const& p : people)
        list.append(coded(p));
    return list;
}

// A search's answer: the two lists, the friend requests sent (by platform id), and the
// contacts service's failure mark when asked.
Value searchAnswer(std::vector<Person> const& in, std::vector<Person> const& notIn,
                   std::vector<std::string> const& sentTo = {}, bool contactsError = false) {
    Value found = Value::dictionary();
    found.set("resultInTessel", listOf(in));
    found.set("resultNotInTessel", listOf(notIn));
    // The mark is the text "YES", and without a failure the key is missing altogether rather than
    // set to a negative value.
    if (contactsError)
        found.set("googleContactsError", Value("YES"));
    Value sent = Value::array();
    // Sent requests travel as encoded users, not as bare ids. The screen has to decode them and
    // compare their quarryId with the people found.
    for (std::string const& id : sentTo) {
        SocialUser user;
        user.quarryId = id;
        user.displayname = "Asked " + id;
        sent.append(user.encodeWithCoder().object());
    }
    // The keys are the names of the requests being answered. One notification carries the search
    // result, the friends and the sent requests together, so the screen can work out pending marks
    // from a single post.
    return testsupport::dict({{"fetchSearchFriendsResult:parameters:", found},
                              {"fetchMyFriends", Value::dictionary()},
                              {"fetchSentInvites", sent}});
}

// Parameters as "key=value" pairs in key order, a password shown by its presence only.
std::string parametersText(Value const& parameters) {
    std::string text;
    if (Value::Dictionary const* map = parameters.asDictionary()) {
        for (auto const& [key, value] : *map) {
            // The separator goes before a pair and not after it: the text is still empty at the
            // first pair, so nothing leads or trails.
            text += text.empty() ? "" : " ";
            text += key == "password" ? key + "=<given>" : key + "=" + value.toText().value_or("?");
        }
    }
    return text;
}

// A new fixture, and so a new screen, is made for each test, but cases looped inside one test
// share it. That is why the loops clear the log, close popups or cancel searches between cases.
class FriendsSearch : public ::testing::Test, protected testsupport::FriendsScreenStage {
protected:
    // Brings the screen to the Add Friends chooser. The log is cleared last, after the stage has
    // settled, so that calls made while opening are not counted in a test's expectations.
    FriendsSearch() {
        screen->openingView();
        screen->showFriendFinder();
        stage.settle();
        log.clear();
    }

    // A platform search for the text, answered with the lists.
    void searchAndAnswer(Value const& answer, std::string const& text = "runner") {
        // The search must start before the answer is posted, since an answer to a search that is
        // no longer running is ignored. The request stays in the log, so callers that compare
        // later calls clear it first.
        screen->searchFriend(text);
        post(DM_FRIENDS_SEARCH_RETRIEVED, answer);
    }
    std::string errorMessage() {
        TESSEL_PopupErrorMessageViewController* popup = errorPopup();
        return popup && popup->mMessageLblView ? popup->mMessageLblView->text() : "<none>";
    }
    // Whether the chooser's view is in the screen (not the result table).
    bool chooserShown() {
        // The view controller can exist while its view is detached, so being shown is judged by
        // the superview and not by the pointer alone.
        return screen->mNetworkView && screen->mNetworkView->view()->superview() != nullptr;
    }
    // The row the screen makes for the result, as the table asks for it.
    std::shared_ptr<TESSEL_FriendAddInviteCell> resultRow(int list, int row) {
        // Sections come in pairs, a header and then its rows: list 0 has its header in section 0
        // and rows in 1, list 1 has them in 2 and 3. Hence 2 * list + 1. The cast gives null if
        // the screen made another kind of cell.
        return std::dynamic_pointer_cast<TESSEL_FriendAddInviteCell>(
            screen->cellForRow(table(), {2 * list + 1, row}));
    }
    std::string templateParameters() {
        return lastTemplateParameters ? parametersText(*lastTemplateParameters) : "<none>";
    }
};

// The asked log is compared whole, so an extra call fails as surely as a missing one. In
// "fetchSearchFriendsResult 2 -" the number is the network and the dash stands for no search text.
// Choices that need a sign-in must show that dialog and neither search, track nor open the loading
// popup.
TEST_F(FriendsSearch, EachChooserChoiceAsksForItsNetworksSearchAndTracksIt) {
    struct Case {
        char const* name;
        bool socialSignedIn;
        std::function<void(Screen&)> choose;
        Log asked;
        char const* tracking;  // "" when no search starts
    };
    Case const cases[] = {
        {"platform search",
         true,
         [](Screen& s) { s.searchFriend("runner"); },
         {"fetchSearchFriendsResult 1 runner"},
         "Manual Input"},
        {"address book",
         true,
         [](Screen& s) { s.connectToNetwork(0); },
         {"fetchSearchFriendsResult 0 -"},
         "Contacts"},
        {"social network, signed in",
         true,
         [](Screen& s) { s.connectToNetwork(2); },
         {"fetchSearchFriendsResult 2 -"},
         "Facebook"},
        {"social network, signed out: sign-in first",
         false,
         [](Screen& s) { s.connectToNetwork(2); },
         {"fbLogin"},
         ""},
        {"contacts service: its sign-in first",
         true,
         [](Screen& s) { s.connectToNetwork(3); },
         {"showGmailLoginView"},
         ""},
        {"contacts service signed in",
         true,
         [](Screen& s) { s.gmailLoginDoneSelected("me@mail.example", CONTACTS_PASSWORD); },
         {"closeGmailLoginView", "fetchSearchFriendsResult 3 me@mail.example"},
         "Google"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        fbLoggedIn = c.socialSignedIn;
        tracked.clear();
        // Goes back to the chooser before each case, and the log is cleared afterwards so that the
        // tab press itself is not compared.
        screen->rightTabPressed(screen->mRightTabBtnView.get());
        log.clear();
        c.choose(*screen);
        EXPECT_EQ(takeLog(), c.asked);
        // An empty tracking text marks the cases that stop at a sign-in, and the checks below
        // split on it.
        bool const searching = *c.tracking != '\0';
        EXPECT_EQ(loadingPopupShown(), searching);
        if (searching) {
            EXPECT_TRUE(screen->mIsSearchingFriends);
            ASSERT_EQ(tracked.size(), 1u);
            // A search event carries the network's name and leaves its second value empty, unlike
            // an invite event, which fills both.
            EXPECT_EQ(tracked[0], (testsupport::FriendsTrackedEvent{80043, 15, c.tracking, 0, ""}));
            EXPECT_EQ(screen->mSearchState, Screen::SEARCH_STATE_SEARCH);
        } else {
            EXPECT_TRUE(tracked.empty());
        }
        // Ends whatever the case started. Otherwise its loading popup would still be up for the
        // next case, which may expect none.
        screen->resultsLoadingCancelled();
    }
}

// The failed sign-in runs first on the same screen, so the second pass also shows that a failure
// does not block a later attempt.
TEST_F(FriendsSearch, TheSocialNetworksSignInRunsTheSearchOnlyWhenItSucceeded) {
    fbLoggedIn = false;
    for (char const* outcome : {"0", "1"}) {
        SCOPED_TRACE(outcome);
        screen->connectToNetwork(2);
        EXPECT_EQ(takeLog(), Log{"fbLogin"});
        post(DM_FB_LOGIN, testsupport::dict({{"fbLogin", Value(outcome)}}));
        // The outcome is the text "0" or "1". Only "1" leads to the search that was put off until
        // the sign-in ended.
        EXPECT_EQ(takeLog(), *outcome == '1' ? Log{"fetchSearchFriendsResult 2 -"} : Log{});
        // The handler stopped observing: a second post does nothing.
        post(DM_FB_LOGIN, testsupport::dict({{"fbLogin", Value("1")}}));
        EXPECT_EQ(takeLog(), Log{});
    }
}

// Requests were sent to q-7 and q-9. Three people share q-7, yet only the one with status 0 turns
// to 2: the match applies to addable people and must not downgrade a friend (3) or the player (4).
// No result has q-9, so that request has no effect.
TEST_F(FriendsSearch, ResultsAlreadyAskedForShowAsPendingAndOnlyTheAddableOnesCanBeAdded) {
    struct Case {
        Person person;
        int status;  // after the answer
    };
    Case const cases[] = {
        {{"Asked", 0, "q-7"}, 2},   // a request was sent: pending
        {{"Fresh", 0, "q-8"}, 0},   // none sent: can be added
        {{"Friend", 3, "q-7"}, 3},  // already a friend stays so
        {{"Self", 4, "q-7"}, 4},    // the player themself stays so
        {{"No id", 0, ""}, 0},      // without an id nothing matches
    };
    // Filled in the order of the cases, so index i below is the same person in the cases, the
    // results and the rows.
    std::vector<Person> in;
    for (Case const& c : cases)
        in.push_back(c.person);
    searchAndAnswer(searchAnswer(in, {{"Outside", 1, "", "out@example.org"}}, {"q-7", "q-9"}));
    ASSERT_EQ(screen->mSearchResults[0].size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].person.name);
        EXPECT_EQ(screen->mSearchResults[0][i]->mFriendStatus, cases[i].status);
        std::shared_ptr<TESSEL_FriendAddInviteCell> const row = resultRow(0, int(i));
        ASSERT_NE(row, nullptr);
        // The row's type uses the same numbers as the friend status, so a status of 2 must give a
        // pending row.
        EXPECT_EQ(row->mType, cases[i].status);
    }
    // Off the platform nothing is pending.
    EXPECT_EQ(screen->mSearchResults[1][0]->mFriendStatus, 1);
    // With results the back tab shows and the chooser has gone.
    EXPECT_EQ(screen->mEditBackTabState, Screen::EDIT_BACK_BACK);
    EXPECT_FALSE(chooserShown());
    EXPECT_FALSE(screen->mMainTableView->isHidden());
    EXPECT_FALSE(loadingPopupShown());
    EXPECT_FALSE(screen->mIsSearchingFriends);
}

TEST_F(FriendsSearch, TheResultHeadersShowTheSearchedNetworksIconAndTheRowsTheirPeople) {
    // Two people on the platform and one outside it, so both lists have rows and the table has
    // four sections, a header and a row section for each list.
    searchAndAnswer(searchAnswer({{"Ana", 0, "q-1"}, {"Bo", 3, "q-2"}}, {{"Cy", 1}}));
    ASSERT_EQ(screen->numberOfSections(*screen->mMainTableView), 4);
    auto const header = std::dynamic_pointer_cast<TESSEL_FriendSectionHeaderCell>(
        screen->cellForRow(table(), {0, 0}));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->mTitleLblView->text(), TESSEL_Text(TESSEL_FRIENDS_CONTACTS_IN_STR));
    EXPECT_FALSE(header->mIconImgView->isHidden());
    // The header cell has both an icon and a counter; search results use the icon and hide the
    // counter.
    EXPECT_TRUE(header->mCounterView->isHidden());
    std::vector<std::string> names;
    // Walks sections 1 and 3 with the row counts the screen itself reports, so a surplus or
    // missing row changes the collected names.
    for (int list = 0; list < 2; ++list) {
        for (int row = 0; row < screen->numberOfRows(*screen->mMainTableView, 2 * list + 1);
             ++row) {
            auto cell = std::dynamic_pointer_cast<TESSEL_FriendAddInviteCell>(
                screen->cellForRow(*screen->mMainTableView, {2 * list + 1, row}));
            ASSERT_NE(cell, nullptr);
            // A row passes its button press on through this delegate, so a row without it would be
            // drawn correctly but do nothing when pressed.
            EXPECT_EQ(cell->mDelegate, static_cast<TESSEL_TableViewCellDelegate*>(screen.get()));
            names.push_back(cell->mUserNameLblView->text());
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Ana", "Bo", "Cy"}));
}

// An empty answer is a normal outcome, not an error: the loading popup closes, no error popup
// appears, and the screen never moves on to an empty result table.
TEST_F(FriendsSearch, ASearchThatFindsNobodyStaysAtTheChooserWithItsNoResultsRow) {
    searchAndAnswer(searchAnswer({}, {}));
    EXPECT_TRUE(screen->mNetworkView->isShowingNoResults());
    EXPECT_EQ(screen->mSearchState, Screen::SEARCH_STATE_CHOOSER);
    EXPECT_TRUE(chooserShown());
    EXPECT_NE(screen->mEditBackTabState, Screen::EDIT_BACK_BACK);
    EXPECT_FALSE(loadingPopupShown());
    EXPECT_EQ(errorPopup(), nullptr);
    // A later search with results drops the row.
    searchAndAnswer(searchAnswer({{"Ana", 0, "q-1"}}, {}));
    EXPECT_FALSE(screen->mNetworkView->isShowingNoResults());
}

TEST_F(FriendsSearch, AnAnswerWithNoListsOrDamagedEntriesShowsOnlyWhatItCanRead) {
    struct Case {
        char const* name;
        Value answer;
        size_t in;
    };
    // Starts from a good answer and spoils only its list: the inner values are taken out, changed
    // and set back level by level. The list then holds Ana, a text and an empty dictionary, of
    // which only Ana can be read, giving a size of 1.
    Value damaged = searchAnswer({{"Ana", 0, "q-1"}}, {});
    Value found = *damaged.find("fetchSearchFriendsResult:parameters:");
    Value list = *found.find("resultInTessel");
    list.append(Value("not a person"));
    list.append(Value::dictionary());
    found.set("resultInTessel", list);
    damaged.set("fetchSearchFriendsResult:parameters:", found);
    Case const cases[] = {
        {"empty user info", Value::dictionary(), 0},
        {"lists of the wrong kind",
         testsupport::dict({{"fetchSearchFriendsResult:parameters:",
                             testsupport::dict({{"resultInTessel", Value("x")}})},
                            {"fetchSentInvites", Value("y")}}),
         0},
        {"damaged entries", damaged, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        screen->rightTabPressed(screen->mRightTabBtnView.get());
        searchAndAnswer(c.answer);
        EXPECT_EQ(screen->mSearchResults[0].size(), c.in);
        // An answer from which nobody could be read ends like a search that found nobody, with the
        // no-results row at the chooser.
        EXPECT_EQ(screen->mNetworkView->isShowingNoResults(), c.in == 0);
        EXPECT_FALSE(loadingPopupShown());
    }
}

// The answer's lists are empty too, so the failure mark has to be looked at first. Without that
// the player would be told that nobody was found instead of that the sign-in failed.
TEST_F(FriendsSearch, AFailedContactsSignInShowsItsErrorAndDismissingItOpensTheSignInAgain) {
    screen->connectToNetwork(3);
    screen->gmailLoginDoneSelected("me@mail.example", "wrong");
    // Drops the closing of the dialog and the search request, so the log compared below holds only
    // what the popup's button caused.
    log.clear();
    post(DM_FRIENDS_SEARCH_RETRIEVED, searchAnswer({}, {}, {}, true));
    EXPECT_EQ(errorMessage(), TESSEL_Text(TESSEL_STRING_GMAIL_AUTH_FAILED_STR));
    EXPECT_EQ(screen->mSearchState, Screen::SEARCH_STATE_CHOOSER);
    EXPECT_FALSE(screen->mNetworkView->isShowingNoResults());
    EXPECT_FALSE(loadingPopupShown());
    errorPopup()->button1Pressed();
    EXPECT_EQ(takeLog(), Log{"showGmailLoginView"});
    EXPECT_EQ(errorPopup(), nullptr);
    EXPECT_TRUE(chooserShown());
}

TEST_F(FriendsSearch, TheContactsSignInNeedsBothFieldsAndCancellingItFallsBackToThePlatform) {
    struct Case {
        char const* user;
        char const* password;
    };
    // User missing, password missing, and both missing. They share one message, and the empty log
    // shows that the dialog was not closed either.
    for (Case const& c : {Case{"", "pw"}, Case{"me", ""}, Case{"", ""}}) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password);
        screen->connectToNetwork(3);
        log.clear();
        screen->gmailLoginDoneSelected(c.user, c.password);
        // The dialog stays; no search.
        EXPECT_EQ(takeLog(), Log{});
        EXPECT_EQ(errorMessage(), TESSEL_Text(TESSEL_ERROR_USERNAME_PASSWORD_REQUIRED_STR));
        // Closed before the next case, so the message checked there belongs to that case.
        popups().closePopupErrorMessage();
    }
    screen->gmailLoginCancelSelected();
    EXPECT_EQ(takeLog(), Log{"closeGmailLoginView"});
    // Asking for the contacts service had already made it the search network; cancelling must undo
    // that, or later actions would still act for network 3.
    EXPECT_EQ(screen->mSearchNetwork, Screen::NETWORK_PLATFORM);
}

// The password goes into the request and nowhere else. The screen keeps the other parameters so
// that it can repeat a search, and has to ask for the password again when it does.
TEST_F(FriendsSearch, TheContactsPasswordIsNeitherKeptNorLoggedAndRunningTheSearchAgainAsksForIt) {
    // Capturing starts before debug logging is turned on, so the whole sign-in, search and answer
    // are covered.
    testing::internal::CaptureStderr();
    sdk::SetDebugEnabled(true);
    screen->connectToNetwork(3);
    screen->gmailLoginDoneSelected("me@mail.example", CONTACTS_PASSWORD);
    // The request got it.
    ASSERT_TRUE(lastSearchParameters);
    ASSERT_NE(lastSearchParameters->find("password"), nullptr);
    EXPECT_EQ(lastSearchParameters->find("password")->toText(), CONTACTS_PASSWORD);
    // The kept parameters do not.
    ASSERT_TRUE(screen->mPreviousSearchParameters);
    EXPECT_EQ(screen->mPreviousSearchParameters->find("password"), nullptr);
    EXPECT_EQ(screen->mPreviousSearchParameters->find("username")->toText(), "me@mail.example");
    post(DM_FRIENDS_SEARCH_RETRIEVED, searchAnswer({{"Ana", 0, "q-1", "ana@example.org"}}, {}));
    log.clear();
    // Running it again (the screen coming back) asks for the password in the sign-in dialog.
    screen->reloadTableViewDataSource(true);
    EXPECT_EQ(takeLog(), Log{"showGmailLoginView"});
    EXPECT_FALSE(screen->mIsSearchingFriends);
    sdk::SetDebugEnabled(false);
    std::string const logged = testing::internal::GetCapturedStderr();
    // Proves that logging was on and captured: one person found on the platform and none outside.
    // Without this line the absence of the password below could simply mean an empty log.
    EXPECT_NE(logged.find("Count0: 1 ::: Count1: 0"), std::string::npos) << logged;
    EXPECT_EQ(logged.find(CONTACTS_PASSWORD), std::string::npos) << logged;
}

// With both contacts present the e-mail address wins; the phone is used only when there is no
// address. The social network posts directly without a template, and a person with neither
// contact, or found by the platform search, leads to no request even when an address is present,
// as for Ed.
TEST_F(FriendsSearch, AFoundPersonIsInvitedByEmailBeforePhoneAndOnTheSocialNetworkByAPost) {
    struct Case {
        char const* name;
        int network;
        Person person;
        Log asked;     // up to the template or the post
        Log composed;  // after the template's answer
    };
    Case const cases[] = {
        {"address book, both",
         0,
         {"Ana", 1, "", "ana@example.org", "555 0101"},
         {"fetchTemplateMessage corvid_invite_email"},
         {"openEmailClient ana@example.org|Join me"}},
        {"contacts service, both",
         3,
         {"Ana", 1, "", "ana@example.org", "555 0101"},
         {"fetchTemplateMessage corvid_invite_email"},
         {"openEmailClient ana@example.org|Join me"}},
        {"address book, phone only",
         0,
         {"Bo", 1, "", "", "555 0102"},
         {"fetchTemplateMessage corvid_invite_sms"},
         {"openSMSClient 555 0102|Join me"}},
        {"address book, neither", 0, {"Cy", 1}, {}, {}},
        {"social network", 2, {"Di", 1}, {"inviteFacebookFriend -"}, {}},
        {"platform search", 1, {"Ed", 1, "", "ed@example.org"}, {}, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the network directly, without running a search, because the invitation chooses its
        // route from the network and the person alone.
        screen->setSearchNetworkType(c.network);
        tracked.clear();
        // The person is encoded and decoded again, so absent contacts look as they do in a real
        // search result.
        auto person = std::make_shared<TESSEL_SocialUserSearchResult>(
            *TESSEL_SocialUserSearchResult::fromValue(coded(c.person)));
        // Cleared so that parameters left from an earlier case cannot satisfy the check below.
        lastTemplateParameters.reset();
        screen->inviteFriend(IndexPath{3, 0}, person);
        Log const asked = takeLog();
        EXPECT_EQ(asked, c.asked);
        if (!asked.empty() && asked[0].starts_with("fetchTemplateMessage")) {
            EXPECT_EQ(templateParameters(), "USERNAME=Mara Quill GAMENAME=Skyvault");
        }
        // The invitation is tracked once in each case, including those where nothing can be sent.
        ASSERT_EQ(tracked.size(), 1u);
        EXPECT_EQ(tracked[0].eventId, 80044);
        EXPECT_EQ(tracked[0].value1, Screen::getSearchNetworkString(c.network));
        EXPECT_EQ(tracked[0].value2, "Other User Invite");
        // Both possible answers are posted whatever was asked. Cases that requested no template
        // must not open a composer on receiving one, which the empty composed logs check.
        post(DM_GET_TEMPLATE_MESSAGE,
             testsupport::dict({{"fetchTemplateMessage:parameters:", Value("Join me")}}));
        post(DM_FACEBOOK_INVITE, testsupport::dict({{"inviteFacebookFriend:", Value("1")}}));
        EXPECT_EQ(takeLog(), c.composed);
        EXPECT_FALSE(loadingPopupShown());
        EXPECT_EQ(errorPopup(), nullptr);
    }
}

// A null person means an invitation to nobody in particular. The template is still fetched first,
// and the composer entry has nothing before the bar, where the recipient would be: "openSMSClient
// |Come run".
TEST_F(FriendsSearch, TheChoosersInviteOpensTheComposerWithNoRecipient) {
    struct Case {
        char const* name;
        std::function<void(Screen&)> invite;
        Log composed;
    };
    Case const cases[] = {
        {"text message", [](Screen& s) { s.inviteBySMS(nullptr); }, {"openSMSClient |Come run"}},
        {"e-mail", [](Screen& s) { s.inviteByEmail(nullptr); }, {"openEmailClient |Come run"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        screen->setSearchNetworkType(5);
        c.invite(*screen);
        EXPECT_TRUE(loadingPopupShown());
        // The recipient is taken from here when the template arrives, so a person left over from
        // an earlier invitation would be written to by mistake.
        EXPECT_EQ(screen->currentUser, nullptr);
        log.clear();
        post(DM_GET_TEMPLATE_MESSAGE,
             testsupport::dict({{"fetchTemplateMessage:parameters:", Value("Come run")}}));
        EXPECT_EQ(takeLog(), c.composed);
        EXPECT_FALSE(loadingPopupShown());
    }
}

// The checks run in order and the first failure ends the invitation: composer, sign-in, game name.
// A missing composer gives an error popup, a missing sign-in gives the sign-in prompt, and a
// missing game name gives only a log message. None may leave the loading popup open.
TEST_F(FriendsSearch, AnInvitationEndsWithoutAComposerWhenItCannotBeSent) {
    struct Case {
        char const* name;
        bool canText, canMail, signedIn, named;
        std::function<void(Screen&)> invite;
        Log asked;
        // Empty when the case ends without an error popup.
        std::optional<int> popupMessage;
    };
    auto sms = [](Screen& s) { s.inviteBySMS(nullptr); };
    auto mail = [](Screen& s) { s.inviteByEmail(nullptr); };
    Case const cases[] = {
        {"no text messages",
         false,
         true,
         true,
         true,
         sms,
         {},
         TESSEL_FRIENDS_DEVICE_DOESNT_SUPPORT_TEXT_MSG_STR},
        {"no mail account",
         true,
         false,
         true,
         true,
         mail,
         {},
         TESSEL_FRIENDS_EMAIL_ACCOUNT_NOT_SETUP_ON_DEVICE_STR},
        // The composer check comes before the sign-in.
        {"no text messages, signed out",
         false,
         true,
         false,
         true,
         sms,
         {},
         TESSEL_FRIENDS_DEVICE_DOESNT_SUPPORT_TEXT_MSG_STR},
        {"signed out", true, true, false, true, mail, {"showPopupRequiredSignIn"}, std::nullopt},
        {"no game name", true, true, true, false, sms, {}, std::nullopt},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // All four conditions are set for each case, since the fixture keeps their values from the
        // case before.
        canSendText = c.canText;
        canSendMail = c.canMail;
        loggedIn = c.signedIn;
        gameName = c.named ? std::optional<std::string>(GAME) : std::nullopt;
        testing::internal::CaptureStderr();
        c.invite(*screen);
        std::string const logged = testing::internal::GetCapturedStderr();
        EXPECT_EQ(takeLog(), c.asked);
        EXPECT_FALSE(loadingPopupShown());
        if (c.popupMessage) {
            EXPECT_EQ(errorMessage(), TESSEL_Text(*c.popupMessage));
            popups().closePopupErrorMessage();
        } else {
            EXPECT_EQ(errorPopup(), nullptr);
        }
        // Checks both directions: the message appears when the game has no name and is absent in
        // the other cases.
        EXPECT_EQ(logged.find("SetGameName has not been called") != std::string::npos, !c.named);
    }
}

TEST_F(FriendsSearch, ATemplateMissingOrNotFetchedOpensTheComposerWithTheDefaultInvitation) {
    // An empty text, a null value and an array, the last having no text at all. Each must still
    // lead to the composer rather than to an error or a popup that stays open.
    for (Value const& message : {Value(std::string()), Value(), Value::array()}) {
        screen->inviteByEmail(nullptr);
        log.clear();
        post(DM_GET_TEMPLATE_MESSAGE,
             testsupport::dict({{"fetchTemplateMessage:parameters:", message}}));
        // No body of the screen's own: the root's composer writes its invitation text.
        EXPECT_EQ(takeLog(), Log{"openEmailClient |"});
        EXPECT_FALSE(loadingPopupShown());
    }
    screen->inviteBySMS(nullptr);
    log.clear();
    // Here even the template's key is missing, which must end the same way as an unusable value.
    post(DM_GET_TEMPLATE_MESSAGE, Value::dictionary());
    EXPECT_EQ(takeLog(), Log{"openSMSClient |"});
}

TEST_F(FriendsSearch, AnAddMarksThePersonPendingOrShowsTheGenericErrorWithTheListsAsTheyWere) {
    // The second pass searches again, so Bo starts at status 0 once more although the first pass
    // left him pending.
    for (char const* outcome : {"1", "0"}) {
        SCOPED_TRACE(outcome);
        searchAndAnswer(searchAnswer({{"Ana", 0, "q-1"}, {"Bo", 0, "q-2"}}, {{"Cy", 1}}));
        log.clear();
        tracked.clear();
        // Holds the same object as the list, so the status check after the answer shows that the
        // person is updated in place.
        std::shared_ptr<TESSEL_SocialUserSearchResult> const bo = screen->mSearchResults[0][1];
        std::shared_ptr<TESSEL_FriendAddInviteCell> const row = resultRow(0, 1);
        ASSERT_NE(row, nullptr);
        // Runs the real path: the row tells its delegate, the screen finds the person for that
        // row, and the request carries Bo's id, q-2.
        row->addInviteBtnPressed();
        EXPECT_EQ(takeLog(), Log{"addFriend q-2"});
        EXPECT_EQ(tracked, (std::vector<testsupport::FriendsTrackedEvent>{
                               {80044, 15, "Manual Input", 15, "Corvid User Invite"}}));
        EXPECT_TRUE(loadingPopupShown());
        post(DM_ADD_FRIEND_FETCHED, testsupport::dict({{"addFriend:", Value(outcome)}}));
        bool const added = *outcome == '1';
        EXPECT_FALSE(loadingPopupShown());
        EXPECT_EQ(bo->mFriendStatus, added ? 2 : 0);
        // Asks for the row again, because the type of a row reflects the status at the time the
        // screen makes it.
        EXPECT_EQ(resultRow(0, 1)->mType, added ? 2 : 0);
        EXPECT_EQ(screen->mSearchResults[0].size(), 2u);
        EXPECT_EQ(screen->mSearchResults[1].size(), 1u);
        // Ana stays addable, so the mark went to the person of the pressed row and not to the
        // whole list.
        EXPECT_EQ(screen->mSearchResults[0][0]->mFriendStatus, 0);
        if (added) {
            EXPECT_EQ(errorPopup(), nullptr);
        } else {
            ASSERT_NE(errorPopup(), nullptr);
            EXPECT_EQ(errorPopup()->getPopupTitle(),
                      TESSEL_Text(TESSEL_LOGIN_SOMETHING_WENT_WRONG_STR));
            popups().closePopupErrorMessage();
        }
        // A pending row's button is gone: pressing where it was asks nothing.
        if (added) {
            resultRow(0, 1)->addInviteBtnPressed();
            EXPECT_EQ(takeLog(), Log{});
        }
    }
}

TEST_F(FriendsSearch, AddingWhileSignedOutAsksForTheSignInAndSendsNothing) {
    searchAndAnswer(searchAnswer({{"Ana", 0, "q-1"}}, {}));
    // Signed out only after the results are in, so that there is a row to press. The sign-in check
    // then stops the add before a request or the loading popup.
    loggedIn = false;
    log.clear();
    resultRow(0, 0)->addInviteBtnPressed();
    EXPECT_EQ(takeLog(), Log{"showPopupRequiredSignIn"});
    EXPECT_FALSE(loadingPopupShown());
    EXPECT_EQ(screen->mSearchResults[0][0]->mFriendStatus, 0);
}

// Index 1 opens the mail composer. Index 0 depends on the network: contacts service (3) opens its
// sign-in, social network (2) the text composer, the others nothing more. The composers open at
// once with an empty body; no template request appears in the log.
TEST_F(FriendsSearch, TheErrorPopupsButtonsGoBackToTheChooserThenActByButtonAndNetwork) {
    struct Case {
        char const* name;
        int network;
        int index;
        Log asked;
    };
    Case const cases[] = {
        {"second button: mail composer", 1, 1, {"openEmailClient |"}},
        {"first button, platform", 1, 0, {}},
        {"first button, address book", 0, 0, {}},
        {"first button, contacts service: its sign-in again", 3, 0, {"showGmailLoginView"}},
        {"first button, invite", 5, 0, {}},
        {"first button, social network: text composer", 2, 0, {"openSMSClient |"}},
        {"close", 3, 2, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        searchAndAnswer(searchAnswer({{"Ana", 0, "q-1"}}, {}));
        screen->networkSearchCorvidError();
        EXPECT_EQ(errorMessage(), TESSEL_Text(TESSEL_ERROR_SEARCH_STRING_RESTRICTIONS_STR));
        // Set after the search, which had made the platform the network. The button reads the
        // network when it is pressed, so this value decides the action.
        screen->setSearchNetworkType(c.network);
        log.clear();
        EXPECT_TRUE(screen->errorPopupClickedButtonAtIndex(c.index));
        EXPECT_EQ(takeLog(), c.asked);
        EXPECT_EQ(errorPopup(), nullptr);
        EXPECT_EQ(screen->mCurrentTab, Screen::TAB_ADD_FRIENDS);
        EXPECT_EQ(screen->mSearchState, Screen::SEARCH_STATE_CHOOSER);
        EXPECT_TRUE(chooserShown());
        // Going back also empties the results: Ana, found at the start of the case, must not
        // remain behind the chooser.
        EXPECT_TRUE(screen->mSearchResults[0].empty());
    }
}

TEST_F(FriendsSearch, CancellingTheLoadingPopupStopsTheSearchAndItsLateAnswerChangesNothing) {
    screen->searchFriend("runner");
    log.clear();
    screen->resultsLoadingCancelled();
    EXPECT_EQ(takeLog(), Log{"cancelAllPendingNetworkRequests"});
    EXPECT_FALSE(loadingPopupShown());
    EXPECT_EQ(screen->mSearchState, Screen::SEARCH_STATE_CHOOSER);
    // Stands for an answer already on its way when the search was cancelled. It must not bring
    // back results or remove the chooser.
    post(DM_FRIENDS_SEARCH_RETRIEVED, searchAnswer({{"Ana", 0, "q-1"}}, {}));
    EXPECT_TRUE(screen->mSearchResults[0].empty());
    EXPECT_TRUE(chooserShown());
}

TEST_F(FriendsSearch, LeavingDuringASearchClosesItsPopupsAndReturnsToTheChooser) {
    screen->connectToNetwork(3);
    screen->gmailLoginDoneSelected("me@mail.example", CONTACTS_PASSWORD);
    // Adds an error popup on top of the running search, so that closing the screen has both popups
    // and the contacts sign-in to clean up.
    screen->networkSearchCorvidError();
    ASSERT_TRUE(loadingPopupShown());
    log.clear();
    screen->closingView();
    EXPECT_FALSE(loadingPopupShown());
    EXPECT_EQ(errorPopup(), nullptr);
    Log const asked = takeLog();
    // Looks for this one call among the others, as the remaining calls made on leaving are not
    // part of this check.
    EXPECT_NE(std::find(asked.begin(), asked.end(), "closeGmailLoginView"), asked.end());
    EXPECT_FALSE(screen->mIsSearchingFriends);
    EXPECT_EQ(screen->mSearchState, Screen::SEARCH_STATE_CHOOSER);
    EXPECT_TRUE(chooserShown());
    // The answer that comes after changes nothing.
    post(DM_FRIENDS_SEARCH_RETRIEVED, searchAnswer({{"Ana", 0, "q-1"}}, {}));
    EXPECT_TRUE(screen->mSearchResults[0].empty());
    screen->openingView();
}

// Length is measured after trimming: "  ab \n" becomes "ab", two characters, and is refused, while
// "  abc  " becomes "abc" and is searched for in its trimmed form.
TEST_F(FriendsSearch, TheChoosersSearchRowTrimsTheTextAndRefusesTwoCharactersOrFewer) {
    struct Case {
        char const* typed;
        Log asked;
    };
    Case const cases[] = {
        {"ab", {}},
        {"  ab \n", {}},
        {"", {}},
        {"abc", {"fetchSearchFriendsResult 1 abc"}},
        {"  abc  ", {"fetchSearchFriendsResult 1 abc"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.typed);
        screen->rightTabPressed(screen->mRightTabBtnView.get());
        // The table is reloaded and settled so that its first row exists before it is fetched. The
        // row is fetched anew in each case, because a reload may replace it.
        screen->mNetworkView->tableView()->reloadData();
        stage.settle();
        auto* row = dynamic_cast<TESSEL_FriendsNetworkCorvidCell*>(
            screen->mNetworkView->tableView()->cellForRow(IndexPath{0, 0}));
        ASSERT_NE(row, nullptr);
        row->mSearchTextView->setText(c.typed);
        log.clear();
        row->searchBtnPressed();
        EXPECT_EQ(takeLog(), c.asked);
        // The two outcomes leave different things open: a refusal leaves the error popup, a search
        // leaves the loading popup. Each is closed before the next case.
        if (c.asked.empty()) {
            EXPECT_EQ(errorMessage(), TESSEL_Text(TESSEL_ERROR_SEARCH_STRING_RESTRICTIONS_STR));
            popups().closePopupErrorMessage();
        } else {
            screen->resultsLoadingCancelled();
        }
    }
}

TEST_F(FriendsSearch, SearchResultsAreDrawnWithTheirNamesButtonsAndPictures) {
    screen->view()->setFrame({0, 0, 320, 480});
    // Gives one row of each kind the result table shows: Ana can be added, Bo becomes pending
    // through the request sent to q-7, Cleo is a friend and Dan is outside the platform.
    searchAndAnswer(searchAnswer(
        {{"Ana Runner", 0, "q-1"}, {"Bo <b>Bold</b>", 0, "q-7"}, {"Cleo Vault", 3, "q-3"}},
        {{"Dan Outside", 1, "", "dan@example.org"}}, {"q-7"}));
    stage.settle();
    EXPECT_EQ(resultRow(0, 1)->mType, TESSEL_FriendAddInviteCell::PENDING);
    // A server's name is plain text.
    EXPECT_EQ(resultRow(0, 1)->mUserNameLblView->text(), "Bo <b>Bold</b>");
    ASSERT_TRUE(stage.screen.driver->writePng(
        (testsupport::AccountScreenStage::screenshotFolder() / "social_friends_search_results.png")
            .string()));
    EXPECT_EQ(stage.screen.driver->contentProblems(), std::vector<std::string>{});
    // Takes the cell the table itself displays, in section 1, row 0, which is Ana. A row made by
    // resultRow() need not be in the window, so its frame would say nothing about what was drawn.
    auto* const shown = dynamic_cast<TESSEL_FriendAddInviteCell*>(table().cellForRow({1, 0}));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(stage.showsLightText(shown->mUserNameLblView->windowFrame()));
}

}  // namespace
