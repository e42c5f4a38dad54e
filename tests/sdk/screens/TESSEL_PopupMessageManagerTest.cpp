// The popup manager with its error and loading popups over a recording root: the error queue
// by priority, answering the front popup (which drops the hidden ones), the delegate's forms,
// the generic and the server's custom error, the loading popup below an error popup, its
// sizing and lights, the cancel's screen names, and both popups drawn on screen.
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "support/BuildPaths.h"

#include "content/BundleBuilder.h"
#include "content/demo/BundleInfo.h"
#include "content/demo/SocialPictures.h"
#include "content/demo/SocialPopupPictures.h"
#include "platform/app/NotificationCenter.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Font.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/CorvidState.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "support/TempDir.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::ui::Rect;
using platform::ui::View;

// The fixture writes these two texts into the temporary bundle and the tests compare popups with
// the same constants, so the expected words and the loaded ones cannot drift apart.
constexpr char GENERIC_TITLE[] = "Something went wrong";
constexpr char GENERIC_MESSAGE[] = "An unexpected error occurred.";

// Every root operation the popups call, in order.
class RecordingRoot : public TESSEL_PopupRootController {
public:
    // The container has a fixed size of 1024 by 768, which the placement below relies on. It is
    // held by a shared pointer here as well as by the window, so the tests can still inspect it
    // whatever the popups do to their own views.
    explicit RecordingRoot(View& window)
        : container(std::make_shared<View>(Rect{0, 0, 1024, 768})) {
        window.addSubview(container);
    }
    // The window outlives the root, so the container has to be taken off it here or it would stay
    // on the screen.
    ~RecordingRoot() override { container->removeFromSuperview(); }

    View* popupContainerView() override { return container.get(); }
    // Centred in the container, as the root's placement centres a popup.
    Rect getLoadingPopupRect(Rect popup) override {
        // Only the size of the given rectangle counts. Its position is ignored, so passing an
        // already placed frame back in returns the same frame, which the loading popup's test uses
        // as its check.
        return {(1024 - popup.width) / 2, (768 - popup.height) / 2, popup.width, popup.height};
    }
    // The three plain callbacks only log their names. The tests compare the whole list, so a
    // missing, repeated or reordered call shows up.
    void disableButtonsWhileLoading() override { calls.push_back("disableButtonsWhileLoading"); }
    void closePopupMessage() override { calls.push_back("closePopupMessage"); }
    void closePopupErrorMessage() override { calls.push_back("closePopupErrorMessage"); }
    bool isRegUIShowing() const override { return regUIShowing; }
    int getRegistrationCurrentScreen() const override { return registrationScreen; }
    int getCurrentScreen() const override { return currentScreen; }
    // As the root answers its own popups: the manager closes them.
    bool errorPopupClickedButtonAtIndex(int index) override {
        // The click is logged before the manager is asked to close, because closing reaches the
        // root again and adds its own entry. A test can therefore expect the click at the front of
        // the list.
        calls.push_back("errorPopupClickedButtonAtIndex " + std::to_string(index));
        TESSEL_PopupMessageManager::getSharedInstance()->closePopupErrorMessage();
        // True means the click was answered, so the popup has no other form to try.
        return true;
    }

    std::shared_ptr<View> container;
    std::vector<std::string> calls;
    // These three are plain inputs: a test sets them, then asks the loading popup for its screen
    // name, which is worked out from them.
    bool regUIShowing = false;
    int registrationScreen = 0;
    int currentScreen = 0;
};

// A delegate that answers the forms it is made with and records what it heard.
class FormsDelegate : public TESSEL_PopupErrorMessageDelegate {
public:
    // The flags are what the two overloads return. Both overloads record the call even when they
    // return false, so the list shows the forms that were tried and in which order, not just the
    // one that answered.
    FormsDelegate(bool oneArgument, bool twoArguments)
        : m_oneArgument(oneArgument), m_twoArguments(twoArguments) {}
    bool errorPopupClickedButtonAtIndex(int index) override {
        heard.push_back("one " + std::to_string(index));
        return m_oneArgument;
    }
    bool errorPopupClickedButtonAtIndex(int index,
                                        TESSEL_PopupErrorMessageViewController* popup) override {
        // The suffix tells whether the popup was passed along or a null pointer came instead.
        heard.push_back("two " + std::to_string(index) + (popup ? " popup" : " none"));
        return m_twoArguments;
    }
    std::vector<std::string> heard;

private:
    bool m_oneArgument;
    bool m_twoArguments;
};

class CancelRecorder : public TESSEL_PopupResultsLoadingDelegate {
public:
    // A count rather than a flag, so a cancel reported twice would fail the test.
    void resultsLoadingCancelled() override { ++cancels; }
    int cancels = 0;
};

