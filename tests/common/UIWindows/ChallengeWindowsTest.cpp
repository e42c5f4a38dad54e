// The challenge, upload, name and pending-challenge windows against the leaderboard fake and the
// recording game scene: friends picked from the service's users, names and comments typed
// through the text box (non-ASCII, cut to their maximum, sent as UTF-8, the wait done with
// the store's locks free), the upload question, and received challenges accepted, skipped or
// dismissed.
#include "UIWindows/ChallengeWindows.h"

#include "UIWindows/WindowStore.h"
#include "generic/FBConnection.h"
#include "microedition/iphone/DisplayIPhone.h"
#include "support/Eventually.h"
#include "support/ImageFiles.h"
#include "support/ImageProbe.h"
#include "support/LoopbackServer.h"
#include "support/OnlineWindows.h"
#include "text/TextManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using testsupport::OnlineWindowEngine;

// Halves are whole-number divisions, so an odd size rounds towards the top left: x 10 and width 5
// give 12.
std::pair<int, int> centreOf(UI::WindowElement const& e) {
    return {e.getX() + e.getWidth() / 2, e.getY() + e.getHeight() / 2};
}

// The whole box has to lie within the 1024 by 768 screen, though its edges may touch the border.
// Windows keep a button that is not on offer outside that area, so the tests read a false here as
// hidden.
bool onScreen(UI::WindowElement const& e) {
    return e.getX() >= 0 && e.getY() >= 0 && e.getX() + e.getWidth() <= 1024 &&
           e.getY() + e.getHeight() <= 768;
}

// Base fixture. Nothing in the store advances by itself: each test opens a window, steps it with
// frame and tap, and reads the outcome from the store, the recording game scene or the window.
class ChallengeWindows : public ::testing::Test {
protected:
    OnlineWindowEngine setup;

    // Runs one frame before returning, so the window has been updated once when a test first taps
    // it. Callers static_cast the result without any check, so the type passed here and the class
    // in the cast must agree.
    UI::Window* open(UI::WindowStore::WindowType type) {
        UI::Window* const window = setup.store().createWindow(type, 0, 0, 0, 0);
        frame();
        return window;
    }
    void frame() { setup.store().update(34); }
    // Press and release arrive at the same point with no frame between them, and one frame
    // follows. Tests that expect a window to close run a further frame before they read the
    // store's result.
    void tap(int x, int y) {
        setup.store().pointerPressed(x, y, 0);
        setup.store().pointerReleased(x, y, 0);
        frame();
    }
    // The centre is worked out at the moment of the tap, so a button that has moved on screen
    // since the window opened is hit where it is now.
    void tap(UI::WindowElement const& e) {
        auto const [x, y] = centreOf(e);
        tap(x, y);
    }
    // The picture is dropped at the end of the call. What the tests gain is that drawing runs
    // through, and whatever drawing changes in a window, as with the upload question, which closes
    // when drawn.
    void render() {
        midp::ReferenceCountedPointer<midp::Image> const image(midp::Image::createImage(1024, 768));
        midp::ReferenceCountedPointer<midp::Graphics> const g(image->getGraphics());
        setup.store().render(g);
    }
};

// Friends of the player: Ana (a service user, with a picture), Ben (not a service user) and
// Chloé (a service user without a picture).
class FriendPicking : public ChallengeWindows {
protected:
    // Must stay above connection, whose initializer uses it: members are built in the order of
    // their declaration.
    midp::ReferenceCountedPointer<midp::DisplayIPhone> display{
        new midp::DisplayIPhone(768, 1024, nullptr)};
    midp::ReferenceCountedPointer<FBConnection> connection{new FBConnection(display)};

