// The GL view: owns the OpenGL ES context and the 768x1024 portrait framebuffer the game
// draws into, presents each frame, creates the device display, and turns the view's touches
// into the runtime's pointer events in landscape coordinates.
#pragma once

#include "platform/gl/GlTypes.h"
#include "platform/gl/ViewDrawable.h"
#include "platform/input/TouchInput.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace midp {

class DisplayIPhone;
class GLES;
class Runtime;

// A view rectangle in the window's points.
struct ViewRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool operator==(ViewRect const&) const = default;
};

class EAGLView {
public:
    // Makes the drawable the view renders into, for the chosen API and colour format: the
    // host installs a windowed one; without one the view renders headless.
    using DrawableFactory = std::function<std::unique_ptr<platform::ViewDrawable>(
        platform::GlesApi api, platform::ColorFormat format)>;
    static void setDrawableFactory(DrawableFactory factory);

    // A plain view with no context yet; initWithFrame makes the context and framebuffer.
    EAGLView();
    ~EAGLView();
    EAGLView(EAGLView const&) = delete;
    EAGLView& operator=(EAGLView const&) = delete;

    // Makes the context (API from the bundle's "EAGLRenderingAPI") and the framebuffer, and
    // with it the display. False when either cannot be made.
    bool initWithFrame(ViewRect frame);
    bool initContextWithFrame(ViewRect frame);
    bool createFramebuffer();
    void destroyFramebuffer();

    // Frame thread: make the context current (when it is not) and bind the framebuffer;
    // present the colour renderbuffer; the two around the display's paint.
    void bind();
    void flush();
    void draw();
    void layoutSubviews();

    GLES* getGL() const { return m_gl; }
    int getGLESMajorVersion() const { return m_glesMajorVersion; }
    int getGLESMinorVersion() const { return m_glesMinorVersion; }
    bool isValid() const { return m_contextValid.load(std::memory_order_acquire); }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    DisplayIPhone* getDisplay() const { return m_display; }

    // Where the view sits in the window and how it is turned.
    void setFrame(ViewRect frame) { m_frame = frame; }
    ViewRect getFrame() const { return m_frame; }
    void setRotation(float radians) { m_rotation = radians; }
    float getRotation() const { return m_rotation; }

    // Main thread: the touches of one event, in view coordinates, with their phase; the host's
    // touch route (platform/input/TouchInput.h) ends its main-thread part here.
    void handleTouches(platform::TouchPhase phase, std::vector<platform::Touch> const& touches);
    // The device's four entry points, one per phase.
    void touchesBegan(std::vector<platform::Touch> const& touches) {
        handleTouches(platform::TouchPhase::Began, touches);
    }
    void touchesMoved(std::vector<platform::Touch> const& touches) {
        handleTouches(platform::TouchPhase::Moved, touches);
    }
    void touchesEnded(std::vector<platform::Touch> const& touches) {
        handleTouches(platform::TouchPhase::Ended, touches);
    }
    void touchesCancelled(std::vector<platform::Touch> const& touches) {
        handleTouches(platform::TouchPhase::Cancelled, touches);
    }
    // Turns the touches for the display orientation, gives each one its pointer id and passes
    // it on to the runtime as a press, drag or release. A finger keeps the slot (0 or 1) it was
    // pressed into until it lifts; further fingers share id 2. Only a touch without a finger
    // is matched to a slot by its position.
    static void routeTouches(platform::TouchPhase phase,
                             std::vector<platform::Touch> const& touches, int orientation,
                             Runtime* runtime);

    // Leaves the calling thread without the view's context, so another thread can bind it.
    void releaseContext();
    // The drawable frames are presented to (null before initialisation).
    platform::ViewDrawable* getDrawable() const;

    // The colour format and API the bundle's property list asks for.
    static platform::ColorFormat colorFormatFromBundle();
    static bool bundleAsksForGLES20();

    struct Surface;

private:
    GLES* m_gl = nullptr;
    unsigned int m_viewFramebuffer = 0;
    unsigned int m_viewRenderbuffer = 0;
    unsigned int m_depthRenderbuffer = 0;
    int m_glesMajorVersion = 0;
    int m_glesMinorVersion = 0;
    std::atomic<bool> m_contextValid{false};
    int m_width = 0;
    int m_height = 0;
    DisplayIPhone* m_display = nullptr;
    std::unique_ptr<Surface> m_surface;
    ViewRect m_frame;
    float m_rotation = 0;
};

}  // namespace midp
