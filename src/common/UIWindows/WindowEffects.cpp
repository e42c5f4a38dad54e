/*
 * Shows and hides two shared screen effects by switching quad groups and their animations. The
 * flash plays once, and update hides it when its animation has ended; the spinner loops until stop
 * or hardStop hides it. Without a quad manager the calls keep only the flags and the position.
 */
#include "UIWindows/WindowEffects.h"

#include "UIWindows/Toolkit.h"
#include "generic/QuadIds.h"
#include "support/QuadManager.h"

namespace UI {

namespace {
// Quad animation flags: 1 loops, 2 starts from the first keyframe.
constexpr int ANIM_LOOP = 1;
constexpr int ANIM_FROM_START = 2;
}  // namespace

void ButtonEffect::play(int x, int y) {
    if (QuadManager* quads = engineQuadManager()) {
        quads->setGroupPosition(quadgroups::BUTTON_FLASH, static_cast<float>(x),
                                static_cast<float>(y));
        quads->playAnim(quadanims::BUTTON_FLASH, ANIM_FROM_START);
    }
    m_animating = true;
}

void ButtonEffect::update(int ms) {
    if (!m_animating)
        return;
    QuadManager* quads = engineQuadManager();
    if (quads && quads->isAnimating(quadanims::BUTTON_FLASH)) {
        quads->updateAnim(quadanims::BUTTON_FLASH, ms);
        // play leaves the visibility alone, so the flash is turned on here, by the first update
        // after it.
        quads->setGroupVisible(quadgroups::BUTTON_FLASH, true);
        return;
    }
    if (quads)
        quads->setGroupVisible(quadgroups::BUTTON_FLASH, false);
    m_animating = false;
}

void NetworkWaitEffect::play(int x, int y) {
    if (QuadManager* quads = engineQuadManager()) {
        quads->setGroupVisible(quadgroups::NETWORK_WAIT, true);
        quads->setGroupPosition(quadgroups::NETWORK_WAIT, static_cast<float>(x),
                                static_cast<float>(y));
        quads->playAnim(quadanims::NETWORK_WAIT, ANIM_LOOP);
    }
    m_x = x;
    m_y = y;
    m_animating = true;
}

void NetworkWaitEffect::update(int ms) {
    if (QuadManager* quads = engineQuadManager())
        quads->updateAnim(quadanims::NETWORK_WAIT, ms);
}

void NetworkWaitEffect::stop() {
    // hardStop leaves m_x and m_y as they are, so the flash lands where play last put the spinner,
    // or at (0, 0) without an earlier play.
    hardStop();
    m_flash.play(m_x, m_y);
}

void NetworkWaitEffect::hardStop() {
    if (QuadManager* quads = engineQuadManager())
        quads->setGroupVisible(quadgroups::NETWORK_WAIT, false);
    m_animating = false;
}

}  // namespace UI
