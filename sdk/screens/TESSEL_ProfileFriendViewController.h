// Another player's profile, screen 4 of the social UI: the own profile's data flow (one profile
// batch, the tiles ordered, a banner) under a header that starts compact, without the legal
// links, and with the actions on the player: remove from friends, block and report. The root
// gives it the player with setMCurrentUser before it shows it. Main thread only.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/screens/TESSEL_ProfileFriendInfoCell.h"
#include "sdk/screens/TESSEL_ProfileViewController.h"
#include "sdk/screens/TESSEL_RootPieces.h"

#include <memory>
#include <string>

class TESSEL_ProfileFriendViewController : public TESSEL_ProfileViewController,
                                           public TESSEL_ProfileFriendScreenOps,
                                           public TESSEL_ProfileFriendInfoCellDelegate {
public:
    static constexpr char CLASS_NAME[] = "TESSEL_ProfileFriendViewController";

    // What the error popup on show answers.
    enum PopupType : int {
        // The remove question, and every popup that is not a result below.
        POPUP_REMOVE = 0,
        POPUP_BLOCK_RESULT = 1,
        POPUP_REPORT_RESULT = 2,
    };

    explicit TESSEL_ProfileFriendViewController(
        std::string layoutName = LAYOUT_NAME,
        TESSEL_ProfileCalls calls = TESSEL_ProfileCalls::sdk());

    // ---- The root's calls
    void setMCurrentUser(SocialUser const& user) override;
    std::string getNavTitle() override;
    // The base's, with this screen's page title and games title kept: the own profile's would
    // come back as the screen and its rows reappear.
    void viewWillAppear(bool animated) override;

    // ---- The base's steps, for another player
    void specificOpening() override;
    void specificClosing() override;
    void removeDataManagerObservers() override;
    void resultsLoadingCancelled() override;
    void setupProfileGamesCell(TESSEL_ProfileGamesCell& cell) override;
    void loadFriendsgames();

    // ---- The header
    void setupProfileFriendInfoCell(TESSEL_ProfileFriendInfoCell& cell);
    void setupProfileFriendInfoExpandedCell(TESSEL_ProfileFriendInfoCell& cell);
    std::shared_ptr<platform::ui::TableViewCell> getProfileFriendInfoCell(
        platform::ui::IndexPath path);
    std::shared_ptr<platform::ui::TableViewCell> getProfileFriendInfoExpandedCell(
        platform::ui::IndexPath path);
    float getProfileFriendInfoCellHeight() const;
    float getProfileFriendInfoExpandedCellHeight() const;
    // Friendship as the player's record says: 2 is a friend (0 not known, 1 not a friend).
    bool isFriend() const;

    // ---- What the header rows call
    void switchLayout() override;
    void removeFriend() override;
    void blockFriend() override;
    void reportFriendWithMessage(std::string const& message) override;
    platform::ui::View* screenView() override;
    void confirmRemoveFriend();

    // ---- Data-manager answers
    void handleFriendDeleted(platform::Value const& userInfo);
    void handleUserBlocked(platform::Value const& userInfo);
    void handleUserReported(platform::Value const& userInfo);

    // ---- Popups: index 1 (the remove question's second button) comes through the first form,
    // the first button (0) and the close control (2) through the second.
    bool errorPopupClickedButtonAtIndex(int index) override;
    bool errorPopupClickedButtonAtIndex(int index,
                                        TESSEL_PopupErrorMessageViewController* popup) override;
    void showLaunchErrorPopup(int productId, int sellId) override;

    // ---- Table: the header, the tiles and, with a banner, the banner
    int numberOfRows(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                            platform::ui::IndexPath path) override;
    float heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

    int mPopupType = POPUP_REMOVE;

private:
    // A tile's launch-error popup is on show: its button gets the game, as on the own profile,
    // whatever the last remove, block or report left in mPopupType.
    bool mLaunchErrorOnShow = false;

    // The row kind's facts, in the header's order, for the viewed player.
    void fillHeader(TESSEL_ProfileFriendInfoCell& cell);
    // A block's or a report's result: its popup with the title, or the generic error.
    void showActionResult(bool done, PopupType popupType, int titleKey);
    // The value a data-manager answer holds under the operation's name reads as yes.
    static bool answeredYes(platform::Value const& userInfo, char const* operation);
    std::string displayName() const;
    // The games row's title, naming the player.
    std::string gamesTitle() const;
};
