// The settings windows of the main menu and the pause menu: the game options (window type 2,
// one check box for the in-level tutorial boxes, saved at once) and the sound options
// (window type 3, the music and effects volume sliders the owning scene reads each frame).
#pragma once

#include "UIWindows/CheckBox.h"
#include "UIWindows/SliderElement.h"
#include "UIWindows/TitledWindow.h"

namespace UI {

class GameOptions : public TitledWindow {
public:
    GameOptions();

    using TitledWindow::render;
    void render(midp::Graphics* g, int top, int left) override;
    bool pointerReleased(int x, int y, int pointerId) override;

    CheckBox& getTutorialBox() { return m_tutorialBox; }

private:
    CheckBox m_tutorialBox;
};

class SoundOptions : public TitledWindow {
public:
    static constexpr int SLIDER_WIDTH = 355;

    SoundOptions();

    void update(int ms) override;
    using TitledWindow::render;
    void render(midp::Graphics* g, int top, int left) override;
    // Only the first finger moves the sliders; the back button sees every finger.
    bool pointerPressed(int x, int y, int pointerId) override;
    bool pointerReleased(int x, int y, int pointerId) override;
    bool pointerDragged(int x, int y, int pointerId) override;

    // The volumes within [0, 1]: a slider's value runs past its ends while the finger
    // pushes it there.
    float getMusicLevel() const;
    float getEffectsLevel() const;

    HorizontalSliderElement& getMusicSlider() { return m_musicSlider; }
    HorizontalSliderElement& getEffectsSlider() { return m_effectsSlider; }

private:
    // The slider under the point, music first; null for none.
    HorizontalSliderElement* sliderAt(int x, int y);

    HorizontalSliderElement m_musicSlider{SLIDER_WIDTH};
    HorizontalSliderElement m_effectsSlider{SLIDER_WIDTH};
};

}  // namespace UI
