// A new player's tour of the menu on Mesa, over the demo bundle: the title, the main menu, each
// ribbon opened, the help screen and back, the game options with one changed, the language
// switched and back, the achievements, a new game through the intro into the game, back to the
// menu, and the story's chapter select. Every stop is drawn as the display draws it, checked with
// probes, and kept as a picture (menu_tour in the build folder) for whoever changes the menu to
// look at.
#include "game/SceneMenu.h"
#include "support/BuildPaths.h"

#include "UIWindows/AboutMenu.h"
#include "UIWindows/AchievementWindow.h"
#include "UIWindows/ChapterSelectWindow.h"
#include "UIWindows/GameOptions.h"
#include "UIWindows/LanguageWindow.h"
#include "game/AchievementData.h"
#include "game/AppEngine.h"
#include "game/LevelData.h"
#include "platform/app/AppWindow.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Locale.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "support/EngineScenes.h"
#include "support/GameFolders.h"
#include "support/GlesScreen.h"
#include "support/ImageFiles.h"
#include "support/ManualClock.h"
#include "support/MenuData.h"
#include "support/MenuEngine.h"
#include "support/MesaGl.h"
#include "text/LocaleManager.h"
#include "text/StringConstants.h"
#include "text/TextManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using midp::ReferenceCountedPointer;

