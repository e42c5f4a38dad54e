/*
 * Passes the tracking switch and numbered events to the SDK bridge's one instance, keeping no
 * state of its own.
 */
#include "qk_sdk/TallyManager.h"

#include "qk_sdk/QKTallyManager.h"

TallyManager* TallyManager::getInstance() {
    static TallyManager instance;
    return &instance;
}

void TallyManager::setEnabled(bool enabled) {
    qk::QKTallyManager::getInstance()->setEnabled(enabled);
}

void TallyManager::log(int event) {
    qk::QKTallyManager::getInstance()->logEvent(event);
}
