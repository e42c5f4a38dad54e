/*
 * Gives renderers their runtime class object, made anew on each call.
 */
#include "microedition/m3g/renderer/Renderer.h"

namespace m3g {

midp::Class* Renderer::getClass() const {
    return new RendererClass();
}

}  // namespace m3g
