// What the menu scene's tests share: the widget engine (demo texts, fonts and quads) with the
// level table read and the menu's quads built, the real menu scene made for scene 2 (other
// scenes record their calls), and frames run through the engine as the frame thread runs them.
#pragma once

#include "game/SceneMenu.h"
#include "generic/QuadIds.h"
#include "support/EngineScenes.h"
#include "support/GameDataFixtures.h"
#include "support/WidgetEngine.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace testsupport {

// Runs frames until the condition holds; false when it never did within the frames.
inline bool runFramesUntil(std::function<bool()> const& condition, int frames,
                           std::function<void()> const& frame) {
    for (int i = 0; i < frames; ++i) {
        if (condition())
            return true;
        frame();
    }
    return condition();
}

class MenuEngine {
public:
    // With `application` the engine is the application's (it has the device's pickers). The
    // level table is read once, so a test's own table is given here.
    explicit MenuEngine(bool application = false,
                        std::vector<uint8_t> const& levelTable = levelTableBytes())
        : widgets(false, application) {
        // The device's surface, shown in landscape: 1024 x 768 for the game.
        engine().sizeChanged(768, 1024);
        engine().orientationChanged(3);
        writeBundleResource(widgets.folders(), 200, levelTable);
        AppEngine::getLevelData()->loadData();
        engine().setFrameClock(&clock);
        engine().setSceneFactory([this](AppEngine* owner, int id) -> Scene* {
            if (id == Scene::SCENE_MENU) {
                menu = new SceneMenu(owner);
                return menu;
            }
            other = new RecordingScene(owner, id);
            return other;
        });
        engine().getQuadManager()->loadQuads(quadgroups::MENU_SCENE);
    }
    // The engine drops its scene without ending it: the menu's loader is stopped first.
    ~MenuEngine() {
        midp::ReferenceCountedPointer<Scene> const scene = engine().getCurrentScene();
        if (auto* current = dynamic_cast<SceneMenu*>(scene.get()))
            current->end();
        engine().setFrameClock(nullptr);
    }

    AppEngine& engine() { return widgets.engine(); }

    // Opens the menu in the state, its loading done on this thread, and runs frames until the
    // state is reached (or the frames run out).
    void open(int state) {
        start(state);
        settleIn(state);
    }
    // Makes and starts the menu for the state with its loading done, without a frame more.
    void start(int state) {
        engine().changeScene(Scene::SCENE_MENU, state);
        engine().update(0);
        for (int step = 0; step < 4; ++step)
            menu->updateLoadingState();
    }
    // One frame: the engine's update and a paint without drawing (which reads the fade).
    void frame(int dt = 34) {
        engine().update(dt);
        engine().paint(nullptr);
    }
    // Frames until the condition holds; false when it never did within the frames.
    bool runUntil(std::function<bool()> const& condition, int frames = 200) {
        return runFramesUntil(condition, frames, [this] { frame(); });
    }
    // Runs frames until the menu rests in the state, and one more for its active work.
    bool settleIn(int state) {
        bool const reached =
            runUntil([&] { return menu->getCurrentState() == state && menu->getPhase() == 2; });
        if (reached)
            frame();
        return reached && menu->getCurrentState() == state;
    }

    WidgetEngine widgets;
    ManualFrameClock clock;
    SceneMenu* menu = nullptr;
    RecordingScene* other = nullptr;
};

}  // namespace testsupport
