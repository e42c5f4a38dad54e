/*
 * Holds the shared skeleton's table and the arithmetic on poses. keyed turns a list of key poses
 * into a function of time, which finds the two keys around the time asked for and blends them
 * through smooth and mix. mirror derives the opposite-handed pose, and quaternion converts a
 * bone's angles into the form that rotation keys are written in.
 */
#include "content/demo/FigureRig.h"
#include "generic/AssetIds.h"

#include <algorithm>
#include <cmath>

namespace content::demo::rig {

// Rows stand in the order of the Bone enum, which indexes them. A parent must come before its
// children: writeFigure builds the bones from last to first and counts on that.
std::array<BoneInfo, BONE_COUNT> const BONES = {{
    {"hips", -1, 111},
    {"spine", HIPS, 112},
    {"chest", SPINE, 113},
    {"neck", CHEST, 114},
    {"head", NECK, 115},
    {"upper_arm_l", CHEST, 116},
    {"forearm_l", UPPER_ARM_L, 117},
    {"hand_l", FOREARM_L, 118},
    {"upper_arm_r", CHEST, 119},
    {"forearm_r", UPPER_ARM_R, 120},
    {"hand_r", FOREARM_R, scenenodes::RIGHT_HAND},
    {"thigh_l", HIPS, 121},
    {"shin_l", THIGH_L, 122},
    {"foot_l", SHIN_L, scenenodes::LEFT_FOOT},
    {"thigh_r", HIPS, 123},
    {"shin_r", THIGH_R, 124},
    {"foot_r", SHIN_R, scenenodes::RIGHT_FOOT},
}};

// Angles are blended as plain numbers, without taking the shorter way round: halfway from 170 to
// -170 is 0, not 180. t is not clamped here.
Pose mix(Pose const& a, Pose const& b, float t) {
    Pose out;
    out.root = {a.root.x + (b.root.x - a.root.x) * t, a.root.y + (b.root.y - a.root.y) * t,
                a.root.z + (b.root.z - a.root.z) * t};
    for (size_t i = 0; i < out.bone.size(); ++i) {
        out.bone[i] = {a.bone[i].x + (b.bone[i].x - a.bone[i].x) * t,
                       a.bone[i].y + (b.bone[i].y - a.bone[i].y) * t,
                       a.bone[i].z + (b.bone[i].z - a.bone[i].z) * t};
    }
    return out;
}

Pose mirror(Pose const& p) {
    static constexpr std::array<std::pair<Bone, Bone>, 6> SIDES = {{{UPPER_ARM_L, UPPER_ARM_R},
                                                                    {FOREARM_L, FOREARM_R},
                                                                    {HAND_L, HAND_R},
                                                                    {THIGH_L, THIGH_R},
                                                                    {SHIN_L, SHIN_R},
                                                                    {FOOT_L, FOOT_R}}};
    Pose out = p;
    // The limbs trade places first; the sign changes below then apply to all bones, including the
    // unpaired spine and head.
    for (auto [l, r] : SIDES)
        std::swap(out.bone[l], out.bone[r]);
    // Mirrored across x = 0: turns about x stay, turns about y and z reverse.
    for (Euler& e : out.bone) {
        e.y = -e.y;
        e.z = -e.z;
    }
    out.root.x = -out.root.x;
    return out;
}

float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Needs at least one key, with times in ascending order. With keys at 0 and 0.5, u = 0.125 gives f
// = 0.25, which smooth turns into 0.15625, the share of the second pose.
std::function<Pose(float)> keyed(std::vector<Key> keys) {
    return [keys = std::move(keys)](float u) {
        if (u <= keys.front().t)
            return keys.front().pose;
        for (size_t i = 1; i < keys.size(); ++i) {
            if (u <= keys[i].t) {
                float const span = keys[i].t - keys[i - 1].t;
                float const f = span > 0 ? (u - keys[i - 1].t) / span : 1.0f;
                return mix(keys[i - 1].pose, keys[i].pose, smooth(f));
            }
        }
        return keys.back().pose;
    };
}

namespace {

using Quat = std::array<float, 4>;

// The axis must have unit length. Dividing by 360 rather than 180 gives the half angle in radians:
// 90 degrees becomes about 0.785, so sine and cosine are both about 0.707.
Quat axisAngle(float degrees, float ax, float ay, float az) {
    float const half = degrees * 3.14159265358979f / 360.0f;
    float const s = std::sin(half);
    return {ax * s, ay * s, az * s, std::cos(half)};
}

// a then b applied to a vector: b * a.
Quat multiply(Quat const& b, Quat const& a) {
    return {b[3] * a[0] + b[0] * a[3] + b[1] * a[2] - b[2] * a[1],
            b[3] * a[1] - b[0] * a[2] + b[1] * a[3] + b[2] * a[0],
            b[3] * a[2] + b[0] * a[1] - b[1] * a[0] + b[2] * a[3],
            b[3] * a[3] - b[0] * a[0] - b[1] * a[1] - b[2] * a[2]};
}

}  // namespace

std::array<float, 4> quaternion(Euler const& e) {
    Quat const z = axisAngle(e.z, 0, 0, 1);
    Quat const x = axisAngle(e.x, 1, 0, 0);
    Quat const y = axisAngle(e.y, 0, 1, 0);
    return multiply(y, multiply(x, z));
}

}  // namespace content::demo::rig
