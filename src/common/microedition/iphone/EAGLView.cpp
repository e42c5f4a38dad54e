// Stands in for the device's GL view: an EGL context (Mesa) and the view's drawable from
// platform/gl, a framebuffer of colour and 16-bit depth renderbuffers, frames presented to a
// headless buffer or the SDL window. Touches arrive from platform/input in view points.
// Limits: the framebuffer is made once and never resized; one view per process.
#include "microedition/iphone/EAGLView.h"

#include "microedition/Runtime.h"
#include "microedition/System.h"
#include "microedition/iphone/DisplayIPhone.h"
#include "microedition/iphone/GLES11.h"
#include "microedition/iphone/GLES20.h"
#include "microedition/iphone/OpenGLESManager.h"
#include "microedition/m3g/Graphics3D.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/renderer/opengles/TextureUpload.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/gl/EglContext.h"
#include "platform/gl/HeadlessDrawable.h"
#include "platform/gl/Screen.h"
#include "platform/ui/OverlayRenderer.h"

#include <mutex>
#include <optional>
#include <string>

namespace midp {

namespace {

// Held for both the store and the copy of the factory, so neither can see a half-assigned
// function.
std::mutex g_factoryLock;
EAGLView::DrawableFactory g_drawableFactory;

std::unique_ptr<platform::ViewDrawable> makeDrawable(platform::GlesApi api,
                                                     platform::ColorFormat format) {
    EAGLView::DrawableFactory factory;
    {
        // Only the copy is made under the lock. The factory runs after it is released, so one that
        // calls setDrawableFactory does not deadlock on this non-recursive mutex.
        std::lock_guard<std::mutex> lock(g_factoryLock);
        factory = g_drawableFactory;
    }
    if (factory)
        return factory(api, format);
    // Reached when no factory was set, or an empty one was.
    return std::make_unique<platform::HeadlessDrawable>(api, format);
}

std::optional<std::string> bundleText(char const* key) {
    // A missing key and a value that is not a string both give nullopt. The text is copied out, as
    // the value it belongs to ends with this function.
    std::optional<platform::Value> const value = platform::bundleInfoValue(key);
    if (!value || !value->asString())
        return std::nullopt;
    return *value->asString();
}

}  // namespace

// Members are destroyed in reverse order: the overlay, then the drawable, then the context. Keep
// the context first, so that the other two are gone before it.
struct EAGLView::Surface {
    std::unique_ptr<platform::EglContext> context;
    std::unique_ptr<platform::ViewDrawable> drawable;
    // The views over the game, drawn into each frame before it is presented.
    std::unique_ptr<platform::ui::OverlayRenderer> overlay;
};

void EAGLView::setDrawableFactory(DrawableFactory factory) {
    std::lock_guard<std::mutex> lock(g_factoryLock);
    g_drawableFactory = std::move(factory);
}

platform::ColorFormat EAGLView::colorFormatFromBundle() {
    std::optional<std::string> const format = bundleText("EAGLColorFormat");
    if (!format || *format == "RGB565")
        return platform::ColorFormat::RGB565;
    // "RGBA8", and any other value, which leaves the drawable's own default: 32-bit colour.
    return platform::ColorFormat::RGBA8;
}

bool EAGLView::bundleAsksForGLES20() {
    // An empty optional is unequal to any string, so a missing key means ES 1.1.
    return bundleText("EAGLRenderingAPI") == "OpenGLES2";
}

EAGLView::EAGLView() = default;

EAGLView::~EAGLView() {
    // The display is reference counted and may outlive the view, so it is told to forget the view
    // before this reference is dropped.
    if (m_display) {
        m_display->detachView();
        DECREF(m_display);
    }
    // The manager is cleared only if it still holds this view's interface; another one set since
    // then is left in place.
    if (m_gl && OpenGLESManager::getGLES() == m_gl)
        OpenGLESManager::setGLES(nullptr);
    delete m_gl;
    // The context goes last: GL names die with it.
    m_surface.reset();
}

bool EAGLView::initWithFrame(ViewRect frame) {
    return initContextWithFrame(frame);
}

bool EAGLView::initContextWithFrame(ViewRect frame) {
    // Stays false until layoutSubviews, even when the set-up below succeeds.
    m_contextValid.store(false, std::memory_order_release);
    m_frame = frame;
    platform::ColorFormat const format = colorFormatFromBundle();

    m_surface = std::make_unique<Surface>();
    platform::GlesApi api = platform::GlesApi::ES1_1;
    if (bundleAsksForGLES20()) {
        // Set before the attempt and taken back below if it fails. When ES 2.0 is asked for but
        // create returns null, the flag returns to false, api stays ES1_1 and a 1.1 context is
        // tried instead.
        m3g::g_usingGLES20.store(true);
        m_surface->context = platform::EglContext::create(platform::GlesApi::ES2_0);
        if (m_surface->context)
            api = platform::GlesApi::ES2_0;
    }
    if (!m_surface->context) {
        m3g::g_usingGLES20.store(false);
        m_surface->context = platform::EglContext::create(platform::GlesApi::ES1_1);
    }
    // The context has to be current from here on, because the caches read GL state as they are
    // made and createFramebuffer issues GL calls. On failure the surface is dropped, which turns
    // later calls of bind and flush into no-ops.
    if (!m_surface->context || !m_surface->context->makeCurrent()) {
        System::printf("EAGLView: no OpenGL ES context");
        m_surface.reset();
        return false;
    }
    m_glesMajorVersion = m_surface->context->majorVersion();
    m_glesMinorVersion = m_surface->context->minorVersion();
    if (api == platform::GlesApi::ES2_0) {
        // The cache has to match the context's API, since DisplayIPhone later casts the interface
        // to its concrete version.
        m_gl = GLES::InstanceCachedGLES20();
    } else {
        m_gl = GLES::InstanceCachedGLES11();
    }
    OpenGLESManager::setGLES(m_gl);
    m3g::Image2D::setUploader(m3g::uploadImageWithCurrentGL);

    m_surface->drawable = makeDrawable(api, format);
    m_surface->overlay = std::make_unique<platform::ui::OverlayRenderer>(api);
    // The && skips the framebuffer when no drawable was made. The result is kept rather than
    // returned at once, so that the context is released on failure too.
    bool const made = m_surface->drawable && createFramebuffer();
    // The frame thread binds the context before each frame; it cannot while it stays
    // current here.
    m_surface->context->release();
    return made;
}

bool EAGLView::createFramebuffer() {
    if (!m_gl || !m_surface || !m_surface->drawable)
        return false;
    m_gl->glGenFramebuffers(1, &m_viewFramebuffer);
    m_gl->glGenRenderbuffers(1, &m_viewRenderbuffer);
    m_gl->glGenRenderbuffers(1, &m_depthRenderbuffer);

    m_gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<int>(m_viewFramebuffer));
    m_gl->glBindRenderbuffer(GL_RENDERBUFFER, static_cast<int>(m_viewRenderbuffer));
    // Storage has to exist before the size queries below: a renderbuffer without storage reports a
    // width and height of 0. It also comes after the colour renderbuffer is bound, as storage
    // belongs to the bound one.
    m_surface->drawable->allocateColorStorage();
    m_gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                    static_cast<int>(m_viewRenderbuffer));
    m_gl->glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &m_width);
    m_gl->glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &m_height);

    // Replaces the colour buffer as the bound renderbuffer, which is why flush binds that one
    // again. The depth buffer takes the size just read back, as ES 1.1 and 2.0 framebuffers need
    // attachments of equal dimensions.
    m_gl->glBindRenderbuffer(GL_RENDERBUFFER, static_cast<int>(m_depthRenderbuffer));
    m_gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, m_width, m_height);
    m_gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                    static_cast<int>(m_depthRenderbuffer));

    // A failure returns before the display is made, so m_display stays null on a first attempt.
    if (m_gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        System::printf("failed to make complete framebuffer object %x",
                       static_cast<unsigned>(m_gl->glCheckFramebufferStatus(GL_FRAMEBUFFER)));
        return false;
    }
    m_gl->glViewport(0, 0, m_width, m_height);
    if (!m_display) {
        // Lives for the process, like the device's display.
        m_display = new DisplayIPhone(m_width, m_height, this);
        // This is the view's own reference, given back in the destructor.
        INCREF(m_display);
    }
    return true;
}