    // Everything is in place before a window opens, because opening the friend window starts the
    // lookups. Ben is a friend without a matching service user, so his lookup finds nobody.
    void SetUp() override {
        // Ana's picture address points at the local machine, so no outside network is needed. The
        // other two have an empty address, which leaves their rows without a picture.
        connection->setFriends({{1001, "Ana", "http://127.0.0.1:9/ana.png"},
                                {1002, "Ben", ""},
                                {1003, "Chlo\xC3\xA9", ""}});
        setup.engine().setFBConnection(connection);
        setup.peer.fake().addUser({"p-ana", "AnaRuns", "ANA-DEVICE", "1001", "", ""});
        setup.peer.fake().addUser({"p-chloe", "Chlo\xC3\xA9Z", "CHLOE-DEVICE", "1003", "", ""});
        // The list stays running until answered.
        setup.hold("userList");
    }
    // The members of this class are destroyed before the engine in the base class, so the engine
    // is made to let go of the connection while both still exist.
    void TearDown() override { setup.engine().setFBConnection(nullptr); }
    // Lets the user list answer and runs frames until the window has built its list.
    void answer(UI::ChallengeUserWindow* window) {
        setup.peer.fake().clearKnobs();
        setup.peer.fake().release();
        // A failed ASSERT leaves only this helper and not the test that called it, so tests that
        // read the list check the pointer again.
        ASSERT_TRUE(
            setup.framesUntil([&] { return window->getListWindow().getList() != nullptr; }));
    }
};

TEST_F(FriendPicking, OnlyServiceUsersGetRowsInTheOrderOfTheFriends) {
    auto* const window =
        static_cast<UI::ChallengeUserWindow*>(open(UI::WindowStore::CHALLENGE_USER));
    // The list request goes out after the friend lookups, so once it is held the recorded lookups
    // are complete and can be compared without a race.
    ASSERT_TRUE(setup.peer.fake().waitForHeld(1));
    // Each friend looked up by the social id, in order, then the users found asked for.
    std::vector<std::string> looked;
    // Only the exact path counts as a lookup, so a longer path that also matches is not mistaken
    // for one.
    for (testsupport::PeerRequest const& lookup : setup.peer.requestsTo("/users")) {
        if (lookup.path == "/users")
            looked.push_back(lookup.queryValue("applicationUserId"));
    }
    EXPECT_EQ(looked, (std::vector<std::string>{"1001", "1002", "1003"}));
    std::vector<testsupport::PeerRequest> const lists = setup.peer.requestsTo("/userlist");
    ASSERT_EQ(lists.size(), 1u);
    // The line break in the searched text pins the end of the ids: a third id after p-chloe would
    // make the search fail.
    EXPECT_NE(lists[0].body.find("userIds=p-ana,p-chloe\n"), std::string::npos) << lists[0].body;
    EXPECT_TRUE(setup.store().getNetworkWaitEffect()->isAnimating());
    answer(window);
    EXPECT_FALSE(setup.store().getNetworkWaitEffect()->isAnimating());
    UI::ChallengeUserList* const list = window->getListWindow().getList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getRowCount(), 2);
    EXPECT_EQ(list->getUserId(0), "p-ana");
    EXPECT_EQ(list->getUserId(1), "p-chloe");
    // Rows are 56 high, so two of them make 112. The taps on rows below rely on the same number.
    EXPECT_EQ(list->getHeight(), 2 * 56);
    // The picture object exists as soon as the row does, whether or not its download has
    // succeeded.
    EXPECT_NE(list->getPicture(0), nullptr);
    EXPECT_EQ(list->getPicture(1), nullptr);
    // A picture still downloading (or failed) is simply not drawn.
    render();
    // Picking the second row makes Chloé the target and closes with 1.
    UI::ChallengeUserListWindow& lw = window->getListWindow();
    // The point is the middle of the second row: 56 for the first row plus half of 56, which is 84
    // below the client area's top.
    tap(lw.getClientX() + 200, lw.getClientY() + 56 + 28);
    EXPECT_EQ(setup.game.challengeUserId, "p-chloe");
    frame();
    EXPECT_EQ(setup.store().getWindowResult(), UI::ChallengeUserWindow::PICKED_RESULT);
}

TEST_F(ChallengeWindows, WithoutFriendsOnlyBackLeadsOut) {
    auto* const window =
        static_cast<UI::ChallengeUserWindow*>(open(UI::WindowStore::CHALLENGE_USER));
    // This fixture neither sets friends nor holds the request, so running frames is enough for the
    // empty list to be built.
    ASSERT_TRUE(setup.framesUntil([&] { return window->getListWindow().getList() != nullptr; }));
    for (testsupport::PeerRequest const& request : setup.peer.fake().requests())
        EXPECT_NE(request.path, "/users") << "no friend to look up";
    EXPECT_EQ(window->getListWindow().getList()->getRowCount(), 0);
    // The middle of the screen is where rows would be. With none there, the tap must not pick
    // anybody or close the window.
    tap(512, 300);
    EXPECT_EQ(setup.store().getWindowCount(), 1);
    tap(window->getBackButton());
    frame();
    EXPECT_EQ(setup.store().getWindowResult(), UI::ChallengeUserWindow::BACK_RESULT);
}

