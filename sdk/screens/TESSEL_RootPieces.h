// What the social UI's root needs of the screens, popups and flows that are built elsewhere,
// kept to the few operations the root calls. Screens are made by class name from makers their
// own code registers; a class nobody registered gets a bare screen showing its title. The
// registration UI comes from one maker (the account flow's controller by default). Main
// thread only.
#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "sdk/screens/TESSELUIViewController.h"

#include <functional>
#include <memory>
#include <string>

class SocialUser;
class TESSEL_MyProfile;

// The News screen's operations the root calls.
class TESSEL_NewsScreenOps {
public:
    virtual void leftTabPressed() = 0;
    virtual void rightTabPressed() = 0;
    // 0 the updates tab, 1 the invitations tab.
    virtual int mFeedTab() const = 0;
    virtual void checkResetInvitesBadgeCount() = 0;
    // The number on the invitations tab.
    virtual void setRightTabNumber(int number) = 0;

protected:
    ~TESSEL_NewsScreenOps() = default;
};

// The Friends screen's operations the root calls.
class TESSEL_FriendsScreenOps {
public:
    virtual void showFriendFinder() = 0;
    // The my-friends tab.
    virtual void leftTabPressed() = 0;
    virtual void resetInfoForPrivacy() = 0;

protected:
    ~TESSEL_FriendsScreenOps() = default;
};

class TESSEL_ProfileFriendScreenOps {
public:
    virtual void setMCurrentUser(SocialUser const& user) = 0;

protected:
    ~TESSEL_ProfileFriendScreenOps() = default;
};

class TESSEL_ProfileSettingsScreenOps {
public:
    virtual void setMMyProfile(std::shared_ptr<TESSEL_MyProfile> profile) = 0;

protected:
    ~TESSEL_ProfileSettingsScreenOps() = default;
};

// Makes a screen controller that loads the given layout.
using TESSEL_ScreenMaker =
    std::function<std::shared_ptr<TESSELUIViewController>(std::string const& layoutName)>;
// An empty maker forgets the class.
void RegisterTESSELScreenClass(std::string const& className, TESSEL_ScreenMaker maker);
// The registered class's screen, else the SDK's own screen of that class, else a bare screen
// titled with the given text.
std::shared_ptr<TESSELUIViewController> MakeTESSELScreen(std::string const& className,
                                                         std::string const& layoutName,
                                                         std::string const& title);

// Stands in for a screen whose class is not built yet: its title in the middle of its view.
class TESSEL_StandInScreen : public TESSELUIViewController {
public:
    TESSEL_StandInScreen(std::string className, std::string title);
    std::string getNavTitle() override { return mTitle; }
    std::string const& className() const { return mClassName; }

protected:
    void loadView() override;

private:
    std::string mClassName;
    std::string mTitle;
};

// What the registration UI asks of the social UI's root.
class TESSEL_RegistrationDelegate {
public:
    // The flow ended with a signed-in player; true for an account made in it.
    virtual void authenticationDone(bool newAccount) = 0;
    // The player leaves the social UI for the game.
    virtual void exitFromCorvid() = 0;
    // The logo's bubble that asks for the password.
    virtual void showLogoMessageEnterPassword() = 0;
    virtual int getTESSELUIMode() const = 0;
    virtual platform::ui::Rect getMainRect() const = 0;
    // The root's own view, where views that stand over the whole flow go.
    virtual platform::ui::View* registrationHostView() = 0;

protected:
    ~TESSEL_RegistrationDelegate() = default;
};

// The registration and sign-in UI as the root drives it (the account flow's controller); the
// bare one, which tests stand in, shows nothing and is never loading.
class TESSEL_RegistrationUI : public platform::ui::ViewController {
public:
    // Begins the flow; the source says where the social UI was entered from.
    virtual void start(std::string const& /*source*/) {}
    virtual bool isLoading() const { return false; }
    virtual void cancelLoading() {}
    virtual void orientationChanged() {}
    // The flow's own screen number.
    virtual int getCurrentScreen() const { return 0; }

    // Not retained: the root outlives it.
    TESSEL_RegistrationDelegate* mDelegate = nullptr;
};
using TESSEL_RegistrationUIMaker = std::function<std::shared_ptr<TESSEL_RegistrationUI>()>;
// An empty maker restores the account flow's controller.
void SetTESSELRegistrationUIMaker(TESSEL_RegistrationUIMaker maker);
std::shared_ptr<TESSEL_RegistrationUI> MakeTESSELRegistrationUI();
