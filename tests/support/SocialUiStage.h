// The social UI as the player reaches it on the fakes: the SDK started against the backend and
// account fakes, a bundle with the social UI's pictures and English texts, the leaderboard's
// session key scripted (the account fake's players have none there), and the social UI's root
// over the game's window, opened once the test has signed the player in.
#pragma once

#include "platform/app/AppWindow.h"
#include "platform/ui/DeviceFacts.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/screens/TESSEL_UniversalUtilities.h"
#include "support/AccountStage.h"

#include <memory>

namespace testsupport {

class SocialUiStage {
public:
    SocialUiStage();
    ~SocialUiStage();
    SocialUiStage(SocialUiStage const&) = delete;
    SocialUiStage& operator=(SocialUiStage const&) = delete;

    // The root made over the game, in the phone's portrait mode, its UI shown.
    void openRoot();

    AccountStage stage;
    TESSEL_UniversalUtilities utilities;
    platform::AppWindow game{768, 1024};
    std::shared_ptr<TESSELUIMainViewController> root;

private:
    platform::ui::DeviceFacts m_previousDevice;
};

}  // namespace testsupport