// Needs the context current. Each name is zeroed after its delete, so a second call passes 0,
// which GL ignores.
void EAGLView::destroyFramebuffer() {
    if (!m_gl)
        return;
    m_gl->glDeleteFramebuffers(1, &m_viewFramebuffer);
    m_viewFramebuffer = 0;
    m_gl->glDeleteRenderbuffers(1, &m_viewRenderbuffer);
    m_viewRenderbuffer = 0;
    m_gl->glDeleteRenderbuffers(1, &m_depthRenderbuffer);
    m_depthRenderbuffer = 0;
}

void EAGLView::bind() {
    if (!m_surface || !m_surface->context || !m_gl)
        return;
    // makeCurrent is skipped when this thread already has the context. If it fails, bind returns
    // without reporting it; draw and flush therefore test isCurrent again before they use GL.
    if (!m_surface->context->isCurrent() && !m_surface->context->makeCurrent())
        return;
    m_gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<int>(m_viewFramebuffer));
}

void EAGLView::flush() {
    if (!m_surface || !m_surface->drawable || !m_gl)
        return;
    if (!m_surface->context->isCurrent())
        return;
    // Puts the colour buffer back as the bound renderbuffer before presenting, as
    // createFramebuffer leaves the depth one bound.
    m_gl->glBindRenderbuffer(GL_RENDERBUFFER, static_cast<int>(m_viewRenderbuffer));
    m_surface->drawable->present();
}

