// A friend's achievement in a game: challenge, launch or buy the game, or open the friend's
// profile.
#pragma once

#include "sdk/screens/TESSEL_NewsFeedGameCell.h"

#include <memory>
#include <optional>
#include <string>

// What the owner of achievement rows hears, each with the row's index path.
class TESSEL_NewsFeedAchievementCellDelegate : public virtual TESSEL_NewsFeedGameCellDelegate {
public:
    virtual void newsFeedAchievementChallenge(
        std::optional<platform::ui::IndexPath> const& indexPath) = 0;
    virtual void newsFeedAchievementLaunch(
        std::optional<platform::ui::IndexPath> const& indexPath) = 0;
    virtual void newsFeedAchievementProfile(
        std::optional<platform::ui::IndexPath> const& indexPath) = 0;
};

class TESSEL_NewsFeedAchievementCell : public TESSEL_NewsFeedGameCell {
public:
    TESSEL_NewsFeedAchievementCell();
    char const* kind() const override { return "TESSEL_NewsFeedAchievementCell"; }

    static std::string getNibName() { return "TESSEL_NewsFeedAchievementCell"; }
    static std::string getIBIdentifier() { return "CellNewsFeedAchievementCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    void viewWillAppear(bool animated) override;
    void launchChallengePressed();

    std::shared_ptr<platform::ui::Button> mLaunchChallengeBtnView;

protected:
    std::shared_ptr<platform::ui::Button>& actionButton() override {
        return mLaunchChallengeBtnView;
    }
    std::string const& actionOutletName() const override;
    std::string const& actionActionName() const override;
    void challenge() override;
    void launch() override;
    void profile() override;
    std::string notOwnedTitle() const override;
    bool keepsHighlighting() const override { return true; }
    // The action button is hidden then, so no tap arrives; a stray one asks to buy.
    void noActionPressed() override;
};
