/*
 * Puts a scene request on show in place of running the scene. start() keeps the argument, and from
 * then on the scene id and that argument decide the picture: describe() words them for the console
 * line and for each frame, and getColour() picks the backdrop. The line for a game request reads
 * the level data anew on each call.
 */
#include "game/ScenePlaceholder.h"

#include "game/AppEngine.h"
#include "game/SceneStartup.h"
#include "microedition/System.h"

#include <string>

namespace {

// The text of the storage-full notice.
constexpr int TEXT_NO_STORAGE = 2423;
constexpr int TEXT_FONT = 2;

char const* menuStateName(int state) {
    switch (state) {
        case SceneStartup::MENU_STATE_TITLE:
            return "TITLE";
        case SceneStartup::MENU_STATE_LAUNCHING_CHALLENGE:
            return "LAUNCHING_CHALLENGE";
        case SceneStartup::MENU_STATE_NO_STORAGE:
            return "NO_STORAGE";
        default:
            return "another state";
    }
}

}  // namespace

void ScenePlaceholder::start(int argument) {
    // Stored before the print below, because describe() reads it.
    m_argument = argument;
    midp::System::println(describe().c_str());
    m_engine->startFadeIn(true);
}

// The scene id is tested first, so a game request gets COLOUR_GAME whatever its argument. A menu
// state without a colour of its own, such as 21, falls through to COLOUR_MENU.
int ScenePlaceholder::getColour() const {
    if (m_sceneId == SCENE_GAME)
        return COLOUR_GAME;
    if (m_argument == SceneStartup::MENU_STATE_NO_STORAGE)
        return COLOUR_NO_STORAGE;
    if (m_argument == SceneStartup::MENU_STATE_LAUNCHING_CHALLENGE)
        return COLOUR_CHALLENGE;
    return COLOUR_MENU;
}

std::string ScenePlaceholder::describe() const {
    if (m_sceneId == SCENE_GAME) {
        // Without level data both numbers read -1, so the line can still be made.
        LevelData* const levels = AppEngine::getLevelData();
        int const level = levels ? levels->getCurrentLevelIndex() : -1;
        int const mode = levels ? levels->getGameMode() : -1;
        return "Scene 3 (game) asked for: level " + std::to_string(level) + " in mode " +
               std::to_string(mode);
    }
    return "Scene 2 (menu) asked for: opening state " + std::to_string(m_argument) + " (" +
           menuStateName(m_argument) + ")";
}

void ScenePlaceholder::render(midp::Graphics* g) {
    int const width = m_engine->getWidth();
    int const height = m_engine->getHeight();
    g->setColor(getColour());
    g->fillRect(0, 0, width, height);
    midp::ReferenceCountedPointer<midp::String> const line(midp::String::fromUTF8(describe()));
    // The backdrop is already painted here, so a frame without fonts still shows the request by
    // its colour.
    TextManager* const texts = m_engine->getTextManager();
    // The game's fonts once the text system has read them.
    if (!texts->getStringRenderer(TEXT_FONT))
        return;
    texts->drawString(g, line, TEXT_FONT, 40, 40, 1 | 8);
    if (m_sceneId == SCENE_MENU && m_argument == SceneStartup::MENU_STATE_NO_STORAGE)
        texts->drawString(g, TEXT_NO_STORAGE, TEXT_FONT, width / 2, height / 2, 2 | 0x10);
}

void ScenePlaceholder::pointerReleased(int /*x*/, int /*y*/, int /*id*/) {
    if (m_sceneId == SCENE_GAME)
        m_engine->changeScene(SCENE_MENU, MENU_STATE_RETURN);
}
