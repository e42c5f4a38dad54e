// The Friends screen driven in-process: a recording set of data-manager, core and root calls
// with knobs (signed in, the game's info and name, the composers, the users the data manager
// knows), the DM_* answers posted on the notification centre as the data manager posts them,
// and the real rows and popups in a view-kit window.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/View.h"
#include "sdk/core/FeedRecords.h"
#include "sdk/screens/TESSEL_FriendsViewController.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/social/SocialUser.h"
#include "support/AccountScreenStage.h"
#include "support/HeldPictures.h"
#include "support/ScreenPopupRoot.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A friend as the data manager's answers carry it: ids from the number, the name, the app-user
// flag (2 has the game, 1 not) and a last login.
SocialUser friendRecord(int id, std::string const& name, int appUser = 2);
// The answer to the My Friends batch: the friends who have the game, who do not, and the sent
// requests.
platform::Value myFriendsAnswer(std::vector<SocialUser> const& has,
                                std::vector<SocialUser> const& dontHave,
                                std::vector<SocialUser> const& sent);

struct FriendsTrackedEvent {
    int eventId;
    int keyType1;
    std::string value1;
    int keyType2;
    std::string value2;
    bool operator==(FriendsTrackedEvent const&) const = default;
};

class FriendsScreenStage {
public:
    static constexpr float NAV_BAR_HEIGHT = 44;

    FriendsScreenStage();
    ~FriendsScreenStage();
    FriendsScreenStage(FriendsScreenStage const&) = delete;
    FriendsScreenStage& operator=(FriendsScreenStage const&) = delete;

    // Calls that log what they are asked ("deleteFriend q-7", "openEmailClient to|body") and
    // answer from the knobs below.
    TESSEL_FriendsCalls recordingCalls();
    // Posts a data-manager answer and runs what is due.
    void post(char const* name, platform::Value const& userInfo);
    // My Friends opened and answered with the lists.
    void showMyFriends(std::vector<SocialUser> const& has, std::vector<SocialUser> const& dontHave,
                       std::vector<SocialUser> const& sent);
    std::vector<std::string> takeLog();

    TESSEL_PopupMessageManager& popups() {
        return *TESSEL_PopupMessageManager::getSharedInstance();
    }
    TESSEL_PopupErrorMessageViewController* errorPopup() { return popups().current(); }
    bool loadingPopupShown() { return popups().popupMessageViewController() != nullptr; }
    platform::ui::TableView& table() { return *screen->mMainTableView; }

    AccountScreenStage stage;
    HeldPictures pictures;
    ScreenPopupRoot popupRoot{*stage.screen.window, 2};

    // Knobs.
    bool loggedIn = true;
    bool fbLoggedIn = true;
    bool canSendText = true;
    bool canSendMail = true;
    std::optional<std::string> gameName = std::string("Skyvault");
    std::optional<GameInfo> gameInfo;
    SocialUser me;
    // The users the data manager holds, by quarry id.
    std::map<std::string, SocialUser> knownUsers;
    int uiMode = 0;
    bool landscape = false;
    // The background's height for every asked one (none: the asked one).
    std::optional<float> backgroundHeight;

    // What the screen asked.
    std::vector<std::string> log;
    std::vector<FriendsTrackedEvent> tracked;
    std::optional<platform::Value> lastSearchParameters;
    std::optional<platform::Value> lastTemplateParameters;
    // The heights the background was asked for.
    std::vector<float> backgroundAsks;
    std::shared_ptr<TESSEL_FriendsViewController> screen;
};

}  // namespace testsupport
