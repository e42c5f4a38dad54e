// Scenes for the renderer's tests, made by the scene-file writer: a world seen through a
// parallel camera where one scene unit is one pixel of the 768x1024 surface, with the
// origin at the surface's centre.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

// The probe scene, on a black clear (no background):
// - a textured quad, x -250..-50, y 150..350, z 0: a 2x2 image, nearest filtering, whose
//   quarters are red (top left), green (top right), blue (bottom left), white;
// - a yellow quad behind it (z -10), x -150..50, y 150..350;
// - a transparent quad in front (z 10), x 0..200, y 150..350: blue at alpha 128, blended;
// - a magenta skinned mesh of two squares, x -250..-150 and 50..150 at y -300..-200, each
//   following its own bone; an animation moves the right square's bone up 200 units from
//   time 0 to time 1000.
std::vector<uint8_t> writeProbeScene();

// Surface pixel of a scene point: the surface is 768x1024 with the origin at its centre.
inline int surfaceX(int sceneX) {
    return sceneX + 384;
}
inline int surfaceY(int sceneY) {
    return sceneY + 512;
}

}  // namespace testsupport
