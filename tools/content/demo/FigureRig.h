// The skeleton every demo figure shares (the runners and the police officers) and the poses
// their animation clips are authored in. Figures stand on the origin facing +z with y up, so
// the figure's left is +x; the runner base turns them a quarter turn toward their facing.
// Bones rest with no rotation; a pose gives each bone Euler angles in degrees about its own
// joint (applied z, then x, then y) and moves the hips from their resting place.
//
// Angle signs at a glance: a hanging limb (arm, leg) swings back with +x and forward with -x;
// the spine, neck and head lean forward with +x; a knee bends with +x on the shin, an elbow with
// -x on the forearm; the left arm lifts sideways with +z, the right with -z; a foot points its
// toes with +x.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace content::demo::rig {

enum Bone {
    HIPS,
    SPINE,
    CHEST,
    NECK,
    HEAD,
    UPPER_ARM_L,
    FOREARM_L,
    HAND_L,
    UPPER_ARM_R,
    FOREARM_R,
    HAND_R,
    THIGH_L,
    SHIN_L,
    FOOT_L,
    THIGH_R,
    SHIN_R,
    FOOT_R,
    BONE_COUNT
};

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;
};

struct Euler {
    float x = 0;
    float y = 0;
    float z = 0;
};

struct Pose {
    Vec3 root;  // the hips' offset from where they rest
    std::array<Euler, BONE_COUNT> bone{};

    Pose& set(Bone b, float x, float y = 0, float z = 0) {
        bone[b] = {x, y, z};
        return *this;
    }
    Pose& add(Bone b, float x, float y = 0, float z = 0) {
        bone[b].x += x;
        bone[b].y += y;
        bone[b].z += z;
        return *this;
    }
    Pose& at(float x, float y, float z) {
        root = {x, y, z};
        return *this;
    }
};

struct BoneInfo {
    char const* name;
    int parent;  // -1 for the hips
    int userId;  // the scene-graph user id of the bone node
};

// Parents and user ids. The feet and the right hand carry the ids the player's effects are
// emitted from (scenenodes::LEFT_FOOT, RIGHT_FOOT and RIGHT_HAND).
extern std::array<BoneInfo, BONE_COUNT> const BONES;

// Where each joint rests (model space), for one figure's build.
using Joints = std::array<Vec3, BONE_COUNT>;

// Linear blend of two poses (angles and hips).
Pose mix(Pose const& a, Pose const& b, float t);
// The same pose for a figure mirrored left to right.
Pose mirror(Pose const& p);
// 3t^2 - 2t^3.
float smooth(float t);

// Key poses at times 0..1 eased between with smooth; the first and last are held outside.
struct Key {
    float t;
    Pose pose;
};
std::function<Pose(float)> keyed(std::vector<Key> keys);

// An animation clip: one blender channel's motion, and its place in the clip table.
struct Clip {
    std::string name;
    int animId = -1;   // the clip table id of the body's clip
    int channel = -1;  // the blender channel that plays it
    int frames = 0;    // 40 ms each
    bool loop = false;
    std::function<Pose(float)> pose;  // u from 0 (first frame) to 1 (last)
    // Origin clips: the root motion (x 0, y rise, z forward) the origin node carries over the
    // same frames, under its own clip id. The body's hips are authored where they are seen,
    // and the root motion is taken out of them.
    std::function<Vec3(float)> rootMotion;
    int originAnimId = -1;
    // Filled in when the clips are laid out on the timeline.
    int startFrame = 0;
};

// Quaternion (x, y, z, w) of an Euler triple applied z, then x, then y.
std::array<float, 4> quaternion(Euler const& e);

}  // namespace content::demo::rig
