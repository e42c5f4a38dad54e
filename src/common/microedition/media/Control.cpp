/*
 * Answers a control's class with a newly allocated ControlClass per call.
 */
#include "microedition/media/Control.h"

namespace midp {

Class* Control::getClass() const {
    return new ControlClass();
}

}  // namespace midp