// The order matters: the game paints first, the overlay is drawn over it, and only then is the
// frame presented. Without a display the overlay and the presentation still run.
void EAGLView::draw() {
    bind();
    if (m_display)
        m_display->refresh();
    if (m_surface && m_surface->overlay && m_surface->context->isCurrent()) {
        // With no display the second argument is true; otherwise it is what refreshPainted reports
        // after the refresh above.
        m_surface->overlay->composite(m_viewFramebuffer, !m_display || m_display->refreshPainted());
    }
    flush();
}

void EAGLView::layoutSubviews() {
    m_contextValid.store(true, std::memory_order_release);
}

void EAGLView::releaseContext() {
    // EGL lets a context be current on one thread at a time, so this has to run on the thread that
    // holds it before another can bind it.
    if (m_surface && m_surface->context)
        m_surface->context->release();
}

platform::ViewDrawable* EAGLView::getDrawable() const {
    return m_surface ? m_surface->drawable.get() : nullptr;
}

void EAGLView::handleTouches(platform::TouchPhase phase,
                             std::vector<platform::Touch> const& touches) {
    routeTouches(phase, touches, m_display ? m_display->getOrientation() : 0,
                 Runtime::getRuntime());
}

namespace {

// The pointer id of a touch that moves or lifts: the slot its finger was pressed into; without
// a finger, the slot last seen at its previous point (or, for a lift, its current one).
int pointerIdOf(platform::TouchPhase phase, platform::Touch const& touch, int x, int y, int px,
                int py, Runtime const& runtime) {
    // With finger A in slot 0 and finger B in slot 1, a move of B skips slot 0 and returns 1. A
    // touch that has a finger is matched by it alone and never falls back to position.
    for (int id = 0; id < 2; ++id) {
        Runtime::PointerStatus const& slot = runtime.getPointerStatus(id);
        if (!slot.pressed)
            continue;
        if (touch.finger) {
            if (slot.finger == touch.finger)
                return id;
            continue;
        }
        bool const atPrevious = slot.x == px && slot.y == py;
        bool const atCurrent = slot.x == x && slot.y == y;
        // A move is matched by its previous point only, as its current point could be where the
        // other pointer rests.
        if (atPrevious || (phase != platform::TouchPhase::Moved && atCurrent))
            return id;
    }
    // No slot matched; 2 is one past the two slots searched.
    return 2;
}

}  // namespace

void EAGLView::routeTouches(platform::TouchPhase phase, std::vector<platform::Touch> const& touches,
                            int orientation, Runtime* runtime) {
    if (!runtime)
        return;
    bool const landscape = platform::isLandscapeOrientation(orientation);
    for (platform::Touch const& touch : touches) {
        float x = touch.x, y = touch.y, px = touch.previousX, py = touch.previousY;
        if (landscape) {
            // The previous point is turned as well, so that pointerIdOf compares points in the
            // same coordinates as the slots.
            platform::viewToLandscape(touch.x, touch.y, x, y);
            platform::viewToLandscape(touch.previousX, touch.previousY, px, py);
        }
        // Truncated to whole numbers before any lookup, so 100.7 becomes 100 and positions can be
        // compared exactly.
        int const ix = static_cast<int>(x), iy = static_cast<int>(y);
        int const ipx = static_cast<int>(px), ipy = static_cast<int>(py);
        switch (phase) {
            case platform::TouchPhase::Began: {
                // Takes the lowest free slot: 0 if it is free, 1 if only slot 0 is pressed, and 2
                // when both are taken.
                int const id = !runtime->getPointerStatus(0).pressed
                                   ? 0
                                   : (!runtime->getPointerStatus(1).pressed ? 1 : 2);
                runtime->pointerPressed(ix, iy, id, touch.tapCount, touch.finger);
                break;
            }
            case platform::TouchPhase::Moved:
                runtime->pointerDragged(ix, iy,
                                        pointerIdOf(phase, touch, ix, iy, ipx, ipy, *runtime));
                break;
            case platform::TouchPhase::Ended:
            case platform::TouchPhase::Cancelled:
                // A cancelled touch is released like a lifted one, since no further event will
                // come for it.
                runtime->pointerReleased(ix, iy,
                                         pointerIdOf(phase, touch, ix, iy, ipx, ipy, *runtime));
                break;
        }
    }
}

}  // namespace midp
