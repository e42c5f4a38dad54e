#include "qk_sdk/QKTallyManager.h"

namespace qk {

QKTallyManager* QKTallyManager::getInstance() {
    static QKTallyManager instance;
    return &instance;
}

void QKTallyManager::setLanguage(std::string_view language) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_langCode = std::string(language.substr(0, 2));
}

midp::String* QKTallyManager::getLangCode() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return midp::String::fromUTF8(m_langCode);
}

void QKTallyManager::appStarted(bool freshSettings) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_startedFresh = freshSettings;
}

std::optional<bool> QKTallyManager::getStartedFresh() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_startedFresh;
}

void QKTallyManager::logEvent(int eventId) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_events.push_back(eventId);
}

std::vector<int> QKTallyManager::getLoggedEvents() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_events;
}

}  // namespace qk
