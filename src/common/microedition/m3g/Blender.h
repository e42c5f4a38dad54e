// A programmable blend stage a compositing mode may point to. Nothing in the engine makes
// one: the type exists so the reference can be held and shared by duplicates.
#pragma once

#include "microedition/m3g/Object3D.h"

namespace m3g {

class Blender : public Object3D {};

}  // namespace m3g
