// The MIDP text-entry screen: a displayable that, while current, lets the player type one line
// of text. The game's text-entry service shows one and waits for its text. The engine part
// keeps the title, the text and the limits; the editor is the platform companion.
#pragma once

#include "microedition/Displayable.h"

#include <mutex>

namespace midp {

class Display;
class TextBox;

// The platform editor of a text box.
class TextBoxImplementation {
public:
    explicit TextBoxImplementation(TextBox* textBox) : m_textBox(textBox) {}
    virtual ~TextBoxImplementation() = default;
    TextBoxImplementation(TextBoxImplementation const&) = delete;
    TextBoxImplementation& operator=(TextBoxImplementation const&) = delete;

    virtual void showNotify() = 0;
    virtual void hideNotify() = 0;
    // The player confirmed: the text is stored and the screen goes back.
    virtual void endEditing() = 0;

    TextBox* getTextBox() const { return m_textBox; }

private:
    TextBox* m_textBox;
};

class TextBox : public Displayable {
public:
    // The strings are held counted; the platform editor is made at once.
    TextBox(String* title, String* text, int maxSize, int constraints, int flags);
    ~TextBox() override;

    // No class descriptor.
    Class* getClass() const override { return nullptr; }

    // The entered text: null until the player has confirmed. Any thread: the main thread
    // stores it while the game's thread waits for it.
    String* getString() const;
    String* getTitle() const;
    void setString(String* text);
    void setTitle(String* title);
    // Kept; the editor here does not limit the text or read the constraints.
    void setMaxSize(int maxSize) { m_maxSize = maxSize; }
    int getMaxSize() const { return m_maxSize; }
    void setConstraints(int constraints) { m_constraints = constraints; }
    int getConstraints() const { return m_constraints; }
    void setFlags(int flags) { m_flags = flags; }
    int getFlags() const { return m_flags; }

    // Remembers the display's current displayable and makes this box current.
    void show(Display* display);
    void showNotify() override;
    void hideNotify() override;
    // Makes the displayable shown before current again and forgets it.
    void returnToGame();

    TextBoxImplementation* getImplementationObject() const { return m_implementation; }

    // The platform's editor for a box (defined with the platform companion).
    static TextBoxImplementation* getImplementation(TextBox* textBox);

private:
    void replace(String*& slot, String* value);

    // Guards the texts and the displayable to return to, shared by the game's thread and the
    // main thread.
    mutable std::mutex m_lock;
    String* m_title = nullptr;
    String* m_string = nullptr;
    int m_maxSize;
    int m_constraints;
    int m_flags;
    TextBoxImplementation* m_implementation = nullptr;
    SafeReferenceCountedPointer<Displayable> m_previous;
};

}  // namespace midp