TEST_F(ChallengeWindows, AFailedUserListKeepsTheSpinnerUntilBack) {
    // Set before the window opens, since opening it is what starts the request.
    setup.fail("userList");
    auto* const window =
        static_cast<UI::ChallengeUserWindow*>(open(UI::WindowStore::CHALLENGE_USER));
    ASSERT_TRUE(setup.framesUntil(
        [&] { return window->getListWindow().getRequestResult() == Pylon::RESULT_FAILED; }));
    // Extra frames after the failure show that the state is lasting: a list built late or a
    // spinner stopped late would be caught below.
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(window->getListWindow().getList(), nullptr);
    EXPECT_TRUE(setup.store().getNetworkWaitEffect()->isAnimating());
    // Back itself has to stop the spinner, which belongs to the store and not to the window and
    // would otherwise go on turning after the window is gone.
    tap(window->getBackButton());
    EXPECT_FALSE(setup.store().getNetworkWaitEffect()->isAnimating());
    frame();
    EXPECT_EQ(setup.store().getWindowResult(), UI::ChallengeUserWindow::BACK_RESULT);
}

TEST_F(ChallengeWindows, UploadQuestionLaysOutItsPanelAndButtons) {
    // Built on the stack and never given to the store or updated, so the sizes checked here come
    // from the constructor alone.
    UI::UploadConfirmationWindow window;
    WrappedString expected(setup.engine().getTextManager());
    // The same text is wrapped separately to the same width, 1024 - 142 = 882, so the expected
    // height follows the font and wording instead of a fixed number.
    expected.wrapString(StringConstants::UPLOAD_QUESTION, 2, 1024 - 142);
    EXPECT_EQ(window.getMessage().getLineCount(), expected.getLineCount());
    int const height = expected.getWrappedTextHeight() + 50;
    EXPECT_EQ(window.getPanel().getHeight(), height);
    // Centred from top to bottom, with the halving rounded down: a panel 151 high would start at
    // 617 >> 1 = 308.
    EXPECT_EQ(window.getPanel().getY(), (768 - height) >> 1);
    EXPECT_EQ(window.getPanel().getX(), 46);
    UI::MajorButton const& no = window.getNoButton();
    UI::MajorButton const& yes = window.getYesButton();
    // No sits in the bottom right corner, 8 from the side and 5 from the bottom, and Yes is placed
    // from No's left edge. A change in No's width therefore moves both.
    EXPECT_EQ(no.getX(), 1024 - no.getWidth() - 8);
    EXPECT_EQ(no.getY(), 768 - no.getHeight() - 5);
    EXPECT_EQ(yes.getX(), no.getX() - 8 - yes.getWidth());
}

// Yes works in two steps. The tap only records the choice, and the next drawing puts up the
// waiting text and closes the window, so that the text is seen before the upload starts to block
// or the window goes.
TEST_F(ChallengeWindows, UploadYesShowsPostingOnceAndClosesWithOne) {
    auto* const window =
        static_cast<UI::UploadConfirmationWindow*>(open(UI::WindowStore::UPLOAD_CONFIRMATION));
    tap(window->getYesButton());
    EXPECT_EQ(window->getChoice(), 2);
    EXPECT_FALSE(window->isClosed());
    render();
    EXPECT_TRUE(window->isClosed());
    WrappedString posting(setup.engine().getTextManager());
    posting.wrapString(StringConstants::PLEASE_WAIT, 2, 1024 - 142);
    // The line count is compared with the waiting text's, since the question has been replaced by
    // now. The window is read here, before the next frame lets the store act on its closing.
    EXPECT_EQ(window->getMessage().getLineCount(), posting.getLineCount());
    frame();
    EXPECT_EQ(setup.store().getWindowResult(), UI::UploadConfirmationWindow::UPLOAD_RESULT);
}

