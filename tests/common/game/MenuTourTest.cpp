// A new player's tour of the menu on Mesa, over the demo bundle: the title, the main menu, each
// ribbon opened, a new game through the intro into the game, and back to the menu. Every stop
// is drawn as the display draws it, checked with probes, and kept as a picture (menu_tour in the
// build folder) for whoever changes the menu to look at.
#include "game/SceneMenu.h"

#include "game/AppEngine.h"
#include "game/LevelData.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Locale.h"
#include "support/EngineScenes.h"
#include "support/GameFolders.h"
#include "support/GlesScreen.h"
#include "support/ImageFiles.h"
#include "support/MenuEngine.h"
#include "support/MesaGl.h"
#include "text/LocaleManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using midp::ReferenceCountedPointer;

class MenuTour : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory_symlink(std::string(SKYVAULT_DEMO_BUNDLE) + "/res",
                                                  folders.bundle().file("res"));
        std::filesystem::copy_file(std::string(SKYVAULT_DEMO_BUNDLE) + "/Info.plist",
                                   folders.bundle().file("Info.plist"));
        platform::reloadBundleInfo();
        platform::setPreferredLanguage("en");
        LocaleManager::reload();
        AppEngine& e = *engine;
        // The engine's landscape size. No application is installed here, so the 3D passes
        // (the cityscape and the quads) are not turned into the landscape window as the
        // program's are: they fill the left 768 columns of these pictures (squeezed by 3/4)
        // while the 2D texts stand where they do in the program.
        e.sizeChanged(768, 1024);
        e.orientationChanged(3);
        e.setFrameClock(&clock);
        AnimationManager::loadSubimageFile(*e.getAnimManData(), *e.getResourceManager());
        AnimationManager::loadAnimFile(*e.getAnimManData(), *e.getResourceManager());
        AnimationManager::loadColorsFile(*e.getAnimManData(), *e.getResourceManager());
        e.getAnimationManager3D()->loadAnimFile(*e.getResourceManager());
        e.getTextManager()->init();
        AppEngine::getM3GAssets()->loadData();
        e.getQuadManager()->loadQuadData(ResourceManager::loadBinaryFile(AppEngine::QUADS_RESOURCE),
                                         1024, 768);
        e.getQuadManager()->loadQuads(4);
        AppEngine::getLevelData()->loadData();
        e.setSceneFactory([this](AppEngine* owner, int id) -> Scene* {
            if (id == Scene::SCENE_MENU)
                return menu = new SceneMenu(owner);
            return new testsupport::RecordingScene(owner, id);
        });
        e.getQuadManager()->setAnimFrame(AppEngine::FADE_ANIM, AppEngine::FADE_CLEAR_KEY);
        std::filesystem::create_directories(SKYVAULT_TOUR_PICTURES);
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
        std::ofstream(std::string(SKYVAULT_TOUR_PICTURES) + "/" + name + ".png", std::ios::binary)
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
    // Where a quad at landscape x lands in these pictures (see SetUp).
    static int squeezed(int x) { return x * 3 / 4; }
    static bool isRed(std::array<uint8_t, 4> p) { return p[0] > 120 && p[1] < 90 && p[2] < 90; }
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

    // Help, on the open info ribbon: the screen itself is not part of the program, so the main
    // menu comes back with the ribbon still open.
    MenuMainSubMenu& info = *menu->getMainMenu().getSubMenu(3);
    int const helpY = info.getBaseY() - 180;
    int const infoX = quads.getMeshX(info.getButtonMesh());
    tap(infoX, helpY);
    ASSERT_TRUE(runUntil([&] { return !info.isBarMoving(); }));
    tap(infoX, helpY);
    ASSERT_TRUE(runUntil([&] { return menu->getPreviousState() == SceneMenu::HELP; }));
    ASSERT_TRUE(settleIn(SceneMenu::MAIN_MENU));
    EXPECT_EQ(menu->getMainMenu().getSelectionIndex(), 3);
    keep("07-after-help");

    // A new game: no level is unlocked, so the intro plays, then the game is asked for.
    MenuMainSubMenu& play = *menu->getMainMenu().getSubMenu(0);
    tap(quads.getMeshX(play.getButtonMesh()), quads.getMeshY(play.getButtonMesh()));
    ASSERT_TRUE(
        runUntil([&] { return menu->getMainMenu().getSelectionIndex() == 0 && play.isActive(); }));
    int const playX = quads.getMeshX(play.getButtonMesh());
    int const newGameY = play.getBaseY() - 180;
    tap(playX, newGameY);
    ASSERT_TRUE(runUntil([&] { return !play.isBarMoving(); }));
    tap(playX, newGameY);
    ASSERT_TRUE(settleIn(SceneMenu::GAME_INTRO));
    keep("08-intro");
    ASSERT_TRUE(runUntil([&] { return !quads.isAnimating(0); }));
    tap(512, 384);
    ASSERT_TRUE(runUntil([&] { return engine->getCurrentSceneId() == Scene::SCENE_GAME; }, 1000));
    EXPECT_EQ(AppEngine::getLevelData()->getCurrentLevelIndex(), 0);

    // The game quits back to the menu.
    engine->changeScene(Scene::SCENE_MENU, SceneMenu::MAIN_MENU_RETURN);
    frame();
    for (int step = 0; step < 4; ++step)
        menu->updateLoadingState();
    ASSERT_TRUE(settleIn(SceneMenu::MAIN_MENU_RETURN));
    std::vector<uint8_t> const back = keep("09-back-from-the-game");
    EXPECT_TRUE(isRed(testsupport::landscapePixel(back, squeezed(quads.getMeshX(90)), 620)));
}

}  // namespace
