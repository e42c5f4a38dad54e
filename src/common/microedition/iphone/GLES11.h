// The OpenGL ES 1.1 interface: the shared operations plus the fixed-function state that the
// 1.1 renderer and 2D back end change through the cache.
#pragma once

#include "microedition/iphone/GLES.h"

namespace midp {

class GLES11 : public GLES {
public:
    virtual void glMatrixMode(int mode) = 0;
    virtual void glAlphaFunc(int func, float ref) = 0;
    virtual void glShadeModel(int mode) = 0;
};

}  // namespace midp
