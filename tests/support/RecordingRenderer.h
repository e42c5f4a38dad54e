// A renderer that records what Graphics3D asks of it, and a 2D target that makes one, so the
// render queue can be tested without GL.
#pragma once

#include "m3gview/NullGraphics.h"
#include "microedition/m3g/Transform.h"
#include "microedition/m3g/renderer/Renderer.h"

#include <array>
#include <string>
#include <vector>

namespace testsupport {

class RecordingRenderer : public m3g::Renderer {
public:
    struct Call {
        std::string name;  // the operation: "bind", "render", "renderSkinned", "push", ...
        std::array<int, 4> values{};  // viewport rectangle, or bind size
        m3g::VertexBuffer const* vertexBuffer = nullptr;
        m3g::IndexBuffer const* indexBuffer = nullptr;
        m3g::AppearanceBase const* appearance = nullptr;
        m3g::Background const* background = nullptr;
        float alphaFactor = 0;
        std::array<float, 16> matrix{};  // the pushed model transform
        int boneCount = 0;
    };

    void setProjectionAndViewTransform(m3g::Transform const* projection,
                                       m3g::Transform const* view) override;
    void pushModelTransform(m3g::Transform const* transform) override;
    void popModelTransform() override { record("pop"); }
    void setViewport(int x, int y, int width, int height) override;
    void clear(m3g::Background const* background) override;
    void bind(int width, int height) override;
    void release() override { record("release"); }
    void render(m3g::VertexBuffer const* vertexBuffer, m3g::IndexBuffer const* indexBuffer,
                m3g::AppearanceBase const* appearance, float alphaFactor) override;
    void render(m3g::VertexBuffer const* vertexBuffer, m3g::VertexArray const* skinIndices,
                m3g::VertexArray const* skinWeights,
                midp::array<m3g::Transform*> const& boneTransforms,
                m3g::IndexBuffer const* indexBuffer, m3g::AppearanceBase const* appearance,
                float alphaFactor) override;

    std::vector<Call> calls;
    m3g::Transform projection;
    m3g::Transform view;

    // The names of the calls in order.
    std::vector<std::string> names() const;
    // The draw calls ("render" and "renderSkinned") in order.
    std::vector<Call> draws() const;

private:
    Call& record(std::string name);
};

// A 2D target whose every drawing operation does nothing; it makes a recording renderer
// for Graphics3D and counts how often its 2D state was restored.
class RecordingTarget : public m3gview::NullGraphics {
public:
    m3g::Renderer* createRenderer() override;
    void bind2D() override { ++bind2DCount; }

    // The last renderer this target made (held by Graphics3D's table).
    RecordingRenderer* lastRenderer = nullptr;
    int createdRenderers = 0;
    int bind2DCount = 0;
};

}  // namespace testsupport
