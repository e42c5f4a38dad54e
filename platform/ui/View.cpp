/*
 * Keeps a tree of views, their geometry, animations and drawing. Each view has a set frame and
 * alpha and a shown pair: setters change both, while an animation moves the set pair to its target
 * at once and lets stepAnimation bring the shown pair after it. Coordinates, hit tests and drawing
 * use the shown pair. Changes pass through changed, which voids cached pictures up the tree and
 * marks the area in the window, so code that moves a view must mark the old area first.
 */
#include "platform/ui/View.h"

#include "platform/ui/Drawing.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

Rect lerp(Rect a, Rect b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.width + (b.width - a.width) * t,
            a.height + (b.height - a.height) * t};
}

bool sameSize(Rect a, Rect b) {
    return a.width == b.width && a.height == b.height;
}

}  // namespace

View::View(Rect frame) : m_frame(frame), m_shownFrame(frame) {}

View::~View() {
    // Subviews are shared and may outlive this view, so their pointers to it and to the window are
    // cleared before it goes.
    for (std::shared_ptr<View> const& view : m_subviews) {
        view->m_superview = nullptr;
        view->setWindow(nullptr);
    }
    if (m_cache)
        cairo_surface_destroy(m_cache);
}

std::string View::describe() const {
    return accessibleText().empty() ? std::string() : "\"" + accessibleText() + "\"";
}

void View::setFrame(Rect frame) {
    // Both frames are compared because during an animation the set frame is already the target.
    // With a move from x 0 to 100 now at 40, setting x 100 must still end the motion there.
    if (frame == m_frame && frame == m_shownFrame)
        return;
    // Marks the area the view is leaving; changed below marks the new one. Without this the old
    // picture would stay on the screen.
    invalidateShown();
    bool const resized = !sameSize(frame, m_shownFrame);
    m_frame = frame;
    m_shownFrame = frame;
    if (m_animation) {
        // The new frame wins over a running frame animation.
        m_animation->fromFrame = frame;
        m_animation->toFrame = frame;
    }
    if (resized)
        setNeedsLayout();
    changed(resized);
}

void View::setCenter(Point center) {
    setFrame({center.x - m_frame.width / 2, center.y - m_frame.height / 2, m_frame.width,
              m_frame.height});
}

void View::setBoundsSize(Size size) {
    Point const middle = center();
    // The size is in the view's own axes, but the frame is the box it covers: under a transform
    // that swaps axes, 100 by 40 gives a frame 40 wide and 100 high about the same centre.
    Size const box = m_transform.swapsAxes() ? Size{size.height, size.width} : size;
    setFrame({middle.x - box.width / 2, middle.y - box.height / 2, box.width, box.height});
}

void View::setTransform(Transform transform) {
    if (transform == m_transform)
        return;
    // Taken while the old transform is in force, since the new one may swap the axes by which the
    // frame is read.
    Size const size = boundsSize();
    invalidateShown();
    m_transform = transform;
    // The centre and the bounds stay; the box the view covers turns with it.
    Point const middle = center();
    Size const box = transform.swapsAxes() ? Size{size.height, size.width} : size;
    Rect const frame{middle.x - box.width / 2, middle.y - box.height / 2, box.width, box.height};
    m_frame = frame;
    m_shownFrame = frame;
    if (m_animation) {
        m_animation->fromFrame = frame;
        m_animation->toFrame = frame;
    }
    changed(true);
}

void View::setBoundsOrigin(Point origin) {
    // A new origin wins over a running animation of it (a finger grabbing a scrolling list).
    if (m_animation)
        m_animation->toOrigin.reset();
    // The test follows the reset, so setting the origin it already has still stops a running
    // scroll. The frame and alpha parts of the animation go on.
    if (origin == m_boundsOrigin)
        return;
    m_boundsOrigin = origin;
    setNeedsLayout();
    changed(true);
}

void View::setBackgroundColor(Color color) {
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    changed(true);
}

void View::setCornerRadius(float radius) {
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    changed(true);
}

void View::setAlpha(float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (alpha == m_alpha && alpha == m_shownAlpha)
        return;
    m_alpha = alpha;
    m_shownAlpha = alpha;
    if (m_animation) {
        m_animation->fromAlpha = alpha;
        m_animation->toAlpha = alpha;
    }
    // Alpha is applied when the finished picture is painted, so the view's own cache stays good;
    // the caches of the views around it do not.
    changed(false);
}

