// The game's usage events: each tracker gives one row of the SDK's tracking table with its id
// and value; nothing before the bridge is configured or while the player has opted out.
#include "game/TallyManager.h"

#include "qk_sdk/QKTallyManager.h"
#include "support/BridgeSdk.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::BridgeSdk;
using testsupport::TrackedEvent;

// One case of the table: a call to make on the manager and the whole row it must log. The name
// only labels failure messages.
struct Tracker {
    char const* name;
    std::function<void(TallyManager&)> track;
    // Compared as a whole. In the table, calls that pass a number expect 15 and the number as
    // decimal text, as in {352, 15, "7"}; calls without one expect 0 and empty text.
    TrackedEvent row;
};

std::vector<Tracker> const& trackers() {
    // Built on the first call and shared by both tests, so a tracker added here is checked for its
    // row and for its silence. The arguments all differ, so a value from the wrong call would
    // show. 65537 would become 1 if cut to 16 bits, and -2 checks that the sign survives.
    static std::vector<Tracker> const all = {
        {"continue game", [](TallyManager& t) { t.trackContinueGame(); }, {346, 0, ""}},
        {"new game", [](TallyManager& t) { t.trackNewGame(); }, {347, 0, ""}},
        {"about", [](TallyManager& t) { t.trackViewAbout(); }, {348, 0, ""}},
        {"badges", [](TallyManager& t) { t.trackViewBadges(); }, {349, 0, ""}},
        {"media picker", [](TallyManager& t) { t.trackSelectMediaPicker(); }, {351, 0, ""}},
        {"badge achieved", [](TallyManager& t) { t.trackAchievedBadge(7); }, {352, 15, "7"}},
        {"paused", [](TallyManager& t) { t.trackGamePaused(); }, {353, 0, ""}},
        {"resume", [](TallyManager& t) { t.trackResumeLevel(3); }, {354, 15, "3"}},
        {"restart", [](TallyManager& t) { t.trackRestartLevel(4); }, {355, 15, "4"}},
        {"quit", [](TallyManager& t) { t.trackQuitLevel(5); }, {356, 15, "5"}},
        {"story start", [](TallyManager& t) { t.trackStoryLevelStarted(6); }, {357, 15, "6"}},
        {"race start", [](TallyManager& t) { t.trackRaceLevelStarted(8); }, {358, 15, "8"}},
        {"finished", [](TallyManager& t) { t.trackLevelFinished(9); }, {360, 15, "9"}},
        // Object id 0 is a value like any other.
        {"bag", [](TallyManager& t) { t.trackBagPickedUp(0); }, {361, 15, "0"}},
        {"checkpoint",
         [](TallyManager& t) { t.trackCheckpointTriggered(65537); },
         {362, 15, "65537"}},
        {"guard", [](TallyManager& t) { t.trackGuardKilled(-2); }, {363, 15, "-2"}},
        {"runner killed", [](TallyManager& t) { t.trackVessaKilled(); }, {365, 0, ""}},
        {"sound options", [](TallyManager& t) { t.trackOptionsSound(); }, {366, 0, ""}},
        {"two players start", [](TallyManager& t) { t.trackMultiplayerStarted(); }, {952, 0, ""}},
        {"two players end", [](TallyManager& t) { t.trackMultiplayerFinished(); }, {953, 0, ""}},
        {"more games", [](TallyManager& t) { t.trackViewMoreGames(); }, {30001, 0, ""}},
    };
    return all;
}

TEST(TallyManager, EachTrackerLogsOneRowWithItsIdAndValue) {
    BridgeSdk sdk;
    // Needed before any tracking: without a language the bridge is not configured and no row would
    // come.
    qk::QKTallyManager::getInstance()->setLanguage("en");
    TallyManager& tally = *TallyManager::getInstance();
    for (Tracker const& tracker : trackers()) {
        // Rows pile up over the loop, so each tracker is measured against the count just before
        // it; logging none or two both fail.
        size_t const before = sdk.tracked().size();
        tracker.track(tally);
        std::vector<TrackedEvent> const rows = sdk.tracked();
        // Fatal on purpose: back() below must not run on an empty list.
        ASSERT_EQ(rows.size(), before + 1) << tracker.name;
        EXPECT_EQ(rows.back(), tracker.row) << tracker.name;
    }
}

TEST(TallyManager, NothingIsLoggedBeforeTheLanguageOrWhileOptedOut) {
    BridgeSdk sdk;
    TallyManager& tally = *TallyManager::getInstance();
    // Before the first language the bridge is not configured.
    for (Tracker const& tracker : trackers())
        tracker.track(tally);
    EXPECT_TRUE(sdk.tracked().empty());

    // With the bridge configured, only the opt-out can explain the silence of the second pass.
    qk::QKTallyManager::getInstance()->setLanguage("en");
    tally.setEnabled(false);
    EXPECT_FALSE(tally.isEnabled());
    for (Tracker const& tracker : trackers())
        tracker.track(tally);
    EXPECT_TRUE(sdk.tracked().empty());

    tally.setEnabled(true);
    EXPECT_TRUE(tally.isEnabled());
    tally.trackGamePaused();
    // The full list is compared, so this also shows that events tracked during both silent passes
    // were dropped, not held back and logged later.
    EXPECT_EQ(sdk.tracked(), (std::vector<TrackedEvent>{{353, 0, ""}}));
}

}  // namespace
