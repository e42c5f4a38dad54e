// A player's playback-rate factor; 1.0 plays at the recorded pitch.
#pragma once

#include "microedition/media/Control.h"

namespace midp {

class PitchControl : public Control {
public:
    virtual void setPitchFactor(float factor) = 0;
    virtual float getPitchFactor() const = 0;
};

}  // namespace midp
