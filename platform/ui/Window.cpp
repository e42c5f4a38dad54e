/*
 * Manages a stack of screen-sized windows: each draws its views into its own cairo surface, and
 * all commit pixels to one shared overlay buffer. Dirty rectangles, layout requests and stack
 * changes post a single display pass, which steps animations, lays out, redraws, commits and then
 * runs animation completions. Once there are several windows, their surfaces are blended bottom to
 * top before the commit. A touch is offered from the top window down, and the window that takes it
 * keeps that finger until it ends or is cancelled. Typed text goes to the window's first
 * responder.
 */
#include "platform/ui/Window.h"

#include "platform/app/NotificationCenter.h"
#include "platform/gl/Screen.h"
#include "platform/ui/DeviceFacts.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform::ui {

namespace {

// Does not keep the window alive; the destructor clears it if it still names the window that is
// going.
std::atomic<Window*> s_keyWindow{nullptr};
// Main thread only, as the windows are.
std::vector<Window*> s_windows;
// Weak, so this variable alone does not keep the buffer alive; a window made while another still
// holds the buffer gets the same one.
std::weak_ptr<OverlayBuffer> s_sharedOverlay;
// Screen areas to compose again without redrawing views (a window left or moved in the order).
std::vector<Rect> s_recompose;
// The window that took each finger of the screen.
std::map<int64_t, Window*> s_touchOwners;
// Created by the first commit with two or more windows and freed with the last window. Its pixels
// may be out of date between commits, since commitRects rebuilds each rectangle before reading it.
cairo_surface_t* s_composed = nullptr;

std::shared_ptr<OverlayBuffer> sharedOverlay() {
    std::shared_ptr<OverlayBuffer> overlay = s_sharedOverlay.lock();
    if (!overlay) {
        overlay = std::make_shared<OverlayBuffer>();
        s_sharedOverlay = overlay;
    }
    return overlay;
}

// The list runs from bottom to top, so the last entry is the front window.
Window* topWindow() {
    return s_windows.empty() ? nullptr : s_windows.back();
}

// The 60 Hz of the device's display link.
constexpr auto ANIMATION_TICK = std::chrono::microseconds(16667);
// How far a finger moves on a scroll view's content before the scroll view takes it.
constexpr float DRAG_DISTANCE = 10.0f;
// Layouts that add views needing layout settle within a few passes.
constexpr int MAX_LAYOUT_PASSES = 4;
// More separate dirty rectangles than this are drawn as one.
constexpr size_t MAX_DIRTY_RECTS = 8;

enum Phase { BEGAN, MOVED, ENDED, CANCELLED };

// The comparisons are strict, so rectangles that merely share an edge stay apart: one spanning x 0
// to 10 and one starting at x 10 do not overlap.
bool overlap(Rect const& a, Rect const& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

// Merges rectangles that overlap, and all of them into one past the limit.
std::vector<Rect> mergeRects(std::vector<Rect> rects) {
    // Starts over after each merge, because the grown box may now reach a rectangle already
    // passed. With spans x 0-10, 20-30 and 5-25 on the same rows, the first two are apart, but
    // joining the first and third gives 0-25, which then takes in the second.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                if (overlap(rects[i], rects[j])) {
                    rects[i] = rects[i].united(rects[j]);
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
            }
        }
    }
    if (rects.size() > MAX_DIRTY_RECTS) {
        Rect all;
        for (Rect const& r : rects)
            all = all.united(r);
        rects.assign(1, all);
    }
    return rects;
}

// The box around what the windows' views show on screen, in whole pixels.
PixelRect shownBounds() {
    Rect box;
    for (Window const* window : s_windows) {
        // A lone window counts even when hidden, matching commitRects, which commits a single
        // window's surface without asking whether it is hidden.
        if (window->isHidden() && s_windows.size() > 1)
            continue;
        for (auto const& sub : window->subviews()) {
            if (!sub->isHidden() && sub->presentationAlpha() > 0)
                box = box.united(sub->windowFrame());
        }
    }
    Rect const pixels = box.integral().intersection({0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
    if (pixels.isEmpty())
        return {};
    return {static_cast<int>(pixels.x), static_cast<int>(pixels.y), static_cast<int>(pixels.width),
            static_cast<int>(pixels.height)};
}

// Saves the state and clips to the rectangle, cleared to transparent, ready to paint over;
// the caller restores.
void clearedClip(cairo_t* cr, Rect const& rect) {
    cairo_save(cr);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(cr);
    // OVER blends with what is already there, so without this clearing translucent views would
    // build up on their earlier picture at every redraw.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

}  // namespace

// A new window goes to the front of the stack but does not become key. It has no root controller
// yet, so under a landscape interface it starts out turned, until a controller that rotates is
// set.
Window::Window(RunLoop& loop)
    : View(Rect{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}),
      m_loop(loop),
      m_overlay(sharedOverlay()),
      m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, SCREEN_WIDTH, SCREEN_HEIGHT)) {
    View::setWindow(this);
    s_windows.push_back(this);
    interfaceOrientationChanged();
}