TEST_F(ChallengeWindows, UploadNoClosesWithTwo) {
    auto* const window =
        static_cast<UI::UploadConfirmationWindow*>(open(UI::WindowStore::UPLOAD_CONFIRMATION));
    // Unlike Yes, No needs no drawing to close the window.
    tap(window->getNoButton());
    frame();
    EXPECT_EQ(setup.store().getWindowResult(), UI::UploadConfirmationWindow::NO_RESULT);
}

// A name typed with letters beyond ASCII, as the name window takes it.
TEST_F(ChallengeWindows, DisplayNameIsTypedAndSentAsUtf8) {
    auto* const window =
        static_cast<UI::DisplayNameEntry*>(open(UI::WindowStore::DISPLAY_NAME_ENTRY));
    // OK stays off the screen while there is no text to send.
    EXPECT_FALSE(onScreen(window->getOkButton()));
    // Holds two-byte and three-byte letters: 14 characters in 19 bytes, below the limit of 25
    // either way, so nothing may be cut.
    std::string const name = "Zo\xC3\xAB \xC3\x85ngstr\xC3\xB6m \xE5\xBF\x8D";
    // Queued before the tap, because the text box is answered while the tap is being handled.
    setup.input.answers.push_back(name);
    tap(window->getEntryBox());
    ASSERT_EQ(setup.input.maxLengths, std::vector<int>{25});
    EXPECT_EQ(
        setup.input.prompts[0],
        setup.engine().getTextManager()->getString(StringConstants::NAME_ENTRY_PROMPT)->toUTF8());
    // Touches were dropped and the store's lock was free while the box was up.
    EXPECT_TRUE(setup.input.storeWaiting[0]);
    EXPECT_TRUE(setup.input.storeLockFree[0]);
    // The waiting flag has to be down again once the box is gone, or the store would go on
    // dropping touches.
    EXPECT_FALSE(setup.store().isWaitingForMainThread());
    EXPECT_EQ(window->getText()->toUTF8(), name);
    UI::MajorButton const& ok = window->getOkButton();
    UI::MajorButton const& back = window->getBackButton();
    // With text present OK moves in to the left of Back. If both were 200 wide it would start at
    // 1024 - 200 - 200 - 16 = 608.
    EXPECT_EQ(ok.getX(), 1024 - back.getWidth() - ok.getWidth() - 16);
    EXPECT_EQ(ok.getY(), 768 - back.getHeight() - 5);
    render();
    tap(ok);
    // The name reaches the game scene with the tap on OK itself, before the window's result is
    // read.
    EXPECT_EQ(setup.game.displayName, name);
    frame();
    EXPECT_EQ(setup.store().getWindowResult(), UI::TextEntryWindow::OK_RESULT);
}

TEST_F(ChallengeWindows, AnEmptyNameKeepsOkHiddenAndBackClosesWithTwo) {
    auto* const window =
        static_cast<UI::DisplayNameEntry*>(open(UI::WindowStore::DISPLAY_NAME_ENTRY));
    // No answer was queued, so the box comes up once and leaves the text empty.
    tap(window->getEntryBox());
    EXPECT_EQ(setup.input.prompts.size(), 1u);
    EXPECT_FALSE(onScreen(window->getOkButton()));
    // A tap beside the box asks for nothing.
    tap(5, 5);
    EXPECT_EQ(setup.input.prompts.size(), 1u);
    tap(window->getBackButton());
    frame();
    EXPECT_EQ(setup.store().getWindowResult(), UI::TextEntryWindow::BACK_RESULT);
    EXPECT_TRUE(setup.game.displayName.empty());
}

// Lengths count UTF-16 units, so a character outside the basic plane, stored as a surrogate pair,
// counts as two.
struct CutCase {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    char const* name;
    std::u16string text;
    int maxLength;
    size_t expectedLength;
};

class TextCuts : public ::testing::TestWithParam<CutCase> {};

