// The glide of a flicked widget (the notched slider, scroll bars, value sliders): one
// friction step per frame, so that every widget slows the same way.
#pragma once

#include <cmath>

namespace UI {

// The speed after `seconds` of friction that takes `friction` times the speed per second; a
// speed that falls to `restSpeed` or below stops.
inline float applyFriction(float velocity, float seconds, double friction, float restSpeed) {
    double const d = std::fabs(static_cast<double>(velocity)) * seconds * friction;
    if (velocity > 0) {
        velocity = static_cast<float>(velocity - d);
        if (velocity <= restSpeed)
            velocity = 0;
    } else if (velocity < 0) {
        velocity = static_cast<float>(velocity + d);
        if (velocity >= -restSpeed)
            velocity = 0;
    }
    return velocity;
}

}  // namespace UI
