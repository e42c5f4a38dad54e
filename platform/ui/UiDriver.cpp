#include "platform/ui/UiDriver.h"

#include <cstdio>
#include <cstring>
#include <functional>

namespace platform::ui {

namespace {

// Shown: neither it nor a view it is in is hidden or transparent, and some of it lies on the
// screen inside every view it is in.
bool shown(View const& view) {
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
    m_window.loop().runPending();
    m_window.displayIfNeeded();
}

View* UiDriver::find(std::string_view text) const {
    View* found = nullptr;
    bool stop = false;
    topDown(
        m_window,
        [&](View& view) {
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
    return tap(view->windowFrame().center());
}

bool UiDriver::tap(Point point) {
    bool const taken = m_window.touchBegan(FINGER, point);
    m_window.touchEnded(FINGER, point);
    settle();
    return taken;
}

bool UiDriver::drag(Point from, Point to, int steps) {
    bool const taken = m_window.touchBegan(FINGER, from);
    steps = steps < 1 ? 1 : steps;
    for (int i = 1; i <= steps; ++i) {
        float const t = static_cast<float>(i) / static_cast<float>(steps);
        m_window.touchMoved(FINGER, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    m_window.touchEnded(FINGER, to);
    settle();
    return taken;
}

bool UiDriver::scroll(ScrollView& view, float dy) {
    Point const centre = view.windowFrame().center();
    return drag(centre, {centre.x, centre.y - dy});
}

bool UiDriver::type(std::string_view utf8) {
    bool const typed = m_window.typeText(utf8);
    settle();
    return typed;
}

bool UiDriver::deleteBackward() {
    bool const deleted = m_window.pressBackspace();
    settle();
    return deleted;
}

bool UiDriver::pressReturn() {
    bool const pressed = m_window.pressReturn();
    settle();
    return pressed;
}

std::string UiDriver::dump() const {
    std::string out;
    dumpView(m_window, 0, out);
    return out;
}

}  // namespace platform::ui
