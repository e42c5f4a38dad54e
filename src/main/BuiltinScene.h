// What the program's built-in canvas shows until the game's own scenes land: a small 3D
// scene of coloured boxes around a turning one under a sky, with a 2D picture over it (a
// title panel, an arrow pointing up, a dial), drawn through the display's GL back end.
#pragma once

#include "microedition/Graphics.h"
#include "microedition/Image.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/World.h"

namespace skyvault {

class BuiltinScene {
public:
    BuiltinScene();
    ~BuiltinScene();
    BuiltinScene(BuiltinScene const&) = delete;
    BuiltinScene& operator=(BuiltinScene const&) = delete;

    // One frame on a target of the landscape size: the 3D pass, then the 2D picture.
    // Frame thread, with the GL context current.
    void paint(midp::Graphics* g, int width, int height);

private:
    void drawOverlay(midp::Graphics* g, int width, int height);

    midp::ReferenceCountedPointer<m3g::World> m_world;
    midp::ReferenceCountedPointer<m3g::Mesh> m_spinner;
    midp::ReferenceCountedPointer<midp::Image> m_title;
    int m_frame = 0;
};

}  // namespace skyvault
