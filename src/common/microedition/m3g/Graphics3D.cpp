#include "microedition/m3g/Graphics3D.h"

namespace m3g {

std::atomic<bool> g_usingGLES20{false};

}  // namespace m3g