void View::setHidden(bool hidden) {
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    changed(false);
}

void View::setRasterizes(bool rasterizes) {
    m_rasterizes = rasterizes;
    // While rasterizing is off, changed does not void this view's cache, so an old picture must
    // not be used when it is turned on again.
    m_cacheValid = false;
}

void View::addSubview(std::shared_ptr<View> view) {
    if (!view || view.get() == this)
        return;
    // Leaving the old parent first keeps a view in one list only, and adding a view that is
    // already here moves it to the front. The view argument holds a count meanwhile.
    view->removeFromSuperview();
    view->m_superview = this;
    m_subviews.push_back(view);
    view->setWindow(m_window);
    view->changed(false);
}

void View::removeFromSuperview() {
    View* const parent = m_superview;
    if (!parent)
        return;
    // The parent's list may hold the last count: keep the view until it has left.
    std::shared_ptr<View> const self = weak_from_this().lock();
    // Must run while the view is still linked: it needs the superviews to void their caches and
    // the window to mark the area being uncovered.
    changed(false);
    auto& siblings = parent->m_subviews;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [this](auto const& view) { return view.get() == this; }),
                   siblings.end());
    m_superview = nullptr;
    setWindow(nullptr);
}

void View::insertSubviewAt(std::shared_ptr<View> view, View* sibling, bool above) {
    if (!view || view.get() == this || view.get() == sibling)
        return;
    view->removeFromSuperview();
    // The search follows the removal, which may have shifted this same list. In A, B, placing C
    // below B gives A, C, B. A sibling that is not found puts the view in front, for above and
    // below alike.
    auto at = std::find_if(m_subviews.begin(), m_subviews.end(),
                           [sibling](auto const& held) { return held.get() == sibling; });
    if (at != m_subviews.end() && above)
        ++at;
    view->m_superview = this;
    m_subviews.insert(at, view);
    view->setWindow(m_window);
    view->changed(false);
}

void View::insertSubviewBelow(std::shared_ptr<View> view, View* sibling) {
    insertSubviewAt(std::move(view), sibling, false);
}

void View::insertSubviewAbove(std::shared_ptr<View> view, View* sibling) {
    insertSubviewAt(std::move(view), sibling, true);
}

void View::bringSubviewToFront(View* view) {
    auto found = std::find_if(m_subviews.begin(), m_subviews.end(),
                              [view](auto const& held) { return held.get() == view; });
    if (found == m_subviews.end())
        return;
    // Erasing drops the list's count, so this copy keeps the view alive until it is back. The view
    // stays in its window throughout, so setWindow is not run.
    std::shared_ptr<View> const held = *found;
    m_subviews.erase(found);
    m_subviews.push_back(held);
    held->changed(false);
}

