// Points, sizes, rectangles and colours of the view kit. Every frame is in landscape points
// of the 1024x768 screen, y down, one point per pixel.
#pragma once

#include "platform/gl/Screen.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

// The screen the kit draws: the landscape picture the player sees.
inline constexpr int SCREEN_WIDTH = LANDSCAPE_WIDTH;
inline constexpr int SCREEN_HEIGHT = LANDSCAPE_HEIGHT;

struct Point {
    float x = 0;
    float y = 0;
    bool operator==(Point const&) const = default;
};

struct Size {
    float width = 0;
    float height = 0;
    bool operator==(Size const&) const = default;
};

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    bool operator==(Rect const&) const = default;

    float right() const { return x + width; }
    float bottom() const { return y + height; }
    Point center() const { return {x + width / 2, y + height / 2}; }
    bool isEmpty() const { return !(width > 0) || !(height > 0); }
    bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < right() && p.y < bottom(); }
    bool intersects(Rect const& o) const {
        return !isEmpty() && !o.isEmpty() && x < o.right() && o.x < right() && y < o.bottom() &&
               o.y < bottom();
    }
    Rect intersection(Rect const& o) const {
        float const left = std::max(x, o.x);
        float const top = std::max(y, o.y);
        float const r = std::min(right(), o.right());
        float const b = std::min(bottom(), o.bottom());
        if (r <= left || b <= top)
            return {};
        return {left, top, r - left, b - top};
    }
    Rect united(Rect const& o) const {
        if (isEmpty())
            return o;
        if (o.isEmpty())
            return *this;
        float const left = std::min(x, o.x);
        float const top = std::min(y, o.y);
        return {left, top, std::max(right(), o.right()) - left,
                std::max(bottom(), o.bottom()) - top};
    }
    Rect offset(float dx, float dy) const { return {x + dx, y + dy, width, height}; }
    // The smallest rectangle of whole pixels that covers this one.
    Rect integral() const {
        float const left = std::floor(x);
        float const top = std::floor(y);
        return {left, top, std::ceil(right()) - left, std::ceil(bottom()) - top};
    }
};

// A straight (not premultiplied) colour, each channel 0 to 1.
struct Color {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;

    bool operator==(Color const&) const = default;
    bool isClear() const { return alpha <= 0; }

    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color lightGray() { return {2.0f / 3, 2.0f / 3, 2.0f / 3, 1}; }
    static constexpr Color gray(float level, float alpha = 1) {
        return {level, level, level, alpha};
    }
    static constexpr Color rgb(int r, int g, int b, float alpha = 1) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, alpha};
    }
};

}  // namespace platform::ui
