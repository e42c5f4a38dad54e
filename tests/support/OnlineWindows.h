// What the tests of the end-of-level, leaderboard and challenge windows share: the leaderboard
// fake (its request log, its knobs, replies held while a test looks at a running request)
// with the player signed in, the game and menu scenes as the windows see them (recording what
// they are told), a text box that gives the test's answers, and an engine over the widgets'
// bundle with the demo level table, all of them plugged in.
#pragma once

#include "UIWindows/SceneLinks.h"
#include "generic/PylonToken.h"
#include "support/PylonPeer.h"
#include "support/WidgetEngine.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class RecordingGameScene : public UI::GameSceneLink {
public:
    void setExitState(int state) override { exitStates.push_back(state); }
    void stateTransition(int state) override { transitions.push_back(state); }
    int getRaceTime() const override { return raceTime; }
    void setDisplayName(std::string name) override { displayName = std::move(name); }
    void setChallengeUserId(std::string id) override { challengeUserId = std::move(id); }
    void setChallengeComment(std::string comment) override { comment_ = std::move(comment); }

    int raceTime = 0;
    std::vector<int> exitStates;
    std::vector<int> transitions;
    std::string displayName;
    std::string challengeUserId;
    std::string comment_;
};

class RecordingMenuScene : public UI::MenuSceneLink {
public:
    void stateTransition(int state) override { transitions.push_back(state); }
    void stateTransitionFade(int state) override { fadeTransitions.push_back(state); }
    std::vector<int> transitions;
    std::vector<int> fadeTransitions;
};

// Answers each text request with the next scripted UTF-8 answer (an empty text when none is
// left) and notes the prompt, the maximum and whether the store dropped touches meanwhile.
class ScriptedTextInput : public UI::TextInput {
public:
    midp::String* getInputString(midp::String* prompt, int maxLength) override;

    std::deque<std::string> answers;
    std::vector<int> maxLengths;
    std::vector<std::string> prompts;
    std::vector<bool> storeWaiting;
    // Whether the window store's lock was free while the box was up (a try from another
    // thread got it).
    std::vector<bool> storeLockFree;
};

// The widget engine with the demo level table read and every link above plugged in.
class OnlineWindowEngine {
public:
    OnlineWindowEngine();
    ~OnlineWindowEngine();

    AppEngine& engine() { return widgets.engine(); }
    UI::WindowStore& store() { return widgets.store(); }
    LevelData& levels() { return *AppEngine::getLevelData(); }
    // Completes the story levels before `count` in story mode (unlocking them).
    void completeStoryLevels(int count);
    // Runs the store's frames until its flash ends (bounded).
    void finishFlash();
    // Runs the store's frames until the condition holds, while the windows' requests run on
    // their workers (bounded); whether it did.
    bool framesUntil(std::function<bool()> const& condition);

    // `count` rivals on the board, best first: "Runner <i>" (no name for every `nameless`-th
    // when it is above 0) with the value 100000 - 1000 * i; their service ids.
    std::vector<std::string> seedBoard(std::string const& board, int count, int nameless = 0);
    // The stat id the fake gave the user's value on the board.
    std::string statIdOf(std::string const& userId, std::string const& board);
    // Replies of that route wait until release (the request stays running), or fail.
    void hold(std::string const& route);
    void fail(std::string const& route);

    WidgetEngine widgets;
    PylonPeer peer{widgets.folders()};
    // The signed-in player and the session.
    std::string const player = "42";
    midp::SafeReferenceCountedPointer<Pylon::Token> session;
    RecordingGameScene game;
    RecordingMenuScene menu;
    ScriptedTextInput input;
};

}  // namespace testsupport
