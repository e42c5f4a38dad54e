// Stands in for the device's window and its screen: the root of the view tree over the game.
// On the main run loop it lays out and redraws the parts of the tree that changed, with
// cairo, into a landscape picture, and hands those parts to the overlay buffer that the frame
// thread uploads and shows over the game's frame. Several windows may be shown at once (the
// game's, the social UI, the catalogue, the store): they share one overlay and are composed
// in their order, the last ordered front on top. Touches go to the top-most view of the
// top-most window under the finger (touches on no view go to the game), typed text to the
// first responder of the key window. A window's root controller decides its points: one that
// accepts the game's interface orientation has the window laid out in the screen's points for
// it (1024x768 in landscape on the tablet); one that does not, and a window without one (the
// game's), keep the device's portrait points, turned onto the screen as the GL view is. Views
// the game places in such a window are turned back upright (placeUpright), as on the device.
// Limits: one key window at a time; the screen scale is only what SoftGate-like screens ask.
#pragma once

#include "platform/app/RunLoop.h"
#include "platform/input/TouchInput.h"
#include "platform/ui/OverlayBuffer.h"
#include "platform/ui/View.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace platform::ui {

class ScrollView;
class ViewController;

// What the last display pass did (for tests and the benchmark).
struct DisplayStats {
    int viewsDrawn = 0;           // views whose content was drawn (pictures kept are not)
    int64_t pixelsRedrawn = 0;    // screen pixels recomposed
    int64_t pixelsCommitted = 0;  // pixels handed to the overlay for upload
};

class Window : public View {
public:
    // A full-screen window whose displays and animations run on the loop.
    explicit Window(RunLoop& loop);
    ~Window() override;

    char const* kind() const override { return "Window"; }

    // The window the host's touches, typed text and the overlay come from; null when none.
    static Window* key();
    void makeKey();
    bool isKey() const { return key() == this; }
    // Shows the window on top of the others and makes it the key one.
    void makeKeyAndVisible();
    void orderFront();
    // The live windows, bottom first.
    static std::vector<Window*> const& stack();

    RunLoop& loop() const { return m_loop; }
    // Seconds on the loop's clock.
    double now() const;
    // The controller whose view fills the window; the window is laid out for the orientation
    // at once (see the banner). Null takes the controller's view away.
    void setRootViewController(std::shared_ptr<ViewController> controller);
    ViewController* rootViewController() const { return m_rootController.get(); }
    // Asks the root controller again after the device's interface orientation changed.
    void interfaceOrientationChanged();

    // The box in this window's own points that covers a box of the screen as the player holds
    // it (1024x768 on the tablet in landscape).
    Rect fromScreen(Rect screenBox) const;
    // Turns a view of this window so that it shows upright on the screen and places it over the
    // box of the screen, its bounds the box's size; without a box, over the whole screen.
    void placeUpright(View& view, Rect screenBox) const;
    void placeUpright(View& view) const;

    // The main screen's scale (1 here; tests set 2 for a high-density screen).
    int screenScale() const { return m_screenScale; }
    void setScreenScale(int scale) { m_screenScale = scale < 1 ? 1 : scale; }

    // A window point that must be repainted at the next display.
    void setNeedsDisplayInRect(Rect rect);
    // Runs due animations and layouts, redraws what changed and commits it to the overlay.
    // Posted by every change; tests and the driver call it to settle at once.
    void displayIfNeeded();
    // What the last display that redrew anything did.
    DisplayStats const& lastDisplayStats() const { return m_stats; }
    std::shared_ptr<OverlayBuffer> const& overlay() const { return m_overlay; }

    // Touches in window points; false when the touch is not the kit's (it goes to the game).
    bool touchBegan(int64_t finger, Point point, int tapCount = 1);
    bool touchMoved(int64_t finger, Point point);
    bool touchEnded(int64_t finger, Point point);
    bool touchCancelled(int64_t finger, Point point);
    // A touch of the GL view (portrait view points); false when it goes to the game.
    bool routeTouch(TouchPhase phase, platform::Touch const& touch);
    // A touch of the screen in landscape points for the top-most window with a view under it;
    // the finger's later phases go to the window that took it. False when none takes it.
    static bool screenTouch(TouchPhase phase, int64_t finger, Point point, int tapCount = 1);
    static bool routeScreenTouch(TouchPhase phase, platform::Touch const& touch);
    View* touchedView(int64_t finger) const;

    View* firstResponder() const { return m_firstResponder; }
    // Typed text, the delete key and Return for the first responder; false without one.
    bool typeText(std::string_view utf8);
    bool pressBackspace();
    bool pressReturn();
    // Told when a text field starts (true) or stops taking typed text, to switch the
    // desktop's text input on and off.
    void setTextInputSwitch(std::function<void(bool)> onChange);

    View* hitTest(Point local) override;

private:
    friend class View;
    struct TouchState {
        std::weak_ptr<View> view;
        Point start;
        Point last;
        bool toScrollView = false;
    };

    void scheduleDisplay();
    void layoutNeeded();
    void addAnimating(View* view);
    void stepAnimations(std::vector<std::function<void()>>& completions);
    void layoutTree(View* view);
    void setFirstResponder(View* view);
    void viewLeft(View* view);
    ScrollView* scrollAncestor(View* view) const;
    void deliver(TouchState& state, Touch const& touch, int phase);
    // Hands the rectangles to the overlay: this window's own picture, or the windows' pictures
    // composed in order when there are several.
    void commitRects(std::vector<Rect> const& rects);

    RunLoop& m_loop;
    std::shared_ptr<ViewController> m_rootController;
    int m_screenScale = 1;
    std::shared_ptr<OverlayBuffer> m_overlay;
    cairo_surface_t* m_surface = nullptr;
    std::vector<Rect> m_dirty;
    bool m_displayPosted = false;
    bool m_layoutPending = false;
    DisplayStats m_stats;
    // Alive as long as the window: posted displays check it first.
    std::shared_ptr<int> m_token = std::make_shared<int>(0);
    std::vector<std::weak_ptr<View>> m_animating;
    RunLoop::TimerId m_animationTimer = 0;
    std::map<int64_t, TouchState> m_touches;
    View* m_firstResponder = nullptr;
    std::function<void(bool)> m_textInputSwitch;
};

// Places a view over a box of the screen, upright in whatever points its window has; outside a
// window the box is its frame.
void placeOnScreen(View& view, Rect screenBox);

}  // namespace platform::ui