View* View::viewWithTag(int tag) {
    if (m_tag == tag)
        return this;
    for (auto const& view : m_subviews) {
        if (View* found = view->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

// Relies on a subtree sharing its root's window, so an unchanged window ends the walk. The old
// window is told before the pointer changes, and didMoveToWindow runs once all the subviews have
// moved.
void View::setWindow(Window* window) {
    if (window == m_window)
        return;
    if (m_window)
        m_window->viewLeft(this);
    m_window = window;
    for (auto const& view : m_subviews)
        view->setWindow(window);
    if (m_window) {
        // An animation survives while the view has no window and is registered again here; the
        // layout request is repeated because setNeedsLayout has no window to tell before this.
        if (m_animation)
            m_window->addAnimating(this);
        setNeedsLayout();
    }
    didMoveToWindow();
}

// Turns the point about the view's centre, then places it in the superview and takes off the
// superview's scroll origin. With a frame of (10,20 100x40), no turn and a superview origin of
// (0,30), the point (0,0) becomes (-50,-20), then (10,20), then (10,-10). The view's own origin
// shifts only its subviews.
Point View::toSuperview(Point point) const {
    Size const size = unturned(m_shownFrame);
    Point const turned = m_transform.apply({point.x - size.width / 2, point.y - size.height / 2});
    Point const middle = m_shownFrame.center();
    Point const origin = m_superview ? m_superview->m_boundsOrigin : Point{};
    return {middle.x + turned.x - origin.x, middle.y + turned.y - origin.y};
}

// Undoes toSuperview in reverse order; the two must be changed together, or touches would land
// away from what is drawn.
Point View::fromSuperview(Point point) const {
    Point const origin = m_superview ? m_superview->m_boundsOrigin : Point{};
    Point const middle = m_shownFrame.center();
    Point const local =
        m_transform.applyInverse({point.x + origin.x - middle.x, point.y + origin.y - middle.y});
    Size const size = unturned(m_shownFrame);
    return {local.x + size.width / 2, local.y + size.height / 2};
}

Point View::convertToWindow(Point point) const {
    for (View const* view = this; view; view = view->m_superview)
        point = view->toSuperview(point);
    return point;
}

Point View::convertFromWindow(Point point) const {
    // The steps have to run from the root down, since each fromSuperview expects a point in its
    // superview's coordinates, while the links lead only upwards.
    std::vector<View const*> chain;
    for (View const* view = this; view; view = view->m_superview)
        chain.push_back(view);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        point = (*it)->fromSuperview(point);
    return point;
}

Point View::convertTo(Point point, View const& other) const {
    return other.convertFromWindow(convertToWindow(point));
}

Rect View::windowFrame() const {
    Size const size = unturned(m_shownFrame);
    Point const a = convertToWindow({0, 0});
    Point const b = convertToWindow({size.width, size.height});
    Point const c = convertToWindow({size.width, 0});
    // A turn can move the view's top left corner to another side, so the box is built from the
    // least and greatest converted coordinates.
    float const left = std::min({a.x, b.x, c.x});
    float const top = std::min({a.y, b.y, c.y});
    return {left, top, std::max({a.x, b.x, c.x}) - left, std::max({a.y, b.y, c.y}) - top};
}

void View::setNeedsDisplay() {
    changed(true);
}

void View::setNeedsLayout() {
    m_needsLayout = true;
    if (m_window)
        m_window->layoutNeeded();
}

void View::changed(bool ownContent) {
    if (ownContent && m_rasterizes)
        m_cacheValid = false;
    // A superview's cached picture includes this view, so every rasterizing one up to the root is
    // voided, even when the view only moved. Its own cache is voided only when its own picture
    // changes.
    for (View* ancestor = m_superview; ancestor; ancestor = ancestor->m_superview) {
        if (ancestor->m_rasterizes)
            ancestor->m_cacheValid = false;
    }
    invalidateShown();
}

void View::invalidateShown() {
    if (m_window)
        m_window->setNeedsDisplayInRect(windowFrame());
}

bool View::pointInside(Point local) const {
    Size const size = unturned(m_shownFrame);
    return local.x >= 0 && local.y >= 0 && local.x < size.width && local.y < size.height;
}

View* View::hitTest(Point local) {
    // Failing here rules out the whole subtree, so a subview outside its superview's box gets no
    // touches, just as drawing clips it away. Subviews are then tried from the front.
    if (m_hidden || !m_userInteraction || m_shownAlpha < 0.01f || !pointInside(local))
        return nullptr;
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        View* const view = it->get();
        if (View* hit = view->hitTest(view->fromSuperview(local)))
            return hit;
    }
    return this;
}

// An unhandled touch climbs until a view overrides the method; at the root it is dropped. The
// other three phases do the same.
void View::touchesBegan(Touch const& touch) {
    if (m_superview)
        m_superview->touchesBegan(touch);
}

void View::touchesMoved(Touch const& touch) {
    if (m_superview)
        m_superview->touchesMoved(touch);
}

void View::touchesEnded(Touch const& touch) {
    if (m_superview)
        m_superview->touchesEnded(touch);
}

void View::touchesCancelled(Touch const& touch) {
    if (m_superview)
        m_superview->touchesCancelled(touch);
}

bool View::becomeFirstResponder() {
    if (!canBecomeFirstResponder() || !m_window)
        return false;
    m_window->setFirstResponder(this);
    return true;
}

bool View::resignFirstResponder() {
    if (!isFirstResponder())
        return false;
    m_window->setFirstResponder(nullptr);
    return true;
}

bool View::isFirstResponder() const {
    return m_window && m_window->firstResponder() == this;
}

bool View::endEditing(bool /*force*/) {
    if (!m_window)
        return true;
    // Climbs from the first responder to learn whether it is this view or lies inside it; an edit
    // elsewhere in the window goes on. The result is true even when there was nothing to end.
    for (View* v = m_window->firstResponder(); v; v = v->m_superview) {
        if (v == this) {
            m_window->firstResponder()->resignFirstResponder();
            break;
        }
    }
    return true;
}

void View::animate(AnimationTarget target, double seconds, std::function<void()> completion) {
    Rect const toFrame = target.frame.value_or(m_frame);
    float const toAlpha = std::clamp(target.alpha.value_or(m_alpha), 0.0f, 1.0f);
    // Without a window there is no clock to step by, so the targets apply at once and the
    // completion runs before the return. The negated test also catches a NaN duration.
    if (!m_window || !(seconds > 0)) {
        setFrame(toFrame);
        setAlpha(toAlpha);
        if (target.boundsOrigin) {
            setBoundsOrigin(*target.boundsOrigin);
            boundsOriginAnimated();
        }
        if (completion)
            completion();
        return;
    }
    // A newer animation replaces the running one, which counts as ended.
    std::function<void()> replaced;
    if (m_animation) {
        // Taken out now but called last, when the new animation is in place, so a callback that
        // starts or stops an animation acts on a complete state.
        replaced = std::move(m_animation->completion);
        // The replaced animation's scrolling ends where it was going.
        if (m_animation->toOrigin && !target.boundsOrigin) {
            m_boundsOrigin = *m_animation->toOrigin;
            setNeedsLayout();
            boundsOriginAnimated();
        }
    }
    Animation animation;
    // Starting from the shown values avoids a jump: a move from x 0 to 100 that is turned back at
    // 40 runs from 40.
    animation.fromFrame = m_shownFrame;
    animation.toFrame = toFrame;
    animation.fromAlpha = m_shownAlpha;
    animation.toAlpha = toAlpha;
    if (target.boundsOrigin) {
        animation.fromOrigin = m_boundsOrigin;
        animation.toOrigin = target.boundsOrigin;
    }
    animation.startSeconds = m_window->now();
    animation.seconds = seconds;
    animation.completion = std::move(completion);
    // Compared before the set frame takes the target. Layout is asked for the final size at the
    // start of the motion.
    if (!sameSize(toFrame, m_frame))
        setNeedsLayout();
    m_frame = toFrame;
    m_alpha = toAlpha;
    m_animation = std::move(animation);
    m_window->addAnimating(this);
    if (replaced)
        replaced();
}

// Jumps to the end values without running the completion and without asking for layout or redraw.
// The scroll target must be copied before the animation is reset.
void View::stopAnimationQuietly() {
    if (!m_animation)
        return;
    if (m_animation->toOrigin)
        m_boundsOrigin = *m_animation->toOrigin;
    m_animation.reset();
    m_shownFrame = m_frame;
    m_shownAlpha = m_alpha;
}

// Returns true when the animation has reached its end or there is none. It neither removes the
// animation nor runs its completion.
bool View::stepAnimation(double nowSeconds) {
    if (!m_animation)
        return true;
    Animation const& a = *m_animation;
    double const elapsed = nowSeconds - a.startSeconds;
    // A microsecond short of the end counts as the end: clock seconds are not exact.
    double const linear =
        elapsed >= a.seconds - 1e-6 ? 1.0 : std::clamp(elapsed / a.seconds, 0.0, 1.0);
    // Eased in and out, as the device's default curve.
    auto const t = static_cast<float>(linear * linear * (3 - 2 * linear));
    invalidateShown();
    // At a quarter of the time t is 0.0625 * 2.5 = 0.156, so a move from x 0 to 100 stands near
    // 15.6. At the end the target itself is taken, so rounding leaves no offset.
    Rect const frame = linear >= 1 ? a.toFrame : lerp(a.fromFrame, a.toFrame, t);
    bool const resized = !sameSize(frame, m_shownFrame);
    m_shownFrame = frame;
    m_shownAlpha = linear >= 1 ? a.toAlpha : a.fromAlpha + (a.toAlpha - a.fromAlpha) * t;
    // A view that only moves or fades keeps its own cached picture; a new size needs a new one.
    changed(resized);
    if (a.toOrigin && a.fromOrigin) {
        Point const to = *a.toOrigin;
        Point const from = *a.fromOrigin;
        Point const origin = linear >= 1 ? to
                                         : Point{from.x + (to.x - from.x) * t,
                                                 from.y + (to.y - from.y) * t};
        if (origin != m_boundsOrigin) {
            m_boundsOrigin = origin;
            setNeedsLayout();
            changed(true);
            boundsOriginAnimated();
        }
    }
    return linear >= 1;
}

void View::draw(cairo_t* cr, Rect clip, int& drawn) {
    if (m_hidden || m_shownAlpha <= 0)
        return;
    Rect const shown = windowFrame();
    Rect const visible = shown.intersection(clip);
    // Subviews are clipped to this view, so nothing visible here means the whole subtree can be
    // skipped.
    if (visible.isEmpty())
        return;
    if (!m_rasterizes) {
        cairo_save(cr);
        // The view and its subviews are drawn together at full strength and faded once as one
        // picture. Fading each alone would let the views behind show through those in front.
        bool const group = m_shownAlpha < 1;
        if (group)
            cairo_push_group(cr);
        drawUncached(cr, visible, drawn);
        if (group) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, m_shownAlpha);
        }
        cairo_restore(cr);
        return;
    }
    // The surface needs whole pixels, so a width of 100.4 takes 101. A cache of another size is
    // replaced below.
    int const width = static_cast<int>(std::ceil(shown.width));
    int const height = static_cast<int>(std::ceil(shown.height));
    if (m_cache && (cairo_image_surface_get_width(m_cache) != width ||
                    cairo_image_surface_get_height(m_cache) != height)) {
        cairo_surface_destroy(m_cache);
        m_cache = nullptr;
    }
    if (!m_cache) {
        m_cache = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        m_cacheValid = false;
    }
    if (!m_cacheValid) {
        cairo_t* const picture = cairo_create(m_cache);
        // Emptied first, or the earlier picture would show through the translucent parts of the
        // new one. Normal blending is then restored for the drawing.
        cairo_set_operator(picture, CAIRO_OPERATOR_CLEAR);
        cairo_paint(picture);
        cairo_set_operator(picture, CAIRO_OPERATOR_OVER);
        // Drawing works in window points, so the view's corner is moved to the corner of the
        // cache.
        cairo_translate(picture, -shown.x, -shown.y);
        // Drawn to the full shown box, not just the visible part, because the cache will serve
        // later draws with other clips.
        drawUncached(picture, shown, drawn);
        cairo_destroy(picture);
        m_cacheValid = true;
    }
    cairo_save(cr);
    cairo_rectangle(cr, visible.x, visible.y, visible.width, visible.height);
    cairo_clip(cr);
    cairo_set_source_surface(cr, m_cache, shown.x, shown.y);
    // The cache holds the picture at full strength, so a fade repaints it without drawing the
    // views again.
    cairo_paint_with_alpha(cr, m_shownAlpha);
    cairo_restore(cr);
}

