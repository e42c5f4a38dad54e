// Stands in for the device's views: a rectangle in its superview with a background, an alpha,
// subviews drawn inside its bounds, touch handling and timed animations of frame and alpha.
// Every kind of the kit (labels, buttons, fields, tables ...) derives from it; the window at
// the root draws the tree with cairo into the overlay shown over the game.
// A view may be turned by quarter turns and mirrored about its centre: its frame is then the
// upright box it covers in its superview, its bounds the unturned size.
// Limits: subviews are always clipped to their superview's box; transforms are not animated;
// one animation per view at a time. Main thread only.
#pragma once

#include "platform/ui/Geometry.h"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

class ScrollView;
class Window;

// One finger on the screen, in window points.
struct Touch {
    int64_t finger = 0;
    Point location;
    Point previous;
    int tapCount = 1;
};

// What an animation changes; the rest stays.
struct AnimationTarget {
    std::optional<Rect> frame;
    std::optional<float> alpha;
    // What a scroll view's animated offset moves.
    std::optional<Point> boundsOrigin = std::nullopt;
};

class View : public std::enable_shared_from_this<View> {
public:
    View() = default;
    explicit View(Rect frame);
    virtual ~View();
    View(View const&) = delete;
    View& operator=(View const&) = delete;

    // The kind named in the tree dump, and what follows it there (texts, states).
    virtual char const* kind() const { return "View"; }
    virtual std::string describe() const;
    // The words the test driver finds the view by: its accessibility label when set, else
    // what it shows (a label's text, a button's title ...).
    virtual std::string accessibleText() const { return m_accessibilityLabel; }
    void setAccessibilityLabel(std::string label) { m_accessibilityLabel = std::move(label); }

    Rect frame() const { return m_frame; }
    void setFrame(Rect frame);
    // The view's own coordinates: (0, 0) at its top-left, shifted for its subviews by the
    // bounds origin (what a scroll view scrolls).
    Rect bounds() const {
        Size const size = boundsSize();
        return {m_boundsOrigin.x, m_boundsOrigin.y, size.width, size.height};
    }
    Size boundsSize() const { return unturned(m_frame); }
    // A new size of the view's own coordinates about the same centre.
    void setBoundsSize(Size size);
    Point boundsOrigin() const { return m_boundsOrigin; }
    void setBoundsOrigin(Point origin);
    Point center() const { return m_frame.center(); }
    void setCenter(Point center);
    // Turns and mirrors the view about its centre, which stays; the bounds keep their size.
    Transform transform() const { return m_transform; }
    void setTransform(Transform transform);

