// Stands in for the device's view controllers: a controller makes its view when first asked
// (loadView, then viewDidLoad), hears when it appears and disappears, and presents another
// controller modally: that one's view covers the screen, sliding up from the bottom edge
// when animated, until it is dismissed. Controllers are made shared (std::make_shared).
// A window's root controller says which interface orientations its view turns to.
// Limits: one modal controller per presenter; no rotation animation; no containment beyond
// navigation.
#pragma once

#include "platform/ui/DeviceFacts.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::ui {

class NavigationController;
class Window;

class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    static constexpr double TRANSITION_SECONDS = 0.3;

    ViewController() = default;
    virtual ~ViewController();
    ViewController(ViewController const&) = delete;
    ViewController& operator=(ViewController const&) = delete;

    std::shared_ptr<View> const& view();
    bool isViewLoaded() const { return m_view != nullptr; }

    std::string const& title() const { return m_title; }
    void setTitle(std::string title);
    // The button a navigation controller shows at the right of the bar while this one is on top.
    void setRightBarButton(std::string title, std::function<void()> action);
    std::string const& rightBarButtonTitle() const { return m_rightTitle; }
    std::function<void()> const& rightBarButtonAction() const { return m_rightAction; }
    // The button at the left of the bar while this one is on top, where there is no back button.
    void setLeftBarButton(std::string title, std::function<void()> action);
    std::string const& leftBarButtonTitle() const { return m_leftTitle; }
    std::function<void()> const& leftBarButtonAction() const { return m_leftAction; }

    // Shows the controller's view over the whole window this controller's view is in (the key
    // window when it is in none).
    void presentModalViewController(std::shared_ptr<ViewController> controller, bool animated);
    // Takes away the controller this one presented, or this one when it was presented.
    void dismissModalViewController(bool animated);
    ViewController* modalViewController() const { return m_modal.get(); }
    ViewController* presentingViewController() const { return m_presenter; }
    NavigationController* navigationController() const { return m_navigation; }

    // Whether the view turns to the interface orientation; by default only upright portrait,
    // as the device's own controllers answer. Asked by the window the controller is root of.
    virtual bool shouldAutorotateToInterfaceOrientation(int orientation) {
        return orientation == ORIENTATION_PORTRAIT;
    }

    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}

protected:
    // Makes the view: by default a plain full-screen view with no background.
    virtual void loadView();
    virtual void viewDidLoad() {}
    void setView(std::shared_ptr<View> view) { m_view = std::move(view); }
    // The window to present in.
    Window* presentationWindow();

private:
    friend class NavigationController;

    std::shared_ptr<View> m_view;
    std::string m_title;
    std::string m_rightTitle;
    std::function<void()> m_rightAction;
    std::string m_leftTitle;
    std::function<void()> m_leftAction;
    std::shared_ptr<ViewController> m_modal;
    ViewController* m_presenter = nullptr;
    NavigationController* m_navigation = nullptr;
};

}  // namespace platform::ui
