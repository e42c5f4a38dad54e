/*
 * Brackets each 3D pass around the base class: the renderer starts only once the base has bound
 * the target, and on release both are finished with before the base lets the target go.
 */
#include "microedition/m3g/iphone/Graphics3DIPhone.h"

#include "microedition/Graphics.h"
#include "platform/gl/Screen.h"

namespace m3g {

void Graphics3DIPhone::bindTarget(midp::Graphics* target, int hints) {
    Graphics3D::bindTarget(target, hints);
    if (!target)
        return;
    if (Renderer* renderer = getRenderer())
        renderer->bind(platform::SURFACE_WIDTH, platform::SURFACE_HEIGHT);
}

void Graphics3DIPhone::releaseTarget() {
    if (midp::Graphics* target = getTarget()) {
        if (Renderer* renderer = getRenderer())
            renderer->release();
        target->bind2D();
    }
    Graphics3D::releaseTarget();
}

}  // namespace m3g
