/*
 * Holds one process-wide flag, clear at the start, and the function that raises it.
 */
#include "microedition/iphone/GraphicsIPhoneShaderState.h"

namespace midp {

std::atomic<bool> g_invalidProgramState{false};

void invalidateGraphicsIPhoneShaderState() {
    g_invalidProgramState.store(true);
}

}  // namespace midp
