/*
 * Holds pushes in arrival order behind one mutex: put appends, all copies the queue without
 * emptying it, and take splits it, moving out one receiver's payloads and keeping the others in
 * order.
 */
#include "peers/Outbox.h"

namespace peers {

void Outbox::put(std::string to, nlohmann::json payload) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_pushes.push_back(Push{std::move(to), std::move(payload)});
}

std::vector<Outbox::Push> Outbox::all() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_pushes;
}

std::vector<nlohmann::json> Outbox::take(std::string const& to) {
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<nlohmann::json> taken;
    std::vector<Push> kept;
    for (Push& push : m_pushes) {
        if (push.to == to)
            taken.push_back(std::move(push.payload));
        else
            kept.push_back(std::move(push));
    }
    m_pushes.swap(kept);
    return taken;
}

}  // namespace peers
