// Stands in for the device's navigation controller: a stack of controllers under a bar that
// shows the top one's title, a back button once there is somewhere to go back to (else the top
// one's left bar button), and the top one's right bar button. Pushing slides the new view in from
// the right; popping reverses it.
#pragma once

#include "platform/ui/ViewController.h"

#include <vector>

namespace platform::ui {

class Button;
class Label;

class NavigationController : public ViewController {
public:
    static constexpr float BAR_HEIGHT = 44;

    explicit NavigationController(std::shared_ptr<ViewController> root);
    ~NavigationController() override;

    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // The controller taken off, or null when only the root is left.
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> const& viewControllers() const { return m_stack; }
    ViewController* topViewController() const {
        return m_stack.empty() ? nullptr : m_stack.back().get();
    }

    // Shows the top controller's title and buttons.
    void updateBar();

protected:
    void loadView() override;

private:
    Rect contentFrame() const;
    // A timed move of a controller's view; it appears at the end, or, leaving, is taken away.
    static void slide(View& view, Rect to, std::shared_ptr<ViewController> const& controller,
                      bool leaving);

    std::vector<std::shared_ptr<ViewController>> m_stack;
    std::shared_ptr<View> m_content;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Button> m_backButton;
    std::shared_ptr<Button> m_rightButton;
};

}  // namespace platform::ui