// A bundle with the popups' pictures and the texts they show, a screen and a recording root.
class PopupStage : public ::testing::Test {
protected:
    void SetUp() override {
        // The present folders are saved before anything is changed, since TearDown has to put them
        // back for tests that run later in the same process.
        m_previous = platform::folders();
        // The texts' first use starts the SDK core, which reads the bundle's Info.plist.
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(), m_bundle.path());
        content::demo::writeInfoPlist(bundle);
        content::demo::social::writeSocialPictures(bundle);
        content::demo::social::writeSocialPopupPictures(bundle);
        // A missing picture would only show up later as a puzzling layout or pixel failure, so the
        // setup stops here. Google Test skips the test body after a fatal failure in SetUp.
        ASSERT_TRUE(bundle.errors().empty());
        // These are the texts the expectations name: the generic popup shows the first two with
        // "OK", and the server's error uses "Error" and "Dismiss".
        platform::Value texts = platform::Value::dictionary();
        texts.set("TESSEL_LOGIN_SOMETHING_WENT_WRONG_STR", GENERIC_TITLE);
        texts.set("TESSEL_ERROR_UNEXPECTED_ERROR_STR", GENERIC_MESSAGE);
        texts.set("TESSEL_LOGIN_OK_STR", "OK");
        texts.set("TESSEL_ERROR_ERROR_TITLE_STR", "Error");
        texts.set("TESSEL_NEWS_DISMISS_STR", "Dismiss");
        ASSERT_TRUE(platform::writePropertyList(m_bundle.file("English Text.plist"), texts,
                                                platform::PropertyListFormat::Xml));
        // The folders have to point at the temporary bundle before the bundle info is reloaded and
        // the language is set, because both steps read from the current bundle.
        platform::setFolders(
            {m_bundle.path(), m_bundle.file("Documents"), m_bundle.file("Caches")});
        platform::reloadBundleInfo();
        // The path is saved and then replaced, so the defaults written during a test land in the
        // temporary folder and not in the store used before.
        m_previousDefaults = platform::UserDefaults::standard().path();
        platform::UserDefaults::setStandardPath(m_bundle.file("defaults.plist"));
        // The shared texts load again from this bundle.
        m_previousLanguage = TESSEL_StringManager::getSharedInstance()->getLanguage();
        // Going through no language first makes the next call a real change even when English was
        // already chosen. Otherwise texts loaded from an earlier bundle could stay in use.
        TESSEL_StringManager::getSharedInstance()->setLanguage(TESSEL_StringManager::LANGUAGE_NONE);
        TESSEL_StringManager::getSharedInstance()->setLanguage(
            TESSEL_StringManager::LANGUAGE_ENGLISH);
        root = std::make_unique<RecordingRoot>(*screen.window);
        SetTESSELPopupRootController(root.get());
    }
    void TearDown() override {
        // The order matters. The manager goes first, while the root is still there to have popup
        // views taken off its container; then the global pointer is cleared; only then is the root
        // destroyed, so the pointer never refers to a dead object.
        TESSEL_PopupMessageManager::freeSharedInstance();
        SetTESSELPopupRootController(nullptr);
        root.reset();
        // The SDK core the texts started goes with this test's loop.
        CleanTQMS();
        platform::UserDefaults::setStandardPath(m_previousDefaults);
        platform::setFolders(m_previous);
        platform::reloadBundleInfo();
        // The same detour through no language as in SetUp. It comes after the folders are
        // restored, so the texts load from the earlier bundle again.
        TESSEL_StringManager::getSharedInstance()->setLanguage(TESSEL_StringManager::LANGUAGE_NONE);
        TESSEL_StringManager::getSharedInstance()->setLanguage(m_previousLanguage);
    }

    static TESSEL_PopupMessageManager& manager() {
        // The instance is looked up on every call and not cached, because one test frees it and
        // expects the next use to give a new, empty manager.
        return *TESSEL_PopupMessageManager::getSharedInstance();
    }
    // Shows a popup whose message is derived from its title. A lower priority number means closer
    // to the front, and leaving out the second title gives a popup with one button.
    void showError(std::string const& title, int priority,
                   TESSEL_PopupErrorMessageDelegate* delegate = nullptr,
                   std::optional<std::string> const& second = std::nullopt) {
        manager().showPopupErrorMessage(title, "Message of " + title, delegate, "Close", second,
                                        priority);
    }
    // Lists the whole queue from the front, hidden popups included. Together with shownTitles this
    // separates the order of the queue from what the user can see.
    std::vector<std::string> queueTitles() const {
        std::vector<std::string> titles;
        for (auto const& popup : manager().errors())
            titles.push_back(popup->getPopupTitle());
        return titles;
    }
    std::vector<std::string> shownTitles() const {
        std::vector<std::string> titles;
        for (auto const& popup : manager().errors()) {
            if (!popup->view()->isHidden())
                titles.push_back(popup->getPopupTitle());
        }
        return titles;
    }
    // The container's subviews, bottom first.
    int indexInContainer(View const* view) const {
        // Returns the position of a direct child, or -1 when the view is not in the container. A
        // higher index is drawn later and so lies on top; two views are directly stacked when
        // their indexes differ by one.
        auto const& all = root->container->subviews();
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i].get() == view)
                return static_cast<int>(i);
        }
        return -1;
    }

    // Declared before the root so that it is destroyed after it: the root's destructor still needs
    // the window to take its container off.
    testsupport::UiScreen screen;
    std::unique_ptr<RecordingRoot> root;

private:
    testsupport::TempDir m_bundle;
    platform::Folders m_previous;
    std::string m_previousDefaults;
    int m_previousLanguage = TESSEL_StringManager::LANGUAGE_NONE;
};

