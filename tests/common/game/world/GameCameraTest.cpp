// The follow camera, driven frame by frame with 34 ms steps (no other clock reaches it): where
// eye and look-at point settle for targets standing, running either way, pressed against a wall
// or in slow motion, in single and split screen; the field of view widening with speed; the
// shake, the near plane pulled in close, the keyframed camera animations of "camera.m3g", and
// the look-at transform handed to the scene-graph camera.
#include "content/AnimationTableWriter.h"
#include "content/SceneWriter.h"
#include "game/AppEngine.h"
#include "game/world/GameCamera.h"
#include "game/world/GameObject.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/Transform.h"
#include "support/GameDataFixtures.h"
#include "support/GameFolders.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using midp::ReferenceCountedPointer;
namespace scene = content::scene;

constexpr int FRAME = 34;
constexpr int CAMERA_CLIP = 3;

struct Point {
    float x;
    float y;
    float z;
};

class GameCameraTest : public testing::Test {
protected:
    GameCameraTest() { m_engine.seedRandom(7); }

    // A camera of a level of the engine, in a scene at the host's game speed.
    GameCamera* makeCamera(bool splitScreen) {
        return new GameCamera(splitScreen, m_engine.getLevelServices(), &m_host);
    }

    // Moves the target along x at vx (units per second) for ms, one frame at a time, unless it
    // is stuck, and updates the camera after each step.
    void run(GameCamera& camera, GameObject& target, float vx, int ms, bool stuck = false) {
        target.getVelocity().set(vx, 0, 0);
        for (int t = 0; t < ms; t += FRAME) {
            if (!stuck)
                target.getPosition().x += vx * FRAME * 0.001f;
            camera.update(FRAME, 0);
        }
    }

    static Point eye(GameCamera const& c) {
        return {c.getLookFromX(), c.getLookFromY(), c.getLookFromZ()};
    }
    static Point at(GameCamera const& c) {
        return {c.getLookAtX(), c.getLookAtY(), c.getLookAtZ()};
    }

    testsupport::GameFolders m_folders;
    AppEngine m_engine;
    testsupport::RecordingHost m_host;
};

void expectNear(Point actual, Point expected, float tolerance, char const* what, char const* row) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what << " x, " << row;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what << " y, " << row;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what << " z, " << row;
}

