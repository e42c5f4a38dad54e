// A player's loudness on a 0-100 scale (the players map it to a gain of volume × 0.01).
#pragma once

#include "microedition/media/Control.h"

namespace midp {

class VolumeControl : public Control {
public:
    // Not clamped.
    virtual void setVolume(int volume) = 0;
    virtual int getVolume() const = 0;
};

}  // namespace midp