// Feeds popups in one at a time and checks the queue after each arrival, so a wrong intermediate
// order cannot be hidden by a correct final one.
TEST_F(PopupStage, TheQueueKeepsPrioritiesInOrderWithOnlyTheFrontShown) {
    struct Case {
        std::vector<int> priorities;
        // The queue after each arrival, by arrival ("P0" is the first).
        std::vector<std::vector<std::string>> queues;
    };
    // Lower numbers go first and equal ones keep their order of arrival. With priorities 0, 1, 0
    // the third popup ties with P0 and goes behind it, but is ahead of P1, giving P0, P2, P1.
    // Negative numbers sort below zero, so -1, 5, 0 also gives P0, P2, P1.
    Case const cases[] = {
        {{1, 0}, {{"P0"}, {"P1", "P0"}}},
        {{1, 1}, {{"P0"}, {"P0", "P1"}}},
        {{0, 1, 0}, {{"P0"}, {"P0", "P1"}, {"P0", "P2", "P1"}}},
        {{2, 0, 1}, {{"P0"}, {"P1", "P0"}, {"P1", "P2", "P0"}}},
        {{3, 2, 1}, {{"P0"}, {"P1", "P0"}, {"P2", "P1", "P0"}}},
        {{-1, 5, 0}, {{"P0"}, {"P0", "P1"}, {"P0", "P2", "P1"}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.priorities));
        for (size_t i = 0; i < c.priorities.size(); ++i) {
            showError("P" + std::to_string(i), c.priorities[i]);
            EXPECT_EQ(queueTitles(), c.queues[i]);
            // Exactly one popup is visible after each arrival. A more urgent newcomer must
            // therefore also hide the popup that was at the front before it.
            EXPECT_EQ(shownTitles(), std::vector<std::string>{c.queues[i].front()});
            EXPECT_EQ(manager().current()->getPopupTitle(), c.queues[i].front());
            // Waiting popups are already in the container and merely hidden, so being in the queue
            // and being attached go together.
            for (auto const& popup : manager().errors())
                EXPECT_EQ(popup->view()->superview(), root->container.get());
        }
        // Answering the front popup drops the hidden ones with it: a burst is one popup.
        root->calls.clear();
        manager().current()->button1Pressed();
        EXPECT_FALSE(manager().hasErrors());
        EXPECT_EQ(manager().current(), nullptr);
        EXPECT_TRUE(root->container->subviews().empty());
        EXPECT_EQ(root->calls, std::vector<std::string>{"closePopupErrorMessage"});
    }
}

// The result is -1, 0 or 1, the sign of the first priority against the second. The pair -3 and 2
// matters because an unsigned comparison would see -3 as a huge number and turn the order round.
TEST_F(PopupStage, ComparePrioritiesIsASignedComparison) {
    auto a = TESSEL_PopupErrorMessageViewController::create();
    auto b = TESSEL_PopupErrorMessageViewController::create();
    // A new popup starts at priority 1 until someone sets another value.
    EXPECT_EQ(a->mErrorPriority, 1);
    a->mErrorPriority = -3;
    b->mErrorPriority = 2;
    EXPECT_EQ(ComparePriorities(*a, *b), -1);
    EXPECT_EQ(ComparePriorities(*b, *a), 1);
    b->mErrorPriority = -3;
    EXPECT_EQ(ComparePriorities(*a, *b), 0);
}

