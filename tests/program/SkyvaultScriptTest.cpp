// The README's headless run: the game from its launch to the tutorial's results window, played
// by a script timed by frames (content/demo/scripts/play_tutorial.txt). Its menu taps lead the
// program to the tutorial, and from the loading card's tap on it is the tutorial's own gesture
// script, which the game-scene tests play in-process.
#include "platform/app/Script.h"
#include "program/GameRun.h"
#include "support/BuildPaths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using platform::ScriptEvent;

// Where the level's own script starts in the run: late enough for a slow machine's load.
constexpr int64_t CARD_TAP_FRAME = 1000;

std::string scriptPath(char const* name) {
    return std::string(testsupport::sourceFolder()) + "/content/demo/scripts/" + name + ".txt";
}

std::vector<ScriptEvent> script(char const* name) {
    std::string error;
    std::optional<std::vector<ScriptEvent>> events = platform::loadScript(scriptPath(name), error);
    EXPECT_TRUE(events.has_value()) << name << ": " << error;
    return events ? *events : std::vector<ScriptEvent>();
}

}  // namespace

TEST(SkyvaultScript, TheReadmesRunPlaysTheTutorialsOwnScriptFromTheCardsTap) {
    std::vector<ScriptEvent> const run = script("play_tutorial");
    std::vector<ScriptEvent> const level = script("tutorial");
    ASSERT_FALSE(level.empty());
    auto const tap = std::find_if(run.begin(), run.end(),
                                  [](ScriptEvent const& e) { return e.atFrame >= CARD_TAP_FRAME; });
    ASSERT_TRUE(std::all_of(run.begin(), run.end(), [](auto const& e) { return e.atFrame >= 0; }));
    ASSERT_EQ(run.end() - tap, static_cast<std::ptrdiff_t>(level.size()) + 1);
    for (size_t i = 0; i < level.size(); ++i) {
        ScriptEvent const& a = tap[static_cast<std::ptrdiff_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_EQ(a.atFrame, level[i].atFrame + CARD_TAP_FRAME);
        EXPECT_EQ(a.kind, level[i].kind);
        EXPECT_EQ(a.x, level[i].x);
        EXPECT_EQ(a.y, level[i].y);
        EXPECT_EQ(a.z, level[i].z);
    }
    EXPECT_EQ(run.back().kind, ScriptEvent::Kind::Terminate);
    EXPECT_GT(run.back().atFrame, level.back().atFrame + CARD_TAP_FRAME);
}

// The command the README shows, on the demo bundle, as far as its menus take it: the title,
// "New game" on the play ribbon and the story's intro lead to the tutorial's loading (the whole
// run draws three thousand frames, too many for the suite; the level's part is the script the
// game-scene tests play).
TEST(SkyvaultScript, TheReadmesRunTapsItsWayFromTheTitleToTheTutorial) {
    testsupport::TempDir dir;
    programtest::GameRun const run =
        programtest::runGame(dir, "OpenGLES2", 700, {"--script", scriptPath("play_tutorial")});
    ASSERT_EQ(run.status, 0) << run.errors;
    std::string const said = run.output + run.errors;
    EXPECT_NE(said.find("SceneGame: level 0 in mode 0"), std::string::npos) << said;
}

// The SDK follows the application: it starts when the game first comes back to the
// foreground, and the game leaves cleanly after going away and back.
TEST(SkyvaultScript, TheSdkStartsOnTheWayBackFromTheBackgroundAndTheGameExitsCleanly) {
    testsupport::TempDir dir;
    std::string const script = dir.write("lifecycle.txt", "f20 background\nf20 foreground\n");
    programtest::GameRun const run =
        programtest::runGame(dir, "OpenGLES2", 60, {"--script", script, "--reachability", "N"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.errors.find("TQMS SDK Version: 4.3.1"), std::string::npos) << run.errors;
}

// A script's shot keeps the game's picture of its moment in the documents folder, and a wait
// whose text never shows ends the run with a failure that names it.
TEST(SkyvaultScript, AShotKeepsTheGamesPictureAndAWaitPastItsLimitFailsTheRun) {
    testsupport::TempDir dir;
    std::string const script =
        dir.write("shots.txt", "f60 shot shots/splash.png\nf61 wait No such words f10\n");
    programtest::GameRun const run =
        programtest::runGame(dir, "OpenGLES2", 400, {"--script", script});
    EXPECT_EQ(run.status, 1) << run.errors;
    EXPECT_NE(run.errors.find("wait \"No such words\": not shown within 10 frames"),
              std::string::npos)
        << run.errors;
    programtest::Picture const shot =
        programtest::readPicture(dir.file("Documents/shots/splash.png"));
    ASSERT_EQ(shot.width, 1024);
    ASSERT_EQ(shot.height, 768);
    EXPECT_GT(programtest::colourCount(shot), 2u) << "one flat colour";
}