namespace {

// Animations still running when the window goes end with it, unannounced: their completions
// may hold the views they move.
void dropAnimations(View& view) {
    view.stopAnimationQuietly();
    for (auto const& sub : view.subviews())
        dropAnimations(*sub);
}

}  // namespace

// Views may outlive the window through other owners, so each is told that it has no window any
// more. Animations are dropped first, and every list or pointer that names this window is cleared
// before it goes.
Window::~Window() {
    dropAnimations(*this);
    // compare_exchange_strong overwrites its first argument when the comparison fails, so it needs
    // a variable and cannot take "this" directly.
    Window* self = this;
    if (s_keyWindow.compare_exchange_strong(self, nullptr))
        OverlayBuffer::setCurrent(nullptr);
    if (m_animationTimer)
        m_loop.cancel(m_animationTimer);
    // Cleared directly rather than through setFirstResponder, so no resign call, keyboard
    // notification or text input switch runs during destruction, and viewLeft finds nothing to do.
    m_firstResponder = nullptr;
    for (auto const& view : subviews())
        view->setWindow(nullptr);
    cairo_surface_destroy(m_surface);
    s_windows.erase(std::remove(s_windows.begin(), s_windows.end(), this), s_windows.end());
    // The owners are raw pointers: an entry left behind would send the finger's next move to a
    // destroyed window.
    for (auto it = s_touchOwners.begin(); it != s_touchOwners.end();)
        it = it->second == this ? s_touchOwners.erase(it) : std::next(it);
    // What this window showed is composed again from the others.
    if (Window* const top = topWindow()) {
        // The remaining windows still have their pictures in their own surfaces, so blending those
        // again is enough and no view has to redraw.
        s_recompose.push_back({0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
        top->scheduleDisplay();
    } else {
        s_recompose.clear();
        if (s_composed) {
            cairo_surface_destroy(s_composed);
            s_composed = nullptr;
        }
    }
}

// This is the live list, ordered bottom to top. Copy it before calling anything that may create,
// reorder or destroy windows.
std::vector<Window*> const& Window::stack() {
    return s_windows;
}

void Window::orderFront() {
    if (topWindow() == this)
        return;
    s_windows.erase(std::remove(s_windows.begin(), s_windows.end(), this), s_windows.end());
    s_windows.push_back(this);
    s_recompose.push_back({0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
    scheduleDisplay();
}

void Window::makeKeyAndVisible() {
    setHidden(false);
    orderFront();
    makeKey();
}

Window* Window::key() {
    return s_keyWindow.load(std::memory_order_acquire);
}

// Being key is separate from being in front: this neither reorders nor unhides, and touches follow
// the stack, not the key window.
void Window::makeKey() {
    s_keyWindow.store(this, std::memory_order_release);
    OverlayBuffer::setCurrent(m_overlay);
}

// Animations are stepped with this time, so they follow the run loop's clock.
double Window::now() const {
    return std::chrono::duration<double>(m_loop.clock().now().time_since_epoch()).count();
}

// Many changes share one posted pass. The task captures a raw pointer and may run after the window
// is gone, so it checks the token before touching it.
void Window::scheduleDisplay() {
    if (m_displayPosted)
        return;
    m_displayPosted = true;
    std::weak_ptr<int> const alive = m_token;
    m_loop.post([alive, this] {
        if (alive.lock())
            displayIfNeeded();
    });
}

void Window::setNeedsDisplayInRect(Rect rect) {
    Rect const pixels = rect.integral().intersection({0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
    if (pixels.isEmpty())
        return;
    m_dirty.push_back(pixels);
    // Bounds the list between passes: the 33rd rectangle triggers a merge, which leaves at most 8.
    if (m_dirty.size() > 4 * MAX_DIRTY_RECTS)
        m_dirty = mergeRects(std::move(m_dirty));
    scheduleDisplay();
}

void Window::layoutNeeded() {
    m_layoutPending = true;
    scheduleDisplay();
}

// The flag is cleared before layoutSubviews, so a view that asks for layout again while being laid
// out keeps that request for the next pass. The copied list keeps the subviews alive, and the
// superview check skips those an earlier sibling's layout has moved or removed.
void Window::layoutTree(View* view) {
    if (view->m_needsLayout) {
        view->m_needsLayout = false;
        view->layoutSubviews();
    }
    std::vector<std::shared_ptr<View>> const subviews = view->subviews();
    for (auto const& sub : subviews) {
        if (sub->superview() == view)
            layoutTree(sub.get());
    }
}

// One repeating timer serves all animating views of the window, and a view is listed once however
// often it is added. A view not owned by a shared_ptr has no weak reference and is not listed.
void Window::addAnimating(View* view) {
    std::weak_ptr<View> const weak = view->weak_from_this();
    bool const listed = std::any_of(m_animating.begin(), m_animating.end(),
                                    [view](auto const& w) { return w.lock().get() == view; });
    if (!listed && !weak.expired())
        m_animating.push_back(weak);
    if (!m_animationTimer) {
        std::weak_ptr<int> const alive = m_token;
        m_animationTimer = m_loop.schedule(ANIMATION_TICK, true, [alive, this] {
            if (alive.lock())
                displayIfNeeded();
        });
    }
    scheduleDisplay();
}

// Completions are handed to the caller instead of being called here, since one that starts another
// animation would change m_animating during the walk.
void Window::stepAnimations(std::vector<std::function<void()>>& completions) {
    double const seconds = now();
    std::vector<std::weak_ptr<View>> running;
    for (std::weak_ptr<View> const& weak : m_animating) {
        std::shared_ptr<View> const view = weak.lock();
        if (!view || !view->m_animation)
            continue;
        // A view that left the window ends its animation where it was going.
        bool const ended = view->m_window != this || view->stepAnimation(seconds);
        if (!ended) {
            running.push_back(weak);
            continue;
        }
        // An ended animation lands exactly on its target values, whatever the last step showed.
        view->m_shownFrame = view->m_frame;
        view->m_shownAlpha = view->m_alpha;
        if (view->m_animation->toOrigin)
            view->m_boundsOrigin = *view->m_animation->toOrigin;
        if (view->m_animation->completion)
            completions.push_back(std::move(view->m_animation->completion));
        view->m_animation.reset();
    }
    m_animating = std::move(running);
    // Zero means no timer, which is what addAnimating tests before it schedules a new one.
    if (m_animating.empty() && m_animationTimer) {
        m_loop.cancel(m_animationTimer);
        m_animationTimer = 0;
    }
}

// The rectangles must already be whole pixels within the screen, because the casts to int below
// would cut off fractions. setNeedsDisplayInRect ensures this for dirty areas, and the recompose
// areas are full screens.
void Window::commitRects(std::vector<Rect> const& rects) {
    cairo_surface_t* source = m_surface;
    if (s_windows.size() > 1) {
        if (!s_composed)
            s_composed =
                cairo_image_surface_create(CAIRO_FORMAT_ARGB32, SCREEN_WIDTH, SCREEN_HEIGHT);
        cairo_t* const cr = cairo_create(s_composed);
        for (Rect const& rect : rects) {
            clearedClip(cr, rect);
            for (Window const* window : s_windows) {
                if (window->isHidden())
                    continue;
                // Makes cairo finish any pending drawing on the window's surface before it is used
                // as a source.
                cairo_surface_flush(window->m_surface);
                cairo_set_source_surface(cr, window->m_surface, 0, 0);
                cairo_paint(cr);
            }
            cairo_restore(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(s_composed);
        source = s_composed;
    }
    auto const* pixels = reinterpret_cast<uint32_t const*>(cairo_image_surface_get_data(source));
    // Cairo gives the stride in bytes, although the pixel pointer counts in 32-bit units.
    int const stride = cairo_image_surface_get_stride(source);
    for (Rect const& rect : rects) {
        PixelRect const area{static_cast<int>(rect.x), static_cast<int>(rect.y),
                             static_cast<int>(rect.width), static_cast<int>(rect.height)};
        m_overlay->commit(pixels, stride, area);
        m_stats.pixelsCommitted += area.area();
    }
}

// Order matters: animation steps and layout can move views and mark areas dirty, so both come
// before drawing. The posted flag is cleared first, so a change made during this pass can post
// another.
void Window::displayIfNeeded() {
    m_displayPosted = false;
    std::vector<std::function<void()>> completions;
    stepAnimations(completions);
    // If views still ask for layout after the fourth pass, the pending flag stays set and the
    // display that layoutNeeded posted goes on with it.
    for (int pass = 0; pass < MAX_LAYOUT_PASSES && m_layoutPending; ++pass) {
        m_layoutPending = false;
        layoutTree(this);
    }
    if (!m_dirty.empty()) {
        // Counts start afresh only when something is redrawn; a pass that merely recomposes adds
        // its committed pixels to the earlier figures.
        m_stats = {};
        std::vector<Rect> const rects = mergeRects(std::move(m_dirty));
        // A moved-from vector has no guaranteed contents, so it is emptied explicitly. Doing it
        // before drawing keeps any area marked dirty while views draw for the next pass.
        m_dirty.clear();
        cairo_t* const cr = cairo_create(m_surface);
        for (Rect const& rect : rects) {
            clearedClip(cr, rect);
            std::vector<std::shared_ptr<View>> const roots = subviews();
            for (auto const& view : roots)
                view->draw(cr, rect, m_stats.viewsDrawn);
            cairo_restore(cr);
            m_stats.pixelsRedrawn += static_cast<int64_t>(rect.width * rect.height);
        }
        cairo_destroy(cr);
        cairo_surface_flush(m_surface);
        commitRects(rects);
    }
    // The list is shared by all windows, so whichever displays first serves it. It comes after
    // this window's drawing, so the blend uses its newest picture.
    if (!s_recompose.empty()) {
        std::vector<Rect> const areas = mergeRects(std::move(s_recompose));
        s_recompose.clear();
        commitRects(areas);
    }
    m_overlay->setShownBounds(shownBounds());
    // Completions run last, from a local list and after the last use of a member, because they may
    // change views, start animations or drop the window.
    for (auto& completion : completions)
        completion();
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    // The old controller's view is removed only if it was loaded, which avoids asking for a view
    // just to take it away.
    if (controller != m_rootController) {
        if (m_rootController && m_rootController->isViewLoaded())
            m_rootController->view()->removeFromSuperview();
        m_rootController = std::move(controller);
    }
    // The same root again puts back a view its owner took out of the window.
    if (m_rootController && m_rootController->view()->superview() != this)
        addSubview(m_rootController->view());
    interfaceOrientationChanged();
}

void Window::interfaceOrientationChanged() {
    DeviceFacts const& facts = deviceFacts();
    int const orientation = facts.interfaceOrientation;
    bool const landscape = isLandscapeInterface(orientation);
    Size const portrait = facts.screenBounds;
    // The screen bounds are in portrait, so a landscape interface swaps the sides: 320 by 480
    // becomes 480 by 320.
    Size const box = landscape ? Size{portrait.height, portrait.width} : portrait;
    bool const turnsWith =
        m_rootController && m_rootController->shouldAutorotateToInterfaceOrientation(orientation);
    // Not turned with the interface: portrait points, a quarter turn onto the landscape screen
    // the same way the GL view's picture is.
    setTransform(!turnsWith && landscape ? Transform::rotation(3) : Transform{});
    // Comes after the transform, because the frame is the box on the screen while the size in the
    // window's own points depends on the turn. The root view is then sized from those points, not
    // from the frame.
    setFrame({0, 0, box.width, box.height});
    if (!m_rootController)
        return;
    Size const points = boundsSize();
    m_rootController->view()->setFrame({0, 0, points.width, points.height});
}

// A turn can change which corner is top left, so both opposite corners are mapped and sorted. If
// they come out as (50, 300) and (90, 200), the result is x 50, y 200, width 40, height 100.
Rect Window::fromScreen(Rect screenBox) const {
    Point const a = fromSuperview({screenBox.x, screenBox.y});
    Point const b = fromSuperview({screenBox.right(), screenBox.bottom()});
    float const left = std::min(a.x, b.x);
    float const top = std::min(a.y, b.y);
    return {left, top, std::max(a.x, b.x) - left, std::max(a.y, b.y) - top};
}

void Window::placeUpright(View& view, Rect screenBox) const {
    // The inverse of a quarter turn or mirror is its transpose.
    Transform const own = transform();
    // Swapping b and c transposes the matrix: a quarter turn of 0, 1, -1, 0 becomes 0, -1, 1, 0,
    // which undoes it. The frame is in the window's points, so the view should be a direct
    // subview.
    view.setTransform({own.a, own.c, own.b, own.d});
    view.setFrame(fromScreen(screenBox));
}

void Window::placeUpright(View& view) const {
    Rect const screen = frame();
    placeUpright(view, {0, 0, screen.width, screen.height});
}

// A view outside any window has no turn to undo, so the box is used as it stands.
void placeOnScreen(View& view, Rect screenBox) {
    if (Window const* const window = view.window()) {
        window->placeUpright(view, screenBox);
    } else {
        view.setFrame(screenBox);
    }
}

// Never reports the window itself: a touch on an empty area hits nothing, so touchBegan refuses it
// and the window below is tried.
View* Window::hitTest(Point local) {
    View* const hit = View::hitTest(local);
    return hit == this ? nullptr : hit;
}

// The search begins at the view itself and passes over scroll views whose scrolling is off, so an
// enabled one further out can still take the drag.
ScrollView* Window::scrollAncestor(View* view) const {
    for (View* v = view; v && v != this; v = v->superview()) {
        if (ScrollView* scroll = v->asScrollView(); scroll && scroll->isScrollEnabled())
            return scroll;
    }
    return nullptr;
}

// The lock keeps the view alive during its handler. If the view is already gone, the call is
// dropped while the finger stays tracked.
void Window::deliver(TouchState& state, Touch const& touch, int phase) {
    std::shared_ptr<View> const view = state.view.lock();
    if (!view)
        return;
    switch (phase) {
        case BEGAN:
            view->touchesBegan(touch);
            break;
        case MOVED:
            view->touchesMoved(touch);
            break;
        case ENDED:
            view->touchesEnded(touch);
            break;
        default:
            view->touchesCancelled(touch);
            break;
    }
}

bool Window::touchBegan(int64_t finger, Point point, int tapCount) {
    m_touches.erase(finger);
    // The screen's point in the window's own points: a turned window's differ.
    View* const hit = hitTest(fromSuperview(point));
    if (!hit)
        return false;
    TouchState& state = m_touches[finger];
    state.view = hit->weak_from_this();
    state.start = point;
    state.last = point;
    deliver(state, Touch{finger, point, point, tapCount}, BEGAN);
    return true;
}

bool Window::touchMoved(int64_t finger, Point point) {
    auto found = m_touches.find(finger);
    if (found == m_touches.end())
        return false;
    TouchState& state = found->second;
    std::shared_ptr<View> const view = state.view.lock();
    if (!state.toScrollView && view) {
        ScrollView* const scroll = scrollAncestor(view.get());
        // Measured from where the finger began, not from its last point, so slow drags add up:
        // three moves of 4 points one way make 12, past the limit of 10, though no single move is.
        float const moved = std::hypot(point.x - state.start.x, point.y - state.start.y);
        if (scroll && moved > DRAG_DISTANCE) {
            // The content loses the touch and the scroll view drags from where it began.
            state.toScrollView = true;
            if (scroll != view.get()) {
                deliver(state, Touch{finger, point, state.start, 1}, CANCELLED);
                state.view = scroll->weak_from_this();
                deliver(state, Touch{finger, state.start, state.start, 1}, BEGAN);
                // Makes the next move span the whole drag, so no distance is lost: a touch begun
                // at y 100 and now at 88 reaches the scroll view as a start at 100 and a move from
                // 100 to 88.
                state.last = state.start;
            }
        }
    }
    deliver(state, Touch{finger, point, state.last, 1}, MOVED);
    state.last = point;
    return true;
}

bool Window::touchEnded(int64_t finger, Point point) {
    auto found = m_touches.find(finger);
    if (found == m_touches.end())
        return false;
    // Copied and erased before delivery, so a handler that changes the touch map cannot invalidate
    // the state in use, and touchedView no longer reports the finger.
    TouchState state = found->second;
    m_touches.erase(found);
    deliver(state, Touch{finger, point, state.last, 1}, ENDED);
    return true;
}

bool Window::touchCancelled(int64_t finger, Point point) {
    auto found = m_touches.find(finger);
    if (found == m_touches.end())
        return false;
    TouchState state = found->second;
    m_touches.erase(found);
    deliver(state, Touch{finger, point, state.last, 1}, CANCELLED);
    return true;
}

// Goes through the whole window stack, so a window other than this one may take the touch.
bool Window::routeTouch(TouchPhase phase, platform::Touch const& touch) {
    return routeScreenTouch(phase, touch);
}

bool Window::routeScreenTouch(TouchPhase phase, platform::Touch const& touch) {
    // The GL view is the screen turned a quarter turn: back to landscape points.
    Point point;
    platform::viewToLandscape(touch.x, touch.y, point.x, point.y);
    // A host that cannot tell fingers apart has one.
    return screenTouch(phase, touch.finger.value_or(0), point, touch.tapCount);
}

bool Window::screenTouch(TouchPhase phase, int64_t finger, Point point, int tapCount) {
    if (phase == TouchPhase::Began) {
        s_touchOwners.erase(finger);
        // A copy, because a view's handler may add or reorder windows while this loop is walking
        // them.
        std::vector<Window*> const windows = s_windows;
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            if ((*it)->isHidden())
                continue;
            if ((*it)->touchBegan(finger, point, tapCount)) {
                s_touchOwners[finger] = *it;
                return true;
            }
        }
        return false;
    }
    auto found = s_touchOwners.find(finger);
    // A finger whose start no window took is refused until it ends, even if it later moves over a
    // view.
    if (found == s_touchOwners.end())
        return false;
    Window* const owner = found->second;
    switch (phase) {
        case TouchPhase::Moved:
            return owner->touchMoved(finger, point);
        case TouchPhase::Ended:
            // Erased before the call, since the handler may destroy the window, and its destructor
            // removes entries from this same map.
            s_touchOwners.erase(found);
            return owner->touchEnded(finger, point);
        default:
            s_touchOwners.erase(found);
            return owner->touchCancelled(finger, point);
    }
}

View* Window::touchedView(int64_t finger) const {
    auto found = m_touches.find(finger);
    return found == m_touches.end() ? nullptr : found->second.view.lock().get();
}

// The new responder is stored before any callback, so code called from them sees the new state,
// and setting the same view again returns at once.
void Window::setFirstResponder(View* view) {
    if (view == m_firstResponder)
        return;
    View* const previous = m_firstResponder;
    m_firstResponder = view;
    if (previous) {
        previous->didResignFirstResponder();
        previous->setNeedsDisplay();
    }
    if (view) {
        view->setNeedsDisplay();
        view->didBecomeFirstResponder();
    }
    // Switches only between no responder and some responder. Moving from one field to another
    // leaves text input on, yet still posts the keyboard's show notification below.
    if (m_textInputSwitch && (previous == nullptr) != (view == nullptr))
        m_textInputSwitch(view != nullptr);
    // The keyboard shows for every field that starts editing, and hides when none edits.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    if (view) {
        center.post(KEYBOARD_WILL_SHOW, keyboardUserInfo());
    } else if (previous) {
        center.post(KEYBOARD_WILL_HIDE, keyboardUserInfo());
        center.post(KEYBOARD_DID_HIDE, keyboardUserInfo());
    }
}

void Window::viewLeft(View* view) {
    // Walks up from the responder, so removing a container of the edited field ends editing too.
    // The links from the responder up to that container must still be in place when this is
    // called.
    for (View* v = m_firstResponder; v; v = v->superview()) {
        if (v == view) {
            setFirstResponder(nullptr);
            break;
        }
    }
}

// The result says whether a responder was there to receive the text, not whether it changed
// anything.
bool Window::typeText(std::string_view utf8) {
    if (!m_firstResponder)
        return false;
    m_firstResponder->insertText(utf8);
    return true;
}

bool Window::pressBackspace() {
    if (!m_firstResponder)
        return false;
    m_firstResponder->deleteBackward();
    return true;
}

bool Window::pressReturn() {
    if (!m_firstResponder)
        return false;
    m_firstResponder->returnKey();
    return true;
}

// Storing the callback does not call it: a responder already set is not reported, only the next
// change.
void Window::setTextInputSwitch(std::function<void(bool)> onChange) {
    m_textInputSwitch = std::move(onChange);
}

}  // namespace platform::ui
