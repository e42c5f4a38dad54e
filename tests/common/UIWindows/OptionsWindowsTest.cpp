// The settings and information windows: the tutorial option saved and read back, the sound
// sliders (placed by whether other audio plays, first finger only, volumes kept in range),
// the language carousel switching the game's language live, the about menu's entries and
// data-sharing box, and the scrolling about and help texts.
#include "UIWindows/AboutMenu.h"
#include "UIWindows/AchievementWindow.h"
#include "UIWindows/ChapterSelectWindow.h"
#include "UIWindows/GameOptions.h"
#include "UIWindows/LanguageWindow.h"
#include "UIWindows/UnlockableWindow.h"
#include "UIWindows/WindowStore.h"

#include "microedition/Runtime.h"
#include "qk_sdk/QKTallyManager.h"
#include "support/BridgeSdk.h"
#include "support/GlesScreen.h"
#include "support/MenuScreens.h"
#include "support/RecordingApp.h"

#include <gtest/gtest.h>

namespace {

using testsupport::centreOf;
using testsupport::run;
using testsupport::tap;

// Each test gets its own MenuScreens. The two references point into it, so screens has to stay
// declared before them: members are initialised in the order they are declared.
class OptionsWindows : public ::testing::Test {
protected:
    testsupport::MenuScreens screens;
    AppEngine& engine = screens.engine();
    TextManager& text = screens.widgets().text();

