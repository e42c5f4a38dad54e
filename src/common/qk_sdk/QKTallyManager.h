// The game's single door into the in-app SDK. Placeholder until the SDK bridge lands: no
// launch is counted, nobody has signed in, opened URLs go nowhere.
#pragma once

#include <string>

namespace qk {

class QKTallyManager {
public:
    virtual ~QKTallyManager() = default;

    static QKTallyManager* getInstance();

    // Launches so far, this one included, once the bridge counts them. Placeholder: counts
    // none and answers 0.
    int getLaunchCount() const { return m_launchCount; }
    // Whether the player ever signed in to the SDK. Placeholder: false.
    bool HaveLoginAtLeastOnceIntoCorvid() const { return false; }
    // Hands an opened URL to the SDK. Placeholder: ignored.
    void handleOpenURL(std::string const& /*url*/) {}

private:
    int m_launchCount = 0;
};

}  // namespace qk
