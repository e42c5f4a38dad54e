// Stands in for the menu scene (2) and the game scene (3) until they land: the start-up scene
// hands over to it, and it says which scene and opening state were asked for, once on standard
// output and on screen (a plain backdrop whose colour tells the request apart, and a line of
// text), after a fade in from black. It loads nothing; a tap on the game's stand-in goes back
// to the menu.
#pragma once

#include "game/Scene.h"

#include <string>

class ScenePlaceholder : public Scene {
public:
    // Backdrop colours (0xRRGGBB) by request.
    static constexpr int COLOUR_MENU = 0x203A5C;
    static constexpr int COLOUR_CHALLENGE = 0x4A2A6A;
    static constexpr int COLOUR_NO_STORAGE = 0x6A1E1E;
    static constexpr int COLOUR_GAME = 0x1E5A2E;
    // The menu state a game returns to.
    static constexpr int MENU_STATE_RETURN = 21;

    ScenePlaceholder(AppEngine* engine, int sceneId) : Scene(engine), m_sceneId(sceneId) {}

    void start(int argument) override;
    void pause() override {}
    void resume() override {}
    void end() override {}
    void render(midp::Graphics* g) override;
    void pointerDragged(int /*x*/, int /*y*/, int /*id*/) override {}
    void pointerPressed(int /*x*/, int /*y*/, int /*id*/, int /*tapCount*/) override {}
    // The game's stand-in quits to the menu (state 21, as the game scene's quit does) on a
    // tap; the menu's stand-in ignores touches.
    void pointerReleased(int x, int y, int id) override;
    void update(int /*dt*/) override {}

    int getSceneId() const { return m_sceneId; }
    int getArgument() const { return m_argument; }
    int getColour() const;
    // What was asked for, as the scene says it.
    std::string describe() const;

private:
    int m_sceneId;
    int m_argument = -1;
};
