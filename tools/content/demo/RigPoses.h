// Poses of the shared rig that the figures' clips are built from: standing, crouching, running
// strides, hanging, lying down, in the air. Angles follow FigureRig.h.
#pragma once

#include "content/demo/FigureRig.h"

namespace content::demo::poses {

inline constexpr float TAU = 6.2831853f;

rig::Pose stand();
// Both knees bent by d degrees with the feet flat, the hips lowered to match and the body
// leaning forward to keep balance.
rig::Pose crouch(float d, rig::Pose p = stand());
// Arms straight over the head: hands 2.0 above the feet at rest.
rig::Pose armsUp(rig::Pose p, float forward = 0);
// Hanging by the hands at handHeight above the position, legs loose.
rig::Pose hang(float handHeight, float sway = 0);
// A running stride at phase u: stride and knee lift in degrees, forward lean of the body.
rig::Pose run(float u, float stride, float knee, float lean, float arms = 1.0f);
rig::Pose runPose();
// In the air, legs split: the front knee up, the back leg trailing.
rig::Pose airborne(float reach = 0);
rig::Pose tuck();
// Lying on the back, 0.5 high at the hips' middle; lying face down.
rig::Pose lyingOnBack();
rig::Pose lyingOnFront();
rig::Pose allFours();
// The power slide: lead leg out in front, the other folded under, leaning back on one hand.
rig::Pose slide();
// Back against a wall behind, sliding down: one knee up, hands brushing the wall.
rig::Pose wallSlide(float jitter = 0);
// The right leg straight out, the left tucked, leaning back.
rig::Pose flyingKick();
// Weight forward, fists up, a small bounce in the knees.
rig::Pose ready(float bounce = 0);
// Leaning back to brake, the front foot digging in.
rig::Pose brake();

}  // namespace content::demo::poses
