/*
 * Provides the shared part of a player's life cycle and its event delivery. start leads to
 * prefetch and prefetch to realize through virtual calls, so a concrete override runs at each
 * step. The state and loop count are atomics read without the lock, while the content type and
 * listener list are touched only under m_lock.
 */
#include "microedition/media/Player.h"

#include <vector>

namespace midp {

Class* Player::getClass() const {
    return new PlayerClass();
}

void Player::prefetch() {
    if (getState() == UNREALIZED)
        realize();
}

void Player::start() {
    // Read once, so both comparisons see the same value even if another thread changes the state.
    int const state = getState();
    if (state == UNREALIZED || state == REALIZED)
        prefetch();
}

void Player::stop() {
    realize();
    if (getState() != REALIZED)
        stateTransition(REALIZED);
}

void Player::setLoopCount(int count) {
    m_loopCount.store(count, std::memory_order_release);
}

int Player::getLoopCount() const {
    return m_loopCount.load(std::memory_order_acquire);
}

String* Player::getContentType() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_contentType;
}

void Player::setContentType(String* type) {
    ReferenceCountedHardReference hold(type);
    std::lock_guard<std::mutex> guard(m_lock);
    m_contentType = type;
}

void Player::addPlayerListener(PlayerListener* listener) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_listeners.addElement(listener);
}

void Player::notifyListeners(char const* event, Object* data) const {
    ReferenceCountedHardReference holdData(data);
    std::vector<ReferenceCountedPointer<PlayerListener>> listeners;
    {
        // Only the listeners present now are called, without the lock, so a listener may
        // add another or make the player send an event of its own.
        std::lock_guard<std::mutex> guard(m_lock);
        int const count = m_listeners.size();
        listeners.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            // addPlayerListener does not reject null, so null entries are left out here and the
            // call loop needs no check.
            if (PlayerListener* listener = m_listeners.elementAt(i))
                listeners.emplace_back(listener);
        }
    }
    for (auto const& listener : listeners)
        listener->playerUpdate(this, event, data);
}

}  // namespace midp
