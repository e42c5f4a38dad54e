// The text box's editor on this platform: a view-kit text field in a grey bar that slides in
// at the top edge of the landscape screen while the box is current. All view work runs on the
// main thread through the delegate; making the editor waits for it, showing, hiding and
// removing do not.
#pragma once

#include "microedition/TextBox.h"
#include "platform/ui/TextField.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace midp {

class TextBoxDelegate;

class TextBoxImplementationIPhone : public TextBoxImplementation {
public:
    explicit TextBoxImplementationIPhone(TextBox* textBox);
    ~TextBoxImplementationIPhone() override;

    void showNotify() override;
    void hideNotify() override;
    // Main thread: the field's text, trimmed of white space at both ends, becomes the box's
    // text; then the screen goes back to the game.
    void endEditing() override;

    // The field (main thread); the delegate sets it when it makes the field.
    platform::ui::TextField* getTextField() const { return m_textField.get(); }
    std::shared_ptr<TextBoxDelegate> const& getDelegate() const { return m_delegate; }

private:
    friend class TextBoxDelegate;

    std::shared_ptr<TextBoxDelegate> m_delegate;
    std::shared_ptr<platform::ui::TextField> m_textField;
};

// The main-thread side: makes the field and its bar, slides them in and out, and reports the
// Done key to the implementation.
class TextBoxDelegate : public platform::ui::TextFieldDelegate,
                        public std::enable_shared_from_this<TextBoxDelegate> {
public:
    // The bar's centre on screen and just above it (landscape points).
    static constexpr float SHOWN_CENTRE_Y = 42;
    static constexpr float HIDDEN_CENTRE_Y = -42;
    static constexpr double SLIDE_SECONDS = 0.3;

    explicit TextBoxDelegate(TextBoxImplementationIPhone* implementation);

    void createTextField();
    void showNotify(std::shared_ptr<platform::ui::TextField> const& field);
    void hideNotify(std::shared_ptr<platform::ui::TextField> const& field);
    void viewWillAppear(platform::ui::View& container);
    void viewWillDisappear(platform::ui::View& container);
    void animationDidStop();
    void endEditing();
    bool textFieldShouldReturn(platform::ui::TextField& field) override;
    // Takes the field away, after the slide if one is running.
    void remove(std::shared_ptr<platform::ui::TextField> const& field);
    void removeActual(std::shared_ptr<platform::ui::TextField> const& field);
    // The implementation is going away: the Done key reaches nobody from now on.
    void detach();

    bool isAnimating() const { return m_animating.load(); }
    platform::ui::View* getContainer() const { return m_container.get(); }

private:
    // Moves the bar's centre to the height in a timed slide; animating until it ends.
    void slide(platform::ui::View& container, float centreY);
    // The box of the screen the bar covers with its centre at the height, across the middle.
    static platform::ui::Rect screenBox(platform::ui::View const& container, float centreY);

    // Guards the implementation pointer: the main thread reports Done through it while the
    // game's thread may be destroying the box. Recursive: confirming may destroy the box.
    std::recursive_mutex m_lock;
    TextBoxImplementationIPhone* m_implementation;
    std::atomic<bool> m_animating{true};
    int m_animation = 0;  // main thread
    bool m_targetSet = false;
    std::shared_ptr<platform::ui::View> m_container;
};

}  // namespace midp
