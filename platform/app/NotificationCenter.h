// Stands in for the device's notification centre: observers of a name are called, in the
// order they were added, when a notification of that name is posted, with its user info.
// Limits: main thread only; delivery is immediate (no queues); no object filter.
#pragma once

#include "platform/foundation/Value.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class NotificationCenter {
public:
    using Handler = std::function<void(std::string const& name, Value const& userInfo)>;

    static NotificationCenter& defaultCenter();

    // observer is only a key to remove the observation by; it is never called.
    void addObserver(void const* observer, std::string name, Handler handler);
    void removeObserver(void const* observer);
    void removeObserver(void const* observer, std::string const& name);
    // Observers removed by an earlier one during the post are not called.
    void post(std::string const& name, Value const& userInfo = {});

private:
    struct Observation {
        void const* observer;
        std::string name;
        Handler handler;
        uint64_t id;
    };
    std::vector<Observation> m_observations;
    uint64_t m_nextId = 1;
};

}  // namespace platform
