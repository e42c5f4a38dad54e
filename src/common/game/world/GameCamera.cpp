#include "game/world/GameCamera.h"

#include "game/world/DataCameraAnim.h"

GameCamera::GameCamera(bool /*splitScreen*/) {}

GameCamera::~GameCamera() = default;

void GameCamera::playDataAnim(DataCameraAnim* anim, GameObject* target) {
    m_playingDataAnim = anim != nullptr;
    m_dataAnim = anim;
    if (anim)
        anim->play(this, target);
}

void GameCamera::update(int ms, float /*rollDeg*/) {
    if (m_playingDataAnim && m_dataAnim && !m_dataAnim->update(ms)) {
        m_playingDataAnim = false;
        m_dataAnim = nullptr;
    }
}

void GameCamera::setLookFromLookAt(float fx, float fy, float fz, float ax, float ay, float az,
                                   bool snap) {
    if (snap)
        m_lookFrom.set(fx, fy, fz);
    else
        m_targetLookFrom.set(fx, fy, fz);
    m_lookAt.set(ax, ay, az);
}
