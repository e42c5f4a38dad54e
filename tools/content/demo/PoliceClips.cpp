// The police officer's clips, ids 92 to 125 of the clip table on channels 0 to 33 of blend set
// 1, as the officers' animation states ask for them: standing guard, walking and running a
// patrol, raising, aiming and firing the pistol standing and crouched, the pistol-whip, being
// disarmed, knocked down four ways, lying, getting up, falling and landing. The pistol rides in
// the right hand and points along the arm when the hand turns up by 90 degrees.
#include "content/demo/DemoFigures.h"
#include "content/demo/RigPoses.h"
#include "generic/AssetIds.h"

#include <cmath>

namespace content::demo {

namespace {

using namespace rig;
using namespace poses;

Pose guard() {
    Pose p = stand();
    p.set(UPPER_ARM_R, -10, 0, -8).set(FOREARM_R, -35).set(HAND_R, 40);
    p.set(UPPER_ARM_L, 0, 0, 8).set(FOREARM_L, -15);
    return p;
}

// Pistol held in both hands at the chest, pointing down ahead.
Pose alert(Pose p = crouch(8)) {
    // Only the arms are set, so the legs and the root stay those of the pose passed in. That is
    // how alert(kneel()) gives the crouched version of the same hold.
    p.set(UPPER_ARM_R, -40, 0, -5).set(FOREARM_R, -70).set(HAND_R, 60);
    p.set(UPPER_ARM_L, -40, 30, 20).set(FOREARM_L, -85, 0, 0);
    return p;
}

// Arm straight out at the target, the other hand under the grip.
Pose aim(Pose p = crouch(8)) {
    // The hand turns back by as much as the upper arm is raised, 88 against -88, which brings the
    // pistol in line with the straight arm.
    p.set(UPPER_ARM_R, -88, 0, 5).set(FOREARM_R, 0).set(HAND_R, 88);
    p.set(UPPER_ARM_L, -75, 35, 25).set(FOREARM_L, -30);
    // Unlike alert, this also replaces the head and chest of the pose passed in.
    p.set(HEAD, 0, 5).set(CHEST, 0, 8);
    return p;
}

Pose kneel() {
    Pose p = crouch(60);
    // Only the right leg is changed; the left one keeps the bend that crouch(60) gave it.
    p.set(THIGH_R, 10).set(SHIN_R, 115).set(FOOT_R, 50);
    p.root.y = -0.42f;
    return p;
}

Pose recoil(Pose p) {
    // Added to the pose instead of set, so the same kick works standing and kneeling. From aim()
    // the upper arm goes from -88 to -106 and the hand from 88 to 73.
    p.add(UPPER_ARM_R, -18).add(HAND_R, -15).add(CHEST, -4).add(HEAD, -4);
    return p;
}

Pose surrender() {
    Pose p = kneel();
    // Left and right take opposite signs on the third angle, which spreads the arms evenly to both
    // sides.
    p.set(UPPER_ARM_L, -160, 0, 40).set(UPPER_ARM_R, -160, 0, -40);
    p.set(FOREARM_L, -60).set(FOREARM_R, -60).set(SPINE, -5).set(HEAD, 10);
    return p;
}

// Thrown off his feet backward (swept or kicked in front), or forward (from behind).
Pose thrownBack() {
    Pose p = stand();
    p.set(HIPS, -50).set(THIGH_L, -70).set(THIGH_R, -50).set(SHIN_L, 20);
    p.set(UPPER_ARM_L, -90, 0, 60).set(UPPER_ARM_R, -100, 0, -60).set(HEAD, 30);
    // Assigns the whole root, so nothing of the standing position is left. thrownForward uses the
    // same drop with the opposite z and the opposite hip angle.
    p.root = {0, -0.35f, -0.2f};
    return p;
}

Pose thrownForward() {
    Pose p = stand();
    p.set(HIPS, 50).set(THIGH_L, 20).set(THIGH_R, 40).set(SHIN_L, 40).set(SHIN_R, 60);
    p.set(UPPER_ARM_L, -120, 0, 40).set(UPPER_ARM_R, -110, 0, -40).set(HEAD, -40);
    p.root = {0, -0.35f, 0.2f};
    return p;
}

Pose flail(float u, float twist) {
    Pose p = stand();
    // u runs from 0 to 1 over the clip, so s makes one full cycle and the loop closes without a
    // jump. The limbs swing against each other: at s 1 the left arm is at -90 and the right at
    // -190, the left thigh at -10 and the right at -70. The twist only changes the sign of the hip
    // lean.
    float const s = std::sin(u * TAU);
    p.set(HIPS, 20 * twist, 0, 10 * s);
    p.set(UPPER_ARM_L, -140 + 50 * s, 0, 60).set(UPPER_ARM_R, -140 - 50 * s, 0, -60);
    p.set(FOREARM_L, -30).set(FOREARM_R, -30);
    p.set(THIGH_L, -40 + 30 * s).set(THIGH_R, -40 - 30 * s).set(SHIN_L, 50).set(SHIN_R, 50);
    p.set(HEAD, -20);
    return p;
}

Clip clip(std::string name, BlendedClip named, int frames, bool loop,
          std::function<Pose(float)> pose) {
    // startFrame is not set here, because it depends on the clips before this one;
    // buildPoliceClips fills it in at the end.
    Clip c;
    c.name = std::move(name);
    c.animId = named.clip;
    c.channel = named.channel;
    c.frames = frames;
    c.loop = loop;
    c.pose = std::move(pose);
    return c;
}

std::vector<Clip> buildPoliceClips() {
    // The order of the clips decides their frame ranges, while the id and channel of each come
    // from its policeclips constant.
    std::vector<Clip> c;
    c.push_back(clip("idle", policeclips::IDLE, 60, true, [](float u) {
        Pose p = guard();
        float const s = std::sin(u * TAU);
        // The head is one radian out of step with the chest, so the two do not move together. The
        // motion still loops, since the phase at u 1 is a full turn from that at u 0.
        p.add(CHEST, -2 * s).add(HEAD, 0, 12 * std::sin(u * TAU + 1));
        p.root.y = 0.005f * s;
        return p;
    }));
    // raise_weapon and alert use the same two poses and differ only in length, 10 frames against
    // 8; lower_weapon plays them the other way round.
    c.push_back(clip("raise_weapon", policeclips::RAISE_WEAPON, 10, false,
                     keyed({{0, guard()}, {1, alert()}})));
    c.push_back(clip("alert", policeclips::ALERT, 8, false, keyed({{0, guard()}, {1, alert()}})));
    c.push_back(clip("alert_hold", policeclips::ALERT_HOLD, 40, true, [](float u) {
        Pose p = alert();
        // The sway is zero at u 0, so the hold begins exactly in the pose where the alert clip
        // ends. A changed base pose must be changed in both.
        p.add(HEAD, 0, 20 * std::sin(u * TAU)).add(CHEST, 0, 6 * std::sin(u * TAU));
        return p;
    }));
    c.push_back(clip("aim", policeclips::AIM, 8, false, keyed({{0, alert()}, {1, aim()}})));
    c.push_back(clip("aim_hold", policeclips::AIM_HOLD, 30, true, [](float u) {
        Pose p = aim();
        p.add(UPPER_ARM_R, 2 * std::sin(u * TAU)).add(CHEST, 0, 2 * std::sin(u * TAU + 1));
        return p;
    }));
    // The kick peaks a quarter of the way in, 1.5 of 6 frames, and the rest is recovery. Starting
    // and ending in aim() lets it be repeated or return to the hold.
    c.push_back(clip("fire", policeclips::FIRE, 6, false,
                     keyed({{0, aim()}, {0.25f, recoil(aim())}, {1, aim()}})));
    c.push_back(clip("lower_weapon", policeclips::LOWER_WEAPON, 10, false,
                     keyed({{0, alert()}, {1, guard()}})));
    // Ends in alert(kneel()), the pose from which crouch_hold and crouch_aim begin. The crouched
    // clips repeat the standing chain with kneel() as the base.
    c.push_back(
        clip("crouch", policeclips::CROUCH, 10, false, keyed({{0, alert()}, {1, alert(kneel())}})));
    c.push_back(clip("crouch_hold", policeclips::CROUCH_HOLD, 40, true, [](float u) {
        Pose p = alert(kneel());
        p.add(HEAD, 0, 15 * std::sin(u * TAU));
        return p;
    }));
    c.push_back(clip("crouch_aim", policeclips::CROUCH_AIM, 8, false,
                     keyed({{0, alert(kneel())}, {1, aim(kneel())}})));
    c.push_back(clip("crouch_aim_hold", policeclips::CROUCH_AIM_HOLD, 30, true, [](float u) {
        Pose p = aim(kneel());
        p.add(UPPER_ARM_R, 2 * std::sin(u * TAU));
        return p;
    }));
    c.push_back(clip("crouch_fire", policeclips::CROUCH_FIRE, 6, false,
                     keyed({{0, aim(kneel())}, {0.25f, recoil(aim(kneel()))}, {1, aim(kneel())}})));
    // Swept by a slide while facing the runner: feet out from under him, onto his back.
    c.push_back(clip("swept_front", policeclips::SWEPT_FRONT, 16, false,
                     keyed({{0, alert()}, {0.35f, thrownBack()}, {1, lyingOnBack()}})));
    // Kicked from behind: pitched forward onto his face.
    c.push_back(clip("kicked_back", policeclips::KICKED_BACK, 16, false,
                     keyed({{0, alert()}, {0.3f, thrownForward()}, {1, lyingOnFront()}})));
    // Takes the same path as kicked_back but reaches the thrown pose later, at 0.4 of 16 frames
    // instead of 0.3.
    c.push_back(clip("swept_back", policeclips::SWEPT_BACK, 16, false,
                     keyed({{0, alert()}, {0.4f, thrownForward()}, {1, lyingOnFront()}})));
    // Kicked in the face from above: snapped backward.
    Pose snapped = thrownBack();
    // Replaces the head angle of 30 that thrownBack gives, so the head goes back instead of
    // tucking forward.
    snapped.set(HEAD, -40).set(NECK, -20);
    c.push_back(clip("kicked_front", policeclips::KICKED_FRONT, 16, false,
                     keyed({{0, alert()}, {0.3f, snapped}, {1, lyingOnBack()}})));
    c.push_back(clip("down_back", policeclips::DOWN_BACK, 40, true, [](float u) {
        // The base is the last key of the clips that end on the back, and the movement starts from
        // zero, so the change into this loop is smooth. down_front does the same for the clips
        // that end on the front.
        Pose p = lyingOnBack();
        p.add(HEAD, 0, 15 * std::sin(u * TAU)).add(THIGH_R, 8 * std::sin(u * TAU));
        return p;
    }));
    c.push_back(clip("down_front", policeclips::DOWN_FRONT, 40, true, [](float u) {
        Pose p = lyingOnFront();
        p.add(HEAD, 4 * std::sin(u * TAU)).add(UPPER_ARM_R, 6 * std::sin(u * TAU));
        return p;
    }));
    // A key for get_up_back only, made from the lying pose so that joints not named here stay as
    // they lay.
    Pose sit = lyingOnBack();
    sit.set(HIPS, -20).set(SPINE, 25).set(THIGH_L, -80).set(SHIN_L, 120);
    sit.set(UPPER_ARM_L, 40, 0, 20).set(FOREARM_L, 0).set(HAND_L, -70);
    sit.root = {0, -0.75f, 0};
    // Both ways of getting up meet in kneel() at 0.7 and finish in alert(), so the same clips can
    // follow either.
    c.push_back(clip("get_up_back", policeclips::GET_UP_BACK, 24, false,
                     keyed({{0, lyingOnBack()}, {0.35f, sit}, {0.7f, kneel()}, {1, alert()}})));
    c.push_back(
        clip("get_up_front", policeclips::GET_UP_FRONT, 24, false,
             keyed({{0, lyingOnFront()}, {0.35f, allFours()}, {0.7f, kneel()}, {1, alert()}})));
    c.push_back(clip("run", policeclips::RUN, 16, true, [](float u) {
        Pose p = run(u, 38, 65, 10);
        // Set after run() has posed the whole body, so the pistol arm keeps its bend at the elbow
        // and wrist throughout the stride.
        p.set(FOREARM_R, -70).set(HAND_R, 30);
        return p;
    }));
    c.push_back(clip("walk", policeclips::WALK, 24, true, [](float u) {
        Pose p = run(u, 22, 30, 2, 0.5f);
        p.set(FOREARM_L, -15).set(FOREARM_R, -30).set(HAND_R, 40);
        // Twice the angle gives two rises and falls in a cycle, one for each step. The root moves
        // between -0.027 at u 0 and -0.003 at u 0.25.
        p.root.y = -0.015f - 0.012f * std::cos(2 * u * TAU);
        return p;
    }));
    Pose windUp = alert();
    // The chest turns from -30 here to 35 in the strike pose, and the keys allow that a quarter of
    // 14 frames, about 3.5, which makes the blow quick.
    windUp.set(UPPER_ARM_R, -120, 0, -50).set(FOREARM_R, -90).set(CHEST, 0, -30);
    Pose strike = alert();
    strike.set(UPPER_ARM_R, -80, 50, -10).set(FOREARM_R, -20).set(CHEST, 10, 35).set(HIPS, 0, 15);
    c.push_back(clip("strike", policeclips::STRIKE, 14, false,
                     keyed({{0, alert()}, {0.3f, windUp}, {0.55f, strike}, {1, alert()}})));
    Pose wrenched = alert();
    wrenched.set(UPPER_ARM_R, -60, -40, -30).set(FOREARM_R, -10).set(HAND_R, -40).set(SPINE, -15);
    // Ends kneeling with the arms raised, not in alert() like the strike, so a clip that starts
    // from the armed stance would jump after it.
    c.push_back(
        clip("disarmed", policeclips::DISARMED, 20, false,
             keyed({{0, alert()}, {0.3f, wrenched}, {0.6f, thrownBack()}, {1, surrender()}})));
    // Starts from a deeper crouch without the pistol hold, so both arms are given here.
    Pose doubled = crouch(30);
    doubled.set(SPINE, 60).set(HEAD, 20).set(UPPER_ARM_L, -40, 0, 10).set(UPPER_ARM_R, -40, 0, -10);
    c.push_back(
        clip("hit_from_ground", policeclips::HIT_FROM_GROUND, 24, false,
             keyed({{0, alert()}, {0.3f, doubled}, {0.6f, allFours()}, {1, lyingOnFront()}})));
    c.push_back(clip("fall_flailing", policeclips::FALL_FLAILING, 16, true,
                     [](float u) { return flail(u, 1); }));
    c.push_back(clip("fall_tumbling", policeclips::FALL_TUMBLING, 16, true,
                     [](float u) { return flail(u, -1); }));
    // Each landing begins with the first frame of its fall: flail(0, 1) belongs to fall_flailing
    // and flail(0, -1) to fall_tumbling. Keep the signs paired, or the hips would flip from 20 to
    // -20 on touching the ground.
    c.push_back(clip("land_back", policeclips::LAND_BACK, 16, false,
                     keyed({{0, flail(0, 1)}, {0.3f, thrownBack()}, {1, lyingOnBack()}})));
    c.push_back(clip("land_front", policeclips::LAND_FRONT, 16, false,
                     keyed({{0, flail(0, -1)}, {0.3f, thrownForward()}, {1, lyingOnFront()}})));
    // Lays the clips end to end on one timeline that starts at frame 1. A clip of n frames takes n
    // + 1 numbers, as both its first and last pose count: idle with 60 covers 1 to 61,
    // raise_weapon starts at 62 and alert at 73. Inserting a clip or changing a length moves the
    // ones after it.
    int frame = 1;
    for (Clip& each : c) {
        each.startFrame = frame;
        frame += each.frames + 1;
    }
    return c;
}

}  // namespace

std::vector<rig::Clip> const& policeClips() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference, and they all share one list.
    static std::vector<rig::Clip> const clips = buildPoliceClips();
    return clips;
}

}  // namespace content::demo