TEST_P(TextCuts, CutToTheMaximumWithoutSplittingAPair) {
    midp::ReferenceCountedPointer<midp::String> const text(new midp::String(GetParam().text));
    midp::ReferenceCountedPointer<midp::String> const cut(
        UI::TextEntryWindow::limitLength(text, GetParam().maxLength));
    ASSERT_NE(cut.get(), nullptr);
    EXPECT_EQ(static_cast<size_t>(cut->length()), GetParam().expectedLength);
    // These three bytes are the replacement character U+FFFD, which converters commonly write for
    // half a surrogate pair. Finding none shows that the cut left no lone half behind.
    EXPECT_FALSE(cut->toUTF8().find("\xEF\xBF\xBD") != std::string::npos);
}

// The last two cases are both 26 units long. With 24 letters before the pair, a cut at 25 would
// fall inside it, so the whole pair goes and 24 remain. With 23 letters the pair ends exactly at
// 25 and is kept, and only the q is lost.
INSTANTIATE_TEST_SUITE_P(
    Lengths, TextCuts,
    ::testing::Values(CutCase{"Short", u"abc", 25, 3},
                      CutCase{"Exact", std::u16string(25, u'x'), 25, 25},
                      CutCase{"Long", std::u16string(40, u'y'), 25, 25},
                      CutCase{"PairAtTheEnd", std::u16string(24, u'z') + u"\U0001F3C3", 25, 24},
                      CutCase{"PairBeforeTheEnd", std::u16string(23, u'z') + u"\U0001F3C3q", 25,
                              25}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(ChallengeWindows, ACommentIsTypedWrappedAndSentAsUtf8) {
    auto* const window =
        static_cast<UI::ChallengeCommentEntry*>(open(UI::WindowStore::CHALLENGE_COMMENT_ENTRY));
    // Taken before anything is typed, as the base for checking that the panel grows with the
    // comment.
    int const emptyPanel = window->getPanel().getHeight();
    std::string word = "Sch\xC3\xB6n! ";
    std::string comment;
    // The word is 7 characters in 8 bytes, so the loop stops at 50 words: 400 bytes and 350
    // characters, well past the limit of 255.
    while (comment.size() < 400)
        comment += word;
    setup.input.answers.push_back(comment);
    tap(window->getEntryBox());
    ASSERT_EQ(setup.input.maxLengths, std::vector<int>{255});
    // The comment's wait counts as waiting too, outside the store's lock.
    EXPECT_TRUE(setup.input.storeWaiting[0]);
    EXPECT_TRUE(setup.input.storeLockFree[0]);
    // The limit counts characters and not bytes: 36 whole words and three letters more make 255
    // characters, which take 291 bytes as UTF-8.
    EXPECT_EQ(window->getText()->length(), 255);
    EXPECT_GT(window->getCommentLines().getLineCount(), 1);
    EXPECT_GT(window->getPanel().getHeight(), emptyPanel);
    // The entry box is sized from the wrapped comment with 6 added, so it has to be laid out again
    // after each change of text.
    EXPECT_EQ(window->getEntryBox().getHeight(),
              window->getCommentLines().getWrappedTextHeight() + 6);
    render();
    // Copied before OK is tapped, because the window closes on OK and should not be read
    // afterwards.
    std::string const typed = window->getText()->toUTF8();
    tap(window->getOkButton());
    // Decoded again so that the length is compared in characters; the size of the sent bytes is
    // larger.
    midp::ReferenceCountedPointer<midp::String> const sent(
        midp::String::fromUTF8(setup.game.comment_));
    EXPECT_EQ(sent->length(), 255);
    EXPECT_EQ(setup.game.comment_, typed);
    EXPECT_EQ(setup.game.comment_.substr(0, word.size()), word);
}

// The whole sending of a challenge: a friend picked, a comment typed, OK.
TEST_F(FriendPicking, AChallengeIsSentWithAPickedFriendAndATypedComment) {
    auto* const users =
        static_cast<UI::ChallengeUserWindow*>(open(UI::WindowStore::CHALLENGE_USER));
    answer(users);
    UI::ChallengeUserListWindow& lw = users->getListWindow();
    // 28 is half a row, so this hits the first row, Ana's.
    tap(lw.getClientX() + 200, lw.getClientY() + 28);
    frame();
    ASSERT_EQ(setup.store().takeWindowResult(), UI::ChallengeUserWindow::PICKED_RESULT);
    auto* const entry =
        static_cast<UI::ChallengeCommentEntry*>(open(UI::WindowStore::CHALLENGE_COMMENT_ENTRY));
    // The literal is split because the A that follows is itself a hexadecimal digit and would be
    // read as part of the escape before it. The runner at the end takes four bytes in UTF-8 and a
    // surrogate pair in UTF-16, so it has to survive both conversions.
    setup.input.answers.push_back(
        "\xC2\xA1"
        "Atr\xC3\xA1pame si puedes! \xF0\x9F\x8F\x83");
    tap(entry->getEntryBox());
    tap(entry->getOkButton());
    frame();
    EXPECT_EQ(setup.store().getWindowResult(), UI::TextEntryWindow::OK_RESULT);
    EXPECT_EQ(setup.game.challengeUserId, "p-ana");
    EXPECT_EQ(setup.game.comment_,
              "\xC2\xA1"
              "Atr\xC3\xA1pame si puedes! \xF0\x9F\x8F\x83");
}

// A friend's picture, once downloaded, is drawn at the start of its row.
TEST_F(FriendPicking, AFinishedPictureIsDrawnInItsRow) {
    // One opaque colour at the size drawn in the row, so that every pixel of the picture can be
    // counted in the result.
    testsupport::RgbaPicture red;
    red.width = red.height = 40;
    for (int i = 0; i < 40 * 40; ++i)
        red.rgba.insert(red.rgba.end(), {255, 0, 0, 255});
    std::vector<uint8_t> const png = testsupport::encodePng(red);
    testsupport::LoopbackServer server;
    server.serve("/ana.png", std::string(png.begin(), png.end()), "image/png");
    ASSERT_TRUE(server.start());
    // Replaces the friends given in SetUp before the window opens. The ids stay the same, so the
    // service users still match, and only Ana's picture address changes to one that answers.
    connection->setFriends(
        {{1001, "Ana", server.url("/ana.png")}, {1002, "Ben", ""}, {1003, "Chlo\xC3\xA9", ""}});
    auto* const window =
        static_cast<UI::ChallengeUserWindow*>(open(UI::WindowStore::CHALLENGE_USER));
    answer(window);
    UI::ChallengeUserList* const list = window->getListWindow().getList();
    ASSERT_NE(list, nullptr);
    midp::WebImage* const picture = list->getPicture(0);
    ASSERT_NE(picture, nullptr);
    // The download runs on its own, so it is polled for up to 20 seconds. The assertion after it
    // decides, and stops the test if the time ran out.
    testsupport::eventually([&] { return picture->GetResult() == midp::WebImage::FINISHED; },
                            std::chrono::seconds(20));
    ASSERT_EQ(picture->GetResult(), midp::WebImage::FINISHED);
    midp::ReferenceCountedPointer<midp::Image> const image(midp::Image::createImage(1024, 768));
    midp::ReferenceCountedPointer<midp::Graphics> const g(image->getGraphics());
    // The window is drawn directly and not through the store, so the clip is set here.
    g->setClip(0, 0, 1024, 768);
    window->render(g);
    // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xFFFF0000 gives 255, 0, 0 and
    // counts. The margins leave room for small rounding in the drawing.
    int const reds = testsupport::countPixels(*image, [](uint32_t p) {
        return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 40 && (p & 0xFF) < 40;
    });
    // Exactly 1600 means the picture was drawn once, whole and unscaled, with nothing else as red
    // on the window.
    EXPECT_EQ(reds, 40 * 40);
}

class PendingChallenges : public ChallengeWindows {
protected:
    // The numbers start at 100 again on each call, so queue(1) followed by queue(2) delivers 100
    // twice and then 101.
    void queue(int count) {
        for (int i = 0; i < count; ++i) {
            setup.engine().receivedNotification(
                {{"challengeId", std::to_string(100 + i)}, {"alert", "Race me"}});
        }
    }
};

TEST_F(PendingChallenges, TheMoreLineCountsTheOthersWaiting) {
    queue(1);
    ASSERT_EQ(setup.engine().getPendingChallengeCount(), 1);
    UI::PendingChallengeWindow window("100", "Ana challenges you");
    EXPECT_EQ(window.getChallengeID(), "100");
    // With just its own challenge pending, the window has no line to show and gives null, not an
    // empty text.
    EXPECT_EQ(window.moreText(), nullptr);
    queue(2);
    midp::ReferenceCountedPointer<midp::String> const more(window.moreText());
    ASSERT_NE(more.get(), nullptr);
    // Three notifications have arrived and one is the window's own, which leaves 2. Only the digit
    // is looked for, as the wording comes from the text table.
    EXPECT_NE(more->toUTF8().find('2'), std::string::npos) << more->toUTF8();
    render();
}

TEST_F(PendingChallenges, ALongAlertWrapsWithinThePanel) {
    std::string alert;
    for (int i = 0; i < 300; ++i)
        alert += "Kilometre" + std::to_string(i) + " ";
    UI::PendingChallengeWindow window("7", alert);
    WrappedString const& message = window.getMessage();
    EXPECT_GT(message.getLineCount(), 10);
    TextManager* const text = setup.engine().getTextManager();
    // Each line is cut out by its start and length and measured again, and may not be wider than
    // 1024 - 100 - 60 = 864. The line number is printed on failure.
    for (int line = 0; line < message.getLineCount(); ++line) {
        midp::ReferenceCountedPointer<midp::String> const part(message.getText()->substring(
            message.getLineStart(line), message.getLineStart(line) + message.getLineLength(line)));
        EXPECT_LE(text->getStringWidth(part, 2), 1024 - 100 - 60) << line;
    }
    // A text past the line tables' reach keeps the lines that fit, each inside the text.
    std::string huge;
    while (huge.size() < 40000)
        huge += "Kilometre ";
    UI::PendingChallengeWindow big("8", huge);
    WrappedString const& lines = big.getMessage();
    // Both ends matter: the text may not vanish altogether, nor may the count pass the size of the
    // line tables.
    EXPECT_GT(lines.getLineCount(), 0);
    EXPECT_LE(lines.getLineCount(), WrappedString::MAX_LINES);
    for (int line = 0; line < lines.getLineCount(); ++line) {
        // A negative start or an end past the text would make drawing read outside the string.
        EXPECT_GE(lines.getLineStart(line), 0);
        EXPECT_LE(lines.getLineStart(line) + lines.getLineLength(line), lines.getText()->length());
    }
    // However tall the text makes the panel, its lower edge must not end up above the top of the
    // screen.
    EXPECT_GT(big.getPanel().getY() + big.getPanel().getHeight(), 0);
    UI::MajorButton const& dismiss = window.getDismissButton();
    EXPECT_EQ(dismiss.getX(), 1024 - dismiss.getWidth() - 10);
    EXPECT_EQ(window.getSkipButton().getX(),
              dismiss.getX() - 20 - window.getSkipButton().getWidth());
    render();
}

struct PendingCase {
    char const* name;
    // Indexes the array of buttons in the test, so the two orders must be kept the same.
    int button;  // 0 accept, 1 skip, 2 dismiss
    UI::WindowResult result;
};

// The fixture already derives from testing::Test, so the parameter is added through the interface
// class; TestWithParam would bring in a second Test base.
class PendingChoices : public PendingChallenges,
                       public ::testing::WithParamInterface<PendingCase> {};

TEST_P(PendingChoices, EachButtonClosesWithItsResult) {
    // Made by hand because createWindow has no arguments for the id and the alert. The store is
    // handed the window and the test does not delete it.
    auto* const window = new UI::PendingChallengeWindow("55", "Ana challenges you");
    setup.store().pushWindow(window);
    frame();
    UI::MajorButton const* const buttons[] = {&window->getAcceptButton(), &window->getSkipButton(),
                                              &window->getDismissButton()};
    tap(*buttons[GetParam().button]);
    frame();
    EXPECT_EQ(setup.store().getWindowResult(), GetParam().result);
}

// Each result is the button's index plus one, so 0 stays free and cannot be confused with a
// choice.
INSTANTIATE_TEST_SUITE_P(Buttons, PendingChoices,
                         ::testing::Values(PendingCase{"Accept", 0, 1}, PendingCase{"Skip", 1, 2},
                                           PendingCase{"Dismiss", 2, 3}),
                         [](auto const& info) { return std::string(info.param.name); });

}  // namespace