class MenuTour : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory_symlink(
            std::string(testsupport::demoBundleFolder()) + "/res", folders.bundle().file("res"));
        std::filesystem::copy_file(std::string(testsupport::demoBundleFolder()) + "/Info.plist",
                                   folders.bundle().file("Info.plist"));
        platform::reloadBundleInfo();
        platform::setPreferredLanguage("en");
        LocaleManager::reload();
        // No application is installed here, so the 3D passes (the cityscape and the quads) are
        // not turned into the landscape window as the program's are: they fill the left 768
        // columns of these pictures (squeezed by 3/4) while the 2D texts stand where they do in
        // the program.
        testsupport::loadMenuData(*engine);
        AppEngine::getAchievementData()->loadData();
        engine->setFrameClock(&clock);
        engine->setSceneFactory([this](AppEngine* owner, int id) -> Scene* {
            if (id == Scene::SCENE_MENU)
                return menu = new SceneMenu(owner);
            return new testsupport::RecordingScene(owner, id);
        });
    }
    void TearDown() override {
        ReferenceCountedPointer<Scene> const scene = engine->getCurrentScene();
        if (auto* current = dynamic_cast<SceneMenu*>(scene.get()))
            current->end();
        engine->setFrameClock(nullptr);
        platform::setPreferredLanguage("");
    }

    // A frame as the frame thread runs it: the update, then the picture as the engine paints.
    void frame(int dt = 34) {
        engine->update(dt);
        screen.graphics()->bind2D();
        if (ReferenceCountedPointer<Scene> const scene = engine->getCurrentScene())
            scene->render(screen.graphics());
        engine->getWindowStore()->render(screen.graphics());
        engine->getQuadManager()->render(screen.graphics(), 4);
        engine->paint(nullptr);
    }
    bool runUntil(std::function<bool()> const& condition, int frames = 300) {
        return testsupport::runFramesUntil(condition, frames, [this] { frame(); });
    }
    bool settleIn(int state) {
        bool const reached = runUntil(
            [&] { return menu && menu->getCurrentState() == state && menu->getPhase() == 2; });
        frame();
        frame();
        return reached;
    }
    // The stop's picture, kept in the pictures folder; its landscape frame for the probes.
    std::vector<uint8_t> keep(char const* name) {
        std::vector<uint8_t> const shot = screen.frame();
        testsupport::RgbaPicture picture;
        picture.width = 1024;
        picture.height = 768;
        picture.rgba = shot;
        std::vector<uint8_t> const png = testsupport::encodePng(picture);
        std::ofstream(std::string(testsupport::tourPicturesFolder()) + "/" + name + ".png",
                      std::ios::binary)
            .write(reinterpret_cast<char const*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
        return shot;
    }
    // A tap as the main thread hands it over.
    void tap(int x, int y) {
        engine->pointerPressed(x, y, 0, 1);
        engine->pointerReleased(x, y, 0);
        frame();
    }
    // Opens the ribbon unless it is, and chooses its row holding the item: a first tap brings
    // the bar to the row, a second chooses it.
    bool choose(int ribbonIndex, int item) {
        MenuMainSubMenu& ribbon = *menu->getMainMenu().getSubMenu(ribbonIndex);
        QuadManager& quads = *engine->getQuadManager();
        int const x = quads.getMeshX(ribbon.getButtonMesh());
        if (!ribbon.isActive()) {
            tap(x, quads.getMeshY(ribbon.getButtonMesh()));
            if (!runUntil([&] {
                    return menu->getMainMenu().getSelectionIndex() == ribbonIndex &&
                           ribbon.isActive();
                }))
                return false;
        }
        int row = 0;
        while (row < ribbon.getLength() && ribbon.getItem(row) != item)
            ++row;
        if (row == ribbon.getLength())
            return false;
        int const y =
            ribbon.getBaseY() - MenuMainSubMenu::BAR_OFFSET - MenuMainSubMenu::ROW_HEIGHT * row;
        tap(x, y);
        if (!runUntil([&] { return !ribbon.isBarMoving(); }))
            return false;
        tap(x, y);
        return true;
    }
    // The window the state opens, once the menu rests in it and the window has slid in.
    UI::Window* openedWindow(int state) {
        if (!settleIn(state))
            return nullptr;
        UI::WindowStore& store = *engine->getWindowStore();
        if (store.getWindowCount() != 1)
            return nullptr;
        for (int i = 0; i < 15; ++i)
            frame();
        return store.getWindow(0);
    }
    // A tap at the centre of one of the window's elements.
    void tapOn(UI::Window const& window, UI::WindowElement const& element) {
        tap(window.getX() + element.getX() + element.getWidth() / 2,
            window.getY() + element.getY() + element.getHeight() / 2);
    }
    static bool isBlue(std::array<uint8_t, 4> p) { return p[2] > 100 && p[2] > p[0] + 60; }
    static bool isPanel(std::array<uint8_t, 4> p) {
        return testsupport::pixelNear(p, {22, 33, 58}, 4);
    }
    // The window's back button stands in its corner (a little above its label).
    static bool backButtonDrawn(std::vector<uint8_t> const& shot, UI::TitledWindow& window) {
        UI::WindowElement const& back = window.getBackButton();
        return isBlue(testsupport::landscapePixel(shot, window.getX() + back.getX() + 20,
                                                  window.getY() + back.getY() + 10));
    }
    // Samples, every 4 pixels, where the panel's colour shows in one picture and not in the
    // other: the texts drawn over the panel differ (the cityscape behind never has its colour).
    static int panelChanges(std::vector<uint8_t> const& a, std::vector<uint8_t> const& b) {
        int changed = 0;
        for (int y = 0; y < 768; y += 4)
            for (int x = 0; x < 1024; x += 4)
                changed += isPanel(testsupport::landscapePixel(a, x, y)) !=
                                   isPanel(testsupport::landscapePixel(b, x, y))
                               ? 1
                               : 0;
        return changed;
    }
    // Where a quad at landscape x lands in these pictures (see SetUp).
    static int squeezed(int x) { return x * 3 / 4; }
    // The ribbons' cloth is striped, and where a probe falls on the stripes moves a little from
    // run to run: its darkest red is about (120, 30, 26), so red is what outweighs green and
    // blue twice over.
    static bool isRed(std::array<uint8_t, 4> p) {
        return p[0] > 90 && p[0] > 2 * p[1] && p[0] > 2 * p[2];
    }
    static bool differs(std::vector<uint8_t> const& a, std::vector<uint8_t> const& b, int x,
                        int y) {
        return testsupport::landscapePixel(a, x, y) != testsupport::landscapePixel(b, x, y);
    }

    testsupport::GameFolders folders;
    testsupport::GlesScreen screen{platform::GlesApi::ES2_0,
                                   testsupport::GlesScreen::Backing::Mesa};
    testsupport::ManualFrameClock clock;
    ReferenceCountedPointer<AppEngine> engine{new AppEngine()};
    SceneMenu* menu = nullptr;
};

