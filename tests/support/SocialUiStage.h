// The social UI as the player reaches it: the SDK started against the backend and account
// fakes, a bundle with the social UI's pictures and English texts, a phone's device facts, the
// leaderboard service's session key scripted (it knows no account of the account fake), the
// backend serving the player's owned games, and the social UI's root over a game window once
// opened. Restores the device facts, the texts and the shared data manager when it goes.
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

    // Signs in with the player's e-mail and password as the sign-in screen does; true when the
    // SDK then has the player signed in.
    bool signInAsPlayer();
    // The root in portrait phone mode over the game window, the social UI shown.
    void openRoot();

    AccountStage stage;
    TESSEL_UniversalUtilities utilities;
    platform::AppWindow game{768, 1024};
    std::shared_ptr<TESSELUIMainViewController> root;

private:
    platform::ui::DeviceFacts m_previousDevice;
};

}  // namespace testsupport