    // The recording screen lives only for this call, and what it recorded is not checked. A test
    // calls this to run a window's drawing code with the clip opened to the full 1024 by 768.
    void draw(UI::Window& window) {
        testsupport::GlesScreen screen(platform::GlesApi::ES2_0,
                                       testsupport::GlesScreen::Backing::Recording);
        screen.graphics()->setClip(0, 0, 1024, 768);
        window.render(screen.graphics());
    }
};

TEST_F(OptionsWindows, StoreBuildsEveryMenuScreenByType) {
    using Store = UI::WindowStore;
    struct Case {
        Store::WindowType type;
        bool (*is)(UI::Window*);
    };
    // The argument is a null pointer that only carries the type T to the template. The unary plus
    // turns the captureless inner lambda into a plain function pointer, which is what Case::is can
    // hold.
    auto is = []<typename T>(T*) {
        return +[](UI::Window* w) { return dynamic_cast<T*>(w) != nullptr; };
    };
    Case const cases[] = {
        {Store::GAME_OPTIONS, is(static_cast<UI::GameOptions*>(nullptr))},
        {Store::SOUND_OPTIONS, is(static_cast<UI::SoundOptions*>(nullptr))},
        {Store::ACHIEVEMENTS, is(static_cast<UI::AchievementWindow*>(nullptr))},
        {Store::ABOUT_MENU, is(static_cast<UI::AboutMenu*>(nullptr))},
        {Store::ABOUT, is(static_cast<UI::AboutWindow*>(nullptr))},
        {Store::HELP, is(static_cast<UI::HelpWindow*>(nullptr))},
        {Store::UNLOCKABLES, is(static_cast<UI::UnlockableWindow*>(nullptr))},
        {Store::LANGUAGE, is(static_cast<UI::LanguageWindow*>(nullptr))},
        {Store::CHAPTER_SELECT_STORY, is(static_cast<UI::ChapterSelectStoryWindow*>(nullptr))},
        {Store::CHAPTER_SELECT_SPEEDRUN,
         is(static_cast<UI::ChapterSelectSpeedrunWindow*>(nullptr))},
        {Store::CHAPTER_SELECT_MULTIPLAYER,
         is(static_cast<UI::ChapterSelectMultiplayerWindow*>(nullptr))},
    };
    UI::WindowStore& store = screens.widgets().store();
    for (Case const& c : cases) {
        UI::Window* window = store.createWindow(c.type, 0, 0, 0, 0);
        EXPECT_TRUE(window && c.is(window)) << c.type;
    }
    // Created windows are counted only once an update has run, and closed ones leave the count the
    // same way, so an update stands before both checks.
    store.update(34);
    EXPECT_EQ(store.getWindowCount(), static_cast<int>(std::size(cases)));
    store.closeAllWindows();
    store.update(34);
    EXPECT_EQ(store.getWindowCount(), 0);
}

TEST_F(OptionsWindows, TutorialOptionIsSavedAndReadBack) {
    engine.setTutorialBoxes(false);
    UI::GameOptions options;
    UI::CheckBox& box = options.getTutorialBox();
    // The panel is 644 by 185 and centred: its left edge is (1024 - 644) / 2 = 190, which puts the
    // box at x 440. Its top is 583 / 2 = 291 in whole numbers, and the box is centred in the
    // panel's height from there.
    EXPECT_EQ(box.getX(), (1024 - 644) / 2 + 250);
    EXPECT_EQ(box.getY(), (768 - 185) / 2 + (185 - box.getHeight()) / 2);
    EXPECT_FALSE(box.getChecked());
    auto const [x, y] = centreOf(box);
    // The point (100, 100) lies left of the box, which starts at x 440, so the release is refused.
    // The next line shows that a release on the box is enough to toggle it, without a press before
    // it.
    EXPECT_FALSE(options.pointerReleased(100, 100, 0));
    EXPECT_TRUE(options.pointerReleased(x, y, 0));
    EXPECT_TRUE(engine.getTutorialBoxes());
    draw(options);

    // As at the next start: the options file is read again.
    engine.setTutorialBoxes(false);
    // The option was just set to false in memory, so the true expected below can only come from
    // what the toggle saved.
    engine.loadGameOptions();
    EXPECT_TRUE(engine.getTutorialBoxes());
    // A second window is built after the load, to show that a new box starts from the engine's
    // option and not from its default.
    UI::GameOptions reopened;
    EXPECT_TRUE(reopened.getTutorialBox().getChecked());
}

TEST_F(OptionsWindows, SoundSlidersStandByWhetherOtherAudioPlays) {
    // The two volumes differ, so a window that mixed up its sliders would fail the level checks
    // below.
    engine.getSoundManager()->setVolumeMusic(0.25f);
    engine.getSoundManager()->setVolumeSFX(0.75f);
    {
        UI::SoundOptions sound;
        EXPECT_EQ(sound.getMusicSlider().getX(), 370);
        // Both heights are measured from the middle of the screen, 768 / 2 = 384: music stands at
        // 327 and effects at 401.
        EXPECT_EQ(sound.getMusicSlider().getY(), 384 - 57);
        EXPECT_EQ(sound.getEffectsSlider().getY(), 384 + 17);
        EXPECT_FLOAT_EQ(sound.getMusicLevel(), 0.25f);
        EXPECT_FLOAT_EQ(sound.getEffectsLevel(), 0.75f);
        draw(sound);
    }
    midp::ReferenceCountedPointer<testsupport::OtherAudioRuntime> runtime(
        new testsupport::OtherAudioRuntime());
    runtime->otherAudio = true;
    // The runtime reporting other audio is installed only while the window is constructed. The
    // positions checked afterwards were therefore settled by then, and the global runtime is not
    // left set for later tests.
    midp::Runtime::setRuntime(runtime);
    UI::SoundOptions sound;
    midp::Runtime::setRuntime(nullptr);
    // With other audio playing, the music slider is parked off the screen at -500 and the effects
    // slider moves up from 401 to 364, close to the middle.
    EXPECT_EQ(sound.getMusicSlider().getX(), -500);
    EXPECT_EQ(sound.getMusicSlider().getY(), -500);
    EXPECT_EQ(sound.getEffectsSlider().getX(), 370);
    EXPECT_EQ(sound.getEffectsSlider().getY(), 384 - 20);
}

TEST_F(OptionsWindows, SoundSlidersFollowTheFirstFingerAndStayInRange) {
    UI::SoundOptions sound;
    UI::HorizontalSliderElement& music = sound.getMusicSlider();
    int const y = music.getY() + 20;
    // A second finger moves nothing.
    EXPECT_FALSE(sound.pointerPressed(music.getX() + 100, y, 1));
    EXPECT_FALSE(sound.pointerDragged(music.getX() + 200, y, 1));
    EXPECT_FALSE(music.isDragging());
    EXPECT_TRUE(sound.pointerPressed(music.getX() + 71, y, 0));
    // The press alone sets the level, as the distance from the slider's left edge over its 355
    // pixels: 71 / 355 = 0.2.
    EXPECT_NEAR(sound.getMusicLevel(), 71.0f / 355, 1e-4);
    // The drag goes 70 pixels left, to one pixel from the end, so the release happens in motion.
    // The updates below then carry the slider on.
    EXPECT_TRUE(sound.pointerDragged(music.getX() + 1, y, 0));
    EXPECT_TRUE(sound.pointerReleased(music.getX() + 1, y, 0));
    // Let go while moving toward the left end: the slider coasts past it, the volume does not.
    for (int i = 0; i < 30; ++i) {
        // Thirty steps of 34 ms cover about a second of coasting, and the level is checked after
        // each one, not just at rest.
        sound.update(34);
        EXPECT_GE(sound.getMusicLevel(), 0.0f);
        EXPECT_LE(sound.getMusicLevel(), 1.0f);
    }
    UI::HorizontalSliderElement& effects = sound.getEffectsSlider();
    int const ey = effects.getY() + 20;
    // The effects slider gets its press and drag through the window first, ending at 354, just
    // inside its right end.
    sound.pointerPressed(effects.getX() + 300, ey, 0);
    sound.pointerDragged(effects.getX() + 354, ey, 0);
    // The finger past the slider's end leaves it there; the value runs on, the level stops at 1.
    effects.pointerDragged(400, 20, 0);
    // The call above went straight to the slider, past the window, so its coordinates are relative
    // to the slider and 400 is beyond the end. The raw value may exceed 1; getEffectsLevel is what
    // limits it, so code that sets a volume must read the level.
    EXPECT_GT(effects.getValue(), 1.0f);
    EXPECT_FLOAT_EQ(sound.getEffectsLevel(), 1.0f);
}

TEST_F(OptionsWindows, LanguageCarouselSwitchesTheLanguageLive) {
    // With a single language the right arrow would have nothing to switch to, so the test stops
    // here.
    ASSERT_GE(text.getLanguageCount(), 2);
    int const english = text.getCurrentLanguage();
    UI::LanguageWindow window;
    UI::LanguagePanel& panel = window.getLanguagePanel();
    EXPECT_EQ(panel.getItemCount(), text.getLanguageCount());
    EXPECT_EQ(panel.getNotchWidth(), 270);
    // The selection is read after one update, which brings the carousel to the language in use.
    window.update(34);
    EXPECT_EQ(panel.getSelectedNotch(), english);
    EXPECT_EQ(window.getSelectedLanguage(), english);
    // The old title is kept under its own reference, to be compared with the title shown after the
    // switch.
    midp::ReferenceCountedPointer<midp::String> englishTitle(window.getTitle());

    tap(window, window.getRightArrow());
    // The arrow only starts the carousel moving. Two seconds of updates let it settle on the next
    // notch, and the language has changed by then, before the window is closed.
    run(window, 2000);
    int const other = window.getSelectedLanguage();
    EXPECT_NE(other, english);
    EXPECT_EQ(text.getCurrentLanguage(), other);
    EXPECT_FALSE(window.getTitle()->equals(englishTitle.get()));
    // The back button's label follows at its next draw.
    draw(window);
    draw(window);

    // The change reaches the SDK's tracking table, whole (the application's engine has set the
    // bridge's language at its start).
    testsupport::BridgeSdk sdk;
    // The manager starts from a known code, so the check of getLangCode at the end reads what
    // closing the window put there.
    qk::QKTallyManager::getInstance()->setLanguage("en");
    tap(window, window.getBackButton());
    window.update(34);
    EXPECT_TRUE(window.isClosed());
    // The recording SDK was created after the switch, so this single event comes from closing the
    // window and not from turning the carousel. Its last field is the whole locale string.
    EXPECT_EQ(
        sdk.tracked(),
        (std::vector<testsupport::TrackedEvent>{{50012, 20, text.getCurrentLocale()->toUTF8()}}));
    midp::ReferenceCountedPointer<midp::String> code(
        qk::QKTallyManager::getInstance()->getLangCode());
    // The manager keeps just the first two characters of the locale, while the tracked event above
    // carries all of it.
    EXPECT_EQ(code->toUTF8(), text.getCurrentLocale()->toUTF8().substr(0, 2));
    text.setCurrentLanguage(english);
}

// The same single event is expected as after a switch: the report belongs to closing the window,
// whether or not the language changed.
TEST_F(OptionsWindows, ClosingWithoutAChangeStillReportsTheLocale) {
    int const english = text.getCurrentLanguage();
    UI::LanguageWindow window;
    testsupport::BridgeSdk sdk;
    qk::QKTallyManager::getInstance()->setLanguage("en");
    tap(window, window.getBackButton());
    window.update(34);
    EXPECT_EQ(text.getCurrentLanguage(), english);
    EXPECT_EQ(
        sdk.tracked(),
        (std::vector<testsupport::TrackedEvent>{{50012, 20, text.getCurrentLocale()->toUTF8()}}));
}

TEST_F(OptionsWindows, AboutPanelTapOpensTheEntryUnderTheCentre) {
    struct Case {
        int notch;
        int state;
    };
    // The four expected states differ, so a request left over from the previous pass cannot
    // satisfy the next one.
    Case const cases[] = {
        {0, SceneMenu::STATE_ABOUT_TEXT},
        {1, SceneMenu::STATE_CONFIRM_WEBSITE},
        {2, SceneMenu::STATE_CONFIRM_MORE_GAMES},
        {3, SceneMenu::STATE_CONFIRM_PRIVACY},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.notch);
        // Every pass needs a new menu, because opening an entry hides the menu and a hidden menu
        // refuses touches.
        UI::AboutMenu menu;
        UI::AboutMenuPanel& panel = menu.getAboutPanel();
        // This sets only where the carousel is heading. The run after it lets the selection
        // arrive, and the assertion stops the test if it has not, since the tap opens whichever
        // entry is selected.
        panel.setTargetNotch(c.notch);
        run(menu, 2000);
        ASSERT_EQ(panel.getSelectedNotch(), c.notch);
        // Off-centre, near the carousel's left edge.
        int const x = panel.getX() + 20;
        int const y = panel.getY() + 40;
        menu.pointerPressed(x, y, 0);
        menu.pointerReleased(x, y, 0);
        EXPECT_EQ(screens.requestedState(), c.state);
        EXPECT_FALSE(screens.menu().getFadeFlag());
        EXPECT_TRUE(menu.isHidden());
        // Hidden, it takes no touches.
        EXPECT_FALSE(menu.pointerPressed(x, y, 0));
    }
}

