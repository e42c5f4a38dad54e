// The lighting material an appearance may point to. The renderers draw unlit and scene
// files' materials are not loaded, so nothing makes one: the type exists so the reference can
// be held, listed, searched and animated.
#pragma once

#include "microedition/m3g/Object3D.h"

namespace m3g {

class Material : public Object3D {};

}  // namespace m3g
