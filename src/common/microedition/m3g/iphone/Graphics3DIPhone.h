// The device's 3D context: the renderer always draws on the 768 x 1024 portrait GL surface,
// whatever the target, and the target gets its 2D drawing state back after each 3D pass.
#pragma once

#include "microedition/m3g/Graphics3D.h"

namespace m3g {

class Graphics3DIPhone : public Graphics3D {
public:
    static constexpr int SURFACE_WIDTH = 768;
    static constexpr int SURFACE_HEIGHT = 1024;

    Graphics3DIPhone() = default;
    ~Graphics3DIPhone() override = default;

    void releaseTarget() override;
    void bindTarget(midp::Graphics* target, int hints) override;
    using Graphics3D::bindTarget;
};

}  // namespace m3g
