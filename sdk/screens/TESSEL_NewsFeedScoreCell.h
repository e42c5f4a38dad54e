// A friend's score on a game: challenge or launch the game, or open the friend's profile.
#pragma once

#include "sdk/screens/TESSEL_NewsFeedGameCell.h"

#include <memory>
#include <optional>
#include <string>

// What the owner of score rows hears, each with the row's index path.
class TESSEL_NewsFeedScoreCellDelegate : public virtual TESSEL_NewsFeedGameCellDelegate {
public:
    virtual void newsFeedScoreChallenge(
        std::optional<platform::ui::IndexPath> const& indexPath) = 0;
    virtual void newsFeedScoreLaunch(std::optional<platform::ui::IndexPath> const& indexPath) = 0;
    virtual void newsFeedScoreProfile(std::optional<platform::ui::IndexPath> const& indexPath) = 0;
};

class TESSEL_NewsFeedScoreCell : public TESSEL_NewsFeedGameCell {
public:
    TESSEL_NewsFeedScoreCell();
    char const* kind() const override { return "TESSEL_NewsFeedScoreCell"; }

    static std::string getNibName() { return "TESSEL_NewsFeedScoreCell"; }
    static std::string getIBIdentifier() { return "CellNewsFeedScoreCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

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
