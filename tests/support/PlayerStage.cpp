/*
 * Runs a player through a test level without the whole game. The constructor fills a temporary
 * bundle, loads the engine's data from it and attaches the map to one of two hosts, a plain one or
 * the real scene. load writes a level into that bundle and reads it back through the map; frame
 * then applies input and steps the world. run, runUntilState and skipIntro are built on frame, and
 * the trace helpers read what run recorded.
 */
#include "support/PlayerStage.h"

#include "content/BundleBuilder.h"
#include "content/PaletteWriter.h"
#include "content/demo/DemoRunners.h"
#include "content/demo/LevelPieces.h"
#include "microedition/m3g/World.h"
#include "support/BuildPaths.h"
#include "support/GameDataFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {

content::LevelShape floorShape(float x0, float x1, float y, int attribute) {
    // y is the floor's upper surface; the box reaches 10 below it.
    return boxShape(x0, y - 10.0f, x1, y, attribute);
}

content::LevelShape boxShape(float x0, float y0, float x1, float y1, int attribute) {
    content::LevelShape shape;
    shape.x0 = x0;
    shape.y0 = y0;
    shape.x1 = x1;
    shape.y1 = y1;
    shape.attribute = attribute;
    return shape;
}

content::LevelMap scenarioLevel(std::vector<content::LevelShape> shapes, float startX, float startY,
                                int facing) {
    content::LevelMap level;
    // This palette is the one the constructor writes, so such a level loads without
    // writeDemoPalettes.
    level.paletteIndex = TEST_PALETTE_INDEX;
    level.modelSetIndex = 0;
    level.sectionWidth = 10;
    level.shapes = std::move(shapes);
    level.playerStarts = {{startX, startY, 0, facing}};
    return level;
}

PlayerStage::PlayerStage(LevelData::GameMode mode, int screens, Host host) {
    // The bundle's files are all written before the loadData calls further down, which read them.
    content::BundleBuilder bundle(demoSourcesFolder(), m_folders.bundle().path());
    content::demo::writeRunnerBundle(bundle);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(bundle.errors().empty()) << bundle.errors().front();
    writeBundleResource(m_folders, 200, levelTableBytes());
    content::SceneWriter::Output palette = content::writePaletteScene(testPalettePieces());
    EXPECT_TRUE(palette) << palette.error;
    writeBundleResource(m_folders, TEST_PALETTE_RESOURCE, palette.bytes);

    // A fixed seed makes random choices repeat from run to run.
    m_engine.seedRandom(25);
    m_engine.getGameObjectData()->loadData();
    AppEngine::getM3GAssets()->loadData();
    m_engine.getAnimationManager3D()->loadAnimFile(*m_engine.getResourceManager());
    AppEngine::getGameObjectRunnerData()->loadData();
    AppEngine::getAnimationBlenderData()->loadData();
    m_engine.getLevelData()->loadData();
    m_engine.getLevelData()->setCurrentLevelByIndex(mode, 0);
    // Both hosts get the same world and number of screens, though the map is attached to only one
    // of them.
    midp::ReferenceCountedPointer<m3g::World> world(new m3g::World());
    m_host.setM3GWorld(world);
    m_host.setNumGameScreens(screens);
    m_scene.setM3GWorld(world);
    m_scene.setNumGameScreens(screens);
    if (host == Host::SCENE)
        m_map.attach(m_engine.getLevelServices(), &m_scene);
    else
        m_map.attach(m_engine.getLevelServices(), &m_host);
}

PlayerStage::~PlayerStage() {
    // The map is freed and the player objects are released while both hosts still exist, before
    // any member is destroyed.
    m_map.freeMap();
    m_host.releasePlayerObjects();
    m_scene.releasePlayerObjects();
}

void PlayerStage::writeDemoPalettes() {
    // Adds to the bundle folder that the constructor filled; call it before loading a level that
    // uses these palettes.
    content::BundleBuilder bundle(demoSourcesFolder(), m_folders.bundle().path());
    content::demo::writeLevelPalettes(bundle);
    EXPECT_TRUE(bundle.errors().empty());
}

