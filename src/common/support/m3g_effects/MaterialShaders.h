// The game's hand-written material under OpenGL ES 2.0: ReflectionMapShader draws an
// appearance's texture as usual and adds a reflection looked up in a second image, weighted
// by the texture's transparency. Appearances carry it as their custom shader.
#pragma once

#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/renderer/opengles/CustomShader.h"
#include "microedition/m3g/renderer/opengles/ShaderBinding.h"

namespace m3g {
class Transform;
}

class ReflectionMapShader : public m3g::CustomShader {
public:
    // Normals, two-component coordinates on unit 0, uniform colour, unit 0 replacing it.
    static constexpr unsigned int KEY = 0x51011;

    // Builds the program with the shader support's OpenGL ES 2.0 interface (frame thread).
    // The reflection map may come later through setReflectionMap.
    explicit ReflectionMapShader(m3g::Image2D* reflectionMap = nullptr);
    ~ReflectionMapShader() override;
    ReflectionMapShader(ReflectionMapShader const&) = delete;
    ReflectionMapShader& operator=(ReflectionMapShader const&) = delete;

    // Selects the program, sets the camera, the reflection map on texture unit 2 (left
    // active) and the parameters; null when the material cannot draw (no program or no map).
    m3g::ShaderBinding* bind(m3g::Transform const& model) override;
    void setScaledWorld(m3g::Transform const& world) override;
    void setView(m3g::Transform const& view) override;
    // Without a program or a reflection map the appearance is drawn without the material.
    bool isUsable() const override;

    // World position of the camera, set every frame.
    void setCameraPos(float x, float y, float z);
    // Spread of the reflection lookup and strength of the reflection.
    void setReflectionParameters(float spread, float strength);
    // Holds the new image, then releases the old one.
    void setReflectionMap(m3g::Image2D* image);
    m3g::Image2D* getReflectionMap() const { return m_reflectionMap; }

    // The shaders of the key with the material's own code added; GL shader names.
    int generateVShader(int key);
    int generatePShader(int key);

    m3g::ShaderBinding const& getBinding() const { return m_binding; }
    float const* getCameraPos() const { return m_cameraPos; }
    float const* getReflectionParameters() const { return m_parameters; }

private:
    void uploadMatrix(int location, m3g::Transform const& transform);

    m3g::ShaderBinding m_binding{KEY};
    int32_t m_reflectionSamplerLocation = -1;
    int32_t m_scaledWorldLocation = -1;
    int32_t m_viewLocation = -1;
    int32_t m_cameraPosLocation = -1;
    int32_t m_parametersLocation = -1;
    float m_cameraPos[3] = {0, 0, 0};
    float m_parameters[2] = {0, 0};
    midp::ReferenceCountedPointer<m3g::Image2D> m_reflectionMap;
};
