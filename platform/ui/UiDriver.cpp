/*
 * Plays touches and keys into the windows and reads back what they show. Searches walk the
 * driver's own window from the front and skip views that cannot be seen; touches go to the whole
 * screen and typing to the key window. Each touch or key action ends in settle, so its effects are
 * displayed before the caller looks. The picture checks copy the overlay's pixels and treat an
 * empty copy as a failure.
 */
#include "platform/ui/UiDriver.h"

#include "platform/gl/PngWriter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cstdio>
#include <cstring>
#include <functional>

namespace platform::ui {

namespace {

// Shown: neither it nor a view it is in is hidden or transparent, and some of it lies on the
// screen inside every view it is in.
bool shown(View const& view) {
    // An area is narrowed by each view up to the root, so a row scrolled out of its list does not
    // count, nor does a view without width or height.
    Rect visible = view.windowFrame().intersection({0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
    for (View const* v = &view; v; v = v->superview()) {
        if (v->isHidden() || v->presentationAlpha() <= 0)
            return false;
        visible = visible.intersection(v->windowFrame());
    }
    return !visible.isEmpty();
}

// Visits the tree from the top-most view down (the reverse of drawing order).
void topDown(View& view, std::function<bool(View&)> const& visit, bool& stop) {
    // Subviews come before the view that holds them. The stop flag is shared by reference through
    // the recursion, so a hit deep in the tree ends the walk at every level; the caller must start
    // it as false.
    auto const& subviews = view.subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend() && !stop; ++it)
        topDown(**it, visit, stop);
    if (!stop && visit(view))
        stop = true;
}

void dumpView(View const& view, int depth, std::string& out) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += view.kind();
    std::string const details = view.describe();
    if (!details.empty())
        out += " " + details;
    Rect const f = view.frame();
    char frame[96];
    std::snprintf(frame, sizeof frame, " (%g,%g %gx%g)", f.x, f.y, f.width, f.height);
    out += frame;
    if (view.isHidden())
        out += " hidden";
    if (view.alpha() < 1) {
        std::snprintf(frame, sizeof frame, " alpha %g", view.alpha());
        out += frame;
    }
    out += "\n";
    for (auto const& sub : view.subviews())
        dumpView(*sub, depth + 1, out);
}

}  // namespace

void UiDriver::settle() {
    // The loop runs before the displays so that changes made by its callbacks are drawn in the
    // same call.
    if (m_settling == Settling::RunLoop)
        m_window.loop().runPending();
    // Every window shown on the screen: the driver plays the whole screen.
    std::vector<Window*> const windows = Window::stack();
    for (Window* window : windows)
        window->displayIfNeeded();
}

View* UiDriver::find(std::string_view text) const {
    View* found = nullptr;
    bool stop = false;
    topDown(
        m_window,
        [&](View& view) {
            // With the same text on a view and on its subview, the subview is found, because it is
            // visited first.
            if (&view == &m_window || !shown(view) || view.accessibleText() != text)
                return false;
            found = &view;
            return true;
        },
        stop);
    return found;
}

std::vector<View*> UiDriver::findAll(char const* kind) const {
    std::vector<View*> found;
    bool stop = false;
    topDown(
        m_window,
        [&](View& view) {
            // The walk is front to back, so inserting at the start turns the result into drawing
            // order: visiting C, B, A gives A, B, C.
            if (shown(view) && std::strcmp(view.kind(), kind) == 0)
                found.insert(found.begin(), &view);
            return false;
        },
        stop);
    return found;
}

bool UiDriver::tap(std::string_view text) {
    View* const view = find(text);
    if (!view)
        return false;
    // The touch goes by position, not to the found view itself, so whatever lies over its centre
    // can take it instead.
    return tap(view->windowFrame().center());
}

bool UiDriver::tap(Point point) {
    // The result is that of the finger going down. The lift is sent even when nothing took it, and
    // nothing settles between the two.
    bool const taken = Window::screenTouch(TouchPhase::Began, FINGER, point);
    Window::screenTouch(TouchPhase::Ended, FINGER, point);
    settle();
    return taken;
}

bool UiDriver::drag(Point from, Point to, int steps) {
    bool const taken = Window::screenTouch(TouchPhase::Began, FINGER, from);
    steps = steps < 1 ? 1 : steps;
    for (int i = 1; i <= steps; ++i) {
        // The count starts at 1 and t ends at exactly 1, so the last move is already at the end
        // point: 8 steps over 80 points move 10 at a time.
        float const t = static_cast<float>(i) / static_cast<float>(steps);
        Window::screenTouch(TouchPhase::Moved, FINGER,
                            {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    Window::screenTouch(TouchPhase::Ended, FINGER, to);
    settle();
    return taken;
}

bool UiDriver::scroll(ScrollView& view, float dy) {
    Point const centre = view.windowFrame().center();
    // Content follows the finger, so a positive dy drags upwards: from a centre at y 240, a dy of
    // 100 lifts the finger at y 140.
    return drag(centre, {centre.x, centre.y - dy});
}

Window& UiDriver::typingWindow() const {
    Window* const key = Window::key();
    return key ? *key : m_window;
}

bool UiDriver::type(std::string_view utf8) {
    bool const typed = typingWindow().typeText(utf8);
    settle();
    return typed;
}

bool UiDriver::typeKeys(std::string_view utf8) {
    bool typed = !utf8.empty();
    size_t at = 0;
    while (at < utf8.size()) {
        size_t next = at + 1;
        // UTF-8 continuation bytes have the form 10xxxxxx, so a character of several bytes is sent
        // whole; an accent written as its own code point is sent separately.
        while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80)
            ++next;
        // typeText stands first so that a refused character does not stop the later ones. The key
        // window is looked up each time, as a character may change it.
        typed = typingWindow().typeText(utf8.substr(at, next - at)) && typed;
        at = next;
    }
    settle();
    return typed;
}

bool UiDriver::deleteBackward() {
    bool const deleted = typingWindow().pressBackspace();
    settle();
    return deleted;
}

bool UiDriver::pressReturn() {
    bool const pressed = typingWindow().pressReturn();
    settle();
    return pressed;
}

std::string UiDriver::dump() const {
    std::string out;
    dumpView(m_window, 0, out);
    return out;
}

std::vector<uint8_t> UiDriver::overlayRgba() const {
    std::vector<uint8_t> pixels;
    // The pixels are copied inside the callback, the whole overlay at four bytes a pixel. If the
    // callback is not run, the result stays empty.
    m_window.overlay()->drain(false, [&](uint8_t const* rgba, auto const&, PixelRect) {
        pixels.assign(rgba, rgba + size_t{OverlayBuffer::WIDTH} * OverlayBuffer::HEIGHT * 4);
    });
    return pixels;
}

bool UiDriver::writePng(std::string const& path) const {
    std::vector<uint8_t> const pixels = overlayRgba();
    return !pixels.empty() &&
           platform::writePng(path, OverlayBuffer::WIDTH, OverlayBuffer::HEIGHT, pixels);
}

std::vector<std::string> UiDriver::contentProblems() const {
    std::vector<std::string> problems;
    std::vector<Window*> const windows = Window::stack();
    for (Window* window : windows) {
        bool stop = false;
        topDown(
            *window,
            [&](View& view) {
                if (!shown(view))
                    return false;
                if (auto* label = dynamic_cast<Label*>(&view); label && label->text().empty())
                    problems.push_back(std::string("a shown ") + view.kind() + " without text");
                if (auto* image = dynamic_cast<ImageView*>(&view);
                    image && (!image->image() || image->image()->empty()))
                    problems.push_back("a shown picture that did not load");
                return false;
            },
            stop);
    }
    // Something shown must differ from its surroundings somewhere.
    PixelRect const box = m_window.overlay()->shownBounds();
    std::vector<uint8_t> const pixels = overlayRgba();
    bool varied = false;
    // Each pixel is compared with the first one of the shown box, and one difference is enough. An
    // empty box or no pixels leaves varied false, so that is reported as a flat screen too.
    if (!box.isEmpty() && !pixels.empty()) {
        auto const at = [&](int x, int y) {
            return pixels.data() + (static_cast<size_t>(y) * OverlayBuffer::WIDTH + x) * 4;
        };
        uint8_t const* const first = at(box.x, box.y);
        for (int y = box.y; y < box.y + box.height && !varied; ++y) {
            for (int x = box.x; x < box.x + box.width && !varied; ++x)
                varied = std::memcmp(at(x, y), first, 4) != 0;
        }
    }
    if (!varied)
        problems.push_back("the screen shows one flat colour");
    return problems;
}

}  // namespace platform::ui
