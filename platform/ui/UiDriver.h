// Drives the view kit as a player would, for tests and scripted runs: finds views by what
// they show, taps, types and scrolls through the same paths real touches and keys take,
// settles the displays and animations that are due, and dumps the view tree as text.
#pragma once

#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

class UiDriver {
public:
    enum class Settling {
        RunLoop,      // runs what is due on the window's loop, then displays
        DisplayOnly,  // for a caller inside one of the loop's passes (a script's event):
                      // running the loop there would play the caller's later work inside it
    };

    explicit UiDriver(Window& window, Settling settling = Settling::RunLoop)
        : m_window(window), m_settling(settling) {}

    // Runs what is due on the window's loop now (see Settling), then displays every window.
    void settle();

    // The top-most shown view whose accessible text is the text; null when none.
    View* find(std::string_view text) const;
    // Every shown view of that kind, top-most last ("Button", "TableViewCell" ...).
    std::vector<View*> findAll(char const* kind) const;

    // A finger down and up at the view's centre or at a screen point, for the top-most window
    // with a view there. False when no view took the touch (it went to the game).
    bool tap(std::string_view text);
    bool tap(Point point);
    // A finger from one point to another in steps, then lifted.
    bool drag(Point from, Point to, int steps = 8);
    // Drags over the middle of the scroll view so its content moves up by dy points.
    bool scroll(ScrollView& view, float dy);

    // Typed text, the delete key and Return, for the first responder of the key window; false
    // without one.
    // type hands the text over at once, as a paste; typeKeys one character at a time.
    bool type(std::string_view utf8);
    bool typeKeys(std::string_view utf8);
    bool deleteBackward();
    bool pressReturn();

    // One line per shown or hidden view, indented by depth: kind, what it shows, its frame.
    std::string dump() const;

    // The overlay as the player sees it, as a PNG file; false when it cannot be written. Reading
    // the overlay takes its pending changes from the frame thread: for tests and scripted
    // runs' checks, not while a renderer shows it.
    bool writePng(std::string const& path) const;
    // What shows the screen is not really drawn: a shown label without text, a shown picture
    // that did not load, or nothing but one flat colour. Empty when all is well.
    std::vector<std::string> contentProblems() const;

private:
    static constexpr int64_t FINGER = 7;

    // The key window, else the driver's own.
    Window& typingWindow() const;
    std::vector<uint8_t> overlayRgba() const;

    Window& m_window;
    Settling m_settling;
};

}  // namespace platform::ui
