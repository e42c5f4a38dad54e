// The root group of a scene: names the camera it is seen through and the background it is
// cleared with. Neither is listed, searched or duplicated through the world; the camera is
// normally also one of its children.
#pragma once

#include "microedition/m3g/Background.h"
#include "microedition/m3g/Camera.h"
#include "microedition/m3g/Group.h"

namespace m3g {

class World : public Group {
public:
    World() = default;
    ~World() override = default;

    int getM3GUniqueClassID() const override { return ClassID::WORLD; }

    void setActiveCamera(Camera* camera) { m_activeCamera = camera; }
    Camera* getActiveCamera() const { return m_activeCamera; }
    void setBackground(Background* background) { m_background = background; }
    Background* getBackground() const { return m_background; }

private:
    midp::ReferenceCountedPointer<Background> m_background;
    midp::ReferenceCountedPointer<Camera> m_activeCamera;
};

}  // namespace m3g
