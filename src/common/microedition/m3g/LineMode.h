// The line-drawing state an appearance base may point to. Scene files' line modes are not
// loaded and nothing in the engine makes one: the type exists so the reference can be held.
#pragma once

#include "microedition/m3g/Object3D.h"

namespace m3g {

class LineMode : public Object3D {};

}  // namespace m3g