    Color backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(Color color);
    void setCornerRadius(float radius);
    float alpha() const { return m_alpha; }
    void setAlpha(float alpha);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    bool isUserInteractionEnabled() const { return m_userInteraction; }
    void setUserInteractionEnabled(bool enabled) { m_userInteraction = enabled; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // Keeps the drawing of the view and its subviews in a picture of its own, repainted only
    // when something inside changes: moving the view (a scrolled table row) costs one copy.
    void setRasterizes(bool rasterizes);

    View* superview() const { return m_superview; }
    Window* window() const { return m_window; }
    std::vector<std::shared_ptr<View>> const& subviews() const { return m_subviews; }
    // A view has one superview: adding it elsewhere takes it from the old one.
    void addSubview(std::shared_ptr<View> view);
    void removeFromSuperview();
    void bringSubviewToFront(View* view);
    // Adds the view just below or above a sibling; at the top when the sibling is not one.
    void insertSubviewBelow(std::shared_ptr<View> view, View* sibling);
    void insertSubviewAbove(std::shared_ptr<View> view, View* sibling);
    // The first view of the subtree (this one included) with the tag, or null.
    View* viewWithTag(int tag);

    // Between window points and this view's coordinates, as the view is shown now.
    Point convertFromWindow(Point point) const;
    Point convertToWindow(Point point) const;
    // Between this view's coordinates and another's in the same window.
    Point convertTo(Point point, View const& other) const;
    // The upright box the view covers in window points (its presentation, mid-animation too).
    Rect windowFrame() const;

    // Repaints the view (and, when it keeps a picture, that picture) at the next display.
    void setNeedsDisplay();
    // Has layoutSubviews run before the next display.
    void setNeedsLayout();
    virtual void layoutSubviews() {}

    // The deepest visible view that takes touches under a point of this view's coordinates.
    virtual View* hitTest(Point local);
    // Scroll views take over a touch of their content once it drags.
    virtual ScrollView* asScrollView() { return nullptr; }
    bool pointInside(Point local) const;

    // Touches in window points. By default a view hands them to its superview, as the
    // device's responder chain does; the window drops what reaches it.
    virtual void touchesBegan(Touch const& touch);
    virtual void touchesMoved(Touch const& touch);
    virtual void touchesEnded(Touch const& touch);
    virtual void touchesCancelled(Touch const& touch);

    // Text entry goes to the first responder of the window.
    virtual bool canBecomeFirstResponder() const { return false; }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    // Ends the editing of the first responder inside this view (itself included); true when
    // none is left editing there. force is kept for callers: no responder here refuses.
    bool endEditing(bool force);
    virtual void insertText(std::string_view /*utf8*/) {}
    virtual void deleteBackward() {}
    virtual void returnKey() {}

    // Sets the model values at once and moves what is shown to them over the given seconds,
    // then calls completion on the main thread. Outside a window the change is immediate.
    void animate(AnimationTarget target, double seconds, std::function<void()> completion = {});
    bool isAnimating() const { return m_animation.has_value(); }
    // Jumps to the animation's end without calling its completion.
    void stopAnimationQuietly();
    // What is shown now: the model values, or the animation's current ones.
    Rect presentationFrame() const { return m_shownFrame; }
    float presentationAlpha() const { return m_shownAlpha; }

protected:
    // Draws what the view itself shows, in its own coordinates ((0, 0) at its top-left),
    // after its background and before its subviews.
    virtual void drawContent(cairo_t* /*cr*/, Size /*size*/) {}
    // After the view moved into or out of a window.
    virtual void didMoveToWindow() {}
    // After an animation moved the bounds origin a step.
    virtual void boundsOriginAnimated() {}
    // A responder that took or resigned the typing; text fields begin and end editing here.
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}

private:
    friend class Window;

    struct Animation {
        Rect fromFrame;
        Rect toFrame;
        float fromAlpha = 1;
        float toAlpha = 1;
        std::optional<Point> fromOrigin;
        std::optional<Point> toOrigin;
        double startSeconds = 0;
        double seconds = 0;
        std::function<void()> completion;
    };

    void setWindow(Window* window);
    void insertSubviewAt(std::shared_ptr<View> view, View* sibling, bool above);
    Size unturned(Rect box) const {
        return m_transform.swapsAxes() ? Size{box.height, box.width} : Size{box.width, box.height};
    }
    // From this view's coordinates to its superview's (before the superview's bounds origin).
    Point toSuperview(Point point) const;
    Point fromSuperview(Point point) const;
    // Marks the caches of the view (when its own content changed) and of its ancestors
    // stale, and the window area the view covers for repainting.
    void changed(bool ownContent);
    void invalidateShown();
    void draw(cairo_t* cr, Rect clip, int& drawn);
    void drawUncached(cairo_t* cr, Rect clip, int& drawn);
    // Advances the animation to the time; true when it has ended.
    bool stepAnimation(double nowSeconds);

    Rect m_frame;
    Rect m_shownFrame;
    Point m_boundsOrigin;
    Transform m_transform;
    Color m_backgroundColor = Color::clear();
    float m_cornerRadius = 0;
    float m_alpha = 1;
    float m_shownAlpha = 1;
    bool m_hidden = false;
    bool m_userInteraction = true;
    bool m_needsLayout = true;
    int m_tag = 0;
    std::string m_accessibilityLabel;
    View* m_superview = nullptr;
    Window* m_window = nullptr;
    std::vector<std::shared_ptr<View>> m_subviews;
    std::optional<Animation> m_animation;

    bool m_rasterizes = false;
    bool m_cacheValid = false;
    cairo_surface_t* m_cache = nullptr;
};

}  // namespace platform::ui
