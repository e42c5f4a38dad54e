#include "support/OnlineWindows.h"

#include "content/BundleBuilder.h"
#include "content/demo/LevelTable.h"
#include "microedition/JString.h"
#include "support/BuildPaths.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace testsupport {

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
        // The join waits for the answer, so false is recorded only when there is no store or its
        // count is negative.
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
    // The level table must be in the bundle before loadData reads it.
    content::BundleBuilder bundle(demoSourcesFolder(), widgets.folders().bundle().path());
    content::demo::writeLevelTable(bundle);
    EXPECT_TRUE(bundle.errors().empty());
    AppEngine& e = engine();
    e.getLevelData()->loadData();
    peer.fake().addUser({player, "Player", peer.deviceId(), "", "", ""});
    session = peer.session(player);
    e.setPylonUserID(player);
    e.setPylonSessionToken(session.unsafeGetWrappedPointer());
    e.setGameSceneLink(&game);
    e.setMenuSceneLink(&menu);
    e.setTextInput(&input);
}

// The engine outlives the scenes, the text box and the session, since widgets is declared first
// and so destroyed last. Its pointers to them are cleared here so that none dangles.
OnlineWindowEngine::~OnlineWindowEngine() {
    AppEngine& e = engine();
    e.setPylonUserID("");
    e.setPylonSessionToken(nullptr);
    e.setGameSceneLink(nullptr);
    e.setMenuSceneLink(nullptr);
    e.setTextInput(nullptr);
}

void OnlineWindowEngine::completeStoryLevels(int count) {
    for (int i = 0; i < count; ++i) {
        // setLevelComplete takes no level index, so each level is made the current one first.
        levels().setCurrentLevelByIndex(LevelData::MODE_STORY, i);
        midp::array<bool> bags(3);
        bags[0] = true;
        levels().setLevelComplete(60000, bags);
    }
}

void OnlineWindowEngine::finishFlash() {
    // At most 200 updates of 34 each, 6800 in all; a flash still running then is left as it is,
    // without a failure.
    for (int i = 0; i < 200 && store().getButtonEffect()->isAnimating(); ++i)
        store().update(34);
}

bool OnlineWindowEngine::framesUntil(std::function<bool()> const& condition) {
    return eventually(
        [&] {
            // The frame runs before the condition is tested, so the test sees the windows after
            // their update.
            store().update(34);
            return condition();
        },
        std::chrono::seconds(20));
}

std::vector<std::string> OnlineWindowEngine::seedBoard(std::string const& board, int count,
                                                       int nameless) {
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) {
        // With nameless 3, rivals 0, 3 and 6 have no name, so the best one is among them.
        bool const noName = nameless > 0 && i % nameless == 0;
        ids.push_back(peer.addPlayer(noName ? "" : "Runner " + std::to_string(i)));
        peer.fake().setStat(ids.back(), board, 100000 - 1000 * i);
    }
    return ids;
}

std::string OnlineWindowEngine::statIdOf(std::string const& userId, std::string const& board) {
    // An empty id means that the user has no value on the board.
    return peer.fake().statId(userId, board).value_or("");
}

void OnlineWindowEngine::hold(std::string const& route) {
    Knobs knobs;
    knobs.hold = true;
    peer.fake().setKnobs(route, knobs);
}

void OnlineWindowEngine::fail(std::string const& route) {
    Knobs knobs;
    knobs.status = 500;
    peer.fake().setKnobs(route, knobs);
}

}  // namespace testsupport
