// The runner's clips: every move the player's runner, the rivals and the ghost show, keyed in
// poses of the shared rig (angle signs in FigureRig.h). Cycles are functions of their phase;
// one-off moves ease between key poses. Heights the game relies on: hanging from a ledge the
// hands are 2.0 above the runner's position, on a swing bar 1.6, on a zip line 1.58; lying
// prone she is 0.5 high.
#include "content/demo/DemoFigures.h"
#include "content/demo/RigPoses.h"
#include "game/world/RunnerTables.h"
#include "generic/AssetIds.h"

#include <cmath>
#include <set>

namespace content::demo {

namespace {

using namespace rig;
using namespace poses;

// A clip's table id and channel are allocated from what RESOURCE_ARRAY can name.
struct Catalogue {
    // The runners' blend set has 74 channels; RESOURCE_ARRAY names ids below 145.
    static constexpr int CHANNELS = 74;
    // An exclusive bound: the search in finish() tries ids 0 to 144.
    static constexpr int MAX_ANIM_ID = 145;

    // The order of adding is the order on the timeline and also the order in which free ids and
    // channels are handed out, so inserting a clip in the middle shifts the values of later ones.
    std::vector<Clip> clips;
    // Holds the ids of clips and of origin nodes together, since both are drawn from the same
    // range.
    std::set<int> anims;
    std::set<int> channels;

    // A value that the resource table has no index for must not be handed out, even when nobody
    // uses it.
    static bool nameable(int value) { return runnerdata::resourceIndexOf(value) >= 0; }

    // Files a clip under the given id and channel; -1 leaves the choice to finish(). Explicit
    // values are recorded as they are, without a test for duplicates, so callers must keep them
    // distinct. The returned reference points into the vector and holds only until the next add,
    // which may move the clips.
    Clip& add(std::string name, int frames, bool loop, std::function<Pose(float)> pose,
              int anim = -1, int channel = -1) {
        Clip clip;
        clip.name = std::move(name);
        clip.frames = frames;
        clip.loop = loop;
        clip.pose = std::move(pose);
        clip.animId = anim;
        clip.channel = channel;
        if (anim >= 0)
            anims.insert(anim);
        if (channel >= 0)
            channels.insert(channel);
        clips.push_back(std::move(clip));
        return clips.back();
    }

    // Takes the id and channel as one pair from the game's own tables, so a clip the game refers
    // to by constant can't end up with half of the pair.
    Clip& add(std::string name, int frames, bool loop, std::function<Pose(float)> pose,
              BlendedClip named) {
        return add(std::move(name), frames, loop, std::move(pose), named.clip, named.channel);
    }

    // Adds a one-off clip that also moves the runner's position: motion drives the origin node,
    // which plays under an animation id of its own. That id goes into the shared set as well, or
    // finish() could give it to another clip. The reference from add() is still good here because
    // nothing is added in between.
    Clip& origin(std::string name, int frames, std::function<Pose(float)> pose,
                 std::function<Vec3(float)> motion, int anim, int channel, int originAnim) {
        Clip& clip = add(std::move(name), frames, false, std::move(pose), anim, channel);
        clip.rootMotion = std::move(motion);
        clip.originAnimId = originAnim;
        anims.insert(originAnim);
        return clip;
    }