// Button 1 reports index 0, button 2 index 1 and close index 2. The first button and close try the
// form with two arguments, then fall back to the one with a single argument if the first returns
// false.
TEST_F(PopupStage, EachButtonReachesTheDelegateFormThatAnswersElseThePopupRemovesItself) {
    enum Press { BUTTON1, BUTTON2, CLOSE };
    struct Case {
        char const* name;
        bool oneArgument;
        bool twoArguments;
        Press press;
        std::vector<std::string> heard;
    };
    Case const cases[] = {
        {"two-argument form, first button", false, true, BUTTON1, {"two 0 popup"}},
        {"two-argument form, close", false, true, CLOSE, {"two 2 popup"}},
        // The second button tries only the one-argument form.
        {"two-argument form, second button", false, true, BUTTON2, {"one 1"}},
        {"one-argument form, first button", true, false, BUTTON1, {"two 0 popup", "one 0"}},
        {"one-argument form, second button", true, false, BUTTON2, {"one 1"}},
        {"one-argument form, close", true, false, CLOSE, {"two 2 popup", "one 2"}},
        {"neither form", false, false, BUTTON1, {"two 0 popup", "one 0"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        FormsDelegate delegate(c.oneArgument, c.twoArguments);
        showError("Front", 1, &delegate, "Retry");
        // Priority 2 puts this popup hidden behind the first. It is there to show that answering
        // the front popup empties the queue and not just its first place.
        showError("Behind", 2);
        // A copy of the queue's entry and not a reference into the list, because the list is empty
        // by the time the view is checked.
        auto const front = manager().errors().front();
        root->calls.clear();
        switch (c.press) {
            case BUTTON1:
                front->button1Pressed();
                break;
            case BUTTON2:
                front->button2Pressed();
                break;
            case CLOSE:
                front->dismissPopup();
                break;
        }
        // What was heard differs by case, but the end state below does not: whether or not a form
        // answers, the view is off, the queue is empty and the root is told once.
        EXPECT_EQ(delegate.heard, c.heard);
        EXPECT_EQ(front->view()->superview(), nullptr);
        EXPECT_FALSE(manager().hasErrors());
        EXPECT_TRUE(root->container->subviews().empty());
        EXPECT_EQ(root->calls, std::vector<std::string>{"closePopupErrorMessage"});
    }
}

// The popup has no second title, so its handler is called directly. With no delegate to ask, the
// popup must clear up by itself.
TEST_F(PopupStage, APopupWithoutADelegateRemovesItselfAndTheQueue) {
    showError("Alone", 1);
    auto const popup = manager().errors().front();
    popup->button2Pressed();
    EXPECT_EQ(popup->view()->superview(), nullptr);
    EXPECT_FALSE(manager().hasErrors());
}

TEST_F(PopupStage, TheGenericPopupIsTheRootsAtTheFrontWithTheScreensBlocked) {
    // An unrelated view is placed in the container first. It gives the check for the topmost view
    // something to be above, and it must be the one view left when the popups have gone.
    root->container->addSubview(std::make_shared<View>(Rect{0, 0, 10, 10}));
    // This form takes only a priority. Title, message and button come from the loaded texts, and
    // the root becomes the delegate.
    manager().showPopupErrorMessage(1);
    ASSERT_TRUE(manager().hasErrors());
    TESSEL_PopupErrorMessageViewController* const popup = manager().current();
    EXPECT_EQ(popup->getPopupTitle(), GENERIC_TITLE);
    EXPECT_EQ(popup->mMessageLblView->text(), GENERIC_MESSAGE);
    EXPECT_EQ(popup->mButton1View->titleForState(platform::ui::ControlState::Normal), "OK");
    EXPECT_TRUE(popup->mButton2View->isHidden());
    EXPECT_EQ(popup->delegate, root.get());
    EXPECT_EQ(root->container->subviews().back(), popup->view());
    EXPECT_EQ(root->calls, std::vector<std::string>{"disableButtonsWhileLoading"});
    // The root's placement gives this frame for a popup of 280 by 170: x is (1024 - 280) / 2 = 372
    // and y is (768 - 170) / 2 = 299.
    EXPECT_EQ(popup->view()->frame(), (Rect{372, 299, 280, 170}));

    // A second, less urgent generic popup waits hidden.
    manager().showPopupErrorMessage(2);
    EXPECT_EQ(shownTitles().size(), 1u);
    EXPECT_EQ(manager().current(), popup);

    root->calls.clear();
    popup->button1Pressed();
    // Only the first entry is compared. The root's answer closes the popup through the manager,
    // and that can add further entries after the click.
    EXPECT_EQ(root->calls.front(), "errorPopupClickedButtonAtIndex 0");
    EXPECT_FALSE(manager().hasErrors());
    EXPECT_EQ(root->container->subviews().size(), 1u);
}

TEST_F(PopupStage, TheOtherFormHidesTheErrorImageAndGivesTheFirstButtonItsPicture) {
    auto const picture = platform::ui::imageNamed("popup_close.png");
    // Without this check a missing picture would make the later comparison one of null with null,
    // which passes without proving anything.
    ASSERT_NE(picture, nullptr);
    showError("Front", 0);
    // The flag hides the error image and the picture becomes the first button's background.
    // Priority 3 puts the popup behind the one of priority 0, so it is configured while still
    // hidden.
    manager().showPopupErrorMessage("Waiting", "text", nullptr, "Go", std::nullopt, true, picture,
                                    3);
    auto const waiting = manager().errors().back();
    EXPECT_EQ(waiting->getPopupTitle(), "Waiting");
    EXPECT_TRUE(waiting->mErrorImgView->isHidden());
    EXPECT_EQ(waiting->mButton1View->backgroundImageForState(platform::ui::ControlState::Normal),
              picture);
    // The front popup keeps its error image, so the setting belongs to one popup and does not leak
    // to the others.
    EXPECT_FALSE(manager().current()->mErrorImgView->isHidden());
}

TEST_F(PopupStage, TheServerErrorShowsItsTextOrTheGenericMessageWhenItHasNone) {
    struct Case {
        char const* name;
        platform::Value userInfo;
        std::string message;
    };
    // The text sits two levels down: the user info holds a dictionary under
    // notifyCustomServerErrorMessage, and that holds userMessage. The cases break this chain at
    // different points: an empty text, a missing key, a number in place of a text, and no
    // dictionary at all.
    platform::Value withText = platform::Value::dictionary();
    platform::Value shown = platform::Value::dictionary();
    shown.set("userMessage", "The server is tired.");
    withText.set("notifyCustomServerErrorMessage", shown);
    platform::Value emptyText = platform::Value::dictionary();
    platform::Value blank = platform::Value::dictionary();
    blank.set("userMessage", "");
    emptyText.set("notifyCustomServerErrorMessage", blank);
    platform::Value noMessage = platform::Value::dictionary();
    noMessage.set("notifyCustomServerErrorMessage", platform::Value::dictionary());
    platform::Value wrongType = platform::Value::dictionary();
    platform::Value number = platform::Value::dictionary();
    number.set("userMessage", 42);
    wrongType.set("notifyCustomServerErrorMessage", number);
    Case const cases[] = {
        {"with a text", withText, "The server is tired."},
        {"an empty text", emptyText, GENERIC_MESSAGE},
        {"no text", noMessage, GENERIC_MESSAGE},
        {"a number for a text", wrongType, GENERIC_MESSAGE},
        {"no user info", platform::Value(), GENERIC_MESSAGE},
    };
    // The root passes the data layer's notification on.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, DM_CUSTOM_SERVER_ERROR_MSG, [](std::string const&, platform::Value const& info) {
            TESSEL_PopupMessageManager::getSharedInstance()->queueError(info);
        });
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        platform::NotificationCenter::defaultCenter().post(DM_CUSTOM_SERVER_ERROR_MSG, c.userInfo);
        // The popup is expected straight after the post, with no turn of the event loop between,
        // so the observer runs inside the post. A fatal check is used because current() is
        // dereferenced next.
        ASSERT_TRUE(manager().hasErrors());
        TESSEL_PopupErrorMessageViewController* const popup = manager().current();
        EXPECT_EQ(popup->getPopupTitle(), "Error");
        EXPECT_EQ(popup->mMessageLblView->text(), c.message);
        EXPECT_EQ(popup->mButton1View->titleForState(platform::ui::ControlState::Normal),
                  "Dismiss");
        EXPECT_TRUE(popup->mButton2View->isHidden());
        // Priority 0 puts a server error ahead of popups with the default priority of 1.
        EXPECT_EQ(popup->mErrorPriority, 0);
        EXPECT_EQ(popup->delegate, root.get());
        // The popup has to go before the next case. Equal priorities queue in order of arrival, so
        // a popup left here would stay at the front and be checked in place of the new one.
        manager().closePopupErrorMessage();
        EXPECT_FALSE(manager().hasErrors());
    }
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(PopupStage, TheTitleCentresWithItsImageAndALongOneStartsTheImageAtTen) {
    auto popup = TESSEL_PopupErrorMessageViewController::create();
    Rect const image = popup->mErrorImgView->frame();
    Rect const title = popup->mTitleLblView->frame();
    float const width = popup->view()->frame().width;

    std::string const shortTitle = "Oops";
    // Measured with the label's own font, minimum font size and width, so the expected position
    // follows from the same shrinking and wrapping rules as the label's.
    float const textWidth =
        platform::ui::measureOneLine(shortTitle, popup->mTitleLblView->font(),
                                     popup->mTitleLblView->minimumFontSize(), title.width,
                                     platform::ui::LineBreakMode::WordWrap)
            .size.width;
    ASSERT_GT(textWidth, 0);
    popup->setTitle(shortTitle);
    // The text is centred in the popup and the image stands 10 to its left. With a popup 280 wide,
    // a text of 40 and an image of 30, the text starts at (280 - 40) / 2 = 120 and the image at
    // 120 - 30 - 10 = 80.
    float const imageX = (width - textWidth) / 2 - image.width - 10;
    EXPECT_FLOAT_EQ(popup->mErrorImgView->frame().x, imageX);
    // Shows that the short title lies clear of the lower limit of 10, so the check above tests the
    // centring and not the limit.
    EXPECT_GT(imageX, 10);
    EXPECT_FLOAT_EQ(popup->mTitleLblView->frame().x, imageX + image.width + 10);
    EXPECT_EQ(popup->mErrorImgView->frame().y, image.y);
    EXPECT_EQ(popup->mTitleLblView->frame().width, title.width);
    // The message starts 5 below whichever of image and title reaches lower.
    float const messageY = std::max(image.bottom(), title.bottom()) + 5;
    EXPECT_FLOAT_EQ(popup->mMessageLblView->frame().y, messageY);

    // For a text this wide the centring formula gives less than 10, so the image stops at 10 and
    // the title follows it. Only horizontal positions change, so the message stays where it was.
    popup->setTitle("A title far too long to sit on one line beside its image");
    EXPECT_FLOAT_EQ(popup->mErrorImgView->frame().x, 10);
    EXPECT_FLOAT_EQ(popup->mTitleLblView->frame().x, 10 + image.width + 10);
    EXPECT_FLOAT_EQ(popup->mMessageLblView->frame().y, messageY);
}

