/*
 * Builds key poses of the shared rig as plain values: a function sets bone angles in degrees and a
 * root offset, then returns the pose, and no state is kept between calls. stand() is the base that
 * hang(), airborne() and, through its default argument, crouch() start from; wallSlide(), ready()
 * and brake() in turn refine a crouch. A later set() replaces what the base gave the same bone, so
 * the order of calls matters, and bones left alone keep the base's angles.
 */
#include "content/demo/RigPoses.h"

#include <cmath>

namespace content::demo::poses {

using namespace rig;

Pose stand() {
    Pose p;
    p.set(UPPER_ARM_L, 0, 0, 6).set(UPPER_ARM_R, 0, 0, -6);
    p.set(FOREARM_L, -10).set(FOREARM_R, -10);
    return p;
}

Pose crouch(float d, Pose p) {
    // The angles add up to zero down each leg, which keeps the feet flat: at d = 60 they are -60,
    // 120 and -60.
    p.set(THIGH_L, -d, 0, 0).set(THIGH_R, -d, 0, 0);
    p.set(SHIN_L, 2 * d).set(SHIN_R, 2 * d);
    p.set(FOOT_L, -d).set(FOOT_R, -d);
    // Thigh and shin both end up d degrees off vertical, so a leg of length 0.84 loses that share
    // of its height: at d = 60 the cosine is 0.5 and the hips drop by 0.42.
    float const drop = 0.84f * (1 - std::cos(d * TAU / 360));
    p.root = {0, -drop, -0.12f * std::sin(d * TAU / 360)};
    p.set(SPINE, d * 0.45f).set(CHEST, d * 0.15f).set(HEAD, -d * 0.35f);
    return p;
}

Pose armsUp(Pose p, float forward) {
    // At -180 the arms point straight up, and forward stops them short of that: hang() passes 8
    // and gets -172. The legs, trunk and root of p are kept.
    p.set(UPPER_ARM_L, -180 + forward, 0, 8).set(UPPER_ARM_R, -180 + forward, 0, -8);
    p.set(FOREARM_L, -4).set(FOREARM_R, -4).set(HAND_L, 0).set(HAND_R, 0);
    return p;
}

Pose hang(float handHeight, float sway) {
    Pose p = armsUp(stand(), 8);
    p.set(THIGH_L, -12 + sway).set(THIGH_R, -4 + sway);
    p.set(SHIN_L, 22).set(SHIN_R, 12).set(FOOT_L, 25).set(FOOT_R, 20);
    p.set(SPINE, -4).set(HEAD, 10);
    // armsUp() leaves the hands 2.0 above the feet, so taking that off puts them at handHeight:
    // 1.6 gives a root of -0.4, 2.0 gives 0.
    p.root = {0, handHeight - 2.0f, -0.05f};
    return p;
}

Pose run(float u, float stride, float knee, float lean, float arms) {
    Pose p;
    float const a = u * TAU;
    auto leg = [&](Bone thigh, Bone shin, Bone foot, float angle) {
        float const s = std::sin(angle);
        float const c = std::cos(angle);
        // The knee folds while the leg swings forward, when the cosine is positive. The test also
        // keeps negative values out of std::pow, which gives NaN for them with the exponent 1.5.
        float const swing = c > 0 ? std::pow(c, 1.5f) : 0.0f;
        p.set(thigh, -stride * s - 6);
        p.set(shin, 14 + knee * swing + 10 * (s < 0 ? -s : 0));
        p.set(foot, 26 * (s < 0 ? -s : 0) - 14 * (s > 0 ? s : 0));
    };
    leg(THIGH_L, SHIN_L, FOOT_L, a);
    // Half a cycle away from the left leg, so the strides alternate.
    leg(THIGH_R, SHIN_R, FOOT_R, a + TAU / 2);
    float const s = std::sin(a);
    // Each arm swings against the leg on its own side: at u = 0.25 with stride 40 the left thigh
    // is at -46, forward, and the left arm at 38, back.
    p.set(UPPER_ARM_L, arms * 1.15f * stride * s - 8, 0, 10);
    p.set(UPPER_ARM_R, -arms * 1.15f * stride * s - 8, 0, -10);
    p.set(FOREARM_L, -82 - 14 * s).set(FOREARM_R, -82 + 14 * s);
    p.set(HIPS, 2, -6 * s).set(SPINE, lean * 0.6f).set(CHEST, lean * 0.4f, 14 * s);
    p.set(NECK, -lean * 0.3f).set(HEAD, -lean * 0.5f, -5 * s);
    // Doubling the angle bobs the body twice per cycle, once for each step, between -0.085 and
    // -0.015.
    p.root = {0, -0.05f - 0.035f * std::cos(2 * a), 0};
    return p;
}

Pose runPose() {
    // The run clip's own numbers at a quarter of its cycle, left leg furthest forward, so moves
    // that start or end here match a frame of that clip.
    return run(0.25f, 40, 70, 14);
}

Pose airborne(float reach) {
    Pose p = stand();
    p.set(THIGH_L, -70).set(SHIN_L, 85).set(FOOT_L, -10);
    p.set(THIGH_R, 25).set(SHIN_R, 50).set(FOOT_R, 30);
    p.set(UPPER_ARM_L, -120 - reach, 0, 20).set(UPPER_ARM_R, -60 - reach, 0, -25);
    p.set(FOREARM_L, -30).set(FOREARM_R, -40);
    p.set(SPINE, 8).set(HEAD, -8);
    return p;
}

Pose tuck() {
    Pose p;
    p.set(THIGH_L, -115, 0, 6).set(THIGH_R, -115, 0, -6);
    p.set(SHIN_L, 140).set(SHIN_R, 140).set(FOOT_L, 20).set(FOOT_R, 20);
    p.set(UPPER_ARM_L, -55, 0, 15).set(UPPER_ARM_R, -55, 0, -15);
    p.set(FOREARM_L, -70).set(FOREARM_R, -70);
    p.set(SPINE, 35).set(CHEST, 15).set(HEAD, 15);
    p.root = {0, -0.25f, 0};
    return p;
}

Pose lyingOnBack() {
    Pose p;
    p.set(HIPS, -90);
    p.set(THIGH_L, -10, 0, 8).set(THIGH_R, -35, 0, -6);
    p.set(SHIN_L, 10).set(SHIN_R, 55).set(FOOT_L, 20).set(FOOT_R, 10);
    p.set(UPPER_ARM_L, -20, 0, 55).set(UPPER_ARM_R, -10, 0, -70);
    p.set(FOREARM_L, -30).set(FOREARM_R, -15);
    p.set(HEAD, 15, 20);
    p.root = {0, -0.85f, 0.1f};
    return p;
}

Pose lyingOnFront() {
    Pose p;
    p.set(HIPS, 90);
    p.set(THIGH_L, 5, 0, 10).set(THIGH_R, -20, 0, -8);
    p.set(SHIN_L, 25).set(SHIN_R, 60);
    p.set(UPPER_ARM_L, -150, 0, 40).set(UPPER_ARM_R, -20, 0, -40);
    p.set(FOREARM_L, -60).set(FOREARM_R, -20);
    p.set(HEAD, -40, -30);
    p.root = {0, -0.83f, -0.1f};
    return p;
}

Pose allFours() {
    Pose p;
    p.set(HIPS, 70).set(SPINE, 5).set(HEAD, -55);
    p.set(THIGH_L, -160).set(THIGH_R, -150).set(SHIN_L, 95).set(SHIN_R, 100);
    p.set(FOOT_L, 60).set(FOOT_R, 60);
    p.set(UPPER_ARM_L, -80, 0, 8).set(UPPER_ARM_R, -80, 0, -8);
    p.set(FOREARM_L, -5).set(FOREARM_R, -5).set(HAND_L, 70).set(HAND_R, 70);
    p.root = {0, -0.45f, 0.1f};
    return p;
}

Pose slide() {
    Pose p;
    p.set(HIPS, -45);
    p.set(THIGH_L, -40).set(SHIN_L, 5).set(FOOT_L, -10);
    p.set(THIGH_R, 30, 0, -10).set(SHIN_R, 120).set(FOOT_R, 30);
    p.set(SPINE, 15).set(CHEST, 5).set(HEAD, 15);
    p.set(UPPER_ARM_L, -60, 0, 30).set(FOREARM_L, -40);
    p.set(UPPER_ARM_R, 40, 0, -30).set(FOREARM_R, -10).set(HAND_R, -60);
    p.root = {0, -0.66f, -0.05f};
    return p;
}

Pose wallSlide(float jitter) {
    Pose p = crouch(25);
    p.set(SPINE, -5).set(CHEST, -5).set(HEAD, 5);
    // Only the left leg is raised; the right one keeps the crouch's -25, 50 and -25.
    p.set(THIGH_L, -70).set(SHIN_L, 95).set(FOOT_L, 20);
    p.set(UPPER_ARM_L, 35, 0, 40 + jitter).set(UPPER_ARM_R, 35, 0, -40 - jitter);
    p.set(FOREARM_L, -20).set(FOREARM_R, -20);
    p.root = {0, -0.12f + 0.01f * jitter, -0.12f};
    return p;
}

Pose flyingKick() {
    Pose p;
    p.set(HIPS, -25);
    p.set(THIGH_R, -95).set(SHIN_R, 0).set(FOOT_R, 20);
    p.set(THIGH_L, -60, 0, 10).set(SHIN_L, 120);
    p.set(SPINE, 5).set(HEAD, 25);
    p.set(UPPER_ARM_L, 50, 0, 50).set(UPPER_ARM_R, 30, 0, -60);
    p.set(FOREARM_L, -40).set(FOREARM_R, -30);
    p.root = {0, 0.1f, 0};
    return p;
}

Pose ready(float bounce) {
    Pose p = crouch(14 + bounce);
    // The thighs take the bounce once and the shins twice, the crouch's own ratio, so the knees
    // fold in step with the hips that crouch() lowers.
    p.set(THIGH_L, -24 - bounce).set(SHIN_L, 30 + 2 * bounce);
    p.set(THIGH_R, -2 - bounce).set(SHIN_R, 22 + 2 * bounce).set(FOOT_R, -20);
    p.set(UPPER_ARM_L, -35, 0, 12).set(UPPER_ARM_R, 20, 0, -12);
    p.set(FOREARM_L, -95).set(FOREARM_R, -80);
    return p;
}

Pose brake() {
    Pose p = crouch(22);
    p.set(HIPS, -8).set(SPINE, -12).set(CHEST, -6).set(HEAD, 10);
    p.set(THIGH_L, -50).set(SHIN_L, 40).set(FOOT_L, -15);
    p.set(THIGH_R, 5).set(SHIN_R, 60).set(FOOT_R, 10);
    p.set(UPPER_ARM_L, -70, 0, 30).set(UPPER_ARM_R, -50, 0, -30);
    p.set(FOREARM_L, -30).set(FOREARM_R, -40);
    return p;
}

}  // namespace content::demo::poses
