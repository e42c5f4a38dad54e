#include "UIWindows/WindowEffects.h"

#include "UIWindows/Toolkit.h"
#include "UIWindows/WidgetQuads.h"
#include "support/QuadManager.h"

namespace UI {

namespace {
// Quad animation flags: 1 loops, 2 starts from the first keyframe.
constexpr int ANIM_LOOP = 1;
constexpr int ANIM_FROM_START = 2;
}  // namespace

void ButtonEffect::play(int x, int y) {
    if (QuadManager* quads = engineQuadManager()) {
        quads->setGroupPosition(quads::BUTTON_FLASH_GROUP, static_cast<float>(x),
                                static_cast<float>(y));
        quads->playAnim(quads::BUTTON_FLASH_ANIM, ANIM_FROM_START);
    }
    m_animating = true;
}

void ButtonEffect::update(int ms) {
    if (!m_animating)
        return;
    QuadManager* quads = engineQuadManager();
    if (quads && quads->isAnimating(quads::BUTTON_FLASH_ANIM)) {
        quads->updateAnim(quads::BUTTON_FLASH_ANIM, ms);
        quads->setGroupVisible(quads::BUTTON_FLASH_GROUP, true);
        return;
    }
    if (quads)
        quads->setGroupVisible(quads::BUTTON_FLASH_GROUP, false);
    m_animating = false;
}

void NetworkWaitEffect::play(int x, int y) {
    if (QuadManager* quads = engineQuadManager()) {
        quads->setGroupVisible(quads::NETWORK_WAIT_GROUP, true);
        quads->setGroupPosition(quads::NETWORK_WAIT_GROUP, static_cast<float>(x),
                                static_cast<float>(y));
        quads->playAnim(quads::NETWORK_WAIT_ANIM, ANIM_LOOP);
    }
    m_x = x;
    m_y = y;
    m_animating = true;
}

void NetworkWaitEffect::update(int ms) {
    if (QuadManager* quads = engineQuadManager())
        quads->updateAnim(quads::NETWORK_WAIT_ANIM, ms);
}

void NetworkWaitEffect::stop() {
    hardStop();
    m_flash.play(m_x, m_y);
}

void NetworkWaitEffect::hardStop() {
    if (QuadManager* quads = engineQuadManager())
        quads->setGroupVisible(quads::NETWORK_WAIT_GROUP, false);
    m_animating = false;
}

}  // namespace UI