TEST_F(PopupStage, WithoutASecondTitleTheFirstButtonIsCentred) {
    auto popup = TESSEL_PopupErrorMessageViewController::create();
    // The popup remembers the first button's designed frame, which is what lets it return there
    // after having been centred.
    Rect const laidOut = popup->originalRect;
    float const width = popup->view()->frame().width;
    Rect const centred{(width - laidOut.width) / 2, laidOut.y, laidOut.width, laidOut.height};
    struct Step {
        std::optional<std::string> second;
        Rect first;
        bool secondShown;
    };
    // All steps run on one popup, so they also test the way back: the button must return to its
    // designed frame when a second title appears again. A missing title and an empty one count the
    // same.
    Step const steps[] = {
        {"Retry", laidOut, true},
        {std::nullopt, centred, false},
        {"Again", laidOut, true},
        {std::string(), centred, false},
    };
    for (Step const& step : steps) {
        popup->setButton2Title(step.second);
        EXPECT_EQ(popup->mButton1View->frame(), step.first);
        EXPECT_EQ(!popup->mButton2View->isHidden(), step.secondShown);
    }
    // An empty title hides the first button too, and a later title brings it back.
    popup->setButton1Title(std::string());
    EXPECT_TRUE(popup->mButton1View->isHidden());
    popup->setButton1Title("Go");
    EXPECT_FALSE(popup->mButton1View->isHidden());
}

