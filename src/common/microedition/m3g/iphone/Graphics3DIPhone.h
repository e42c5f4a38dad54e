// The device's 3D context: the renderer always draws on the portrait GL surface (Screen.h),
// whatever the target, and the target gets its 2D drawing state back after each 3D pass.
#pragma once

#include "microedition/m3g/Graphics3D.h"

namespace m3g {

class Graphics3DIPhone : public Graphics3D {
public:
    Graphics3DIPhone() = default;
    ~Graphics3DIPhone() override = default;

    void releaseTarget() override;
    void bindTarget(midp::Graphics* target, int hints) override;
    using Graphics3D::bindTarget;
};

}  // namespace m3g
