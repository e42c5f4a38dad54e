/*
 * Turns direction vectors into angles in degrees through atan2, which needs no normalised input.
 */
#include "game/world/GameCommon.h"

#include "microedition/MathExt.h"

#include <cmath>

namespace MathTrig {

float calcAngleFromUpToVectorDeg(float x, float y) {
    return -MathExt::atan2(x, -y) * 180.0f / midp::Math::PI;
}

void convertLookVectorToEulerRotationsDeg(float x, float y, float z, float& yawDeg,
                                          float& pitchDeg) {
    // Looking along +x, (1, 0, 0), gives a yaw of -90.
    yawDeg = midp::Math::toDegrees(MathExt::atan2(-x, -z));
    pitchDeg = midp::Math::toDegrees(MathExt::atan2(y, midp::Math::sqrt(x * x + z * z)));
}

}  // namespace MathTrig