// Where the camera settles behind a target moving steadily: the look-at point leads by 0.4 s of
// speed (split screen 0.5 s) and trails its 400 ms filter by a/(1-a) steps of travel; the eye
// sits the offset away and trails the look-at point by the spring's damping over stiffness
// times the speed.
TEST_F(GameCameraTest, SettlesWhereTheTargetPathPutsIt) {
    float const a = std::pow(0.1f, 30.0f / 400.0f);
    auto filterLag = [a](float v) { return a / (1 - a) * v * 0.03f; };
    struct Case {
        char const* name;
        bool split;
        float vx;
        bool stuck;
        float timeFactor;
        Point eye;  // relative to the target's final position
        Point at;
        float fov;
    };
    float const lead = 6 * 0.4f - filterLag(6);
    float const springLag = 12.0f / 25.0f * 6;
    Case const cases[] = {
        {"standing still", false, 0, false, 1, {0, 2, 10}, {0, 1, 0}, 55},
        {"standing still, split screen", true, 0, false, 1, {0, 2, 15}, {0, 1, 0}, 27.5f},
        {"running +x at 6", false, 6, false, 1, {lead - springLag, 2, 10}, {lead, 1, 0}, 75},
        {"running -x at 6", false, -6, false, 1, {-lead + springLag, 2, 10}, {-lead, 1, 0}, 75},
        {"running +x, split screen",
         true,
         6,
         false,
         1,
         {6 * 0.5f - filterLag(6) - springLag, 2, 15},
         {6 * 0.5f - filterLag(6), 1, 0},
         37.5f},
        // Pushing against a wall: the velocity leads the view, but x does not change, so the
        // field of view narrows back.
        {"pressed against a wall", false, 6, true, 1, {2.4f, 2, 10}, {2.4f, 1, 0}, 55},
        // Slow motion shortens the lead and brings the eye in.
        {"still in slow motion", false, 0, false, 0.3f, {0, 2, 3}, {0, 1, 0}, 55},
    };
    for (Case const& c : cases) {
        m_host.setGameTimeFactor(c.timeFactor);
        ReferenceCountedPointer<GameObject> target(new GameObject(nullptr, 0, 0, 0, 0));
        ReferenceCountedPointer<m3g::Camera> m3gCamera(new m3g::Camera());
        ReferenceCountedPointer<GameCamera> camera(makeCamera(c.split));
        camera->setM3GCamera(m3gCamera);
        camera->setClipping(1, 200);
        camera->startSmoothTracking(target, true);
        // A snap leaves no spring motion: the eye sits where the follow puts it.
        camera->update(0, 0);
        run(*camera, *target, c.vx, 12000, c.stuck);
        float const x = target->getPosition().x;
        expectNear(at(*camera), {x + c.at.x, c.at.y, c.at.z}, 0.25f, "look-at", c.name);
        expectNear(eye(*camera), {x + c.eye.x, c.eye.y, c.eye.z}, 0.3f, "eye", c.name);
        EXPECT_NEAR(camera->getProjectionFov(), c.fov, 0.5f) << c.name;
        EXPECT_NEAR(std::fabs(camera->getTargetSpeedFactor()), c.stuck ? 0 : std::fabs(c.vx) / 6,
                    0.01f)
            << c.name;
    }
}

TEST_F(GameCameraTest, ASnapPlacesTheEyeAtOnceAndTheViewSettlesOntoTheTarget) {
    ReferenceCountedPointer<GameObject> target(new GameObject(nullptr, 0, 4, 0, 0));
    ReferenceCountedPointer<GameCamera> camera(makeCamera(false));
    camera->startSmoothTracking(target, true);
    // The look-at filters start one offset beyond the look-at point, the eye one more.
    expectNear(eye(*camera), {4, 3, 20}, 1e-4f, "eye after the snap", "snap");
    camera->update(0, 0);
    expectNear(eye(*camera), {4, 3, 20}, 1e-4f, "eye with no time passed", "snap");
    run(*camera, *target, 0, 6000);
    expectNear(eye(*camera), {4, 2, 10}, 0.01f, "eye", "snap");
    expectNear(at(*camera), {4, 1, 0}, 0.01f, "look-at", "snap");
}

TEST_F(GameCameraTest, AShakeMovesTheEyeOnlyWhileItLasts) {
    ReferenceCountedPointer<GameObject> target(new GameObject(nullptr, 0, 0, 0, 0));
    ReferenceCountedPointer<GameCamera> still(makeCamera(false));
    ReferenceCountedPointer<GameCamera> shaken(makeCamera(false));
    ReferenceCountedPointer<GameCamera> zero(makeCamera(false));
    for (GameCamera* c : {still.get(), shaken.get(), zero.get()}) {
        c->startSmoothTracking(target, true);
        run(*c, *target, 0, 2000);
    }
    shaken->startShake(1.0f, 600);
    zero->startShake(1.0f, 0);
    float largest = 0;
    for (int t = 0; t < 4000; t += FRAME) {
        for (GameCamera* c : {still.get(), shaken.get(), zero.get()})
            c->update(FRAME, 0);
        float const dx = shaken->getLookFromX() - still->getLookFromX();
        float const dy = shaken->getLookFromY() - still->getLookFromY();
        largest = std::max(largest, std::sqrt(dx * dx + dy * dy));
        // A shake of no duration raises the strength but shakes nothing.
        EXPECT_FLOAT_EQ(zero->getLookFromX(), still->getLookFromX());
        EXPECT_FLOAT_EQ(zero->getLookFromY(), still->getLookFromY());
    }
    EXPECT_GT(largest, 0.05f);
    EXPECT_NEAR(shaken->getLookFromX(), still->getLookFromX(), 0.01f);
    EXPECT_NEAR(shaken->getLookFromY(), still->getLookFromY(), 0.01f);
}

