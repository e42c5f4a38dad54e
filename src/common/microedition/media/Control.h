// The root of the player controls. A control is never an object of its own: a player that
// offers one derives from its interface, so getClass through a control names the player.
#pragma once

#include "microedition/JString.h"

namespace midp {

class Control : public virtual Object {
public:
    Class* getClass() const override;
};

MIDP_CLASS_COMPANION(ControlClass, "javax.microedition.media.Control");

}  // namespace midp
