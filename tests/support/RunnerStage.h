// What the runner tests share: a bundle holding the demo's runners (figures, registry, clip
// table, runner data, blend sets, game-object table), an engine that has read all of it, a
// recording host in place of the game scene whose world holds a camera, a level map attached to
// both for the runners to be built on, and, for the drawing tests, an OpenGL ES 2.0 view on
// Mesa that draws that world into the 768x1024 surface.
#pragma once

#include "game/AppEngine.h"
#include "game/world/SyloMap.h"
#include "support/GameFolders.h"
#include "support/RecordingHost.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace m3g {
class Camera;
class World;
}  // namespace m3g

namespace testsupport {

class RunnerStage {
public:
    // The world's clear colour: a daytime sky.
    static constexpr std::array<uint8_t, 3> BACKGROUND = {143, 184, 216};

    RunnerStage();
    ~RunnerStage();
    RunnerStage(RunnerStage const&) = delete;
    RunnerStage& operator=(RunnerStage const&) = delete;

    GameFolders& folders() { return m_folders; }
    AppEngine& engine() { return m_engine; }
    RecordingHost& host() { return m_host; }
    // An empty level map that reaches the engine and the host.
    SyloMap& map() { return m_map; }
    m3g::World* world() const;
    // Hands another map the engine's services and the host, as the game scene does.
    void attach(SyloMap& map);
    // The world's active camera.
    m3g::Camera* camera() const;

private:
    GameFolders m_folders;
    AppEngine m_engine;
    RecordingHost m_host;
    SyloMap m_map;
    midp::ReferenceCountedPointer<m3g::Camera> m_camera;
};

// An OpenGL ES 2.0 context with the GL view's framebuffer and state cache, current on the
// test's thread while it lives.
class MesaView3D {
public:
    MesaView3D();
    ~MesaView3D();
    MesaView3D(MesaView3D const&) = delete;
    MesaView3D& operator=(MesaView3D const&) = delete;

    bool ready() const;
    // Draws the world through its active camera over the whole surface.
    void draw(m3g::World* world);
    // The surface's RGBA pixels, rows from the bottom (GL order).
    std::vector<uint8_t> pixels() const;

    static constexpr int WIDTH = 768;
    static constexpr int HEIGHT = 1024;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The box of surface pixels that differ from the background by more than the tolerance, as
// half-open ranges [left, right) x [bottom, top) (y up); empty when none do.
struct SurfaceBox {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
    bool empty() const { return right <= left || top <= bottom; }
    int width() const { return right - left; }
    int height() const { return top - bottom; }
};
SurfaceBox figureBox(std::vector<uint8_t> const& pixels, std::array<uint8_t, 3> background,
                     int fromY = 0, int toY = MesaView3D::HEIGHT, int tolerance = 12);

}  // namespace testsupport
