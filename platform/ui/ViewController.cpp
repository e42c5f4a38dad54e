/*
 * Loads a controller's view on first use, passes title and bar button changes to its navigation
 * controller, and slides modal views in and out of a window. The presenter owns the presented
 * controller through m_modal, which points back with a raw m_presenter, so the two links are set
 * and cleared together. The "will" callbacks run before the view is added or removed; the "did"
 * callbacks run at once without animation, or from the animation's completion.
 */
#include "platform/ui/ViewController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {

constexpr Rect SCREEN{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
constexpr Rect BELOW_SCREEN{0, SCREEN_HEIGHT, SCREEN_WIDTH, SCREEN_HEIGHT};

}  // namespace

ViewController::~ViewController() {
    // Others may still share the presented controller, so its raw pointer back must not outlive
    // this one.
    if (m_modal)
        m_modal->m_presenter = nullptr;
}

std::shared_ptr<View> const& ViewController::view() {
    if (!m_view) {
        loadView();
        // An overridden loadView may leave no view. The view is set before viewDidLoad, so a call
        // to view() from there returns it instead of loading again.
        if (!m_view)
            m_view = std::make_shared<View>(SCREEN);
        viewDidLoad();
    }
    return m_view;
}

void ViewController::loadView() {
    m_view = std::make_shared<View>(SCREEN);
}

void ViewController::setTitle(std::string title) {
    m_title = std::move(title);
    if (m_navigation)
        m_navigation->updateBar();
}

void ViewController::setRightBarButton(std::string title, std::function<void()> action) {
    m_rightTitle = std::move(title);
    m_rightAction = std::move(action);
    if (m_navigation)
        m_navigation->updateBar();
}

void ViewController::setLeftBarButton(std::string title, std::function<void()> action) {
    m_leftTitle = std::move(title);
    m_leftAction = std::move(action);
    if (m_navigation)
        m_navigation->updateBar();
}

// Tries this controller's own window, then each presenter up the chain, then the key window. Reads
// m_view directly, so that asking does not load the view.
Window* ViewController::presentationWindow() {
    if (m_view && m_view->window())
        return m_view->window();
    if (m_presenter)
        return m_presenter->presentationWindow();
    return Window::key();
}

void ViewController::presentModalViewController(std::shared_ptr<ViewController> controller,
                                                bool animated) {
    Window* const window = presentationWindow();
    if (!controller || m_modal || !window)
        return;
    m_modal = controller;
    controller->m_presenter = this;
    std::shared_ptr<View> const& shown = controller->view();
    controller->viewWillAppear(animated);
    window->addSubview(shown);
    // The presented view covers the screen as the player holds it, whatever the window's own
    // points (the game's window keeps portrait ones).
    window->placeUpright(*shown, animated ? BELOW_SCREEN : SCREEN);
    if (!animated) {
        controller->viewDidAppear(false);
        return;
    }
    // Weak: the view keeps its animation, and the controller keeps the view.
    std::weak_ptr<ViewController> const weak = controller;
    shown->animate({window->fromScreen(SCREEN), std::nullopt}, TRANSITION_SECONDS, [weak] {
        if (std::shared_ptr<ViewController> const presented = weak.lock())
            presented->viewDidAppear(true);
    });
}

void ViewController::dismissModalViewController(bool animated) {
    // If A presents B, calling this on either one takes away B.
    ViewController* const presenter = m_modal ? this : m_presenter;
    if (!presenter || !presenter->m_modal)
        return;
    // The local pointer keeps the controller alive through the calls below, while the presenter is
    // already free to present another.
    std::shared_ptr<ViewController> const controller = std::move(presenter->m_modal);
    presenter->m_modal.reset();
    controller->m_presenter = nullptr;
    controller->viewWillDisappear(animated);
    std::shared_ptr<View> const shown = controller->view();
    // Outside a window there are no points to convert the slide's end into.
    if (!animated || !shown->window()) {
        shown->removeFromSuperview();
        controller->viewDidDisappear(animated);
        return;
    }
    // The superview's list holds the view during the slide, so it can be removed even when the
    // controller is gone.
    std::weak_ptr<ViewController> const weakController = controller;
    std::weak_ptr<View> const weakView = shown;
    shown->animate({shown->window()->fromScreen(BELOW_SCREEN), std::nullopt}, TRANSITION_SECONDS,
                   [weakController, weakView] {
                       if (std::shared_ptr<View> const view = weakView.lock())
                           view->removeFromSuperview();
                       if (std::shared_ptr<ViewController> const dismissed = weakController.lock())
                           dismissed->viewDidDisappear(true);
                   });
}

}  // namespace platform::ui
