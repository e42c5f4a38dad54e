// The device screen for tests of the GL 2D back ends: a 768x1024 display shown in landscape
// with a plain canvas current, its 2D back end for the chosen API, over either a Mesa context
// with the view's framebuffer (pixels) or the recording GL table (calls).
#pragma once

#include "microedition/iphone/DisplayIPhone.h"
#include "microedition/iphone/GraphicsIPhoneGLES.h"
#include "platform/gl/EglContext.h"
#include "platform/gl/HeadlessDrawable.h"
#include "support/PlainCanvas.h"
#include "support/RecordingGl.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace testsupport {

class GlesScreen {
public:
    enum class Backing { Mesa, Recording };

    GlesScreen(platform::GlesApi api, Backing backing);
    ~GlesScreen();
    GlesScreen(GlesScreen const&) = delete;
    GlesScreen& operator=(GlesScreen const&) = delete;

    // False when Mesa gave no context or no complete framebuffer.
    bool ok() const { return m_ok; }
    platform::GlesApi api() const { return m_api; }
    // The back end, already bound for the first paint (bind2D).
    midp::GraphicsIPhoneGLES* graphics() const { return m_graphics; }
    midp::DisplayIPhone* display() const { return m_display; }
    midp::GLES* gles() const { return m_gles.get(); }
    // The recording table (Recording backing only).
    RecordingGl& recorder() { return *m_recorder; }

    // Mesa: presents the surface and returns the landscape frame (1024x768 RGBA, y down).
    std::vector<uint8_t> frame();
    // Mesa: clears the whole surface to opaque black, past every cache.
    void clearToBlack();

private:
    platform::GlesApi m_api;
    bool m_ok = false;
    std::unique_ptr<RecordingGl> m_recorder;
    std::unique_ptr<platform::EglContext> m_context;
    std::unique_ptr<midp::GLES> m_gles;
    std::unique_ptr<platform::HeadlessDrawable> m_drawable;
    midp::ReferenceCountedPointer<midp::DisplayIPhone> m_display;
    midp::ReferenceCountedPointer<PlainCanvas> m_canvas;
    midp::ReferenceCountedPointer<midp::GraphicsIPhoneGLES> m_graphics;
};

// The vertices of every glDrawArrays on the recording table, read while the call runs:
// positions from glVertexPointer or attribute 0, texel coordinates from glTexCoordPointer or
// attribute 5, each only when set since the previous draw.
struct CapturedDraw {
    int mode = 0;
    std::vector<float> positions;
    std::vector<float> texels;
};

class DrawCapture {
public:
    explicit DrawCapture(RecordingGl& gl);
    std::vector<CapturedDraw> const& draws() const { return m_draws; }
    void clear() { m_draws.clear(); }

private:
    struct Source {
        int size = 0;
        int type = 0;
        int stride = 0;
        void const* data = nullptr;
    };
    void onCall(GlCall const& call);

    Source m_positions;
    Source m_texels;
    std::vector<CapturedDraw> m_draws;
};

// The 2D back end of the API on a display and GL interface (count 0).
midp::GraphicsIPhoneGLES* makeGraphicsGLES(platform::GlesApi api, midp::DisplayIPhone* display,
                                           midp::GLES* gl);

// RGBA of landscape pixel (x, y) close to the colour, each channel within the tolerance.
bool pixelNear(std::array<uint8_t, 4> const& pixel, std::array<int, 3> const& rgb,
               int tolerance = 8);

}  // namespace testsupport
