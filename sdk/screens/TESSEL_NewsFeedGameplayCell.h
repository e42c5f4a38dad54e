// A friend having played a game: challenge or launch the game, or open the friend's profile.
#pragma once

#include "sdk/screens/TESSEL_NewsFeedGameCell.h"

#include <memory>
#include <optional>
#include <string>

// What the owner of gameplay rows hears, each with the row's index path.
class TESSEL_NewsFeedGameplayCellDelegate : public virtual TESSEL_NewsFeedGameCellDelegate {
public:
    virtual void newsFeedGameplayChallenge(
        std::optional<platform::ui::IndexPath> const& indexPath) = 0;
    virtual void newsFeedGameplayLaunch(
        std::optional<platform::ui::IndexPath> const& indexPath) = 0;
    virtual void newsFeedGameplayProfile(
        std::optional<platform::ui::IndexPath> const& indexPath) = 0;
};

class TESSEL_NewsFeedGameplayCell : public TESSEL_NewsFeedGameCell {
public:
    TESSEL_NewsFeedGameplayCell();
    char const* kind() const override { return "TESSEL_NewsFeedGameplayCell"; }

    static std::string getNibName() { return "TESSEL_NewsFeedGameplayCell"; }
    static std::string getIBIdentifier() { return "CellNewsFeedGameplayCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    // The screen sets a gameplay row's state under this name.
    void setGamePlayButtonState(int buttonState) { setButtonState(buttonState); }
    void viewWillAppear(bool animated) override;
    void challengeLaunchPressed();

    std::shared_ptr<platform::ui::Button> mChallengeLaunchBtnView;

protected:
    std::shared_ptr<platform::ui::Button>& actionButton() override {
        return mChallengeLaunchBtnView;
    }
    std::string const& actionOutletName() const override;
    std::string const& actionActionName() const override;
    void challenge() override;
    void launch() override;
    void profile() override;
};
