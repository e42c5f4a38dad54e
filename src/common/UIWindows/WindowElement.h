// The base of every visible piece of the widget toolkit: a rectangle that updates, draws
// itself and takes touches. x and y are relative to the top-left point the parent passes
// when drawing it (a window's own x and y are screen coordinates); render takes the vertical
// base first, then the horizontal one.
#pragma once

class QuadManager;

namespace midp {
class Graphics;
}

namespace UI {

class Window;

class WindowElement {
public:
    WindowElement();
    WindowElement(int x, int y, int width, int height);
    virtual ~WindowElement();
    WindowElement(WindowElement const&) = delete;
    WindowElement& operator=(WindowElement const&) = delete;

    virtual void update(int ms);
    // Draws at (left + x, top + y).
    virtual void render(midp::Graphics* g, int top, int left) = 0;
    // Touches relative to the element's own top-left point; true when consumed.
    virtual bool pointerPressed(int x, int y, int pointerId);
    virtual bool pointerReleased(int x, int y, int pointerId);
    virtual bool pointerDragged(int x, int y, int pointerId);

    virtual void setX(int x);
    virtual void setY(int y);
    virtual void setWidth(int width);
    virtual void setHeight(int height);
    virtual void setPosition(int x, int y);
    virtual void setDimensions(int width, int height);
    virtual int getX() const { return m_x; }
    virtual int getY() const { return m_y; }
    virtual int getWidth() const { return m_width; }
    virtual int getHeight() const { return m_height; }
    // Strictly inside the left and top edges, before the right and bottom ones: an element at
    // x = 0 never contains px = 0.
    virtual bool contains(int px, int py) const;
    virtual int toRelativeX(int px) const { return px - m_x; }
    virtual int toRelativeY(int py) const { return py - m_y; }

    Window* getParent() const { return m_parent; }
    void setParent(Window* parent) { m_parent = parent; }

protected:
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    Window* m_parent = nullptr;
    // The window store's quad manager when the element was built; null without one, and then
    // the element draws no quads.
    QuadManager* m_quadManager = nullptr;
};

}  // namespace UI
