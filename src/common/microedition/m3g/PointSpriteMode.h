// The point-sprite state an appearance may point to. Nothing in the engine makes one: the
// type exists so the reference can be held and listed.
#pragma once

#include "microedition/m3g/Object3D.h"

namespace m3g {

class PointSpriteMode : public Object3D {};

}  // namespace m3g
