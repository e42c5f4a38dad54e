// The game's single door into the in-app SDK. Placeholder until the SDK bridge lands: no
// launch is counted, nobody has signed in, opened URLs go nowhere.
#pragma once

#include <atomic>
#include <string>

namespace qk {

class QKTallyManager {
public:
    virtual ~QKTallyManager() = default;

    static QKTallyManager* getInstance();

    // Launches so far, this one included.
    int getLaunchCount() const { return m_launchCount; }
    bool HaveLoginAtLeastOnceIntoCorvid() const { return false; }
    void handleOpenURL(std::string const& /*url*/) {}
    // Whether the SDK's usage tracking is on (kept here until the bridge passes it on).
    bool isEnabled() const { return m_enabled.load(std::memory_order_acquire); }
    void setEnabled(bool enabled) { m_enabled.store(enabled, std::memory_order_release); }

private:
    int m_launchCount = 0;
    std::atomic<bool> m_enabled{true};
};

}  // namespace qk
