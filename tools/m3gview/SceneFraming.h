// How the viewer shows a scene as the game would: the camera's picture fitted to the 4:3
// landscape screen and turned a quarter turn onto the 768x1024 portrait surface, and a
// camera of its own for scenes that bring none.
#pragma once

namespace m3g {
class Camera;
class World;
}  // namespace m3g

namespace m3gview {

// Replaces the camera's projection by one that draws its picture, at a 4:3 landscape aspect,
// turned onto the portrait surface: the surface shown turned back is the upright picture.
void turnForLandscape(m3g::Camera* camera);

// Adds a perspective camera that looks down the -z axis at the centre of everything the
// world draws, far enough back to see all of it, and makes it the active camera. False when
// the world draws no vertex.
bool addFramingCamera(m3g::World* world);

}  // namespace m3gview
