// The rows of the Add Friends chooser: a place to look for friends (icon, name, description, go
// button), the platform search row with its text field, the invite row with its text-message
// and e-mail choice, and the no-results row.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "sdk/screens/TESSEL_TableViewCell.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

// The chooser, as its rows see it.
class TESSEL_FriendsNetworkCellDelegate : public virtual TESSEL_TableViewCellDelegate {
public:
    // A control of a row is touched; the no-results row goes.
    virtual void controlHasBeenInteractedWithBegin(std::optional<platform::ui::IndexPath> path) = 0;
    virtual void controlHasBeenInteractedWithEnd(std::optional<platform::ui::IndexPath> path) = 0;
    virtual void networkSelectionPressed(std::optional<platform::ui::IndexPath> path,
                                         std::map<std::string, std::string> const& parameters) = 0;
    virtual void networkSearchCorvidError() = 0;
};

class TESSEL_FriendsNetworkCell : public TESSEL_TableViewCell {
public:
    static constexpr char REUSE_ID[] = "CellFriendsNetwork";
    static constexpr float WIDTH = 320;
    static constexpr float HEIGHT = 60;

    TESSEL_FriendsNetworkCell();
    char const* kind() const override { return "TESSEL_FriendsNetworkCell"; }
    static std::string getNibName() { return "TESSEL_FriendsNetworkCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    // The go button's title; the description's frame is taken the first time. Not the base's:
    // these rows are never highlighted.
    void initialize() override;
    void viewWillAppear(bool animated) override;
    void networkBtnPressed();
    // The description, its label as high as the text needs within the first frame.
    void setDesc(std::string const& text);

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    std::shared_ptr<platform::ui::ImageView> mIconImgView;
    std::shared_ptr<platform::ui::Label> mNetworkNameLblView;
    std::shared_ptr<platform::ui::Label> mNetworkDescriptionLblView;
    std::shared_ptr<platform::ui::Button> mNetworkBtnView;
    std::shared_ptr<platform::ui::ImageView> mMoreIconImgView;
    platform::ui::Rect mOriginalDescLabelRect;
    bool once = false;

protected:
    explicit TESSEL_FriendsNetworkCell(std::string reuseIdentifier);
    TESSEL_FriendsNetworkCellDelegate* chooser() const;
};

class TESSEL_FriendsNetworkNoResultsCell : public TESSEL_TableViewCell {
public:
    static constexpr char REUSE_ID[] = "CellFriendsNetworkNoResults";
    static constexpr float WIDTH = 320;
    static constexpr float HEIGHT = 60;

    TESSEL_FriendsNetworkNoResultsCell();
    char const* kind() const override { return "TESSEL_FriendsNetworkNoResultsCell"; }
    static std::string getNibName() { return "TESSEL_FriendsNetworkNoResultsCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    void initialize() override;
    void setTextColor(platform::ui::Color color);

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;

    std::shared_ptr<platform::ui::Label> mNoResultsTextLabelView;
    std::shared_ptr<platform::ui::ImageView> mAlertImageView;
};

class TESSEL_FriendsNetworkCorvidCell : public TESSEL_FriendsNetworkCell,
                                        public platform::ui::TextFieldDelegate {
public:
    static constexpr char REUSE_ID[] = "CellFriendsNetworkCorvid";
    static constexpr float HEIGHT = 90;

    TESSEL_FriendsNetworkCorvidCell();
    char const* kind() const override { return "TESSEL_FriendsNetworkCorvidCell"; }
    static std::string getNibName() { return "TESSEL_FriendsNetworkCorvidCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    void initialize() override;
    void viewWillAppear(bool animated) override;
    void searchEditingStarted();
    void hideKeyboard();
    // Searches the trimmed text when it is longer than two characters, else reports the error.
    void searchBtnPressed();

    // TextFieldDelegate: Return puts the keyboard away.
    bool textFieldShouldReturn(platform::ui::TextField& field) override;

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    std::shared_ptr<platform::ui::Label> mCorvidSearchLblView;
    std::shared_ptr<platform::ui::Button> mSearchBtnView;
    std::shared_ptr<platform::ui::TextField> mSearchTextView;
};

class TESSEL_FriendsNetworkCorvidInviteCell : public TESSEL_FriendsNetworkCell {
public:
    static constexpr char REUSE_ID[] = "CellFriendsNetworkCorvidInvite";
    static constexpr float HEIGHT = 90;

    TESSEL_FriendsNetworkCorvidInviteCell();
    char const* kind() const override { return "TESSEL_FriendsNetworkCorvidInviteCell"; }
    static std::string getNibName() { return "TESSEL_FriendsNetworkCorvidInviteCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    void initialize() override;
    void viewWillAppear(bool animated) override;
    void smsBtnPressed();
    void emailBtnPressed();
    // {"selection": "1"} for a text message, "0" for e-mail (also when neither is chosen).
    void inviteBtnPressed();

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    std::shared_ptr<platform::ui::Label> mCorvidInviteLblView;
    std::shared_ptr<platform::ui::Button> mInviteBtnView;
    std::shared_ptr<platform::ui::Button> mSMSBtnView;
    std::shared_ptr<platform::ui::Button> mEmailBtnView;
    std::shared_ptr<platform::ui::Label> mSMSLabelView;
    std::shared_ptr<platform::ui::Label> mEmailLabelView;
};
