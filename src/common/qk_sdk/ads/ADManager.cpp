#include "qk_sdk/ads/ADManager.h"

ADManager* ADManager::GetInstance() {
    static ADManager instance;
    return &instance;
}
