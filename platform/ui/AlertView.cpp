/*
 * Builds a panel of labels, an optional accessory and buttons on the first show, then adds the
 * alert to the given view. Later shows reuse that panel, so an accessory set after the first one
 * does not appear. Each button calls dismiss with its index, which removes the alert and then runs
 * the callback.
 */
#include "platform/ui/AlertView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform::ui {

namespace {

constexpr float MARGIN = 16;
constexpr float TITLE_HEIGHT = 30;
constexpr float BUTTON_HEIGHT = 44;

}  // namespace

AlertView::AlertView(std::string title, std::string message, std::vector<std::string> buttons,
                     std::function<void(int)> onDismiss)
    : View(Rect{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}),
      m_title(std::move(title)),
      m_message(std::move(message)),
      m_buttons(std::move(buttons)),
      m_onDismiss(std::move(onDismiss)) {
    setBackgroundColor(Color::gray(0, 0.4f));
}

std::string AlertView::describe() const {
    return "\"" + m_title + "\" message \"" + m_message + "\"";
}

void AlertView::show(View& window) {
    // Alerts are made shared, as every view: the window keeps it while it is shown.
    std::shared_ptr<View> const self = weak_from_this().lock();
    // An alert not owned by a shared_ptr cannot be added as a subview, so show does nothing.
    if (!self)
        return;
    if (subviews().empty()) {
        float const inner = PANEL_WIDTH - 2 * MARGIN;
        auto message = std::make_shared<Label>(Rect{}, m_message);
        message->setNumberOfLines(0);
        message->setFontSize(16);
        message->setAlignment(TextAlignment::Center);
        float const messageHeight = m_message.empty() ? 0 : message->heightForWidth(inner);
        float const accessoryHeight = m_accessory ? m_accessory->frame().height + MARGIN : 0;
        // With two buttons, no message and no accessory this gives 16 + 30 + 0 + 16 + 0 + 60 =
        // 122. The positions below repeat these terms, so a change here has to be made there too.
        float const height = MARGIN + TITLE_HEIGHT + messageHeight + MARGIN + accessoryHeight +
                             (m_buttons.empty() ? 0 : BUTTON_HEIGHT + MARGIN);
        auto panel = std::make_shared<View>(Rect{
            (SCREEN_WIDTH - PANEL_WIDTH) / 2, (SCREEN_HEIGHT - height) / 2, PANEL_WIDTH, height});
        panel->setBackgroundColor(Color::rgb(240, 242, 246));
        panel->setCornerRadius(10);
        auto title = std::make_shared<Label>(Rect{MARGIN, MARGIN, inner, TITLE_HEIGHT}, m_title);
        title->setFontSize(19);
        title->setAlignment(TextAlignment::Center);
        panel->addSubview(title);
        message->setFrame({MARGIN, MARGIN + TITLE_HEIGHT, inner, messageHeight});
        panel->addSubview(message);
        if (m_accessory) {
            Rect const frame = m_accessory->frame();
            m_accessory->setFrame({(PANEL_WIDTH - frame.width) / 2,
                                   MARGIN + TITLE_HEIGHT + messageHeight + MARGIN, frame.width,
                                   frame.height});
            panel->addSubview(m_accessory);
        }
        // At least 1, so that an alert without buttons doesn't divide by zero below.
        float const count = static_cast<float>(std::max<size_t>(m_buttons.size(), 1));
        // Buttons share the inner width with gaps of 8. Two of them get (388 - 8) / 2 = 190 each,
        // at x 16 and 214, and end at 404, one margin from the panel's edge.
        float const width = (inner - (count - 1) * 8) / count;
        for (size_t i = 0; i < m_buttons.size(); ++i) {
            auto button = std::make_shared<Button>(
                ButtonType::RoundedRect,
                Rect{MARGIN + static_cast<float>(i) * (width + 8), height - MARGIN - BUTTON_HEIGHT,
                     width, BUTTON_HEIGHT});
            button->setTitle(m_buttons[i]);
            int const index = static_cast<int>(i);
            // The alert owns the button through the panel. A strong reference in the action would
            // close a cycle and keep the alert alive for good.
            std::weak_ptr<View> const weak = weak_from_this();
            button->addAction(ControlEvent::TouchUpInside, [weak, index] {
                if (auto alert = std::static_pointer_cast<AlertView>(weak.lock()))
                    alert->dismiss(index);
            });
            panel->addSubview(button);
        }
        addSubview(panel);
    }
    window.addSubview(self);
    // Upright over the screen, whatever the window's own points (the game's are portrait).
    if (Window* const shownIn = this->window(); shownIn == &window)
        shownIn->placeUpright(*this);
}

void AlertView::dismiss(int button) {
    // A second dismissal finds the alert already removed, so it reports nothing.
    if (!isShown())
        return;
    // Leaving the superview may drop the last other reference, and m_onDismiss is still read after
    // that.
    std::shared_ptr<View> const keep = weak_from_this().lock();
    removeFromSuperview();
    if (std::function<void(int)> onDismiss = std::move(m_onDismiss))
        onDismiss(button);
}

}  // namespace platform::ui