void View::drawUncached(cairo_t* cr, Rect clip, int& drawn) {
    cairo_save(cr);
    cairo_rectangle(cr, clip.x, clip.y, clip.width, clip.height);
    cairo_clip(cr);
    // The outer save holds the clip, which the subviews share. This inner one holds the view's own
    // placement, which is undone before they draw, since each places itself from window points.
    cairo_save(cr);
    // The view's own coordinates in window points: its turn included.
    Point const origin = convertToWindow({0, 0});
    // One step along each axis, less the origin, gives the matrix columns. An unturned view at
    // (10,20) yields (1,0) and (0,1) with an offset of (10,20).
    Point const xAxis = convertToWindow({1, 0});
    Point const yAxis = convertToWindow({0, 1});
    cairo_matrix_t placement;
    cairo_matrix_init(&placement, xAxis.x - origin.x, xAxis.y - origin.y, yAxis.x - origin.x,
                      yAxis.y - origin.y, origin.x, origin.y);
    cairo_transform(cr, &placement);
    Size const size = unturned(m_shownFrame);
    fillRect(cr, {0, 0, size.width, size.height}, m_backgroundColor, m_cornerRadius);
    drawContent(cr, size);
    cairo_restore(cr);
    // Counts each view really painted; a valid cache is shown without adding to it.
    ++drawn;
    // Drawing may add or remove nothing, but a subview's draw must not be cut short by a
    // change to the list: walk a copy.
    std::vector<std::shared_ptr<View>> const subviews = m_subviews;
    for (auto const& view : subviews)
        view->draw(cr, clip, drawn);
    cairo_restore(cr);
}

}  // namespace platform::ui