TEST_F(OptionsWindows, AboutPanelDragDoesNotOpen) {
    UI::AboutMenu menu;
    UI::AboutMenuPanel& panel = menu.getAboutPanel();
    menu.update(34);
    int const y = panel.getY() + 40;
    menu.pointerPressed(panel.getX() + 300, y, 0);
    // The finger moves 50 pixels between press and release. The same touch without movement would
    // count as a tap and open the selected entry.
    menu.pointerDragged(panel.getX() + 250, y, 0);
    menu.pointerReleased(panel.getX() + 250, y, 0);
    EXPECT_EQ(screens.requestedState(), SceneMenu::STATE_NONE);
    EXPECT_FALSE(menu.isHidden());
}

TEST_F(OptionsWindows, ShareDataBoxAsksAndStaysAsItWas) {
    qk::QKTallyManager* tally = qk::QKTallyManager::getInstance();
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        tally->setEnabled(enabled);
        UI::AboutMenu menu;
        menu.update(34);
        EXPECT_EQ(menu.getShareDataBox().getChecked(), enabled);
        // The tap asks for a confirmation and does not change the setting, so the box has to go on
        // showing the value it had.
        tap(menu, menu.getShareDataBox());
        EXPECT_EQ(menu.getShareDataBox().getChecked(), enabled);
        EXPECT_EQ(screens.requestedState(), enabled ? SceneMenu::STATE_CONFIRM_DISABLE_SHARING
                                                    : SceneMenu::STATE_CONFIRM_ENABLE_SHARING);
        EXPECT_TRUE(menu.isHidden());
        // Hidden, it neither updates nor draws.
        tally->setEnabled(!enabled);
        // The setting was just flipped from outside, as an accepted confirmation would do. With
        // enabled true, the box still shows true after this update because the menu is hidden, and
        // turns false at the first update after it is shown again.
        menu.update(34);
        EXPECT_EQ(menu.getShareDataBox().getChecked(), enabled);
        menu.setHidden(false);
        menu.update(34);
        EXPECT_EQ(menu.getShareDataBox().getChecked(), !enabled);
        draw(menu);
    }
    tally->setEnabled(true);
}

