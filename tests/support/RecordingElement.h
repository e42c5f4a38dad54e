// A widget for the toolkit's tests: an element that records the touches it is handed (in the
// coordinates it was given) and where it was drawn, and consumes touches as told.
#pragma once

#include "UIWindows/WindowElement.h"

#include <vector>

namespace testsupport {

class RecordingElement : public UI::WindowElement {
public:
    struct Touch {
        char kind;  // 'p' press, 'r' release, 'd' drag
        int x;
        int y;
        int pointerId;
    };
    struct Draw {
        int top;
        int left;
    };

    RecordingElement(int x, int y, int width, int height, bool consumes = true)
        : WindowElement(x, y, width, height), m_consumes(consumes) {}

    void update(int ms) override { updates.push_back(ms); }
    void render(midp::Graphics*, int top, int left) override { draws.push_back({top, left}); }
    bool pointerPressed(int x, int y, int id) override { return record('p', x, y, id); }
    bool pointerReleased(int x, int y, int id) override { return record('r', x, y, id); }
    bool pointerDragged(int x, int y, int id) override { return record('d', x, y, id); }

    std::vector<Touch> touches;
    std::vector<Draw> draws;
    std::vector<int> updates;

private:
    bool record(char kind, int x, int y, int id) {
        touches.push_back({kind, x, y, id});
        return m_consumes;
    }
    bool m_consumes;
};

}  // namespace testsupport
