// The main menu brought up for a benchmark on Mesa llvmpipe at 768x1024 through the game's
// OpenGL ES 2.0 view: the engine on a clock the frames move, the menu's loading done on the
// benchmark's thread, and the frame split as the frame thread runs it.
#pragma once

#include "GlBench.h"

#include "game/AppEngine.h"
#include "game/SceneMenu.h"
#include "microedition/m3g/Graphics3D.h"
#include "microedition/m3g/World.h"
#include "support/MenuData.h"
#include "support/QuadManager.h"
#include "text/LocaleManager.h"

#include <filesystem>
#include <string>

namespace menubench {

constexpr int FRAME_MS = 34;

// Time as the frames say: the engine's waits take none.
class FrameCountClock : public FrameClock {
public:
    int64_t currentTimeMillis() override { return m_now; }
    void sleep(long ms) override { m_now += ms; }

private:
    int64_t m_now = 0;
};

struct Menu {
    midp::EAGLView view;
    midp::GraphicsIPhoneGLES20* graphics = nullptr;
    FrameCountClock clock;
    midp::ReferenceCountedPointer<AppEngine> engine;
    SceneMenu* scene = nullptr;

    // Over the bundle folder, with the player's folders under home (made afresh).
    bool make(std::string const& bundle, std::string const& home, int openRibbon) {
        graphics = glbench::openDisplay(view, bundle.c_str());
        if (!graphics)
            return false;
        glbench::installRuntime(view);
        // The player's settings and progress start afresh every run.
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home + "/Documents");
        std::filesystem::create_directories(home + "/Caches");
        platform::setFolders({bundle, home + "/Documents", home + "/Caches"});
        LocaleManager::reload();

        engine = new AppEngine();
        testsupport::loadMenuData(*engine);
        engine->setFrameClock(&clock);
        engine->setSceneFactory([this](AppEngine* owner, int id) -> Scene* {
            return id == Scene::SCENE_MENU ? scene = new SceneMenu(owner) : nullptr;
        });

        // The menu's loading done on this thread, then frames until it rests in the main menu.
        engine->changeScene(Scene::SCENE_MENU, SceneMenu::MAIN_MENU);
        frame();
        if (!scene)
            return false;
        for (int step = 0; step < 4; ++step)
            scene->updateLoadingState();
        for (int i = 0; i < 300 && !atRest(); ++i)
            frame();
        if (!atRest() || !scene->getWorld())
            return false;
        if (openRibbon < 0)
            return true;
        scene->getMainMenu().activateSubMenu(openRibbon, 0);
        for (int i = 0; i < 100; ++i)
            frame();
        return scene->getMainMenu().getSubMenu(openRibbon)->isActive();
    }

    bool atRest() const {
        return scene->getCurrentState() == SceneMenu::MAIN_MENU &&
               scene->getPhase() == SceneMenu::PHASE_ACTIVE;
    }

    void update() { engine->update(FRAME_MS); }

    // Everything the display shows, as the frame thread has the engine paint it.
    void drawAll() {
        graphics->bind2D();
        scene->render(graphics);
        engine->getWindowStore()->render(graphics);
        engine->getQuadManager()->render(graphics, 4);
        engine->paint(nullptr);
    }

    void frame() {
        update();
        if (scene)
            drawAll();
    }

    // The cityscape through the menu's camera, as the scene draws it.
    void draw3D() {
        m3g::Graphics3D* g3d = m3g::Graphics3D::getInstance();
        g3d->bindTarget(graphics);
        g3d->setViewport(0, 0, engine->getWidth(), engine->getHeight());
        g3d->render(scene->getWorld());
        g3d->releaseTarget();
    }

    // The whole frame with the cityscape's nodes switched off: what stays is the world's
    // clear and the menu over it.
    void draw2D() {
        m3g::World* world = scene->getWorld();
        int const n = world->getChildCount();
        for (int i = 0; i < n; ++i)
            world->getChild(i)->setRenderingEnable(false);
        drawAll();
        for (int i = 0; i < n; ++i)
            world->getChild(i)->setRenderingEnable(true);
    }
};

}  // namespace menubench
