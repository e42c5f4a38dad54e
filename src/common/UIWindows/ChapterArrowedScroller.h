// A notched slider between a left and a right arrow button: the chapter choice of the
// chapter-select screens. Not an element: its owner window forwards its touches to it (in
// the owner's coordinates) and draws and updates it. The arrows show whether the slider can
// move that way.
#pragma once

#include "UIWindows/Button.h"
#include "UIWindows/NotchedSlider.h"

namespace UI {

class ChapterArrowedScroller {
public:
    static constexpr int HEIGHT = 60;
    // Between the strip and each arrow.
    static constexpr int ARROW_GAP = 48;

    ChapterArrowedScroller() = default;

    // The strip at (x, y), width x 60, one neighbour drawn each side; arrows beside it.
    void set(bool looped, int x, int y, int width);
    void addItem(WindowElement* item) { m_slider.addItem(item); }
    int getItemCount() const { return m_slider.getItemCount(); }
    WindowElement* getSelectedItem() const { return m_slider.getSelectedItem(); }
    void setLooped(bool looped) { m_slider.setLooped(looped); }

    void update(int ms);
    void render(midp::Graphics* g, int top, int left);
    void pointerPressed(int x, int y, int pointerId);
    void pointerDragged(int x, int y, int pointerId);
    void pointerReleased(int x, int y, int pointerId);

    NotchedSlider& getSlider() { return m_slider; }
    NotchedSlider const& getSlider() const { return m_slider; }
    LeftArrowButton& getLeftArrow() { return m_left; }
    RightArrowButton& getRightArrow() { return m_right; }

private:
    void updateArrows();

    NotchedSlider m_slider;
    LeftArrowButton m_left;
    RightArrowButton m_right;
};

}  // namespace UI
