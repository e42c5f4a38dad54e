// What the end-of-level, leaderboard, challenge and name windows ask of the scenes and of the
// application, kept to the calls they make: the scenes own their states and the windows only
// record the player's choice there. The game scene, the menu scene and the application object
// implement these; the engine holds them (AppEngine::getGameSceneLink and the others) while
// they exist.
#pragma once

#include <string>

namespace midp {
class String;
}

namespace UI {

class GameSceneLink {
public:
    // The states the windows hand over.
    static constexpr int EXIT_RETRY = 15;
    static constexpr int EXIT_NEXT = 16;
    static constexpr int EXIT_MENU = 17;
    static constexpr int STATE_UPLOAD = 20;
    static constexpr int STATE_EXIT = 25;
    static constexpr int STATE_CHALLENGE_USER = 26;

    virtual ~GameSceneLink() = default;
    // The state the scene goes to when it leaves the current one.
    virtual void setExitState(int state) = 0;
    virtual void stateTransition(int state) = 0;
    // The elapsed race time in ms.
    virtual int getRaceTime() const = 0;
    // UTF-8 texts the scene posts to the leaderboard service.
    virtual void setDisplayName(std::string name) = 0;
    virtual void setChallengeUserId(std::string pylonId) = 0;
    virtual void setChallengeComment(std::string comment) = 0;
};

class MenuSceneLink {
public:
    // The question whether to race a leaderboard entry's ghost.
    static constexpr int STATE_CHALLENGE_CONFIRM = 28;

    virtual ~MenuSceneLink() = default;
    virtual void stateTransition(int state) = 0;
};

// The platform's text box over the game (the application's getInputString).
class TextInput {
public:
    virtual ~TextInput() = default;
    // Blocks the calling (frame) thread until the player closes the box. A new text (count 0)
    // for the caller to hold; null when there is none.
    virtual midp::String* getInputString(midp::String* prompt, int maxLength) = 0;
};

}  // namespace UI
