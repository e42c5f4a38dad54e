// A renderer that records what Graphics3D asks of it, and a 2D target that makes one, so the
// render queue can be tested without GL.
#pragma once

#include "microedition/Graphics.h"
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
class RecordingTarget : public midp::Graphics {
public:
    m3g::Renderer* createRenderer() override;
    void bind2D() override { ++bind2DCount; }

    // The last renderer this target made (held by Graphics3D's table).
    RecordingRenderer* lastRenderer = nullptr;
    int createdRenderers = 0;
    int bind2DCount = 0;

    void clipRect(int, int, int, int) override {}
    void copyArea(int, int, int, int, int, int, int) override {}
    void drawArc(int, int, int, int, int, int) override {}
    void drawChar(char, int, int, int) override {}
    void drawChars(char*, int, int, int, int, int) override {}
    void drawImage(midp::Image const*, int, int, int) override {}
    void drawLine(int, int, int, int) override {}
    void drawRect(int, int, int, int) override {}
    void drawRegion(midp::Image const*, int, int, int, int, int, int, int, int) override {}
    void drawRGB(int const*, int, int, int, int, int, int, bool) override {}
    void drawRoundRect(int, int, int, int, int, int) override {}
    void drawString(midp::String*, int, int, int, int) override {}
    void drawSubstring(midp::String*, int, int, int, int, int, int) override {}
    void fillArc(int, int, int, int, int, int) override {}
    void fillRect(int, int, int, int) override {}
    void fillRoundRect(int, int, int, int, int, int) override {}
    void fillTriangle(int, int, int, int, int, int) override {}
    int getClipHeight() const override { return 0; }
    int getClipWidth() const override { return 0; }
    int getClipX() const override { return 0; }
    int getClipY() const override { return 0; }
    int getDisplayColor(int color) const override { return color; }
    int getGrayScale() const override { return 0; }
    int getStrokeStyle() const override { return 0; }
    void setClip(int, int, int, int) override {}
    void setStrokeStyle(int) override {}
};

}  // namespace testsupport
