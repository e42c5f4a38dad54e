// What the tests of the end-of-level, leaderboard and challenge windows share: a leaderboard
// service that records each request and answers when the test says so, the game and menu
// scenes as the windows see them (recording what they are told), a text box that gives the
// test's answers, and an engine over the widgets' bundle with the demo level table, all
// of them plugged in.
#pragma once

#include "UIWindows/SceneLinks.h"
#include "game/OnlineServices.h"
#include "game/OnlineSession.h"
#include "support/WidgetEngine.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class FakePylonService : public Pylon::Service {
public:
    struct LeaderboardCall {
        std::string board;
        int count = 0;
        std::vector<long long> friendIds;
        std::shared_ptr<Pylon::GetLeaderboardRequest> request;
    };
    struct StatCall {
        std::string statId;
        bool withGameData = false;
        std::shared_ptr<Pylon::GetStatRequest> request;
    };
    struct UserListCall {
        std::vector<long long> friendIds;
        std::shared_ptr<Pylon::GetUserListRequest> request;
    };

    std::shared_ptr<Pylon::GetLeaderboardRequest> requestLeaderboard(Pylon::Token const* token,
                                                                     std::string const& board,
                                                                     int count) override;
    using Pylon::Service::requestLeaderboard;
    std::shared_ptr<Pylon::GetStatRequest> requestStat(std::string const& statId,
                                                       bool withGameData) override;
    std::shared_ptr<Pylon::GetUserListRequest> requestUserList(
        std::vector<long long> const& friendIds) override;

    // `count` entries best first: user "user<i>" named "Runner <i>" (no name for every
    // `nameless`-th when it is above 0), stat "stat<i>" with score 100000 - 1000 * i.
    static std::vector<Pylon::GetLeaderboardRequest::Entry> entries(int count, int nameless = 0);

    std::vector<LeaderboardCall> leaderboards;
    std::vector<StatCall> stats;
    std::vector<UserListCall> userLists;
    // The session of the last request's token; null for none.
    std::optional<std::string> lastSession;

protected:
    std::shared_ptr<Pylon::GetLeaderboardRequest> requestFriendsLeaderboard(
        Pylon::Token const* token, std::string const& board,
        std::vector<long long> const& friendIds) override;
};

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

    WidgetEngine widgets;
    FakePylonService service;
    std::shared_ptr<Pylon::TokenRequest> session = std::make_shared<Pylon::TokenRequest>("42");
    RecordingGameScene game;
    RecordingMenuScene menu;
    ScriptedTextInput input;
};

}  // namespace testsupport
