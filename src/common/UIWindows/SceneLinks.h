// What the windows ask of the scenes and of the application, kept to the calls they make: the
// scenes own their states and the windows only record the player's choice there. The game
// scene, the menu scene and the application object implement the scene links and the text box;
// the engine holds them (AppEngine::getGameSceneLink and the others) while they exist, and is
// itself the application the window store hands the windows (WindowStore::getApplication).
#pragma once

#include <memory>
#include <string>

class FBConnection;
class PhotoPicker;

namespace midp {
class Graphics;
class String;
}  // namespace midp

namespace Pylon {
class Token;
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
    // The states the windows ask for: none; the about text; the level chosen; the questions
    // whether to leave for the website, more games or the privacy page, whether to share data
    // or stop sharing it, and whether to race a leaderboard entry's ghost.
    static constexpr int STATE_NONE = -1;
    static constexpr int STATE_ABOUT_TEXT = 14;
    static constexpr int STATE_START_LEVEL = 22;
    static constexpr int STATE_CONFIRM_WEBSITE = 23;
    static constexpr int STATE_CONFIRM_MORE_GAMES = 24;
    static constexpr int STATE_CONFIRM_PRIVACY = 25;
    static constexpr int STATE_CHALLENGE_CONFIRM = 28;
    static constexpr int STATE_CONFIRM_ENABLE_SHARING = 29;
    static constexpr int STATE_CONFIRM_DISABLE_SHARING = 30;

    virtual ~MenuSceneLink() = default;
    virtual void stateTransition(int state) = 0;
    // The same behind the full-screen fade.
    virtual void stateTransitionFade(int state) = 0;
};

// The platform's text box over the game (the application's getInputString).
class TextInput {
public:
    virtual ~TextInput() = default;
    // Blocks the calling (frame) thread until the player closes the box. A new text (count 0)
    // for the caller to hold; null when there is none.
    virtual midp::String* getInputString(midp::String* prompt, int maxLength) = 0;
};

// The application as the windows reach it: its options, the player's session and challenge,
// the device's pickers and connections, its full-screen fade and its statistic texts, and the
// scene links it holds.
class ApplicationLink {
public:
    // How a statistic's value is shown (drawStatString).
    enum StatType { STAT_INT = 1, STAT_PAIR = 2, STAT_TIME = 3, STAT_TIME_OR_NONE = 4 };

    virtual ~ApplicationLink() = default;

    // The game option that shows the in-level tutorial boxes; the options saved at once.
    virtual bool getTutorialBoxes() const = 0;
    virtual void setTutorialBoxes(bool on) = 0;
    virtual void saveGameOptions() = 0;
    // True once the device reported that storage is full: nothing is saved then.
    virtual bool storageFull() const = 0;

    // The leaderboard session: valid with a user id and a valid token.
    virtual bool IsPylonSessionValid() const = 0;
    virtual Pylon::Token* getPylonSessionToken() const = 0;
    // The time of the challenge being played, in ms; a leaderboard score as such a time.
    virtual int getChallengeTime() const = 0;
    virtual void setChallengeTime(int ms) = 0;
    virtual int pylonScoreToTime(int score, int levelIndex) = 0;
    virtual int getPendingChallengeCount() const = 0;

    // Null while the system holds none.
    virtual FBConnection* getFBConnection() const = 0;
    virtual PhotoPicker* getPhotoPicker() const = 0;
    virtual TextInput* getTextInput() const = 0;
    virtual GameSceneLink* getGameSceneLink() const = 0;
    virtual MenuSceneLink* getMenuSceneLink() const = 0;

    // The full-screen fade.
    virtual bool isFading() const = 0;
    virtual void startFadeIn(bool fromStart) = 0;

    // A statistic's label and value (the value shown as the type says), with the text manager.
    virtual void drawStatString(midp::Graphics* g, int font, int labelId, int type, int value,
                                int x, int y, int anchor) = 0;
    // Two small numbers as a pair (STAT_PAIR).
    virtual void drawOfStatString(midp::Graphics* g, int font, int labelId, int a, int b, int x,
                                  int y, int anchor) = 0;
};

}  // namespace UI
