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

int QKTallyManager::getTickerCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<int>(m_tickers.size());
}

midp::String* QKTallyManager::getTickerString(int index) const {
    std::lock_guard<std::mutex> lock(m_lock);
    if (index < 0 || index >= static_cast<int>(m_tickers.size()))
        return nullptr;
    return midp::String::fromUTF8(m_tickers[static_cast<size_t>(index)].text);
}

midp::String* QKTallyManager::getTickerURL(int index) const {
    std::lock_guard<std::mutex> lock(m_lock);
    if (index < 0 || index >= static_cast<int>(m_tickers.size()))
        return nullptr;
    return midp::String::fromUTF8(m_tickers[static_cast<size_t>(index)].url);
}

midp::String* QKTallyManager::getBannerURL() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bannerUrl.empty() ? nullptr : midp::String::fromUTF8(m_bannerUrl);
}

midp::Image* QKTallyManager::getBannerImage() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bannerImage.get();
}

void QKTallyManager::setTickers(std::vector<Ticker> tickers) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_tickers = std::move(tickers);
}

void QKTallyManager::setBanner(std::string url, midp::Image* image) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bannerUrl = std::move(url);
    m_bannerImage = image;
}

}  // namespace qk
