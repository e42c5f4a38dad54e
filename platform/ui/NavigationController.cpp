/*
 * Keeps a stack of controllers and shows the top one's view below a bar. Pushing and popping share
 * a pattern: change the stack and the back links, refresh the bar, send the will-appear and
 * will-disappear calls, then swap the views at once or slide them, with the did- calls following
 * the move. A stacked controller points back here through m_navigation, which also marks it as
 * taken.
 */
#include "platform/ui/NavigationController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace platform::ui {

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
    if (root) {
        root->m_navigation = this;
        m_stack.push_back(std::move(root));
    }
}

NavigationController::~NavigationController() {
    // The back links are raw pointers and a controller may have other owners, so they are cleared
    // before this object goes. Entries are never null, because both ways onto the stack check for
    // it.
    for (auto const& controller : m_stack)
        controller->m_navigation = nullptr;
}

Rect NavigationController::contentFrame() const {
    // Relative to m_content, which already sits below the bar, hence y is 0.
    return {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT - BAR_HEIGHT};
}

void NavigationController::loadView() {
    auto view = std::make_shared<View>(Rect{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
    view->setBackgroundColor(Color::white());
    m_content =
        std::make_shared<View>(Rect{0, BAR_HEIGHT, SCREEN_WIDTH, SCREEN_HEIGHT - BAR_HEIGHT});
    view->addSubview(m_content);
    auto bar = std::make_shared<View>(Rect{0, 0, SCREEN_WIDTH, BAR_HEIGHT});
    bar->setBackgroundColor(Color::rgb(109, 132, 162));
    m_titleLabel = std::make_shared<Label>(Rect{160, 0, SCREEN_WIDTH - 320, BAR_HEIGHT});
    m_titleLabel->setAlignment(TextAlignment::Center);
    m_titleLabel->setTextColor(Color::white());
    m_titleLabel->setFontSize(20);
    bar->addSubview(m_titleLabel);
    m_backButton = std::make_shared<Button>(ButtonType::RoundedRect, Rect{8, 6, 140, 32});
    // The bar outlives nothing it reaches: it asks for the controller each time.
    std::weak_ptr<ViewController> const weak = weak_from_this();
    m_backButton->addAction(ControlEvent::TouchUpInside, [weak] {
        // The locked pointer keeps this controller alive until the handler ends, even if the
        // action drops its last other owner.
        auto self = std::static_pointer_cast<NavigationController>(weak.lock());
        if (!self)
            return;
        // One button serves two purposes: it goes back when there is a previous controller, and at
        // the root it runs the root's own left button action.
        if (self->m_stack.size() > 1) {
            self->popViewController(true);
        } else if (ViewController* top = self->topViewController();
                   top && top->leftBarButtonAction()) {
            top->leftBarButtonAction()();
        }
    });
    bar->addSubview(m_backButton);
    m_rightButton =
        std::make_shared<Button>(ButtonType::RoundedRect, Rect{SCREEN_WIDTH - 148, 6, 140, 32});
    m_rightButton->addAction(ControlEvent::TouchUpInside, [weak] {
        auto self = std::static_pointer_cast<NavigationController>(weak.lock());
        ViewController* const top = self ? self->topViewController() : nullptr;
        if (top && top->rightBarButtonAction())
            top->rightBarButtonAction()();
    });
    bar->addSubview(m_rightButton);
    view->addSubview(bar);
    setView(view);
    // A root given to the constructor has no view in m_content yet, so it is attached here; later
    // controllers are attached by the push itself.
    if (!m_stack.empty()) {
        std::shared_ptr<View> const& root = m_stack.back()->view();
        root->setFrame(contentFrame());
        m_content->addSubview(root);
    }
    updateBar();
}

void NavigationController::updateBar() {
    // Before loadView there is no bar to fill. Nothing is lost, as loadView ends with its own
    // call.
    if (!m_titleLabel)
        return;
    ViewController* const top = topViewController();
    m_titleLabel->setText(top ? top->title() : std::string());
    bool const canGoBack = m_stack.size() > 1;
    bool const left = !canGoBack && top && !top->leftBarButtonTitle().empty();
    m_backButton->setHidden(!canGoBack && !left);
    if (canGoBack) {
        // With "Home" below "Detail" the button reads "Home"; an untitled controller below gives
        // "Back".
        std::string const& previous = m_stack[m_stack.size() - 2]->title();
        m_backButton->setTitle(previous.empty() ? "Back" : previous);
    } else if (left) {
        m_backButton->setTitle(top->leftBarButtonTitle());
    }
    bool const right = top && !top->rightBarButtonTitle().empty();
    m_rightButton->setHidden(!right);
    if (right)
        m_rightButton->setTitle(top->rightBarButtonTitle());
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller,
                                              bool animated) {
    // A controller that is already on a stack, this one included, is ignored, so it never appears
    // twice or has two parents.
    if (!controller || controller->m_navigation)
        return;
    // Called for its side effect: the bar and content view must exist before the stack changes.
    // loadView attaches the last controller on the stack, so after the push it would attach the
    // new view and miss the previous one.
    view();
    std::shared_ptr<ViewController> const previous = m_stack.empty() ? nullptr : m_stack.back();
    controller->m_navigation = this;
    m_stack.push_back(controller);
    updateBar();
    std::shared_ptr<View> const& shown = controller->view();
    Rect const content = contentFrame();
    controller->viewWillAppear(animated);
    if (previous)
        previous->viewWillDisappear(animated);
    m_content->addSubview(shown);
    if (!animated) {
        shown->setFrame(content);
        if (previous) {
            previous->view()->removeFromSuperview();
            previous->viewDidDisappear(false);
        }
        controller->viewDidAppear(false);
        return;
    }
    // The new view starts one screen width to the right and moves to x 0, while the previous one
    // moves from 0 to minus one width, so they travel side by side.
    shown->setFrame(content.offset(SCREEN_WIDTH, 0));
    slide(*shown, content, controller, false);
    if (previous)
        slide(*previous->view(), content.offset(-SCREEN_WIDTH, 0), previous, true);
}

void NavigationController::slide(View& view, Rect to,
                                 std::shared_ptr<ViewController> const& controller, bool leaving) {
    // Weak: the view keeps its animation, and the controller keeps the view.
    std::weak_ptr<ViewController> const weakController = controller;
    std::weak_ptr<View> const weakView = view.weak_from_this();
    // The two weak pointers are checked separately: the superview may still hold a view whose
    // controller is gone, and that view has to be removed all the same.
    view.animate({to, std::nullopt}, TRANSITION_SECONDS, [weakController, weakView, leaving] {
        std::shared_ptr<ViewController> const moved = weakController.lock();
        if (!leaving) {
            if (moved)
                moved->viewDidAppear(true);
            return;
        }
        if (std::shared_ptr<View> const gone = weakView.lock())
            gone->removeFromSuperview();
        if (moved)
            moved->viewDidDisappear(true);
    });
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    // The root is never popped, so m_stack.back() below is valid after the pop.
    if (m_stack.size() < 2)
        return nullptr;
    view();
    std::shared_ptr<ViewController> const leaving = m_stack.back();
    m_stack.pop_back();
    std::shared_ptr<ViewController> const top = m_stack.back();
    // Clearing the link lets the same controller be pushed again later.
    leaving->m_navigation = nullptr;
    updateBar();
    Rect const content = contentFrame();
    leaving->viewWillDisappear(animated);
    top->viewWillAppear(animated);
    std::shared_ptr<View> const& back = top->view();
    m_content->addSubview(back);
    std::shared_ptr<View> const gone = leaving->view();
    // The returning view has just been added, so the leaving one is raised again to stay above it
    // while both move.
    m_content->bringSubviewToFront(gone.get());
    if (!animated) {
        back->setFrame(content);
        gone->removeFromSuperview();
        leaving->viewDidDisappear(false);
        top->viewDidAppear(false);
        return leaving;
    }
    // Mirrors the push: the returning view starts one width to the left, and the leaving one exits
    // to the right.
    back->setFrame(content.offset(-SCREEN_WIDTH, 0));
    slide(*back, content, top, false);
    slide(*gone, content.offset(SCREEN_WIDTH, 0), leaving, true);
    return leaving;
}

}  // namespace platform::ui
