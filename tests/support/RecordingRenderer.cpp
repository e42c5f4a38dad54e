/*
 * Logs renderer calls in the order they arrive, one entry per call, and draws nothing. The
 * overrides share one helper that appends a named entry and hands it back for its arguments to be
 * filled in. Tests then read the whole log, its names or its draws. Object pointers are stored as
 * given, so they serve to compare identity and keep nothing alive.
 */
#include "support/RecordingRenderer.h"

namespace testsupport {

// The reference points into the vector, so fill it in before the next call is recorded: growth may
// move the entries.
RecordingRenderer::Call& RecordingRenderer::record(std::string name) {
    calls.push_back(Call{});
    calls.back().name = std::move(name);
    return calls.back();
}

void RecordingRenderer::setProjectionAndViewTransform(m3g::Transform const* projectionMatrix,
                                                      m3g::Transform const* viewMatrix) {
    record("camera");
    // The matrices stay out of the log entry; these members hold the latest pair, and a second
    // camera call overwrites them.
    projection.set(projectionMatrix);
    view.set(viewMatrix);
}

void RecordingRenderer::pushModelTransform(m3g::Transform const* transform) {
    Call& call = record("push");
    // A null transform leaves the entry's matrix at sixteen zeros, which is not the identity.
    if (transform)
        transform->get(call.matrix.data());
}

void RecordingRenderer::setViewport(int x, int y, int width, int height) {
    record("viewport").values = {x, y, width, height};
}

void RecordingRenderer::clear(m3g::Background const* background) {
    record("clear").background = background;
}

void RecordingRenderer::bind(int width, int height) {
    record("bind").values = {width, height};
}

void RecordingRenderer::render(m3g::VertexBuffer const* vertexBuffer,
                               m3g::IndexBuffer const* indexBuffer,
                               m3g::AppearanceBase const* appearance, float alphaFactor) {
    Call& call = record("render");
    call.vertexBuffer = vertexBuffer;
    call.indexBuffer = indexBuffer;
    call.appearance = appearance;
    call.alphaFactor = alphaFactor;
}

void RecordingRenderer::render(m3g::VertexBuffer const* vertexBuffer, m3g::VertexArray const*,
                               m3g::VertexArray const*,
                               midp::array<m3g::Transform*> const& boneTransforms,
                               m3g::IndexBuffer const* indexBuffer,
                               m3g::AppearanceBase const* appearance, float alphaFactor) {
    Call& call = record("renderSkinned");
    call.vertexBuffer = vertexBuffer;
    call.indexBuffer = indexBuffer;
    call.appearance = appearance;
    call.alphaFactor = alphaFactor;
    // Of the skinning inputs just the number of bones is kept; the index and weight arrays are
    // ignored.
    call.boneCount = boneTransforms.length;
}

std::vector<std::string> RecordingRenderer::names() const {
    std::vector<std::string> out;
    for (Call const& call : calls)
        out.push_back(call.name);
    return out;
}

std::vector<RecordingRenderer::Call> RecordingRenderer::draws() const {
    std::vector<Call> out;
    for (Call const& call : calls)
        if (call.name == "render" || call.name == "renderSkinned")
            out.push_back(call);
    return out;
}

m3g::Renderer* RecordingTarget::createRenderer() {
    ++createdRenderers;
    // A new renderer starts with an empty log, and calls made on an earlier one stay with that
    // one.
    lastRenderer = new RecordingRenderer();
    return lastRenderer;
}

}  // namespace testsupport
