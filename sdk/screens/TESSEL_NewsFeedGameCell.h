// What the three game update rows (score, achievement, gameplay) share: a name and a
// description on one line with a separator between them, an action button whose meaning
// follows the row's state, and a profile button.
#pragma once

#include "sdk/screens/TESSEL_NewsFeedSuperCell.h"

#include <memory>
#include <optional>
#include <string>

// What the owner of game rows hears whichever game row it is.
class TESSEL_NewsFeedGameCellDelegate : public virtual TESSEL_NewsFeedSuperCellDelegate {
public:
    virtual void showLaunchErrorPopup(std::optional<platform::ui::IndexPath> const& indexPath) = 0;
    virtual void buyAction(int row) = 0;
};

class TESSEL_NewsFeedGameCell : public TESSEL_NewsFeedSuperCell {
public:
    // The action button's states, set by the screen from the game's standing.
    static constexpr int STATE_NONE = 0;
    static constexpr int STATE_CHALLENGE = 1;
    static constexpr int STATE_LAUNCH = 2;
    static constexpr int STATE_NOT_LAUNCHABLE = 3;
    static constexpr int STATE_NOT_OWNED = 4;

    using TESSEL_NewsFeedSuperCell::TESSEL_NewsFeedSuperCell;

    // Titles the profile button, notes its layout frame and starts in the launch state.
    void initialize() override;
    void setButtonState(int buttonState);
    // Lays the name, the separator and the description out on one line.
    void setTitle(std::string const& title) override;
    void actionPressed();
    void profilePressed();

    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    std::vector<std::string> outletNames() const override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    std::shared_ptr<platform::ui::Button> mProfileBtnView;
    std::shared_ptr<platform::ui::Label> mSeparator;
    int state = 0;
    platform::ui::Rect mProfileBtnFrame;

    // The layout of a game row: the shared views, the separator, the action button under the
    // given outlet and action names, and the profile button.
    static void addGameViews(TESSEL_NewsFeedGameCell& cell, platform::ui::LayoutBuilder& own,
                             std::string const& actionOutlet, std::string const& actionName);

protected:
    // The row's own action button (its name differs between the rows).
    virtual std::shared_ptr<platform::ui::Button>& actionButton() = 0;
    virtual std::string const& actionOutletName() const = 0;
    virtual std::string const& actionActionName() const = 0;
    // The text of the not-owned state.
    virtual std::string notOwnedTitle() const;
    // Score and gameplay rows never light up once their state is set.
    virtual bool keepsHighlighting() const { return false; }
    // What a tap does with no action: the challenge, unless the row says otherwise.
    virtual void noActionPressed() { challenge(); }
    // Fonts by the measuring rules and the state's title again.
    void applyButtonFonts();
    // The state's title, or no action button at all.
    void applyStateTitle();

    virtual void challenge() = 0;
    virtual void launch() = 0;
    virtual void profile() = 0;
};