TEST_F(GameCameraTest, TheNearPlaneComesInWhenTheEyeIsClose) {
    ReferenceCountedPointer<m3g::Camera> m3gCamera(new m3g::Camera());
    ReferenceCountedPointer<GameCamera> camera(makeCamera(false));
    camera->setClipping(5, 100);
    camera->setLookFromLookAt(0, 0, 4, 0, 0, 0, true);
    camera->setM3GCamera(m3gCamera);
    EXPECT_NEAR(camera->getProjectionNear(), 1.2f, 1e-4f);  // 0.3 of the distance 4
    camera->setLookFromLookAt(0, 0, 12, 0, 0, 0, true);
    camera->setM3GCamera(m3gCamera);
    EXPECT_FLOAT_EQ(camera->getProjectionNear(), 5.0f);
    camera->setClipping(1, 100);
    camera->setLookFromLookAt(0, 0, 8, 0, 0, 0, true);
    camera->setM3GCamera(m3gCamera);
    EXPECT_FLOAT_EQ(camera->getProjectionNear(), 1.0f);  // already nearer than 2.4
    EXPECT_FLOAT_EQ(camera->getAspect(), 768.0f / 1024.0f);
    ReferenceCountedPointer<GameCamera> split(makeCamera(true));
    EXPECT_FLOAT_EQ(split->getAspect(), 768.0f / 507.0f);
}

TEST(GameCamera, TheLookAtTransformPutsTheCameraAtTheEyeFacingTheTarget) {
    m3g::Transform t;
    GameCamera::createLookAtTransform(&t, 3, 4, 10, 3, 1, 0, 0, 1, 0);
    float origin[4] = {0, 0, 0, 1};
    t.transform(origin, 4);
    EXPECT_NEAR(origin[0], 3, 1e-5f);
    EXPECT_NEAR(origin[1], 4, 1e-5f);
    EXPECT_NEAR(origin[2], 10, 1e-5f);
    float ahead[4] = {0, 0, -1, 0};
    t.transform(ahead, 4);
    float const length = std::sqrt(9.0f + 100.0f);
    EXPECT_NEAR(ahead[0], 0, 1e-5f);
    EXPECT_NEAR(ahead[1], -3 / length, 1e-5f);
    EXPECT_NEAR(ahead[2], -10 / length, 1e-5f);
    float up[4] = {0, 1, 0, 0};
    t.transform(up, 4);
    EXPECT_GT(up[1], 0.9f);
}

TEST_F(GameCameraTest, TheSceneGraphCameraFollowsAndTurnsByTheRoll) {
    ReferenceCountedPointer<GameObject> target(new GameObject(nullptr, 0, 2, 0, 0));
    ReferenceCountedPointer<m3g::Camera> m3gCamera(new m3g::Camera());
    ReferenceCountedPointer<GameCamera> camera(makeCamera(false));
    camera->setM3GCamera(m3gCamera);
    camera->startSmoothTracking(target, true);
    run(*camera, *target, 0, 4000);
    camera->update(FRAME, 90);
    m3g::Transform t;
    m3gCamera->getCompositeTransform(&t);
    float origin[4] = {0, 0, 0, 1};
    t.transform(origin, 4);
    EXPECT_NEAR(origin[0], camera->getLookFromX(), 1e-4f);
    EXPECT_NEAR(origin[2], camera->getLookFromZ(), 1e-4f);
    // Turned a quarter about the view axis: the camera's x axis now points up the world.
    float side[4] = {1, 0, 0, 0};
    t.transform(side, 4);
    EXPECT_NEAR(side[1], 1, 1e-3f);
}

