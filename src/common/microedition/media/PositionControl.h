// A sound source in 3D: position, velocity, distance attenuation and whether the position is
// relative to the listener.
#pragma once

#include "microedition/media/Control.h"

namespace midp {

class PositionControl : public Control {
public:
    virtual void setPosition(float x, float y, float z) = 0;
    virtual void setVelocity(float x, float y, float z) = 0;
    virtual void setReferenceDistance(float distance) = 0;
    virtual void setRolloffFactor(float factor) = 0;
    virtual void setSourceRelative(bool relative) = 0;
};

}  // namespace midp
