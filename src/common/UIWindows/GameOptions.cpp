/*
 * Two settings windows are laid out and run here on top of TitledWindow. One holds a check box
 * whose release stores the setting and saves it; the other holds two volume sliders and stores
 * nothing itself, leaving the levels to be read through its clamped getters. Both fill their
 * widgets from the application or the sound manager once, in the constructor, and work from the
 * widgets' own state after that. Presses and releases go to TitledWindow first and then to the
 * widget under the point.
 */
#include "UIWindows/GameOptions.h"

#include "UIWindows/SceneLinks.h"
#include "UIWindows/Toolkit.h"
#include "generic/FontIds.h"
#include "generic/QuadIds.h"
#include "generic/SoundManager.h"
#include "microedition/media/Manager.h"
#include "support/QuadManager.h"
#include "text/TextManager.h"

#include <algorithm>

namespace UI {

namespace {

constexpr int OPTIONS_PANEL_WIDTH = 644;
constexpr int OPTIONS_PANEL_HEIGHT = 185;
constexpr int TUTORIAL_BOX_X = 250;
constexpr int OPTION_TEXT_GAP = 16;

constexpr int SOUND_PANEL_X = 110;
constexpr int SOUND_PANEL_Y = 220;
constexpr int SLIDER_X = 370;
// At -500 a slider 355 wide ends at x = -145, so no part of it reaches the screen and no touch on
// the screen can hit it.
constexpr int PARKED = -500;
constexpr int LABEL_X = 240;
// The sliders' rows measured from the screen's middle.
constexpr int MUSIC_ROW = -57;
constexpr int EFFECTS_ROW = 17;
// With ROW_CENTRE added, the lone slider's centre line falls on the screen's middle (-20 + 20 =
// 0), while the pair lies evenly around it (-57 + 20 = -37 and 17 + 20 = 37). Change these offsets
// together.
constexpr int EFFECTS_ALONE_ROW = -20;
constexpr int ROW_CENTRE = 20;
constexpr int ICON_GAP = 24;

}  // namespace

GameOptions::GameOptions()
    : TitledWindow(StringConstants::MENU_GAME_OPTIONS, StringConstants::MENU_OPTIONS) {
    m_panel.setPosition((SCREEN_WIDTH - OPTIONS_PANEL_WIDTH) / 2,
                        (SCREEN_HEIGHT - OPTIONS_PANEL_HEIGHT) / 2);
    m_panel.setDimensions(OPTIONS_PANEL_WIDTH, OPTIONS_PANEL_HEIGHT);
    // The box is placed from the panel's corner, so the panel must have its position by now.
    m_tutorialBox.setPosition(
        m_panel.getX() + TUTORIAL_BOX_X,
        m_panel.getY() + (OPTIONS_PANEL_HEIGHT - m_tutorialBox.getHeight()) / 2);
    // Without an application the box keeps the state it was built with.
    if (ApplicationLink* app = application())
        m_tutorialBox.setChecked(app->getTutorialBoxes());
}

void GameOptions::render(midp::Graphics* g, int top, int left) {
    TitledWindow::render(g, top, left);
    m_tutorialBox.render(g, 0, 0);
    if (TextManager* text = textManager()) {
        // Anchored by its right edge, the label ends 16 left of the box and grows to the left when
        // a translation is longer.
        text->drawString(g, StringConstants::OPTION_TUTORIAL_BOXES, fonts::PANEL_BOLD,
                         m_tutorialBox.getX() - OPTION_TEXT_GAP,
                         m_tutorialBox.getY() + m_tutorialBox.getHeight() / 2 + 2,
                         ANCHOR_RIGHT | ANCHOR_VCENTER);
    }
}

bool GameOptions::pointerReleased(int x, int y, int pointerId) {
    TitledWindow::pointerReleased(x, y, pointerId);
    if (!m_tutorialBox.contains(x, y))
        return false;
    // The box handles the release first, because the value stored below is read back from it.
    m_tutorialBox.pointerReleased(x, y, pointerId);
    if (ApplicationLink* app = application()) {
        app->setTutorialBoxes(m_tutorialBox.getChecked());
        app->saveGameOptions();
    }
    return true;
}

SoundOptions::SoundOptions()
    : TitledWindow(StringConstants::MENU_SOUND, StringConstants::MENU_OPTIONS) {
    m_panel.setPosition(SOUND_PANEL_X, SOUND_PANEL_Y);
    m_panel.setDimensions(SCREEN_WIDTH - 2 * SOUND_PANEL_X, SCREEN_HEIGHT - 2 * SOUND_PANEL_Y);
    int const middle = SCREEN_HEIGHT / 2;
    // The player's own music plays instead of the game's: there is no music volume to set.
    if (midp::Manager::isOtherAudioPlaying()) {
        // The parked slider is still updated and drawn. Its label and icons take their row from
        // it, so they leave the screen too: the label lands at y = -500 + 20 = -480.
        m_musicSlider.setPosition(PARKED, PARKED);
        m_effectsSlider.setPosition(SLIDER_X, middle + EFFECTS_ALONE_ROW);
    } else {
        m_musicSlider.setPosition(SLIDER_X, middle + MUSIC_ROW);
        m_effectsSlider.setPosition(SLIDER_X, middle + EFFECTS_ROW);
    }
    // Both values are loaded even when the music slider is parked, so getMusicLevel still returns
    // the volume that was set.
    if (SoundManager* sounds = soundManager()) {
        m_musicSlider.setValue(sounds->getVolumeMusic());
        m_effectsSlider.setValue(sounds->getVolumeSFX());
    }
}

float SoundOptions::getMusicLevel() const {
    return std::clamp(m_musicSlider.getValue(), 0.0f, 1.0f);
}

float SoundOptions::getEffectsLevel() const {
    return std::clamp(m_effectsSlider.getValue(), 0.0f, 1.0f);
}

void SoundOptions::update(int ms) {
    TitledWindow::update(ms);
    m_musicSlider.update(ms);
    m_effectsSlider.update(ms);
}

void SoundOptions::render(midp::Graphics* g, int top, int left) {
    TitledWindow::render(g, top, left);
    if (TextManager* text = textManager()) {
        text->drawString(g, StringConstants::SOUND_MUSIC_VOLUME, fonts::LABEL, LABEL_X,
                         m_musicSlider.getY() + ROW_CENTRE, ANCHOR_LEFT | ANCHOR_VCENTER);
        text->drawString(g, StringConstants::SOUND_EFFECTS_VOLUME, fonts::LABEL, LABEL_X,
                         m_effectsSlider.getY() + ROW_CENTRE, ANCHOR_LEFT | ANCHOR_VCENTER);
    }
    if (QuadManager* quads = m_quadManager) {
        quads->setGroupVisible(quadgroups::SLIDER, true);
        quads->setMeshVisible(quadmeshes::SOUND_OFF_ICON, true);
        quads->setMeshVisible(quadmeshes::SOUND_ON_ICON, true);
        // There is one mesh for each icon, shared by both sliders, so the pair is moved and
        // rendered once per row. Moving the render out of the loop would leave icons on the
        // effects row alone.
        for (HorizontalSliderElement const* slider : {&m_musicSlider, &m_effectsSlider}) {
            float const rowY = static_cast<float>(slider->getY() + ROW_CENTRE);
            quads->setMeshPosition(quadmeshes::SOUND_OFF_ICON,
                                   static_cast<float>(slider->getX() - ICON_GAP), rowY,
                                   ANCHOR_RIGHT | ANCHOR_VCENTER);
            quads->setMeshPosition(
                quadmeshes::SOUND_ON_ICON,
                static_cast<float>(slider->getX() + slider->getWidth() + ICON_GAP), rowY,
                ANCHOR_LEFT | ANCHOR_VCENTER);
            quads->render(g, WIDGET_SCOPE);
        }
        // Hidden again so that a later render of the same scope does not draw them at the last
        // row.
        quads->setMeshVisible(quadmeshes::SOUND_OFF_ICON, false);
        quads->setMeshVisible(quadmeshes::SOUND_ON_ICON, false);
        quads->setGroupVisible(quadgroups::SLIDER, false);
    }
    m_musicSlider.render(g, 0, 0);
    m_effectsSlider.render(g, 0, 0);
}

HorizontalSliderElement* SoundOptions::sliderAt(int x, int y) {
    if (m_musicSlider.contains(x, y))
        return &m_musicSlider;
    if (m_effectsSlider.contains(x, y))
        return &m_effectsSlider;
    return nullptr;
}

bool SoundOptions::pointerPressed(int x, int y, int pointerId) {
    TitledWindow::pointerPressed(x, y, pointerId);
    // A finger other than the first counts as touching no slider, which makes the result false.
    HorizontalSliderElement* slider = pointerId > 0 ? nullptr : sliderAt(x, y);
    return slider &&
           slider->pointerPressed(slider->toRelativeX(x), slider->toRelativeY(y), pointerId);
}

bool SoundOptions::pointerReleased(int x, int y, int pointerId) {
    TitledWindow::pointerReleased(x, y, pointerId);
    HorizontalSliderElement* slider = pointerId > 0 ? nullptr : sliderAt(x, y);
    return slider &&
           slider->pointerReleased(slider->toRelativeX(x), slider->toRelativeY(y), pointerId);
}

bool SoundOptions::pointerDragged(int x, int y, int pointerId) {
    HorizontalSliderElement* slider = pointerId > 0 ? nullptr : sliderAt(x, y);
    return slider &&
           slider->pointerDragged(slider->toRelativeX(x), slider->toRelativeY(y), pointerId);
}

}  // namespace UI