// "camera.m3g" with the look-at (175) and look-from (176) nodes keyed along clip 3.
void writeCameraAnimation(testsupport::GameFolders const& folders) {
    content::SceneWriter w;
    scene::Ref const controller = w.add(scene::AnimationController{});
    auto node = [&](uint32_t id, std::vector<float> from, std::vector<float> to) {
        scene::Ref const seq =
            w.add(scene::KeyframeSequence::of(scene::KeyframeSequence::LINEAR, 3000,
                                              {{400, std::move(from)}, {2400, std::move(to)}}));
        scene::Group g;
        g.userId = id;
        g.animationTracks = {
            w.add(scene::AnimationTrack::of(seq, controller, scene::AnimationTrack::TRANSLATION))};
        return w.add(g);
    };
    scene::Ref const at = node(175, {0, 1, 0}, {0, 1, 0});
    scene::Ref const from = node(176, {0, 2, -8}, {4, 3, 8});
    w.add(scene::Group::of({at, from}));
    testsupport::writeBundleResource(folders, 0, w.write().bytes);
    std::vector<content::AnimationClip> clips(CAMERA_CLIP + 1);
    clips[CAMERA_CLIP].startFrame = 10;
    clips[CAMERA_CLIP].endFrame = 60;
    testsupport::writeBundleResource(folders, 182, content::writeAnimationTable(clips));
}

TEST_F(GameCameraTest, KeyframedAnimationsTakeOverTheEyeAndHandItBack) {
    writeCameraAnimation(m_folders);
    ASSERT_TRUE(m_engine.getAnimationManager3D()->loadAnimFile(*m_engine.getResourceManager()));
    ReferenceCountedPointer<GameObject> target(new GameObject(nullptr, 0, 10, 0, 0));
    ReferenceCountedPointer<GameCamera> camera(makeCamera(false));
    camera->loadM3GAnims();
    camera->startSmoothTracking(target, true);
    run(*camera, *target, 6, 5000);
    EXPECT_GT(camera->getFOV(), 70.0f);
    float const x = target->getPosition().x;

    camera->startCameraAnimation(CAMERA_CLIP, true, -1);
    EXPECT_TRUE(camera->isAnimating());
    // Node 176 at (0, 2, -8) mirrored by the sign: (x + 8, 2, 0).
    expectNear(eye(*camera), {x + 8, 2, 0}, 1e-3f, "eye", "animation start");
    expectNear(at(*camera), {x, 1, 0}, 1e-3f, "look-at", "animation start");
    EXPECT_FLOAT_EQ(camera->getFOV(), GameCamera::FOV_CUTSCENE);
    target->getVelocity().set(0, 0, 0);
    camera->update(1000, 0);
    expectNear(eye(*camera), {x - 0, 2.5f, -2}, 1e-2f, "eye", "halfway");
    camera->update(1000, 0);
    camera->update(FRAME, 0);
    EXPECT_FALSE(camera->isAnimating());
    // The follow takes over from where the animation left the eye.
    run(*camera, *target, 0, 6000);
    expectNear(eye(*camera), {x, 2, 10}, 0.05f, "eye", "after the animation");
}

TEST_F(GameCameraTest, WithoutTheAnimationFileTheCameraStillFollows) {
    ReferenceCountedPointer<GameObject> target(new GameObject(nullptr, 0, 0, 0, 0));
    ReferenceCountedPointer<GameCamera> camera(makeCamera(false));
    camera->loadM3GAnims();
    camera->startSmoothTracking(target, true);
    camera->startCameraAnimation(CAMERA_CLIP, true, 1);
    EXPECT_FALSE(camera->isAnimating());
    run(*camera, *target, 0, 3000);
    expectNear(eye(*camera), {0, 2, 10}, 0.05f, "eye", "no file");
}

}  // namespace
