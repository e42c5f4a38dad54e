#include "support/OnlineWindows.h"

#include "content/BundleBuilder.h"
#include "content/demo/LevelTable.h"
#include "microedition/JString.h"

#include <gtest/gtest.h>

#include <thread>

namespace testsupport {

std::shared_ptr<Pylon::GetLeaderboardRequest> FakePylonService::requestLeaderboard(
    Pylon::Token const* token, std::string const& board, int count) {
    lastSession = token ? std::optional<std::string>(token->getSession()) : std::nullopt;
    auto request = std::make_shared<Pylon::GetLeaderboardRequest>();
    leaderboards.push_back({board, count, {}, request});
    return request;
}

std::shared_ptr<Pylon::GetLeaderboardRequest> FakePylonService::requestFriendsLeaderboard(
    Pylon::Token const* token, std::string const& board, std::vector<long long> const& ids) {
    lastSession = token ? std::optional<std::string>(token->getSession()) : std::nullopt;
    auto request = std::make_shared<Pylon::GetLeaderboardRequest>();
    leaderboards.push_back({board, 0, ids, request});
    return request;
}

std::shared_ptr<Pylon::GetStatRequest> FakePylonService::requestStat(std::string const& statId,
                                                                     bool withGameData) {
    auto request = std::make_shared<Pylon::GetStatRequest>();
    stats.push_back({statId, withGameData, request});
    return request;
}

std::shared_ptr<Pylon::GetUserListRequest> FakePylonService::requestUserList(
    std::vector<long long> const& ids) {
    auto request = std::make_shared<Pylon::GetUserListRequest>();
    userLists.push_back({ids, request});
    return request;
}

std::vector<Pylon::GetLeaderboardRequest::Entry> FakePylonService::entries(int count,
                                                                           int nameless) {
    std::vector<Pylon::GetLeaderboardRequest::Entry> result;
    for (int i = 0; i < count; ++i) {
        std::string const id = "user" + std::to_string(i);
        bool const noName = nameless > 0 && i % nameless == 0;
        result.push_back({Pylon::User(id, noName ? "" : "Runner " + std::to_string(i)),
                          Pylon::Stat("stat" + std::to_string(i), 100000 - 1000 * i)});
    }
    return result;
}

midp::String* ScriptedTextInput::getInputString(midp::String* prompt, int maxLength) {
    midp::ReferenceCountedHardReference const hold(prompt);
    prompts.push_back(prompt ? prompt->toUTF8() : std::string());
    maxLengths.push_back(maxLength);
    AppEngine* const engine = AppEngine::getCanvas();
    UI::WindowStore* const store = engine ? engine->getWindowStore() : nullptr;
    storeWaiting.push_back(store && store->isWaitingForMainThread());
    // The main thread asks the store for its windows while the box is up: it must get them.
    bool lockFree = false;
    if (store) {
        std::thread mainThread([&] { lockFree = store->getWindowCount() >= 0; });
        mainThread.join();
    }
    storeLockFree.push_back(lockFree);
    std::string answer;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    return midp::String::fromUTF8(answer);
}

OnlineWindowEngine::OnlineWindowEngine() {
    content::BundleBuilder bundle(SKYVAULT_DEMO_SOURCES, widgets.folders().bundle().path());
    content::demo::writeLevelTable(bundle);
    EXPECT_TRUE(bundle.errors().empty());
    AppEngine& e = engine();
    e.getLevelData()->loadData();
    Pylon::Service::install(&service);
    session->complete(Pylon::Token("session"));
    e.setPylonUserID("42");
    e.setPylonSessionToken(session);
    e.setGameSceneLink(&game);
    e.setMenuSceneLink(&menu);
    e.setTextInput(&input);
}

OnlineWindowEngine::~OnlineWindowEngine() {
    AppEngine& e = engine();
    Pylon::Service::install(nullptr);
    e.setPylonUserID("");
    e.setPylonSessionToken(nullptr);
    e.setGameSceneLink(nullptr);
    e.setMenuSceneLink(nullptr);
    e.setTextInput(nullptr);
}

void OnlineWindowEngine::completeStoryLevels(int count) {
    for (int i = 0; i < count; ++i) {
        levels().setCurrentLevelByIndex(LevelData::MODE_STORY, i);
        midp::array<bool> bags(3);
        bags[0] = true;
        levels().setLevelComplete(60000, bags);
    }
}

void OnlineWindowEngine::finishFlash() {
    for (int i = 0; i < 200 && store().getButtonEffect()->isAnimating(); ++i)
        store().update(34);
}

}  // namespace testsupport
