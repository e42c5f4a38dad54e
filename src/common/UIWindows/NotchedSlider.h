// The toolkit's horizontal carousel: a strip of equally wide notches, one item per notch,
// dragged sideways or flicked. Slowing down, it springs toward the nearest notch centre and
// snaps there, selecting that notch; told a target notch, it glides there the shorter way
// round. Only the centre item and `render extra` neighbours each side are drawn, clipped to
// the slider. It may loop (the last item is followed by the first). The chapter, language,
// about and unlockable screens use it; NotchedItemStringId is its simplest item, one text.
//
// A slider with no items or no notch width shows nothing, selects nothing and stays still.
#pragma once

#include "UIWindows/WindowElement.h"

#include <vector>

namespace UI {

class NotchedSlider : public WindowElement {
public:
    // A looped, empty slider at (0, 0, 0, 0).
    NotchedSlider();
    ~NotchedSlider() override;

    void update(int ms) override;
    void render(midp::Graphics* g, int top, int left) override;
    // A press only notes where the finger is and is not consumed.
    bool pointerPressed(int x, int y, int pointerId) override;
    bool pointerReleased(int x, int y, int pointerId) override;
    // Dragging left moves to higher notches; a drag cancels the target.
    bool pointerDragged(int x, int y, int pointerId) override;

    // A drag in the owner's coordinates: dragged while the finger is on the slider (true), let
    // go once the finger leaves it while dragging (false).
    bool dragWithin(int x, int y, int pointerId);

    // Takes ownership and puts the item in the next notch, vertically centred; add items once
    // the slider's height is set.
    void addItem(WindowElement* item);
    // Puts the strip at the centre of notch 0.
    void setNotchWidth(int width);
    void setRenderExtra(int extra) { m_renderExtra = extra; }
    // Puts the strip at a position in pixels; notch n's centre lies at n x width + width / 2.
    void setSliderPosition(float position) { m_position = position; }
    // -1 clears the target.
    void setTargetNotch(int notch) { m_targetNotch = notch; }
    void setLooped(bool looped) { m_looped = looped; }

    // Null while nothing is selected (before the first update, or with no items).
    WindowElement* getSelectedItem() const { return m_selectedItem; }
    // -1 when the slider has no items.
    int getSelectedNotch() const { return m_items.empty() ? -1 : m_selectedNotch; }
    int getTargetNotch() const { return m_targetNotch; }
    int getItemCount() const { return static_cast<int>(m_items.size()); }
    WindowElement* getItem(int index) const;
    bool isDragging() const { return m_dragging; }
    bool isLooped() const { return m_looped; }
    // Still and not dragged.
    bool isIdle() const { return m_velocity == 0 && !m_dragging; }
    float getPosition() const { return m_position; }
    float getVelocity() const { return m_velocity; }
    int getNotchWidth() const { return m_notchWidth; }

    bool canPrev() const;
    bool canNext() const;
    void prev();
    void next();

private:
    // The target when there is one, else the selected notch.
    int currentNotch() const;
    // Selects the notch under the strip position.
    void selectAtPosition();
    // Whether the slider has notches to move between.
    bool hasNotches() const { return !m_items.empty() && m_notchWidth > 0; }

    std::vector<WindowElement*> m_items;
    float m_position = 0;
    float m_velocity = 0;  // pixels per second; positive toward higher notches
    int m_lastPointerX = 0;
    bool m_dragging = false;
    WindowElement* m_selectedItem = nullptr;
    int m_selectedNotch = 0;
    int m_targetNotch = -1;
    int m_notchWidth = 0;
    int m_renderExtra = 0;
    int m_dragDistance = 0;
    bool m_looped = true;
};

// One text in font 9, 250 x 40.
class NotchedItemStringId : public WindowElement {
public:
    explicit NotchedItemStringId(int stringId);
    void render(midp::Graphics* g, int top, int left) override;
    int getStringId() const { return m_stringId; }

private:
    int m_stringId;
};

}  // namespace UI
