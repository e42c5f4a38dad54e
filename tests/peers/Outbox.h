// Push notifications the fakes send, kept for whoever plays the receiving device: a posted
// challenge and the backend's push request each leave one payload here. Any thread.
#pragma once

#include <nlohmann/json.hpp>

#include <mutex>
#include <string>
#include <vector>

namespace peers {

class Outbox {
public:
    struct Push {
        std::string to;  // the receiver's id on the service that sent it
        nlohmann::json payload;
    };

    void put(std::string to, nlohmann::json payload);
    std::vector<Push> all() const;
    // The payloads waiting for that receiver, which leave the outbox.
    std::vector<nlohmann::json> take(std::string const& to);

private:
    mutable std::mutex m_lock;
    std::vector<Push> m_pushes;
};

}  // namespace peers
