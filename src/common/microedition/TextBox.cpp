/*
 * Holds the title, the entered text and the displayable to go back to, and passes show and hide
 * notices to the platform editor. show() remembers what was current and puts the box in its place;
 * returnToGame() undoes that. The lock covers only the pointer reads and swaps; calls into the
 * display and releases of old strings happen outside it.
 */
#include "microedition/TextBox.h"

#include "microedition/Display.h"

namespace midp {

TextBox::TextBox(String* title, String* text, int maxSize, int constraints, int flags)
    : m_title(title),
      m_string(text),
      m_maxSize(maxSize),
      m_constraints(constraints),
      m_flags(flags) {
    INCREF(m_title);
    INCREF(m_string);
    // Made last, since the editor receives this box and may read the texts and limits set above.
    m_implementation = getImplementation(this);
}

TextBox::~TextBox() {
    // The editor goes first because it keeps a plain pointer to this box and its strings.
    delete m_implementation;
    DECREF(m_title);
    DECREF(m_string);
}

String* TextBox::getString() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_string;
}

String* TextBox::getTitle() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_title;
}

void TextBox::replace(String*& slot, String* value) {
    // The new one is held before the old one goes.
    INCREF(value);
    String* old = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        old = slot;
        slot = value;
    }
    // Released after the lock is gone, so whatever the release sets off does not run under m_lock.
    DECREF(old);
}

void TextBox::setString(String* text) {
    replace(m_string, text);
}

void TextBox::setTitle(String* title) {
    replace(m_title, title);
}

void TextBox::show(Display* display) {
    if (!display)
        return;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Must be read before setCurrent below, which replaces the display's current displayable
        // with this box.
        m_previous = SafeReferenceCountedPointer<Displayable>(display->getCurrent());
    }
    display->setCurrent(this);
}

void TextBox::showNotify() {
    if (m_implementation)
        m_implementation->showNotify();
}

void TextBox::hideNotify() {
    if (m_implementation)
        m_implementation->hideNotify();
}

void TextBox::returnToGame() {
    // The box may lose its last count when it stops being current.
    ReferenceCountedHardReference hold(this);
    SafeReferenceCountedPointer<Displayable> previous;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The swap empties the member under the lock, while the local keeps the displayable
        // counted until setCurrent has returned.
        previous.swap(m_previous);
    }
    if (Display* display = getDisplay())
        display->setCurrent(previous.unsafeGetWrappedPointer());
}

}  // namespace midp