TEST_F(MenuTour, ANewPlayerToursTheMenu) {
    ASSERT_TRUE(screen.ok());
    // Only this run's pictures: stops renamed since earlier runs leave none behind.
    std::filesystem::remove_all(testsupport::tourPicturesFolder());
    std::filesystem::create_directories(testsupport::tourPicturesFolder());
    engine->changeScene(Scene::SCENE_MENU, SceneMenu::TITLE);
    frame(0);
    ASSERT_NE(menu, nullptr);
    for (int step = 0; step < 4; ++step)
        menu->updateLoadingState();

    ASSERT_TRUE(settleIn(SceneMenu::TITLE));
    std::vector<uint8_t> const title = keep("01-title");
    // The tap prompt is drawn in white near the bottom centre.
    ASSERT_TRUE(menu->isTitleTapEnabled());

    tap(512, 384);
    ASSERT_TRUE(settleIn(SceneMenu::MAIN_MENU));
    std::vector<uint8_t> const mainMenu = keep("02-main-menu");
    // The four ribbons stand over the cityscape.
    QuadManager& quads = *engine->getQuadManager();
    for (int ribbon = 0; ribbon < 4; ++ribbon)
        EXPECT_TRUE(isRed(
            testsupport::landscapePixel(mainMenu, squeezed(quads.getMeshX(90 + ribbon)), 620)))
            << "ribbon " << ribbon;
    EXPECT_TRUE(differs(title, mainMenu, 512, 200));

    char const* const names[] = {"03-ribbon-play", "04-ribbon-options", "05-ribbon-extras",
                                 "06-ribbon-info"};
    for (int ribbon = 0; ribbon < 4; ++ribbon) {
        MenuMainSubMenu& r = *menu->getMainMenu().getSubMenu(ribbon);
        tap(quads.getMeshX(r.getButtonMesh()), quads.getMeshY(r.getButtonMesh()));
        ASSERT_TRUE(runUntil([&] { return r.isActive(); })) << ribbon;
        frame();
        std::vector<uint8_t> const open = keep(names[ribbon]);
        // The unrolled ribbon reaches up above its closed height.
        EXPECT_TRUE(isRed(testsupport::landscapePixel(
            open, squeezed(quads.getMeshX(r.getButtonMesh())) - 30, 300)))
            << ribbon;
    }

    // Help, on the open info ribbon; its back button brings the main menu back with the
    // ribbon still open.
    ASSERT_TRUE(choose(3, StringConstants::MENU_HELP));
    auto* help = dynamic_cast<UI::HelpWindow*>(openedWindow(SceneMenu::HELP));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(backButtonDrawn(keep("07-help"), *help));
    tapOn(*help, help->getBackButton());
    ASSERT_TRUE(settleIn(SceneMenu::MAIN_MENU));
    EXPECT_EQ(menu->getPreviousState(), SceneMenu::HELP);
    EXPECT_EQ(menu->getMainMenu().getSelectionIndex(), 3);
    keep("08-after-help");

    // The game options: the in-level tutorial boxes turned off, and kept.
    ASSERT_TRUE(choose(1, StringConstants::MENU_GAME_OPTIONS));
    auto* options = dynamic_cast<UI::GameOptions*>(openedWindow(SceneMenu::GAME_OPTIONS));
    ASSERT_NE(options, nullptr);
    bool const boxes = engine->getTutorialBoxes();
    EXPECT_EQ(options->getTutorialBox().getChecked(), boxes);
    tapOn(*options, options->getTutorialBox());
    frame();
    EXPECT_NE(options->getTutorialBox().getChecked(), boxes);
    EXPECT_NE(engine->getTutorialBoxes(), boxes);
    std::vector<uint8_t> const optionsShot = keep("09-game-options");
    EXPECT_TRUE(backButtonDrawn(optionsShot, *options));
    EXPECT_TRUE(isPanel(testsupport::landscapePixel(optionsShot, squeezed(512), 300)));
    tapOn(*options, options->getBackButton());
    ASSERT_TRUE(settleIn(SceneMenu::MAIN_MENU));

    // The language: another one chosen on the carousel changes the texts, the first brings
    // them back.
    TextManager& text = *engine->getTextManager();
    ASSERT_GE(text.getLanguageCount(), 2);
    int const english = text.getCurrentLanguage();
    ASSERT_TRUE(choose(1, StringConstants::MENU_LANGUAGE));
    auto* language = dynamic_cast<UI::LanguageWindow*>(openedWindow(SceneMenu::LANGUAGE));
    ASSERT_NE(language, nullptr);
    std::string const englishTitle = language->getTitle()->toUTF8();
    std::vector<uint8_t> const inEnglish = keep("10-language");
    EXPECT_TRUE(backButtonDrawn(inEnglish, *language));
    auto switchTo = [&](UI::WindowElement const& arrow, int wanted) {
        tapOn(*language, arrow);
        return runUntil([&] { return text.getCurrentLanguage() == wanted; }, 100);
    };
    ASSERT_TRUE(switchTo(language->getRightArrow(), (english + 1) % text.getLanguageCount()));
    for (int i = 0; i < 60; ++i)  // the carousel comes to rest
        frame();
    EXPECT_NE(language->getTitle()->toUTF8(), englishTitle);
    std::vector<uint8_t> const switched = keep("11-language-switched");
    EXPECT_GT(panelChanges(inEnglish, switched), 20);
    ASSERT_TRUE(switchTo(language->getLeftArrow(), english));
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(language->getTitle()->toUTF8(), englishTitle);
    EXPECT_LE(panelChanges(inEnglish, keep("12-language-back")), 2);
    tapOn(*language, language->getBackButton());
    ASSERT_TRUE(settleIn(SceneMenu::MAIN_MENU));

    // The achievements, one row each, none earned yet.
    ASSERT_TRUE(choose(2, StringConstants::MENU_ACHIEVEMENTS));
    auto* achievements =
        dynamic_cast<UI::AchievementWindow*>(openedWindow(SceneMenu::ACHIEVEMENTS));
    ASSERT_NE(achievements, nullptr);
    EXPECT_GT(AppEngine::getAchievementData()->getAchievementNum(), 0);
    EXPECT_EQ(achievements->getList().getElementCount(),
              AppEngine::getAchievementData()->getAchievementNum());
    std::vector<uint8_t> const achievementsShot = keep("13-achievements");
    EXPECT_TRUE(backButtonDrawn(achievementsShot, *achievements));
    // The first row's card, a shade lighter than the panel, left of its name.
    UI::Window const& list = achievements->getList();
    UI::WindowElement const& firstRow = *list.getElement(0);
    EXPECT_TRUE(testsupport::pixelNear(
        testsupport::landscapePixel(achievementsShot,
                                    achievements->getX() + list.getX() + firstRow.getX() + 4,
                                    achievements->getY() + list.getY() + firstRow.getY() + 4),
        {36, 50, 78}));
    tapOn(*achievements, achievements->getBackButton());
    ASSERT_TRUE(settleIn(SceneMenu::MAIN_MENU));

    // A new game: no level is unlocked, so the intro plays, then the game is asked for.
    ASSERT_TRUE(choose(0, StringConstants::MENU_NEW_GAME));
    ASSERT_TRUE(settleIn(SceneMenu::GAME_INTRO));
    keep("14-intro");
    ASSERT_TRUE(runUntil([&] { return !quads.isAnimating(0); }));
    tap(512, 384);
    ASSERT_TRUE(runUntil([&] { return engine->getCurrentSceneId() == Scene::SCENE_GAME; }, 1000));
    LevelData& levels = *AppEngine::getLevelData();
    EXPECT_EQ(levels.getCurrentLevelIndex(), 0);

    // The first level run to its end, as the game records it; then the game quits back to
    // the menu.
    levels.setLevelComplete(60000, midp::array<bool>(0));
    engine->changeScene(Scene::SCENE_MENU, SceneMenu::MAIN_MENU_RETURN);
    frame();
    for (int step = 0; step < 4; ++step)
        menu->updateLoadingState();
    ASSERT_TRUE(settleIn(SceneMenu::MAIN_MENU_RETURN));
    // The ribbons roll in again after the loading; a loaded machine may take some frames more.
    auto const ribbonShows = [&](std::vector<uint8_t> const& shot) {
        return isRed(testsupport::landscapePixel(shot, squeezed(quads.getMeshX(90)), 620));
    };
    std::vector<uint8_t> back = keep("15-back-from-the-game");
    for (int i = 0; i < 100 && !ribbonShows(back); ++i) {
        frame();
        back = keep("15-back-from-the-game");
    }
    EXPECT_TRUE(ribbonShows(back));

    // The story's chapter select, now that a level is open, shows it.
    ASSERT_TRUE(choose(0, StringConstants::MENU_LEVEL_SELECT));
    auto* chapters =
        dynamic_cast<UI::ChapterSelectStoryWindow*>(openedWindow(SceneMenu::LEVEL_SELECT_STORY));
    ASSERT_NE(chapters, nullptr);
    EXPECT_GE(chapters->getSlider().getItemCount(), 1);
    EXPECT_EQ(chapters->getSelectedLevel(), levels.getLevel(0));
    std::vector<uint8_t> const chaptersShot = keep("16-level-select");
    EXPECT_TRUE(backButtonDrawn(chaptersShot, *chapters));
    UI::WindowElement const& select = chapters->getSelectButton();
    EXPECT_TRUE(
        isBlue(testsupport::landscapePixel(chaptersShot, chapters->getX() + select.getX() + 20,
                                           chapters->getY() + select.getY() + 10)));
}

