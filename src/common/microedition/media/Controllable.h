// Something that offers controls (volume, pitch, 3D position) by name: every media player.
#pragma once

#include "microedition/Object.h"

namespace midp {

class Control;
class String;

class Controllable : public virtual Object {
public:
    // The control of that name ("VolumeControl", …), part of this object; null when not offered.
    virtual Control* getControl(String* type) const = 0;
};

}  // namespace midp