TEST_F(PopupStage, TheLoadingPopupSitsBelowTheErrorPopupAndReplacesAnEarlierOne) {
    manager().showPopupLoadingMessage("Loading");
    auto* const first = manager().popupMessageViewController();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(root->container->subviews().back(), first->view());
    // Holding the view keeps it alive after its popup is replaced. Otherwise its address could be
    // reused by a new view and the check for its absence would mean nothing.
    std::shared_ptr<View> const firstView = first->view();
    // Showing first closes any earlier loading popup, which tells the root even when none was
    // open, and then blocks the buttons. Closing after blocking could undo the block.
    std::vector<std::string> const opened = {"closePopupMessage", "disableButtonsWhileLoading"};
    EXPECT_EQ(root->calls, opened);

    showError("Failed", 1);
    manager().showPopupLoadingMessage("Loading again");
    auto* const second = manager().popupMessageViewController();
    EXPECT_EQ(indexInContainer(firstView.get()), -1);
    TESSEL_PopupErrorMessageViewController* const error = manager().current();
    // Directly below the error popup, not merely somewhere under it: the new loading view's index
    // is one less than the error view's.
    EXPECT_EQ(indexInContainer(second->view().get()) + 1, indexInContainer(error->view().get()));
    EXPECT_EQ(second->mTitleLblView->text(), "Loading again");
    Rect const frame = second->view()->frame();
    EXPECT_EQ(frame, root->getLoadingPopupRect(frame));

    root->calls.clear();
    manager().closePopupMessage();
    EXPECT_EQ(manager().popupMessageViewController(), nullptr);
    EXPECT_EQ(root->calls, std::vector<std::string>{"closePopupMessage"});
    // Closing the loading popup leaves the error popup in place; the two are managed separately.
    EXPECT_EQ(root->container->subviews().size(), 1u);
}

TEST_F(PopupStage, NoLoadingPopupWhileTheLogoIsSwitchedOffButClosingStillWorks) {
    // With this switch on, the request is dropped before the root hears of it, so neither a view
    // nor a call appears. Closing is not held back by the switch and still reaches the root.
    UpdateIfNewer_CorvidLogoDisabled(true, 100);
    manager().showPopupLoadingMessage("Loading");
    EXPECT_EQ(manager().popupMessageViewController(), nullptr);
    EXPECT_TRUE(root->container->subviews().empty());
    EXPECT_TRUE(root->calls.empty());
    manager().closePopupMessage();
    EXPECT_EQ(root->calls, std::vector<std::string>{"closePopupMessage"});
    // Drops the switch's state, after which the same request shows a popup again. It also keeps
    // the switch from affecting later tests.
    ReleaseCorvidState();
    manager().showPopupLoadingMessage("Loading");
    EXPECT_NE(manager().popupMessageViewController(), nullptr);
}

TEST_F(PopupStage, TheLoadingPanelGrowsForAMessageOnceAndShrinksOnce) {
    auto popup = TESSEL_PopupResultsLoadingViewController::create();
    // Laid out 84 high in the middle; the message area of 34 is taken away at load and the
    // panel moved down by half of it, so it stays centred.
    EXPECT_EQ(popup->mMessageTextPadding, 34);
    // The middle part is 84 - 34 = 50 high. It starts at 33 and so ends at 83, exactly where the
    // bottom part begins.
    EXPECT_EQ(popup->mBackgroundMiddle->frame(), (Rect{0, 33, 260, 50}));
    EXPECT_EQ(popup->mBackgroundBottom->frame().y, 83);
    EXPECT_EQ(popup->mActivityIndicatorLeftView->frame().y, 69);
    EXPECT_EQ(popup->mTitleLblView->frame().y, 39);

    struct Step {
        std::optional<std::string> message;
        float middleHeight;
    };
    // The height changes only when the message goes from empty to filled or back. The second
    // message in a row must not add another 34, and repeated empty or missing messages must not
    // take it away again, so the heights run 50, 84, 84, 50, 50, 50.
    Step const steps[] = {
        {std::string(), 50},    {"Fetching your friends", 84},
        {"Still fetching", 84}, {std::string(), 50},
        {std::nullopt, 50},     {std::string(), 50},
    };
    for (Step const& step : steps) {
        popup->setMessage(step.message);
        EXPECT_EQ(popup->mBackgroundMiddle->frame().height, step.middleHeight);
        EXPECT_EQ(popup->mMessageLblView->text(), step.message.value_or(""));
    }

    // An odd move halves toward zero.
    float const titleY = popup->mTitleLblView->frame().y;
    // The middle part takes the full change, 50 - 3 = 47, while the panel moves the other way by
    // half of it. Half of 3 without its fraction is 1, so the title goes down by 1 and not 1.5 or
    // 2.
    popup->moveBottomElements(-3);
    EXPECT_EQ(popup->mTitleLblView->frame().y, titleY + 1);
    EXPECT_EQ(popup->mBackgroundMiddle->frame().height, 47);
}