bool PlayerStage::load(content::LevelMap const& level, int resourceId) {
    content::FileBytes const file = content::writeLevelMap(level);
    EXPECT_TRUE(file) << file.error;
    // EXPECT_TRUE records a failure but does not stop the test, so the function has to return by
    // itself.
    if (!file)
        return false;
    writeBundleResource(m_folders, resourceId, file.bytes);
    // Players of an earlier level are released from both hosts first, so that load can be called
    // again on the same stage.
    m_host.releasePlayerObjects();
    m_scene.releasePlayerObjects();
    // The plain host's world serves for either choice of host, as both hold the same one.
    bool const loaded = m_map.loadMap(resourceId, m_host.getM3GWorld());
    EXPECT_TRUE(loaded);
    if (!loaded)
        return false;
    m_map.resetLevel();
    // A level that loads but gives no player also counts as a failure.
    return player() != nullptr;
}

bool PlayerStage::skipIntro() {
    return runUntilState(GameObjectPlayer::STATE_IDLE, 400);
}

GameObjectPlayer* PlayerStage::player(int screen) const {
    // Asks the host that the map is attached to, so it works for both kinds.
    return GameObjectPlayer::fromObject(m_map.getHost()->getPlayerObject(screen));
}

void PlayerStage::frame(PlayerInput const& input, int ms) {
    // Both hosts are told, so the attached one has the tilt whichever it is. Without setTilt the
    // last tilt stays in force.
    if (input.setTilt) {
        m_host.setTilt(input.tilt, input.tiltVelocity);
        m_scene.setTilt(input.tilt, input.tiltVelocity);
    }
    // Gestures are added before the objects update, so this frame can act on them; without a
    // player they are dropped.
    if (input.gestures != 0 && player())
        player()->addGesture(input.gestures);
    m_map.updateObjects(ms);
    m_map.updateObjectCollisions();
}

std::vector<PlayerTraceRow> PlayerStage::run(std::vector<PlayerInput> const& script, int frames,
                                             int ms) {
    std::vector<PlayerTraceRow> trace;
    trace.reserve(static_cast<size_t>(frames));
    for (int f = 0; f < frames; ++f) {
        PlayerInput input;
        input.frame = f;
        // Script lines may stand in any order, and those for the same frame are merged: gestures 1
        // and 2 become 3, while the last tilt wins.
        for (PlayerInput const& line : script) {
            if (line.frame != f)
                continue;
            input.gestures |= line.gestures;
            if (line.setTilt) {
                input.setTilt = true;
                input.tilt = line.tilt;
                input.tiltVelocity = line.tiltVelocity;
            }
        }
        frame(input, ms);
        GameObjectPlayer* p = player();
        // The trace ends early when the player is gone, so it can have fewer rows than frames.
        // Each row shows the player after that frame's update.
        if (!p)
            break;
        MathVector const& at = p->getPosition();
        trace.push_back({f, p->getState(), at.x, at.y, at.z, p->getForwardSpeed()});
    }
    return trace;
}

bool PlayerStage::runUntilState(int state, int maxFrames, int ms) {
    for (int f = 0; f < maxFrames; ++f) {
        // Tested before each frame, so a state already reached costs no frame; the check after the
        // loop covers the last one.
        if (player() && player()->getState() == state)
            return true;
        frame({}, ms);
    }
    return player() && player()->getState() == state;
}

std::string PlayerStage::states(std::vector<PlayerTraceRow> const& trace) {
    std::string out;
    int last = -1;
    for (PlayerTraceRow const& row : trace) {
        // Only changes are written: states 1, 1, 4 in frames 0 to 2 give "1@0 4@2 ", with a space
        // at the end.
        if (row.state == last)
            continue;
        last = row.state;
        out += std::to_string(row.state) + "@" + std::to_string(row.frame) + " ";
    }
    return out;
}

bool PlayerStage::passesThrough(std::vector<PlayerTraceRow> const& trace, int state) {
    // An empty trace passes through no state and gives false.
    return std::any_of(trace.begin(), trace.end(),
                       [state](PlayerTraceRow const& row) { return row.state == state; });
}

}  // namespace testsupport
