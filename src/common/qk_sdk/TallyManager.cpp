#include "qk_sdk/TallyManager.h"

TallyManager* TallyManager::getInstance() {
    static TallyManager instance;
    return &instance;
}