TEST_F(PopupStage, TheTitleSetsItsHeightAndMovesTheBottomByTheDifference) {
    auto popup = TESSEL_PopupResultsLoadingViewController::create();
    Rect const before = popup->mTitleLblView->frame();
    float const middle = popup->mBackgroundMiddle->frame().height;
    for (std::string const& title :
         {std::string("Loading"), std::string("Loading the whole list of your friends and "
                                              "their latest news, please wait")}) {
        SCOPED_TRACE(title);
        // A new popup for each title, because setting one moves the panel relative to its current
        // layout and a second title on the same popup would start from changed frames.
        auto each = TESSEL_PopupResultsLoadingViewController::create();
        // The measuring box keeps the label's width and allows twice its designed height, so a
        // long title can wrap but cannot grow without limit.
        platform::ui::Size const measured = platform::ui::measureText(
            title, each->mTitleLblView->font(), {before.width, before.height * 2},
            platform::ui::LineBreakMode::WordWrap);
        each->setTitle(title);
        EXPECT_EQ(each->mTitleLblView->frame().height, measured.height);
        EXPECT_EQ(each->mTitleLblView->frame().width, before.width);
        // The difference is cut to a whole number before it is applied. If a title laid out 21
        // high measured 40.6, the middle part would grow by 19 and not by 19.6.
        EXPECT_EQ(each->mBackgroundMiddle->frame().height,
                  middle + static_cast<int>(measured.height - before.height));
    }
    EXPECT_EQ(popup->mTitleLblView->frame(), before);
}

TEST_F(PopupStage, TheLightsTakeTurnsInOneAndAHalfSeconds) {
    auto popup = TESSEL_PopupResultsLoadingViewController::create();
    // Listed from left to right, so the indexes that lit() returns give positions on the panel.
    platform::ui::ImageView* const lights[] = {popup->mActivityIndicatorLeftView.get(),
                                               popup->mActivityIndicatorMiddleView.get(),
                                               popup->mActivityIndicatorRightView.get()};
    for (auto* light : lights)
        EXPECT_TRUE(light->isAnimatingImages());
    // Over one cycle each light is lit in its own third.
    screen.window->addSubview(popup->view());
    screen.driver->settle();
    auto const litPicture = platform::ui::imageNamed("loading_progress_blue.png");
    ASSERT_NE(litPicture, nullptr);
    auto lit = [&] {
        std::vector<int> on;
        for (int i = 0; i < 3; ++i) {
            auto const shown = lights[i]->shownImage();
            // Compared by pixel storage and not by image object, since the animation may hold a
            // different image object around the same pixels.
            if (shown && shown->pixels == litPicture->pixels)
                on.push_back(i);
        }
        return on;
    };
    EXPECT_EQ(lit(), std::vector<int>{0});
    // One cycle is 1500 ms split into three parts of 500. Starting at 0 the left light is lit, at
    // 500 the middle one, at 1000 the right one, and at 1500 the left one again. Exactly one index
    // is expected at each point.
    screen.advanceMs(500);
    EXPECT_EQ(lit(), std::vector<int>{1});
    screen.advanceMs(500);
    EXPECT_EQ(lit(), std::vector<int>{2});
    screen.advanceMs(500);
    EXPECT_EQ(lit(), std::vector<int>{0});
    // Unloading must stop all three animations, even though the view is still attached at this
    // moment.
    popup->viewDidUnload();
    for (auto* light : lights)
        EXPECT_FALSE(light->isAnimatingImages());
    popup->view()->removeFromSuperview();
}

TEST_F(PopupStage, CancelNamesTheScreenAndLeavesTheCloseToTheDelegate) {
    struct Case {
        bool regUIShowing;
        int registrationScreen;
        int currentScreen;
        char const* name;
    };
    // While the registration screens show, they decide the name and the current screen is ignored:
    // registration screen 2 gives "Registration" even with current screen 1, and the other values
    // tried give "SignIn". Otherwise 1 to 5 map to names, 3 and 5 to the same one, and values
    // outside that range give an empty text.
    Case const cases[] = {
        {true, 2, 1, "Registration"},
        {true, 1, 1, "SignIn"},
        {true, 0, 2, "SignIn"},
        {false, 2, 1, "Newsfeed"},
        {false, 0, 2, "Friends"},
        {false, 0, 3, "Profile"},
        {false, 0, 4, "Friend Profile"},
        {false, 0, 5, "Profile"},
        {false, 0, 0, ""},
        {false, 0, 6, ""},
        {false, 0, -1, ""},
    };
    for (Case const& c : cases) {
        root->regUIShowing = c.regUIShowing;
        root->registrationScreen = c.registrationScreen;
        root->currentScreen = c.currentScreen;
        EXPECT_EQ(TESSEL_PopupResultsLoadingViewController::trackingScreenName(), c.name)
            << c.regUIShowing << " " << c.registrationScreen << " " << c.currentScreen;
    }
    // The name must also cope with no root, for which it is empty. The root is registered again
    // straight after, since the rest of the test shows a popup.
    SetTESSELPopupRootController(nullptr);
    EXPECT_EQ(TESSEL_PopupResultsLoadingViewController::trackingScreenName(), "");
    SetTESSELPopupRootController(root.get());

    root->regUIShowing = false;
    root->currentScreen = 2;
    CancelRecorder delegate;
    // The popup refers to this local delegate, so it has to be closed before the test ends. The
    // closePopupMessage at the bottom does that.
    manager().showPopupLoadingMessage("Loading", &delegate);
    auto* const popup = manager().popupMessageViewController();
    ASSERT_NE(popup, nullptr);
    // A tap on the screen and not a direct call, so the button's position, its visibility and the
    // link to its handler are tested as well.
    ASSERT_TRUE(screen.driver->tap(popup->mCancelBtn->windowFrame().center()));
    EXPECT_EQ(delegate.cancels, 1);
    // The cancel is tracked with the screen it happened on.
    std::vector<std::pair<std::string, std::string>> tracked;
    // If the user info was never created, the list stays empty and the comparison below fails with
    // a readable message instead of a crash.
    if (platform::Value::Dictionary const* records =
            mtxUserInfo ? mtxUserInfo->m_TrackingData.asDictionary() : nullptr) {
        for (auto const& [key, record] : *records) {
            platform::Value const* type = record.find("eventType");
            // The tracking data can hold other events, so only records of this type are collected.
            // The exact comparison below then also shows that the cancel was recorded once.
            if (type && type->toText() == "80055")
                tracked.emplace_back(record.find("eventValue01")->toText().value_or(""),
                                     record.find("eventValue02")->toText().value_or(""));
        }
    }
    EXPECT_EQ(tracked,
              (std::vector<std::pair<std::string, std::string>>{{"User Canceled", "Friends"}}));
    // Cancelling takes the view off at once, but the manager keeps the popup until it is told to
    // close. Code that sees a popup in the manager must not conclude that it is on screen.
    EXPECT_EQ(popup->view()->superview(), nullptr);
    EXPECT_EQ(manager().popupMessageViewController(), popup);
    manager().closePopupMessage();
    EXPECT_EQ(manager().popupMessageViewController(), nullptr);
}