    // Gives every clip without an id or channel the lowest free one, then lays the clips out
    // one after another from frame 1, a frame apart.
    void finish() {
        // A clip left at -1 (the values ran out) is reported by the bundle part.
        for (Clip& clip : clips) {
            // The loop ends as soon as an id is found and doesn't run at all for a clip that
            // already has one. insert() tests and reserves in one step, and nameable() comes first
            // so that a value without a name is never reserved.
            for (int v = 0; clip.animId < 0 && v < MAX_ANIM_ID; ++v) {
                if (nameable(v) && anims.insert(v).second)
                    clip.animId = v;
            }
            // The same search for channels. The build adds 73 clips, each wanting a channel of its
            // own, so the 74 channels leave room for one more at most.
            for (int v = 0; clip.channel < 0 && v < CHANNELS; ++v) {
                if (nameable(v) && channels.insert(v).second)
                    clip.channel = v;
            }
        }
        // A clip of n frames has keys at both ends and so covers n + 1 frames: idle with 60 starts
        // at 1, ready with 40 starts at 62, and stop starts at 103.
        int frame = 1;
        for (Clip& clip : clips) {
            clip.startFrame = frame;
            frame += clip.frames + 1;
        }
    }
};

// Root motion that eases from nothing to (rise, forward) on the curve's own timing.
std::function<Vec3(float)> motion(float rise, float forward, float riseEnd = 1,
                                  float fwdStart = 0) {
    // The height is done at riseEnd and the way forward begins at fwdStart, so the runner can get
    // up before she moves in over the edge. With riseEnd 0.75 and fwdStart 0.3, at u = 0.3 the
    // rise is at 0.4 of its curve and forward is still at 0. Arguments outside 0 to 1 reach
    // smooth(), so it has to hold its end values there. riseEnd must not be 0, nor fwdStart 1.
    return [=](float u) {
        float const y = smooth(u / riseEnd);
        float const z = smooth((u - fwdStart) / (1 - fwdStart));
        return Vec3{0, rise * y, forward * z};
    };
}

// The body's own path through a clamber onto a ledge `rise` high and `forward` ahead: hands
// planted on the edge, legs hopped up under her, then up to standing. Hips offsets are where
// they are seen, from the position at the start.
std::function<Pose(float)> clamber(float rise, float forward, bool fromAir, bool full) {
    // A clamber from the air begins in the pose a jump leaves her in, one from the ground in a
    // shallow crouch; the keys after it are shared.
    Pose start = fromAir ? airborne(10) : crouch(20);
    Pose plant = crouch(30);
    plant.set(UPPER_ARM_L, -95, 0, 10).set(UPPER_ARM_R, -95, 0, -10);
    plant.set(FOREARM_L, -20).set(FOREARM_R, -20).set(HAND_L, 60).set(HAND_R, 60);
    // This replaces the crouch's own root offset. For a rise of 1 and 0.7 forward the hips are at
    // 0.35 and 0.14 here, still mostly below and in front of the ledge.
    plant.root = {0, rise * 0.35f, forward * 0.2f};
    Pose hop = tuck();
    hop.set(UPPER_ARM_L, 10, 0, 20).set(UPPER_ARM_R, 10, 0, -20);
    hop.set(FOREARM_L, -5).set(FOREARM_R, -5).set(HAND_L, 80).set(HAND_R, 80);
    // The -0.25 is the tuck's own lowering of the hips, put back because the whole root is
    // overwritten: a rise of 1 gives 0.65.
    hop.root = {0, rise * 0.9f - 0.25f, forward * 0.55f};
    Pose land = crouch(35);
    // Added to the root, not assigned, so the crouch keeps its lowered hips on top of the ledge:
    // crouch(35) drops about 0.15, which leaves 0.85 for a rise of 1.
    land.root.y += rise;
    land.root.z += forward * 0.95f;
    Pose up = stand();
    // The body ends at exactly the offset that motion() reaches at u = 1 for the same rise and
    // forward, so both calls for a clip must be given the same numbers.
    up.root = {0, rise, forward};
    if (full) {
        // A full clamber hauls the chest over the edge before the legs follow.
        Pose haul = crouch(10);
        haul.set(SPINE, 50).set(CHEST, 20).set(HEAD, -20);
        haul.set(UPPER_ARM_L, 20, 0, 30).set(UPPER_ARM_R, 20, 0, -30);
        haul.set(FOREARM_L, -100).set(FOREARM_R, -100).set(HAND_L, 80).set(HAND_R, 80);
        haul.set(THIGH_L, -40).set(SHIN_L, 70).set(THIGH_R, 20).set(SHIN_R, 40);
        haul.root = {0, rise * 0.7f - 0.2f, forward * 0.35f};
        // The extra key needs room, so planting the hands comes earlier and the hop and landing
        // later than in the half clamber below.
        return keyed(
            {{0, start}, {0.2f, plant}, {0.45f, haul}, {0.65f, hop}, {0.85f, land}, {1, up}});
    }
    return keyed({{0, start}, {0.25f, plant}, {0.55f, hop}, {0.8f, land}, {1, up}});
}

// Hauling up from hanging by the hands (2.0 above the start) onto the ledge.
std::function<Pose(float)> haulUp(float rise, float forward, bool moving, bool mirrored) {
    // The hands hold the ledge at height rise, which puts the body 2.0 lower: a rise of 2.0 starts
    // with the root at 0, one of 2.2 with it at 0.2.
    Pose h = hang(rise);
    Pose pull = h;
    pull.set(UPPER_ARM_L, -40, 0, 25).set(UPPER_ARM_R, -40, 0, -25);
    pull.set(FOREARM_L, -130).set(FOREARM_R, -130).set(HAND_L, 60).set(HAND_R, 60);
    pull.set(THIGH_L, -40).set(SHIN_L, 60);
    // From here the hips climb while the hands stay on the edge. For a rise of 2.0 the root
    // heights run 0, 0.55, 1.25, about 1.70 for the kneel and 2.0 at the end.
    pull.root = {0, rise - 1.45f, 0.05f};
    // Copied from the pull, so a bone not set below keeps the pull's angle; an edit to the pull
    // can show up here too.
    Pose press = pull;
    press.set(UPPER_ARM_L, 30, 0, 20).set(UPPER_ARM_R, 30, 0, -20);
    press.set(FOREARM_L, -10).set(FOREARM_R, -10).set(HAND_L, 85).set(HAND_R, 85);
    press.set(SPINE, 40).set(HEAD, -25);
    press.set(THIGH_L, -110).set(SHIN_L, 130).set(THIGH_R, 10).set(SHIN_R, 30);
    press.root = {0, rise - 0.75f, forward * 0.3f};
    Pose kneel = crouch(50);
    // Added so that the crouch's drop of about 0.30 stays in: she kneels on the ledge and doesn't
    // float over it.
    kneel.root.y += rise;
    kneel.root.z += forward * 0.85f;
    Pose end = moving ? runPose() : stand();
    // Keeps the end pose's own height on top of the rise, which matters for the run: its root is
    // at -0.015, so a rise of 2.2 ends at 2.185 and joins the stride without a step.
    end.root = {0, rise + end.root.y, forward};
    std::vector<Key> keys = {{0, h}, {0.3f, pull}, {0.55f, press}, {0.8f, kneel}, {1, end}};
    // Mirroring comes last, on finished keys, because the pull and the press are built from each
    // other with left and right as written.
    if (mirrored) {
        for (Key& key : keys)
            key.pose = mirror(key.pose);
    }
    return keyed(keys);
}

// Stretched out with the arms up: a jump's take-off, and the leap up to a zip line.
Pose stretchedPose() {
    // The arms stop 20 degrees short of vertical, and one knee stays slightly bent so the two legs
    // don't read as a single line.
    Pose p = armsUp(stand(), 20);
    p.set(THIGH_L, -20).set(SHIN_L, 30).set(FOOT_L, 40).set(FOOT_R, 40);
    p.set(SPINE, -10).set(HEAD, -10);
    return p;
}

// Standing, starting and stopping.
void addStandingClips(Catalogue& c) {
    // The waves run through whole cycles in u, so the last frame meets the first; a factor such as
    // 1.5 on u * TAU would make the loop jump. The hips' roll and the sideways shift share the
    // offset 0.5 and so move together. The id is left to finish(), but the channel is fixed at 0.
    c.add(
        "idle", 60, true,
        [](float u) {
            Pose p = stand();
            float const s = std::sin(u * TAU);
            p.add(CHEST, -2 * s)
                .add(SPINE, 1 * s)
                .add(HEAD, 1.5f * s, 4 * std::sin(u * TAU * 2 + 1));
            p.set(UPPER_ARM_L, 2 * s, 0, 7 + 1.5f * s).set(UPPER_ARM_R, 2 * s, 0, -7 - 1.5f * s);
            p.set(HIPS, 0, 0, 2 * std::sin(u * TAU + 0.5f));
            p.root = {0.01f * std::sin(u * TAU + 0.5f), 0.006f * s, 0};
            return p;
        },
        -1, 0);
    // The bounce of 4 either way moves the crouch inside ready() between 10 and 18 degrees.
    c.add("ready", 40, true, [](float u) { return ready(4 * std::sin(u * TAU)); });
    c.add("stop", 12, false, keyed({{0, runPose()}, {0.45f, brake()}, {1, stand()}}),
          clips3d::STOP);
    c.add("turn_brake", 8, false, keyed({{0, runPose()}, {1, brake()}}));
    Pose pushOff = crouch(30);
    pushOff.set(SPINE, 35).set(UPPER_ARM_L, 40, 0, 10).set(UPPER_ARM_R, -50, 0, -10);
    // The push-off starts from the mirror image of the pose turn_brake ends in, because she faces
    // the other way once turned. Both clips call brake(), so a change to that pose reaches the two
    // sides of the turn together.
    c.add("turn_push_off", 8, false,
          keyed({{0, mirror(brake())}, {0.4f, pushOff}, {1, runPose()}}));
}

// Balance beam: losing it, hanging under the beam (hands at the feet's height), climbing
// back up.
void addBalanceBeamClips(Catalogue& c) {
    Pose wobble = stand();
    wobble.set(HIPS, 0, 0, 25).set(SPINE, 10, 0, -15);
    wobble.set(UPPER_ARM_L, -30, 0, 120).set(UPPER_ARM_R, 20, 0, -40);
    wobble.set(THIGH_R, -30, 0, -30).set(SHIN_R, 40);
    // A stop on the way down: the hands at 0.4 put the root at -1.6, between standing at 0 and the
    // final hang at -2.0.
    Pose grab = hang(0.4f);
    grab.set(UPPER_ARM_L, -160, 0, 15).set(UPPER_ARM_R, -150, 0, -20);
    c.add("balance_fall", 12, false,
          keyed({{0, stand()}, {0.35f, wobble}, {0.75f, grab}, {1, hang(0)}}));
    // The position stays on top of the beam while she hangs below it, so the hands are at height 0
    // and the body is 2.0 down.
    c.add("beam_hang", 30, true, [](float u) { return hang(0, 6 * std::sin(u * TAU)); });
    Pose beamPull = hang(0);
    beamPull.set(UPPER_ARM_L, -30, 0, 30).set(UPPER_ARM_R, -30, 0, -30);
    beamPull.set(FOREARM_L, -130).set(FOREARM_R, -130);
    beamPull.root = {0, -1.35f, 0};
    Pose beamKnee = crouch(55);
    // Lowered beyond the crouch's own drop of about 0.36, which gives -0.71. The climb then passes
    // -2.0, -1.35, -0.71 and 0 without dipping.
    beamKnee.root.y -= 0.35f;
    c.add("beam_recover", 20, false,
          keyed({{0, hang(0)}, {0.35f, beamPull}, {0.7f, beamKnee}, {1, stand()}}));
}

// Landings and jumps.
void addJumpClips(Catalogue& c) {
    // The knees give a little more after the touch, from 45 to 50 degrees, before she comes up.
    // The clip ends in a slight crouch, not upright.
    c.add("land", 8, false, keyed({{0, crouch(45)}, {0.35f, crouch(50)}, {1, crouch(8)}}));
    Pose const stretched = stretchedPose();
    // In the air the body rises with the runner: the tuck pulls the feet up, not the hips down.
    Pose airTuck = tuck();
    airTuck.root = {0, 0, 0};
    // Using the same pose at 0.2 and 0.42 holds the stretch; with one key she would start to tuck
    // at once.
    c.add("jump_boosted", 16, false,
          keyed({{0, crouch(30)},
                 {0.2f, stretched},
                 {0.42f, stretched},
                 {0.7f, airTuck},
                 {1, airborne()}}));
    Pose split = airborne(30);
    split.set(THIGH_L, -80).set(SHIN_L, 20).set(THIGH_R, 45).set(SHIN_R, 30);
    split.set(UPPER_ARM_L, -170, 0, 30).set(UPPER_ARM_R, -170, 0, -30);
    // The split is reached at 0.35 and held to the end, and jump_long_fall starts from the same
    // pose, so the change between the two clips doesn't show.
    c.add("jump_long", 14, false, keyed({{0, runPose()}, {0.35f, split}, {1, split}}));
    Pose reachLand = tuck();
    reachLand.set(THIGH_L, -80).set(THIGH_R, -80).set(SHIN_L, 60).set(SHIN_R, 60);
    reachLand.set(UPPER_ARM_L, -80, 0, 20).set(UPPER_ARM_R, -80, 0, -20);
    reachLand.set(FOREARM_L, -10).set(FOREARM_R, -10);
    c.add("jump_long_fall", 12, false, keyed({{0, split}, {1, reachLand}}));
    c.add("scale_run_out", 10, false, keyed({{0, crouch(45)}, {1, runPose()}}));
    c.add(
        "ramp_run_up", 16, true,
        [](float u) {
            Pose p = run(u, 38, 95, 34);
            p.root.y -= 0.05f;
            return p;
        },
        runnerclips::RAMP_RUN_UP);
    Pose launch = airborne();
    launch.set(THIGH_R, 35).set(SHIN_R, 70);
    c.add("jump_launched", 10, false, keyed({{0, runPose()}, {1, launch}}));
    Pose takeOff = run(0.75f, 40, 70, 10);
    // Legs and upper arms are replaced, so what is left of the run is its lean and twist, the bent
    // elbows, the left foot and the root height.
    takeOff.set(THIGH_L, -75).set(SHIN_L, 95).set(THIGH_R, 20).set(SHIN_R, 15).set(FOOT_R, 45);
    takeOff.set(UPPER_ARM_L, -140, 0, 15).set(UPPER_ARM_R, -100, 0, -15);
    c.add("jump", 12, false, keyed({{0, crouch(25)}, {0.3f, takeOff}, {1, airborne(10)}}),
          runnerclips::JUMP);
    // Arms and legs flail in opposite phase left and right. The shins follow the cosine while the
    // thighs follow the sine, a quarter cycle apart, which makes the feet circle instead of
    // swinging to and fro.
    c.add("fall", 20, true, [](float u) {
        Pose p = stand();
        float const a = u * TAU;
        p.set(UPPER_ARM_L, -120 + 40 * std::sin(a), 0, 50)
            .set(UPPER_ARM_R, -120 - 40 * std::sin(a), 0, -50);
        p.set(FOREARM_L, -30).set(FOREARM_R, -30);
        p.set(THIGH_L, -35 + 20 * std::sin(a)).set(THIGH_R, -35 - 20 * std::sin(a));
        p.set(SHIN_L, 60 - 20 * std::cos(a)).set(SHIN_R, 60 + 20 * std::cos(a));
        p.set(SPINE, -5).set(HEAD, -15);
        return p;
    });
}

// On the ground: roll, crash.
void addGroundClips(Catalogue& c) {
    Pose rollStart = crouch(40);
    Pose rollMid = tuck();
    // The pitch of the hips counts up through the keys, 0, 180, 300 and 360, and never returns to
    // 0, so the somersault keeps going one way round. At 360 the body looks as it does at 0, which
    // lets the next clip start from an ordinary pose.
    rollMid.set(HIPS, 180);
    rollMid.root = {0, -0.5f, 0};
    Pose rollLate = tuck();
    rollLate.set(HIPS, 300);
    rollLate.root = {0, -0.45f, 0};
    Pose rollEnd = crouch(35);
    rollEnd.set(HIPS, 360);
    Pose rollUp = runPose();
    // Only the pitch is meant to change here, so the run's own hip twist and roll are passed back
    // in; the twist is -6 in this pose.
    rollUp.set(HIPS, 360, rollUp.bone[HIPS].y, rollUp.bone[HIPS].z);
    c.add("roll", 18, false,
          keyed({{0, rollStart},
                 {0.15f, tuck()},
                 {0.45f, rollMid},
                 {0.7f, rollLate},
                 {0.85f, rollEnd},
                 {1, rollUp}}));
    Pose thrown = allFours();
    thrown.set(HEAD, -30).set(UPPER_ARM_L, -60, 0, 30).set(UPPER_ARM_R, -100, 0, -10);
    // The keys at 0.3 and 0.6 are the same pose, which leaves her on hands and knees for a moment
    // before she gets up.
    c.add("crash", 24, false,
          keyed({{0, airborne()},
                 {0.2f, thrown},
                 {0.3f, allFours()},
                 {0.6f, allFours()},
                 {0.8f, crouch(50)},
                 {1, stand()}}));
}

// Walls.
void addWallClips(Catalogue& c) {
    c.add(
        "wall_climb", 16, true,
        [](float u) {
            Pose p;
            float const a = u * TAU;
            float const s = std::sin(a);
            // Thigh and shin change by opposite amounts, so their sum stays at 20 and the lower
            // leg keeps its angle to the wall while the knee rides up: -100 and 120 at s = 1, -50
            // and 70 at s = -1.
            p.set(THIGH_L, -75 - 25 * s).set(THIGH_R, -75 + 25 * s);
            p.set(SHIN_L, 95 + 25 * s).set(SHIN_R, 95 - 25 * s);
            p.set(FOOT_L, -30).set(FOOT_R, -30);
            p.set(UPPER_ARM_L, -150 - 20 * s, 0, 15).set(UPPER_ARM_R, -150 + 20 * s, 0, -15);
            p.set(FOREARM_L, -35 + 25 * s).set(FOREARM_R, -35 - 25 * s);
            p.set(SPINE, -10).set(HEAD, -25);
            p.root = {0, -0.1f + 0.04f * std::cos(2 * a), 0.1f};
            return p;
        },
        runnerclips::WALL_CLIMB);
    // Running along a wall behind her: facing +x the wall is on her left.
    auto wallRun = [](float u) {
        Pose p = run(u, 38, 80, 16);
        // add() lays the tilt over the stride, where set() would wipe out the hips' and arms'
        // swing. The spine takes 4 of the 24 degrees back.
        p.add(HIPS, 0, 0, -24).add(SPINE, 0, 0, 4);
        p.add(UPPER_ARM_L, 0, 0, -8);
        p.root.x = -0.12f;
        return p;
    };
    c.add("wall_run_left", 16, true, wallRun, runnerclips::WALL_RUN_LEFT);
    // Mirrored from the left-hand run, so the two sides can't drift apart when one is tuned.
    // wallRun is captured by value because the clip outlives this function.
    c.add(
        "wall_run_right", 16, true, [wallRun](float u) { return mirror(wallRun(u)); },
        runnerclips::WALL_RUN_RIGHT);
    // Two shakes per cycle, each moving the body between -0.16 and -0.08 and the arms by 4 degrees
    // either way.
    c.add("wall_slide", 12, true, [](float u) { return wallSlide(4 * std::sin(u * TAU * 2)); });
    Pose leap = airborne(25);
    leap.set(SPINE, 20).set(THIGH_R, 40).set(SHIN_R, 20);
    c.add("wall_jump", 12, false, keyed({{0, wallSlide()}, {0.3f, crouch(45)}, {1, leap}}));
    c.add("hang_drop", 10, false, keyed({{0, hang(2.0f)}, {0.4f, hang(1.6f)}, {1, wallSlide()}}));
    // With the hands at 2.0 the root comes out at 0, so the runner's position is at her feet while
    // she hangs. hang_drop starts from the same height.
    c.add("hang", 30, true, [](float u) { return hang(2.0f, 5 * std::sin(u * TAU)); });
}

// Slides.
void addSlideClips(Catalogue& c) {
    // The slide pose is reached halfway and then held, so slide_on, which starts from it, can take
    // over at the end.
    c.add("slide", 10, false, keyed({{0, runPose()}, {0.5f, slide()}, {1, slide()}}),
          runnerclips::SLIDE);
    c.add("slide_on", 16, true, [](float u) {
        Pose p = slide();
        p.add(HEAD, 3 * std::sin(u * TAU)).add(UPPER_ARM_L, 4 * std::sin(u * TAU));
        return p;
    });
    c.add("slide_blocked", 12, true, [](float u) {
        Pose p = slide();
        float const s = std::sin(u * TAU);
        // Added to the slide's angles, so the spine goes from 15 to 45 and the head from 15 to 30:
        // she curls forward against the obstacle.
        p.add(SPINE, 30).add(HEAD, 15);
        p.set(UPPER_ARM_L, -90 + 15 * s, 0, 30).set(FOREARM_L, -60);
        p.add(THIGH_R, -10 * s);
        return p;
    });
    c.add("slide_stand", 10, false, keyed({{0, slide()}, {0.5f, crouch(40)}, {1, runPose()}}));
}

// Zip lines: leaping up to the line, dropping off its end.
void addZipLineClips(Catalogue& c) {
    // armsUp() replaces the arms only, so the legs stay split as in the jump.
    Pose reach = armsUp(airborne(), 10);
    reach.root = {0, 0.1f, 0};
    c.add("zip_leap", 10, false, keyed({{0, crouch(30)}, {0.35f, stretchedPose()}, {1, reach}}));
    // The hands start at the same 1.58 as in the zip visuals, so letting go of the line begins
    // without a jump in height.
    c.add("zip_drop", 14, false,
          keyed({{0, hang(1.58f)}, {0.3f, airborne()}, {0.75f, crouch(45)}, {1, crouch(15)}}));
}

// Lying down and getting up.
void addLyingClips(Catalogue& c) {
    c.add("prone", 40, true, [](float u) {
        Pose p = lyingOnBack();
        p.add(CHEST, 2 * std::sin(u * TAU)).add(HEAD, 0, 10 * std::sin(u * TAU));
        return p;
    });
    Pose sitUp = lyingOnBack();
    sitUp.set(HIPS, -20).set(SPINE, 20).set(THIGH_L, -80).set(SHIN_L, 120);
    sitUp.set(UPPER_ARM_L, 40, 0, 20).set(FOREARM_L, 0).set(HAND_L, -70);
    // Sitting up raises the hips only from -0.85 to -0.75; most of the height comes with the
    // crouch and the stand that follow.
    sitUp.root = {0, -0.75f, 0};
    c.add("get_up", 24, false,
          keyed({{0, lyingOnBack()}, {0.35f, sitUp}, {0.7f, crouch(55)}, {1, stand()}}));

    Pose cheer = stand();
    cheer.set(UPPER_ARM_L, -170, 0, 35).set(FOREARM_L, -20);
    // The cheer pose is captured by value, as the clip calls this long after the local is gone.
    // The left arm stays up while the right one pumps.
    c.add("victory", 30, true, [cheer](float u) {
        Pose p = cheer;
        p.set(UPPER_ARM_R, -60 + 8 * std::sin(u * TAU), 0, -25).set(FOREARM_R, -100);
        p.root.y = 0.02f * std::sin(u * TAU);
        return p;
    });
    c.add("kick", 12, false, keyed({{0, airborne()}, {0.35f, flyingKick()}, {1, flyingKick()}}));
    // Also the second key of the die clip below, so a change here shows in both.
    Pose stagger = stand();
    stagger.set(SPINE, -15).set(HEAD, 20, 15).set(THIGH_R, 25).set(SHIN_R, 30);
    stagger.set(UPPER_ARM_L, -40, 0, 45).set(UPPER_ARM_R, -20, 0, -60);
    c.add("stagger", 12, false, keyed({{0, stand()}, {0.3f, stagger}, {1, stand()}}));
    Pose lookBack = stand();
    // The turn is shared between hips, chest and head, 15 + 40 + 50 = 105 degrees, so no single
    // joint has to twist that far.
    lookBack.set(CHEST, 0, 40).set(HEAD, 0, 50).set(HIPS, 0, 15);
    c.add("look_back", 20, false,
          keyed({{0, stand()}, {0.35f, lookBack}, {0.7f, lookBack}, {1, stand()}}));
    Pose buckle = crouch(40);
    buckle.set(SPINE, 40).set(HEAD, 30).set(UPPER_ARM_L, -30, 0, 10).set(UPPER_ARM_R, -20, 0, -10);
    // She goes down forwards: the hips pitch to 70 on all fours and then to 90, face down.
    c.add("die", 30, false,
          keyed({{0, stand()},
                 {0.25f, stagger},
                 {0.55f, buckle},
                 {0.8f, allFours()},
                 {1, lyingOnFront()}}));
}

// Level intros.
void addIntroClips(Catalogue& c) {
    Pose stretchUp = armsUp(stand(), -10);
    stretchUp.set(SPINE, -8).set(HEAD, -15);
    // The intros carry fixed ids and take channels 68 to 73, the top of the range. The search in
    // finish() starts from the bottom and steps over them.
    c.add(
        "intro_stretch", 70, false,
        keyed(
            {{0, stand()}, {0.25f, stretchUp}, {0.45f, stretchUp}, {0.7f, ready()}, {1, stand()}}),
        1, 68);
    Pose lookLeft = stand();
    lookLeft.set(HEAD, 5, 55).set(CHEST, 0, 20);
    // The look to the right is the mirrored look to the left, so the turn is equally wide both
    // ways.
    c.add("intro_look_around", 70, false,
          keyed({{0, stand()},
                 {0.25f, lookLeft},
                 {0.5f, lookLeft},
                 {0.75f, mirror(lookLeft)},
                 {1, stand()}}),
          2, 69);
    Pose edge = crouch(65);
    edge.set(UPPER_ARM_L, -30, 0, 20)
        .set(UPPER_ARM_R, -30, 0, -20)
        .set(FOREARM_L, -60)
        .set(FOREARM_R, -60);
    edge.set(HEAD, -50);
    // The clip opens in the crouch, without a key for getting down, since the level begins with
    // her already there.
    c.add("intro_crouch", 70, false, keyed({{0, edge}, {0.6f, edge}, {1, stand()}}), 3, 70);
    Pose watch = stand();
    watch.set(UPPER_ARM_L, -30, 0, 10).set(FOREARM_L, -110, -40).set(HEAD, 30, 10);
    c.add("intro_ready", 60, false,
          keyed({{0, stand()}, {0.3f, watch}, {0.6f, watch}, {0.8f, ready()}, {1, stand()}}), 4,
          71);
    Pose hero = crouch(70);
    hero.set(THIGH_R, 20)
        .set(SHIN_R, 110)
        .set(UPPER_ARM_R, -80, 0, -20)
        .set(FOREARM_R, 0)
        .set(HAND_R, 80);
    // The head is tipped back against the crouch's forward lean so that she looks ahead.
    hero.set(UPPER_ARM_L, 30, 0, 60).set(HEAD, -40);
    hero.root.y = -0.55f;
    c.add("intro_drop", 60, false, keyed({{0, tuck()}, {0.15f, hero}, {0.6f, hero}, {1, stand()}}),
          143, 72);
    Pose lace = crouch(50);
    lace.set(SPINE, 60).set(HEAD, 10).set(UPPER_ARM_L, -70, 0, 5).set(UPPER_ARM_R, -75, 0, -5);
    lace.set(FOREARM_L, -10).set(FOREARM_R, -10);
    c.add("intro_laces", 70, false,
          keyed({{0, stand()}, {0.25f, lace}, {0.6f, lace}, {1, stand()}}), 144, 73);
}

// Origin clips: the body moves where it is seen, the origin node carries the position.
void addOriginClips(Catalogue& c) {
    // In these calls clamber() and motion() must get the same rise and forward. The numbers at the
    // end are the clip's id, its channel and the id of its origin node. A half clamber rises 0.5
    // and a full one 1.0.
    c.origin("clamber_half_air", 12, clamber(0.5f, 0.7f, true, false), motion(0.5f, 0.7f, 0.6f),
             runnerclips::CLAMBER_HALF_AIR.clip, runnerclips::CLAMBER_HALF_AIR.channel, 79);
    c.origin("clamber_half", 12, clamber(0.5f, 0.6f, false, false), motion(0.5f, 0.6f, 0.6f), 32,
             27, 80);
    c.origin("clamber_full_air", 16, clamber(1.0f, 0.8f, true, true), motion(1.0f, 0.8f, 0.7f), 29,
             25, 77);
    c.origin("clamber_full", 16, clamber(1.0f, 0.7f, false, true), motion(1.0f, 0.7f, 0.7f), 30, 28,
             78);
    Pose falling = airborne();
    falling.set(UPPER_ARM_L, -160, 0, 20).set(UPPER_ARM_R, -160, 0, -20);
    c.origin(
        "clamber_full_falling", 18,
        [falling](float u) {
            // An ordinary full clamber from the air; only the first 15 percent are blended from
            // the falling pose. The blend weight has reached its end where the condition switches
            // over, so there is no jump at 0.15.
            Pose p = clamber(1.0f, 0.7f, true, true)(u);
            return u < 0.15f ? mix(falling, p, smooth(u / 0.15f)) : p;
        },
        motion(1.0f, 0.7f, 0.7f), 28, 23, 76);
    // The rise is finished at 0.75 and the way forward starts at 0.3, later than in the clambers,
    // because she first has to pull herself up below the edge.
    c.origin("hang_clamber", 20, haulUp(2.0f, 0.5f, false, false), motion(2.0f, 0.5f, 0.75f, 0.3f),
             33, 26, 81);
    // The hauls come in pairs that differ in the mirrored flag alone, so the back versions must be
    // changed together with the plain ones.
    c.origin("scale_haul_back", 22, haulUp(2.2f, 0.6f, false, true),
             motion(2.2f, 0.6f, 0.75f, 0.3f), 57, 51, 85);
    c.origin("scale_haul", 22, haulUp(2.2f, 0.6f, false, false), motion(2.2f, 0.6f, 0.75f, 0.3f),
             56, 52, 84);
    // The run versions are shorter, 18 frames against 22, go further, 0.8 against 0.6, and end in
    // the run pose so that she doesn't stop on the ledge.
    c.origin("scale_haul_run_back", 18, haulUp(2.2f, 0.8f, true, true),
             motion(2.2f, 0.8f, 0.7f, 0.25f), 54, 49, 83);
    c.origin("scale_haul_run", 18, haulUp(2.2f, 0.8f, true, false), motion(2.2f, 0.8f, 0.7f, 0.25f),
             53, 48, 82);
    Pose struck = stand();
    struck.set(HEAD, -35).set(NECK, -10).set(SPINE, -20).set(CHEST, -10);
    struck.set(UPPER_ARM_L, -60, 0, 60)
        .set(UPPER_ARM_R, -40, 0, -70)
        .set(THIGH_L, -30)
        .set(SHIN_L, 30);
    struck.root = {0, -0.05f, -0.2f};
    Pose down = lyingOnBack();
    // Matches the -0.8 of the clip's motion(). It is subtracted from the lying pose's own 0.1, so
    // the hips end at -0.7.
    down.root.z -= 0.8f;
    Pose toppling = mix(struck, down, 0.5f);
    // The blend supplies the limbs; the hips and root are then set by hand to steer the fall, with
    // -50 on the way from upright to flat at -90.
    toppling.set(HIPS, -50);
    toppling.root = {0, -0.45f, -0.6f};
    c.origin("meleed", 20, keyed({{0, stand()}, {0.2f, struck}, {0.6f, toppling}, {1, down}}),
             motion(0, -0.8f), runnerclips::MELEED.clip, runnerclips::MELEED.channel, 87);
    Pose grip = crouch(15);
    grip.set(UPPER_ARM_L, -80, 0, 10)
        .set(UPPER_ARM_R, -70, 0, -10)
        .set(FOREARM_L, -40)
        .set(FOREARM_R, -50);
    grip.root.z = 0.3f;
    // Each pose starts as a copy of the one before, so the grip's arms carry over until replaced.
    // The root goes 0.3, 0.3, 0.45 and 0.5 and ends where motion() does.
    Pose twist = grip;
    twist.set(CHEST, 0, -50).set(HIPS, 0, -20).set(UPPER_ARM_R, -20, 0, -40).set(FOREARM_R, -90);
    Pose knee = twist;
    knee.set(THIGH_R, -100).set(SHIN_R, 110);
    knee.root.z = 0.45f;
    Pose after = stand();
    after.set(UPPER_ARM_R, -40, 0, -20).set(FOREARM_R, -80);
    after.root.z = 0.5f;
    c.origin("disarm", 24,
             keyed({{0, runPose()}, {0.2f, grip}, {0.45f, twist}, {0.65f, knee}, {1, after}}),
             motion(0, 0.5f), 65, 59, 88);
    Pose kickUp = lyingOnBack();
    kickUp.set(HIPS, -60).set(THIGH_L, -120).set(SHIN_L, 10).set(THIGH_R, -100).set(SHIN_R, 20);
    kickUp.root = {0, -0.6f, 0.05f};
    Pose spin = crouch(30);
    // The hips turn 120 degrees to bring the leg round and go back to facing forward in the last
    // key.
    spin.set(HIPS, 0, 120).set(THIGH_R, -90, 0, -20).set(SHIN_R, 10);
    spin.set(UPPER_ARM_L, -60, 0, 60).set(UPPER_ARM_R, 20, 0, -60);
    spin.root.z = 0.2f;
    Pose done = ready();
    done.root.z = 0.3f;
    c.origin("get_up_strike", 22,
             keyed({{0, lyingOnBack()}, {0.3f, kickUp}, {0.6f, spin}, {1, done}}), motion(0, 0.3f),
             67, 61, 89);
}

// The blend visuals: the run (jog, run, sprint), balance running, swinging, ramp slides and
// zip lines. Each triple keeps one cycle length so its channels stay in step.
void addBlendClips(Catalogue& c) {
    // Jog, run and sprint share the same 16 frames and the same phase, so at a given u the same
    // foot is forward in all three and the legs don't cross when they are blended.
    c.add("run_jog", 16, true, [](float u) { return run(u, 26, 45, 6, 0.7f); });
    c.add(
        "run", 16, true, [](float u) { return run(u, 40, 70, 14); }, runnerclips::RUN);
    c.add("run_sprint", 16, true, [](float u) {
        Pose p = run(u, 52, 95, 24, 1.2f);
        p.root.y -= 0.03f;
        return p;
    });
    auto balance = [](float u, float lean) {
        Pose p = run(u, 18, 30, 4, 0.2f);
        // Both arms get the same 20 * lean, so they tilt together like a pole: 100 and -60 at lean
        // 1, 80 and -80 when level.
        p.set(UPPER_ARM_L, -5, 0, 80 + 20 * lean).set(UPPER_ARM_R, -5, 0, -80 + 20 * lean);
        p.set(FOREARM_L, -10).set(FOREARM_R, -10);
        // The spine gives back 8 of the hips' 14 degrees, and the root shifts sideways with them.
        p.add(HIPS, 0, 0, -14 * lean).add(SPINE, 0, 0, 8 * lean);
        p.root.x = -0.08f * lean;
        return p;
    };
    c.add("balance_left", 20, true, [balance](float u) { return balance(u, -1); });
    c.add("balance", 20, true, [balance](float u) { return balance(u, 0); });
    c.add("balance_right", 20, true, [balance](float u) { return balance(u, 1); });
    auto swing = [](float u, float side) {
        // With the hands at 1.6 the root is at -0.4 in all three swings, so blending between them
        // keeps her hands on the bar.
        Pose p = hang(1.6f);
        float const k = 4 * std::sin(u * TAU);
        if (side < 0) {
            p.set(HIPS, 15).set(SPINE, -15).set(THIGH_L, 25 + k).set(THIGH_R, 30 - k);
            p.set(SHIN_L, 50).set(SHIN_R, 60);
        } else if (side > 0) {
            p.set(HIPS, -10).set(SPINE, 20).set(THIGH_L, -80 + k).set(THIGH_R, -75 - k);
            p.set(SHIN_L, 15).set(SHIN_R, 20).set(FOOT_L, 30).set(FOOT_R, 30);
        } else {
            p.set(THIGH_L, -30 + k).set(THIGH_R, -20 - k).set(SHIN_L, 50).set(SHIN_R, 40);
        }
        return p;
    };
    c.add("swing_back", 20, true, [swing](float u) { return swing(u, -1); });
    c.add("swing", 20, true, [swing](float u) { return swing(u, 0); });
    c.add("swing_forward", 20, true, [swing](float u) { return swing(u, 1); });
    auto ramp = [](float u, float lean) {
        Pose p = crouch(40 + 6 * std::sin(u * TAU));
        // The thighs and shins are fixed after the crouch, so its bob of 6 degrees shows in the
        // height, the feet and the trunk.
        p.set(THIGH_L, -55).set(SHIN_L, 70).set(THIGH_R, -25).set(SHIN_R, 60);
        p.set(UPPER_ARM_L, -40, 0, 55 + 5 * std::sin(u * TAU)).set(UPPER_ARM_R, 20, 0, -60);
        // The 40 degree crouch already bends the spine by 18, so at mid-bob it is straight at lean
        // -1 and at 36 at lean 1.
        p.add(SPINE, 18 * lean).add(HIPS, 10 * lean);
        return p;
    };
    c.add("ramp_slide_back", 16, true, [ramp](float u) { return ramp(u, -1); });
    c.add(
        "ramp_slide", 16, true, [ramp](float u) { return ramp(u, 0); }, runnerclips::RAMP_SLIDE);
    c.add("ramp_slide_forward", 16, true, [ramp](float u) { return ramp(u, 1); });
    auto zip = [](float u, float lean) {
        Pose p = hang(1.58f, 3 * std::sin(u * TAU));
        // The legs swing 20 degrees either way with the lean, from -25 to -65 on the left, while
        // the hips tilt and the spine partly makes up for it.
        p.set(THIGH_L, -45 - 20 * lean).set(THIGH_R, -35 - 20 * lean);
        p.set(SHIN_L, 60).set(SHIN_R, 45);
        p.add(HIPS, -12 * lean).add(SPINE, 8 * lean);
        return p;
    };
    c.add("zip_back", 16, true, [zip](float u) { return zip(u, -1); });
    c.add("zip", 16, true, [zip](float u) { return zip(u, 0); });
    c.add("zip_forward", 16, true, [zip](float u) { return zip(u, 1); });
}

// finish() has to come last: it hands out free values and must know the explicit ones by then,
// including those of the origin clips. The order of the calls before it fixes the clips' places on
// the timeline.
Catalogue buildRunnerClips() {
    Catalogue c;
    addStandingClips(c);
    addBalanceBeamClips(c);
    addJumpClips(c);
    addGroundClips(c);
    addWallClips(c);
    addSlideClips(c);
    addZipLineClips(c);
    addLyingClips(c);
    addIntroClips(c);
    addOriginClips(c);
    addBlendClips(c);
    c.finish();
    return c;
}

Catalogue const& runnerCatalogue() {
    // Built on the first call and constant from then on, so references and pointers to its clips
    // stay valid for the rest of the run.
    static Catalogue const catalogue = buildRunnerClips();
    return catalogue;
}

}  // namespace

std::vector<rig::Clip> const& runnerClips() {
    return runnerCatalogue().clips;
}

// Searches by exact name and returns null for an unknown one. The pointer leads into the shared
// catalogue, so the caller doesn't own it.
rig::Clip const* findRunnerClip(std::string const& name) {
    for (rig::Clip const& clip : runnerClips()) {
        if (clip.name == name)
            return &clip;
    }
    return nullptr;
}

namespace {

// A solo visual's clip at its index in the runner data's table.
struct SoloPlace {
    // Must equal the entry's position in SOLO_PLACES; inIndexOrder() checks this at compile time.
    int index;
    // Has to be the name of a clip in the catalogue, which the compiler doesn't check. One clip
    // may serve several places, as idle does for IDLE and STAND.
    char const* clip;
    bool immediate = false;
};

namespace rs = runnersolos;

// In index order, one place each.
constexpr SoloPlace SOLO_PLACES[] = {
    {rs::IDLE, "idle"},
    {rs::READY, "ready"},
    {rs::TURN_BRAKE, "turn_brake"},
    {rs::TURN_PUSH_OFF, "turn_push_off"},
    {rs::BALANCE_FALL, "balance_fall"},
    {rs::BEAM_HANG, "beam_hang"},
    {rs::BEAM_RECOVER, "beam_recover"},
    {rs::LAND, "land", true},
    {rs::JUMP_BOOSTED, "jump_boosted"},
    {rs::JUMP_LONG, "jump_long"},
    {rs::JUMP_LONG_FALL, "jump_long_fall"},
    {rs::SCALE_RUN_OUT, "scale_run_out"},
    {rs::STOP, "stop"},
    {rs::STAND, "idle"},
    {rs::RAMP_RUN_UP, "ramp_run_up"},
    {rs::JUMP_LAUNCHED, "jump_launched"},
    {rs::JUMP, "jump"},
    {rs::FALL, "fall"},
    {rs::ROLL, "roll"},
    {rs::CRASH, "crash"},
    {rs::WALL_CLIMB, "wall_climb"},
    {rs::WALL_RUN_FACING_LEFT, "wall_run_right"},
    {rs::WALL_RUN_FACING_RIGHT, "wall_run_left"},
    {rs::WALL_SLIDE, "wall_slide"},
    {rs::WALL_JUMP, "wall_jump"},
    {rs::HANG_DROP, "hang_drop"},
    {rs::HANG, "hang"},
    {rs::SLIDE, "slide"},
    {rs::SLIDE_ON, "slide_on"},
    {rs::SLIDE_BLOCKED, "slide_blocked"},
    {rs::SLIDE_STAND, "slide_stand"},
    {rs::ZIP_LEAP, "zip_leap"},
    {rs::ZIP_DROP, "zip_drop"},
    {rs::PRONE, "prone"},
    {rs::GET_UP, "get_up"},
    {rs::VICTORY, "victory"},
    {rs::KICK, "kick"},
    {rs::STAGGER, "stagger"},
    {rs::LOOK_BACK, "look_back"},
    {rs::DIE, "die"},
    {rs::INTRO_STRETCH, "intro_stretch"},
    {rs::INTRO_LOOK_AROUND, "intro_look_around"},
    {rs::INTRO_CROUCH, "intro_crouch"},
    {rs::INTRO_READY, "intro_ready"},
    {rs::INTRO_DROP, "intro_drop"},
    {rs::INTRO_LACES, "intro_laces"},
};

// Walks the table and compares each index with its position, so a swapped, repeated or skipped
// entry fails at once. The last comparison catches entries absent from the end, where the indices
// seen so far would still be in order.
constexpr bool inIndexOrder() {
    int i = 0;
    for (SoloPlace const& place : SOLO_PLACES) {
        if (place.index != i++)
            return false;
    }
    return i == rs::COUNT;
}
static_assert(inIndexOrder(), "every solo visual the game names sits at its index");

}  // namespace

// Lists the visuals by clip name in the order the game's indices expect. The solos are copied from
// SOLO_PLACES and so follow its checked order, while the origins and blends are in order only
// because they are written that way. The table is built once, on the first call, and shared after
// that.
RunnerVisuals const& runnerVisuals() {
    static RunnerVisuals const visuals = [] {
        RunnerVisuals v;
        // Solo visuals at the game's indices: the player's states, the ghost's first keyframe,
        // the level intros.
        for (SoloPlace const& place : SOLO_PLACES)
            v.solos.push_back({place.clip, place.immediate});
        // Origin visuals: clambers (half from the air and the ground, full from the air, the
        // ground and falling), the hang clamber, the four ledge hauls, struck, disarming, the
        // get-up strike.
        v.origins = {
            {"clamber_half_air"},
            {"clamber_half"},
            {"clamber_full_air"},
            {"clamber_full"},
            {"clamber_full_falling"},
            {"hang_clamber"},
            {"scale_haul_back"},
            {"scale_haul"},
            {"scale_haul_run_back"},
            {"scale_haul_run"},
            {"meleed", true, false},
            {"disarm", true, false},
            {"get_up_strike", true, false},
        };
        // Each row runs from one extreme through the middle to the other: slow to fast for the
        // run, lean or side -1, 0 and 1 for the rest. Swapping names within a row would reverse
        // the blend.
        v.blends = {
            {"run_jog", "run", "run_sprint"},
            {"balance_left", "balance", "balance_right"},
            {"swing_back", "swing", "swing_forward"},
            {"ramp_slide_back", "ramp_slide", "ramp_slide_forward"},
            {"zip_back", "zip", "zip_forward"},
        };
        return v;
    }();
    return visuals;
}

}  // namespace content::demo