// The platform's logo over the main menu where the game's bridge places it, with a badge of
// three: the view kit's picture blended over the menu's frame as the overlay is, kept beside the
// social UI's screenshots.
TEST_F(MenuTour, TheMainMenuShowsThePlatformLogoWithItsBadge) {
    ASSERT_TRUE(screen.ok());
    // The social pictures stand at the demo bundle's top.
    for (auto const& entry : std::filesystem::directory_iterator(testsupport::demoBundleFolder()))
        if (entry.path().extension() == ".png")
            std::filesystem::create_symlink(
                entry.path(), folders.bundle().file(entry.path().filename().string()));
    engine->changeScene(Scene::SCENE_MENU, SceneMenu::MAIN_MENU);
    frame(0);
    ASSERT_NE(menu, nullptr);
    for (int step = 0; step < 4; ++step)
        menu->updateLoadingState();
    ASSERT_TRUE(settleIn(SceneMenu::MAIN_MENU));
    std::vector<uint8_t> shot = screen.frame();
    std::vector<uint8_t> const bare = shot;

    testsupport::ManualClock viewClock;
    platform::RunLoop loop(viewClock);
    platform::RunLoop::setMain(&loop);
    {
        platform::AppWindow game(768, 1024);
        game.makeKeyAndVisible();
        tesselData().setChallengesFeedsBadgeCounter(3);
        TESSELUIMainViewController root;
        root.setTESSELUIMode(2);
        root.setGameWindow(&game);
        // As the bridge places it on the main menu.
        root.showLogoButton(CORVID_LOGO_BOTTOM_RIGHT);
        root.setLogoOffset(CORVID_LOGO_BOTTOM_RIGHT, 100, 800);
        root.setLogoPosition(CORVID_LOGO_BOTTOM_RIGHT);
        // The game stands in landscape, the home button on the right.
        root.setShowCorvidUIFirstTimeOrientation(3);
        ASSERT_TRUE(root.isLogoButtonShowing());
        game.views()->displayIfNeeded();
        platform::ui::PixelRect shown;
        game.views()->overlay()->drain(true, [&](uint8_t const* rgba, auto const&,
                                                 platform::ui::PixelRect bounds) {
            shown = bounds;
            // Premultiplied: the kit's colour plus what shows through.
            for (size_t i = 0; i < shot.size(); i += 4) {
                int const through = 255 - rgba[i + 3];
                for (size_t c = 0; c < 3; ++c)
                    shot[i + c] = static_cast<uint8_t>(rgba[i + c] + shot[i + c] * through / 255);
            }
        });
        std::filesystem::path const folder =
            std::filesystem::path(testsupport::demoBundleFolder()).parent_path() /
            "logo_screenshots";
        std::filesystem::create_directories(folder);
        testsupport::RgbaPicture picture{1024, 768, shot};
        std::vector<uint8_t> const png = testsupport::encodePng(picture);
        std::ofstream((folder / "main_menu_logo.png").string(), std::ios::binary)
            .write(reinterpret_cast<char const*>(png.data()),
                   static_cast<std::streamsize>(png.size()));

        // The logo and its badge show in the screen's bottom-right quarter, over the menu.
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_GE(shown.x, 512);
        EXPECT_GE(shown.y, 384);
        int changed = 0;
        int badgeRed = 0;
        for (int y = shown.y; y < shown.y + shown.height; ++y)
            for (int x = shown.x; x < shown.x + shown.width; ++x) {
                std::array<uint8_t, 4> const p = testsupport::landscapePixel(shot, x, y);
                changed += p != testsupport::landscapePixel(bare, x, y) ? 1 : 0;
                badgeRed += p[0] > 180 && p[1] < 80 && p[2] < 80 ? 1 : 0;
            }
        EXPECT_GT(changed, shown.width * shown.height / 3);
        EXPECT_GT(badgeRed, 40) << "the badge's red disc";
        tesselData().setChallengesFeedsBadgeCounter(0);
        root.hideTesselLogo();
    }
    platform::RunLoop::setMain(nullptr);
}

