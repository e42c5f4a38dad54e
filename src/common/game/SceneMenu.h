// The menu scene as the toolkit's windows reach it (AppEngine::getSceneMenu): the state
// changes they ask for. Until the menu scene itself lands this keeps only the last request
// and whether it came with a fade, for the scene that acts on it (and for tests).
#pragma once

class SceneMenu {
public:
    // The states the windows ask for.
    enum MenuState {
        STATE_NONE = -1,
        STATE_ABOUT_TEXT = 14,
        STATE_START_LEVEL = 22,
        STATE_CONFIRM_WEBSITE = 23,
        STATE_CONFIRM_MORE_GAMES = 24,
        STATE_CONFIRM_PRIVACY = 25,
        STATE_CONFIRM_ENABLE_SHARING = 29,
        STATE_CONFIRM_DISABLE_SHARING = 30,
    };

    void stateTransition(MenuState state) {
        m_requestedState = state;
        m_fade = false;
    }
    // The same after a fade-out.
    void stateTransitionFade(MenuState state) {
        m_requestedState = state;
        m_fade = true;
    }

    MenuState getRequestedState() const { return m_requestedState; }
    bool isFadeRequested() const { return m_fade; }

private:
    MenuState m_requestedState = STATE_NONE;
    bool m_fade = false;
};
