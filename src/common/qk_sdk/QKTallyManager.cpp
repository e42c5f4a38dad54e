#include "qk_sdk/QKTallyManager.h"

namespace qk {

QKTallyManager* QKTallyManager::getInstance() {
    static QKTallyManager instance;
    return &instance;
}

}  // namespace qk