TEST_F(PopupStage, WithoutARootNothingIsShownAndNothingBreaks) {
    // Only the registration is removed. The root object stays alive, so its container can be
    // checked for stray views at the end.
    SetTESSELPopupRootController(nullptr);
    showError("Nowhere", 1);
    manager().showPopupErrorMessage(0);
    manager().queueError(platform::Value());
    manager().showPopupLoadingMessage("Loading");
    manager().closePopupMessage();
    manager().closePopupErrorMessage();
    // Errors raised without a root are dropped and not kept for later, so none would appear when a
    // root is registered.
    EXPECT_FALSE(manager().hasErrors());
    EXPECT_EQ(manager().popupMessageViewController(), nullptr);
    EXPECT_TRUE(root->container->subviews().empty());
}

TEST_F(PopupStage, FreeingTheManagerTakesItsPopupsOffAndANewOneStartsEmpty) {
    showError("Front", 1);
    manager().showPopupLoadingMessage("Loading");
    TESSEL_PopupMessageManager* const before = &manager();
    // Both kinds of popup are taken off the container by this call. The checks after it go through
    // manager(), which creates a new instance, and that one must not inherit anything.
    TESSEL_PopupMessageManager::freeSharedInstance();
    EXPECT_TRUE(root->container->subviews().empty());
    EXPECT_FALSE(manager().hasErrors());
    EXPECT_EQ(manager().popupMessageViewController(), nullptr);
    (void)before;
}

TEST_F(PopupStage, ScreenshotOfTheErrorPopupOverTheLoadingPopup) {
    manager().showPopupLoadingMessage("Loading friends");
    manager().popupMessageViewController()->setMessage("Fetching the latest news");
    manager().showPopupErrorMessage("Connection lost",
                                    "The server could not be reached. "
                                    "Please try again in a moment.",
                                    nullptr, "Dismiss", "Retry", 1);
    // The loading popup moved aside so both show.
    auto* const loading = manager().popupMessageViewController();
    Rect frame = loading->view()->frame();
    frame.y = 60;
    loading->view()->setFrame(frame);
    // Lets layout and drawing finish with the moved frame before the picture is written and pixels
    // are read.
    screen.driver->settle();

    // The folder lies beside the demo bundle and not in the temporary one, so the picture can
    // still be looked at after the test.
    std::filesystem::path const folder =
        std::filesystem::path(testsupport::demoBundleFolder()).parent_path() / "popup_screenshots";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(screen.driver->writePng((folder / "error_over_loading.png").string()));
    // The expected list is empty. On a failure the screen's dump is printed with it, to show which
    // view a problem belongs to.
    std::vector<std::string> problems = screen.driver->contentProblems();
    EXPECT_EQ(problems, std::vector<std::string>{}) << screen.driver->dump();

    // The panels are drawn: the error panel's middle is not the clear screen, and its button
    // face differs from the panel around it.
    Rect const error = manager().current()->view()->windowFrame();
    // The sample lies 140 across and 100 down inside the error popup, half way across a width of
    // 280. The fourth channel above 200 means something nearly opaque was drawn there.
    auto const panel =
        screen.overlayPixel(static_cast<int>(error.x + 140), static_cast<int>(error.y + 100));
    EXPECT_GT(panel[3], 200);
    Rect const button = manager().current()->mButton1View->windowFrame();
    // Taken 4 in from the button's left edge at half its height, so the sample shows the button's
    // face near its border.
    auto const face = screen.overlayPixel(static_cast<int>(button.x + 4),
                                          static_cast<int>(button.y + button.height / 2));
    EXPECT_NE(face, panel);
    Rect const light = loading->mActivityIndicatorLeftView->windowFrame();
    auto const lamp =
        screen.overlayPixel(static_cast<int>(light.center().x), static_cast<int>(light.center().y));
    EXPECT_GT(lamp[3], 200);
}

}  // namespace
