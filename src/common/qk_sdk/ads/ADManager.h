// The game's advertising facade: the one door through which the start-up code, the scenes
// and the windows reach the banner and the full-screen ads. Every call goes to the ad
// entry points (AdEntryPoints.h), which move view work to the main thread without waiting,
// so the frame thread may call in as well as the main thread.
#pragma once

#include <atomic>
#include <functional>

// A banner placement (0 to 11): where on the screen the banner sits for the screen showing.
using AdBannerScreen = int;

// The placements, named by the screens that ask for them; where the banner sits for each is
// AdBannerPlacement's business. Any other value sits as the title's.
namespace adbanner {

// Bottom, centred: the title screen.
inline constexpr AdBannerScreen TITLE = 0;
// Right, its bottom edge at a third of the height, beside the platform logo: the main menu.
inline constexpr AdBannerScreen MAIN_MENU = 1;
// Bottom left: the about and language menus, the settings windows, the pause menu's help and
// sound settings, and a confirmation's right button over the sharing questions.
inline constexpr AdBannerScreen SETTINGS = 2;
// Top right: the new-game confirmation.
inline constexpr AdBannerScreen NEW_GAME = 3;
// Right, its bottom edge at half the height, beside the logo: the story level select.
inline constexpr AdBannerScreen STORY_LEVELS = 4;
// Left, one banner's height above the bottom.
inline constexpr AdBannerScreen RAISED_LEFT = 5;
// Right, its top edge at two thirds of the height.
inline constexpr AdBannerScreen LOWER_RIGHT = 6;
// Where the main menu's sits, without the logo.
inline constexpr AdBannerScreen UPPER_RIGHT = 7;
// Bottom left, beside the logo: the leaderboards, the unlockables and the achievements.
inline constexpr AdBannerScreen LEADERBOARDS = 8;
inline constexpr AdBannerScreen UNLOCKABLES = 9;
inline constexpr AdBannerScreen ACHIEVEMENTS = 10;
// Top right: the usage-data sharing questions and notices.
inline constexpr AdBannerScreen SHARING = 11;

}  // namespace adbanner

class ADManager {
public:
    virtual ~ADManager() = default;

    // Made on first use; the first use is the start-up's, on the main thread.
    static ADManager* GetInstance();

    void InitializeBanner();
    void InitializeInterstitial();
    // Selects the configured interstitial zone (ad type 3).
    void SetInterstitialConfiguredAd();
    // The flag is not used: every caller asks at once.
    void precacheAdInterstitial(bool onlyWhenPending);
    // The flag is not used: every caller asks for the frequency rule alone.
    void ShowADInterstitial(bool onlyWhenPending);
    // The next interstitial hides the banner while it shows (once one has been precached).
    void NeedHideBanner();
    void ShowADBanner();
    void HideADBanner();
    void CloseADBanner();
    void SetADBannerPosition(AdBannerScreen screen);
    AdBannerScreen GetCurrentADBannerscreen() const;
    // True: the next position change leaves the banner hidden.
    void CloseAdBannerAfterBackButton(bool close);
    // True while the two-player screen is open: the banner is not shown.
    void OpenMultiPlayer(bool open);
    // Every orientation the main view is asked to rotate to.
    void SetDeviceOrientation(int orientation);

    // Set once the run's first interstitial has been dismissed; from then on only every
    // third request shows one.
    void setAlreadySawFirstLaunchAD(bool saw) { m_alreadySawFirstLaunchAD.store(saw); }
    bool getAlreadySawFirstLaunchAD() const { return m_alreadySawFirstLaunchAD.load(); }

private:
    std::atomic<bool> m_alreadySawFirstLaunchAD{false};
};

// Pauses and resumes the game while an ad's full-screen page covers it (main thread).
namespace InterstitialAppControl {
// AppEngine::pauseGame unless the game is paused already.
void pauseApp();
// AppEngine::resumeGame when the game is paused.
void resumeApp();
}  // namespace InterstitialAppControl

// The player platform's logo button as a banner tap hides it and the advertiser's page
// closing brings it back: the SDK bridge's unless another is given (an empty one restores it).
struct AdLogoButton {
    std::function<void(int screenId)> show;
    std::function<void()> hide;
};
void setAdLogoButton(AdLogoButton button);
AdLogoButton adLogoButton();
