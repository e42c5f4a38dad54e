/*
 * Keeps one list of observations and calls those filed under a posted name. A post works on a copy
 * of the matching handlers, so a handler may add or remove observations while it runs.
 */
#include "platform/app/NotificationCenter.h"

#include <algorithm>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(void const* observer, std::string name, Handler handler) {
    // Calling an empty std::function throws, so an empty handler is not stored.
    if (handler)
        m_observations.push_back({observer, std::move(name), std::move(handler), m_nextId++});
}

void NotificationCenter::removeObserver(void const* observer) {
    std::erase_if(m_observations, [&](Observation const& o) { return o.observer == observer; });
}

void NotificationCenter::removeObserver(void const* observer, std::string const& name) {
    std::erase_if(m_observations,
                  [&](Observation const& o) { return o.observer == observer && o.name == name; });
}

void NotificationCenter::post(std::string const& name, Value const& userInfo) {
    std::vector<std::pair<uint64_t, Handler>> called;
    for (Observation const& o : m_observations) {
        if (o.name == name)
            called.emplace_back(o.id, o.handler);
    }
    // The id is looked up again before each call, since an earlier handler may have removed this
    // one. Observations added meanwhile wait for the next post.
    for (auto const& [id, handler] : called) {
        bool const still = std::any_of(m_observations.begin(), m_observations.end(),
                                       [id = id](Observation const& o) { return o.id == id; });
        if (still)
            handler(name, userInfo);
    }
}

}  // namespace platform