TEST_F(OptionsWindows, HelpTextScrollsInItsWindow) {
    UI::HelpWindow help;
    UI::Window& page = help.getTextWindow();
    EXPECT_EQ(page.getX(), 110);
    EXPECT_EQ(page.getY(), (768 - 470) / 2);
    // A vertical scroll bar takes 16 pixels of the client width, so the width is 784 without a bar
    // and 768 with one.
    EXPECT_EQ(page.getClientWidth() + (page.getVerticalScrollBar() ? 16 : 0), 784);
    auto const* element = dynamic_cast<UI::HelpText const*>(page.getElement(0));
    ASSERT_NE(element, nullptr);
    // The text is 784 - 21 = 763 wide whether or not there is a bar, so the bar's appearance does
    // not rewrap it.
    EXPECT_EQ(element->getWidth(), 784 - 21);
    EXPECT_EQ(element->getHeight(), element->getText().getWrappedTextHeight());
    EXPECT_GT(element->getText().getLineCount(), 0);
    // The bar exists exactly when the text is taller than 450, which is the page's 470 less a
    // margin of 10 above and below.
    EXPECT_EQ(page.getVerticalScrollBar() != nullptr, element->getHeight() > 450);
    draw(help);
    // Whether there is anything to scroll depends on the length of the help text, so the drag is
    // tried only when a bar exists. Dragging up by 100 pixels makes the client offset negative.
    if (page.getVerticalScrollBar()) {
        int const x = page.getX() + 200;
        help.pointerPressed(x, 500, 0);
        help.pointerDragged(x, 400, 0);
        help.pointerReleased(x, 400, 0);
        EXPECT_LT(page.getClientOffsetY(), 0);
    }
}

TEST_F(OptionsWindows, AboutDragKeepsThePressedBackButton) {
    // The about text is made from a template with the version put in. This is done before the
    // window is built, so that the text it wraps has lines to count.
    text.dynamicString(StringConstants::RUNTIME_STRING_ABOUT, StringConstants::ABOUT_TEXT_TEMPLATE,
                       midp::ReferenceCountedPointer<midp::String>(midp::String::fromUTF8("1.2")));
    UI::AboutWindow about;
    auto const* element = dynamic_cast<UI::AboutText const*>(about.getTextWindow().getElement(0));
    ASSERT_NE(element, nullptr);
    EXPECT_GT(element->getText().getLineCount(), 0);
    auto const [bx, by] = centreOf(about.getBackButton());
    about.pointerPressed(bx, by, 0);
    // The drag leaves the back button in both windows, with different outcomes: the about window
    // keeps the button pressed, while the help window lets it go.
    about.pointerDragged(300, 300, 0);
    EXPECT_TRUE(about.getBackButton().isPressed());
    UI::HelpWindow help;
    help.pointerPressed(bx, by, 0);
    help.pointerDragged(300, 300, 0);
    EXPECT_FALSE(help.getBackButton().isPressed());
    draw(about);
}

}  // namespace
