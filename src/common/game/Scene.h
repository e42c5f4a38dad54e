// The screens the application engine switches between: the start-up scene (1), the menu scene
// (2) and the game scene (3). The engine makes a scene, starts it with the change's argument
// (the menu's opening state), hands it the frame's touches, updates and draws it once a frame
// on the frame thread, and ends it when the next scene takes over. A scene's own loading
// thread runs only its run().
#pragma once

#include "microedition/Graphics.h"
#include "microedition/Runnable.h"

#include <atomic>

class AppEngine;

class Scene : public midp::Runnable {
public:
    static constexpr int SCENE_STARTUP = 1;
    static constexpr int SCENE_MENU = 2;
    static constexpr int SCENE_GAME = 3;

    explicit Scene(AppEngine* engine) : m_engine(engine) {}
    ~Scene() override = default;
    Scene(Scene const&) = delete;
    Scene& operator=(Scene const&) = delete;

    midp::Class* getClass() const override;

    virtual void start(int argument) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void end() = 0;
    virtual void render(midp::Graphics* g) = 0;
    virtual void pointerDragged(int x, int y, int id) = 0;
    virtual void pointerPressed(int x, int y, int id, int tapCount) = 0;
    virtual void pointerReleased(int x, int y, int id) = 0;
    virtual void update(int dt) = 0;

    AppEngine* getEngine() const { return m_engine; }
    // 0 while the scene loads; the game scene sets 100 once its level is loaded. Read by
    // the frame thread while a loading thread writes it.
    int getLoadingMarker() const { return m_loadingMarker.load(std::memory_order_acquire); }
    void setLoadingMarker(int marker) { m_loadingMarker.store(marker, std::memory_order_release); }

protected:
    // Scenes never outlive the engine that made them.
    AppEngine* m_engine;

private:
    std::atomic<int> m_loadingMarker{0};
};

MIDP_CLASS_COMPANION(SceneClass, "game.Scene");
