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

// Margins inside a rectangle (a scroll view's content inset, a button's content insets).
struct EdgeInsets {
    float top = 0;
    float left = 0;
    float bottom = 0;
    float right = 0;
    bool operator==(EdgeInsets const&) const = default;
};

inline Rect insetRect(Rect rect, EdgeInsets insets) {
    return {rect.x + insets.left, rect.y + insets.top, rect.width - insets.left - insets.right,
            rect.height - insets.top - insets.bottom};
}

// A view's turn and mirroring about its centre: quarter turns (clockwise on the y-down screen)
// and flips, the only transforms the screens use, so frames stay upright rectangles.
// (x, y) maps to (a x + c y, b x + d y).
struct Transform {
    float a = 1;
    float b = 0;
    float c = 0;
    float d = 1;

    bool operator==(Transform const&) const = default;
    bool isIdentity() const { return *this == Transform{}; }
    // True for odd quarter turns: the frame's width is the bounds' height.
    bool swapsAxes() const { return a == 0 && d == 0; }
    Point apply(Point p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    Point applyInverse(Point p) const {
        float const det = a * d - b * c;
        if (det == 0)
            return p;
        return {(d * p.x - c * p.y) / det, (-b * p.x + a * p.y) / det};
    }
    // This transform, then the other.
    Transform then(Transform const& o) const {
        return {o.a * a + o.c * b, o.b * a + o.d * b, o.a * c + o.c * d, o.b * c + o.d * d};
    }

    static Transform rotation(int quarterTurns) {
        switch (((quarterTurns % 4) + 4) % 4) {
            case 1:
                return {0, 1, -1, 0};
            case 2:
                return {-1, 0, 0, -1};
            case 3:
                return {0, -1, 1, 0};
            default:
                return {};
        }
    }
    // Only signs count: 1 keeps an axis, -1 mirrors it.
    static Transform scale(float sx, float sy) {
        return {sx < 0 ? -1.0f : 1.0f, 0, 0, sy < 0 ? -1.0f : 1.0f};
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
