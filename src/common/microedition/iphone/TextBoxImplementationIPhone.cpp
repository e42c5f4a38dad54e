/*
 * Calls from the game reach the implementation, which posts them to the main thread, where the
 * delegate does the view work. Each posted block carries its own shared references to the delegate
 * and the field, so it can still run after the implementation is gone. Done travels the other way:
 * the field's action calls the delegate, which enters the implementation under its lock, and the
 * trimmed text goes into the box. The constructor waits until the field has been made; the
 * destructor cuts the link back first and then posts the removal.
 */
#include "microedition/iphone/TextBoxImplementationIPhone.h"

#include "platform/app/RunLoop.h"
#include "platform/ui/Window.h"

namespace midp {

using platform::ui::Color;
using platform::ui::Rect;
using platform::ui::TextField;
using platform::ui::View;

namespace {

// Unicode space separators and the tab: what the device trims as white space.
size_t spaceAt(std::string const& text, size_t at) {
    // UTF-8 byte strings of one to three bytes. None is the start of another, so their order does
    // not matter.
    static char const* const SPACES[] = {" ",
                                         "\t",
                                         "\xC2\xA0",
                                         "\xE1\x9A\x80",
                                         "\xE2\x80\x80",
                                         "\xE2\x80\x81",
                                         "\xE2\x80\x82",
                                         "\xE2\x80\x83",
                                         "\xE2\x80\x84",
                                         "\xE2\x80\x85",
                                         "\xE2\x80\x86",
                                         "\xE2\x80\x87",
                                         "\xE2\x80\x88",
                                         "\xE2\x80\x89",
                                         "\xE2\x80\x8A",
                                         "\xE2\x80\xAF",
                                         "\xE2\x81\x9F",
                                         "\xE3\x80\x80"};
    for (char const* space : SPACES) {
        std::string_view const s(space);
        // The compare is cut off at the end of the text, so an incomplete sequence there does not
        // match. The position must not lie past the end.
        if (text.compare(at, s.size(), s) == 0)
            return s.size();
    }
    return 0;
}

// Cuts whole characters, not bytes. For a tab, a space, "Bob" and a no-break space (7 bytes),
// begin stops at 2, end drops from 7 to 5, and the 3 bytes from 2 are kept. A text of spaces alone
// leaves begin at the end and gives an empty string.
std::string trimmed(std::string const& text) {
    size_t begin = 0;
    while (begin < text.size()) {
        size_t const length = spaceAt(text, begin);
        if (length == 0)
            break;
        begin += length;
    }
    size_t end = text.size();
    while (end > begin) {
        // Find the start of the last character and see whether it is a space.
        size_t start = end - 1;
        // UTF-8 continuation bytes have the form 10xxxxxx; stepping back over them finds the
        // character's first byte.
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        // The match must fill the whole character: 0 means no space, and any other difference
        // means the bytes do not form exactly one.
        if (spaceAt(text, start) != end - start)
            break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

}  // namespace

TextBoxImplementation* TextBox::getImplementation(TextBox* textBox) {
    return new TextBoxImplementationIPhone(textBox);
}

// ---- TextBoxImplementationIPhone

TextBoxImplementationIPhone::TextBoxImplementationIPhone(TextBox* textBox)
    : TextBoxImplementation(textBox), m_delegate(std::make_shared<TextBoxDelegate>(this)) {
    // Done in the constructor's body because createTextField assigns m_textField, which must
    // already be constructed by then.
    std::shared_ptr<TextBoxDelegate> const delegate = m_delegate;
    platform::runOnMain([delegate] { delegate->createTextField(); }, true);
}

TextBoxImplementationIPhone::~TextBoxImplementationIPhone() {
    // Detaching takes the delegate's lock, so a Done report running on another thread is finished
    // before destruction goes on.
    m_delegate->detach();
    std::shared_ptr<TextBoxDelegate> const delegate = m_delegate;
    std::shared_ptr<TextField> const field = std::move(m_textField);
    platform::runOnMain([delegate, field] { delegate->remove(field); }, false);
}

void TextBoxImplementationIPhone::showNotify() {
    std::shared_ptr<TextBoxDelegate> const delegate = m_delegate;
    std::shared_ptr<TextField> const field = m_textField;
    platform::runOnMain([delegate, field] { delegate->showNotify(field); }, false);
}

void TextBoxImplementationIPhone::hideNotify() {
    std::shared_ptr<TextBoxDelegate> const delegate = m_delegate;
    std::shared_ptr<TextField> const field = m_textField;
    platform::runOnMain([delegate, field] { delegate->hideNotify(field); }, false);
}

void TextBoxImplementationIPhone::endEditing() {
    TextBox* const box = getTextBox();
    // Without a box or a field there is nothing to confirm, and the screen does not change.
    if (!box || !m_textField)
        return;
    box->setString(String::fromUTF8(trimmed(m_textField->text())));
    // Stays last: going back to the game may destroy the box, so nothing of this object is used
    // afterwards.
    box->returnToGame();
}

// ---- TextBoxDelegate

TextBoxDelegate::TextBoxDelegate(TextBoxImplementationIPhone* implementation)
    : m_implementation(implementation) {}

void TextBoxDelegate::createTextField() {
    // The bar starts with its top at -42 - 42 = -84 and its bottom edge at 0, just out of sight.
    // The field leaves a margin of 28 on every side: 28 + 968 + 28 = 1024 and 3 * 28 = 84.
    m_container = std::make_shared<View>(Rect{0, HIDDEN_CENTRE_Y - 42, 1024, 84});
    m_container->setBackgroundColor(Color::lightGray());
    auto field = std::make_shared<TextField>(Rect{28, 28, 968, 28});
    field->setBorderStyle(platform::ui::BorderStyle::RoundedRect);
    field->setTextColor(Color::black());
    field->setAdjustsFontSizeToFitWidth(true);
    field->setBackgroundColor(Color::lightGray());
    field->setClearButtonMode(platform::ui::ClearButtonMode::WhileEditing);
    field->setKeyboardType(0);
    field->setReturnKeyType(platform::ui::RETURN_KEY_DONE);
    field->setEnablesReturnKeyAutomatically(true);
    // From here on the implementation is read and its field is set, so the lock is held to the
    // end.
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_implementation) {
        TextBox* const box = m_implementation->getTextBox();
        String* const title = box ? box->getTitle() : nullptr;
        if (title)
            field->setPlaceholder(title->toUTF8());
    }
    m_container->addSubview(field);
    if (m_implementation)
        m_implementation->m_textField = field;
}

void TextBoxDelegate::showNotify(std::shared_ptr<TextField> const& field) {
    // After removeActual the container is gone, so a show that arrives late does nothing.
    if (!field || !m_container)
        return;
    field->setDelegate(this);
    // The box can be shown many times with the same field; the flag keeps the action from being
    // added again.
    if (!m_targetSet) {
        m_targetSet = true;
        // Weak, so that the action stored in the field does not keep the delegate alive.
        std::weak_ptr<TextBoxDelegate> const weak = weak_from_this();
        field->addAction(platform::ui::ControlEvent::EditingDidEndOnExit, [weak] {
            if (std::shared_ptr<TextBoxDelegate> const self = weak.lock())
                self->endEditing();
        });
    }
    if (platform::ui::Window* window = platform::ui::Window::key()) {
        window->addSubview(m_container);
        window->bringSubviewToFront(m_container.get());
    }
    // Comes after addSubview because the slide converts its target through the window the bar is
    // in.
    viewWillAppear(*m_container);
    field->becomeFirstResponder();
}

// Puts the bar back at its hidden place before each slide in, wherever an earlier slide left it.
void TextBoxDelegate::viewWillAppear(View& container) {
    // The key window is in portrait and the game in landscape, so the bar is turned onto it.
    platform::ui::placeOnScreen(container, screenBox(container, HIDDEN_CENTRE_Y));
    slide(container, SHOWN_CENTRE_Y);
}

// Turns a centre into a top-left corner: for a bar 84 high, centre 42 gives y = 0 and centre -42
// gives y = -84.
Rect TextBoxDelegate::screenBox(View const& container, float centreY) {
    platform::ui::Size const size = container.boundsSize();
    return {(platform::ui::SCREEN_WIDTH - size.width) / 2, centreY - size.height / 2, size.width,
            size.height};
}

void TextBoxDelegate::slide(View& container, float centreY) {
    Rect const box = screenBox(container, centreY);
    platform::ui::Window* const window = container.window();
    Rect const target = window ? window->fromScreen(box) : box;
    // Numbers the slides so that only the newest one's end counts. If slide 2 starts during slide
    // 1, the end of slide 1 finds 1 against 2 and leaves m_animating set.
    int const animation = ++m_animation;
    m_animating.store(true);
    std::weak_ptr<TextBoxDelegate> const weak = weak_from_this();
    container.animate({target, std::nullopt}, SLIDE_SECONDS, [weak, animation] {
        std::shared_ptr<TextBoxDelegate> const self = weak.lock();
        // A slide cut short by the next one does not end the next one.
        if (self && self->m_animation == animation)
            self->animationDidStop();
    });
}

void TextBoxDelegate::hideNotify(std::shared_ptr<TextField> const& field) {
    if (m_container)
        viewWillDisappear(*m_container);
    if (field) {
        field->resignFirstResponder();
        field->setDelegate(nullptr);
    }
}

void TextBoxDelegate::viewWillDisappear(View& container) {
    slide(container, HIDDEN_CENTRE_Y);
}

void TextBoxDelegate::animationDidStop() {
    m_animating.store(false);
}

// The lock is held for the whole call, so the implementation cannot be destroyed by another thread
// meanwhile. The action's shared reference keeps the delegate and its mutex alive until the guard
// lets go.
void TextBoxDelegate::endEditing() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_implementation)
        m_implementation->endEditing();
}

bool TextBoxDelegate::textFieldShouldReturn(TextField& /*field*/) {
    return true;
}

void TextBoxDelegate::remove(std::shared_ptr<TextField> const& field) {
    platform::RunLoop* loop = platform::RunLoop::main();
    std::shared_ptr<TextBoxDelegate> const self = weak_from_this().lock();
    // m_animating starts as true, so a bar that has never slid also takes the delayed path.
    if (!m_animating.load() || !loop || !self) {
        removeActual(field);
        return;
    }
    // Waits a full slide, 300000 microseconds, counted from now, which covers whatever is left of
    // the running one. The block holds the delegate until then.
    loop->schedule(std::chrono::microseconds(static_cast<int64_t>(SLIDE_SECONDS * 1e6)), false,
                   [self, field] { self->removeActual(field); });
}

void TextBoxDelegate::removeActual(std::shared_ptr<TextField> const& field) {
    if (field)
        field->removeFromSuperview();
    if (m_container)
        m_container->removeFromSuperview();
    m_container.reset();
}

void TextBoxDelegate::detach() {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_implementation = nullptr;
}

}  // namespace midp
