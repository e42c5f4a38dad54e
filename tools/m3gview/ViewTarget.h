// The target 3D-only programs draw through: no 2D of its own, and the OpenGL ES 2.0 renderer
// over the GL layer's current interface, as the game's ES 2.0 2D back end makes it.
#pragma once

#include "m3gview/NullGraphics.h"

namespace m3gview {

class ViewTarget : public NullGraphics {
public:
    // A new OpenGL ES 2.0 renderer with four texture units; null when the GL layer's
    // interface is not OpenGL ES 2.0.
    m3g::Renderer* createRenderer() override;
};

}  // namespace m3gview