// The cityscape's camera jump on the demo bundle's camera path: a jump asked for while one
// runs is ignored, and the jump glides back onto the path in about half a second.
TEST_F(MenuTour, ACameraJumpDuringAnotherIsIgnoredAndGlidesInHalfASecond) {
    ASSERT_TRUE(screen.ok());
    engine->changeScene(Scene::SCENE_MENU, SceneMenu::MAIN_MENU);
    frame(0);
    ASSERT_NE(menu, nullptr);
    for (int step = 0; step < 4; ++step)
        menu->updateLoadingState();
    ASSERT_TRUE(settleIn(SceneMenu::MAIN_MENU));
    ASSERT_NE(menu->getEyePlayer(), nullptr);
    ASSERT_GT(menu->getEyePlayer()->getAnimDuration(), 0) << "the demo's camera path";
    menu->jerkCityscape();
    ASSERT_TRUE(menu->isJerking());
    frame(100);
    float const progress = menu->getJerkProgress();
    menu->jerkCityscape();
    EXPECT_FLOAT_EQ(menu->getJerkProgress(), progress);
    // Frames of the frame thread's pace: still gliding after 400 ms, back on the path by 600.
    for (int elapsed = 100; elapsed < 400; elapsed += 100)
        frame(100);
    EXPECT_TRUE(menu->isJerking());
    frame(100);
    frame(100);
    EXPECT_FALSE(menu->isJerking());
}

}  // namespace
