// The Add Friends chooser of the Friends screen: where to look for friends (the platform search
// by name or e-mail, the social network, the contacts service, the address book) and a row to
// invite someone by text message or e-mail. After a search that found nobody a no-results row
// stands above the others until the player touches a control. The chooser only passes the
// choice on; the Friends screen runs the search or the invitation. Main thread only.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/OutletTable.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "sdk/screens/TESSEL_FriendsNetworkRows.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TESSEL_SocialUserSearchResult;

// What the chooser asks of the Friends screen.
class TESSEL_FriendsNetworkSelectionDelegate {
public:
    virtual ~TESSEL_FriendsNetworkSelectionDelegate() = default;
    // A platform search for the (trimmed) name or e-mail.
    virtual void searchFriend(std::string const& text) = 0;
    // A search of network 2 (social network), 3 (contacts service) or 0 (address book).
    virtual void connectToNetwork(int network) = 0;
    virtual void setSearchNetworkType(int network) = 0;
    // An invitation to nobody in particular: the composer opens with an empty recipient.
    virtual void inviteBySMS(std::shared_ptr<TESSEL_SocialUserSearchResult> const& user) = 0;
    virtual void inviteByEmail(std::shared_ptr<TESSEL_SocialUserSearchResult> const& user) = 0;
    // The search text was too short.
    virtual void networkSearchCorvidError() = 0;
};

class TESSEL_FriendsNetworkSelectionTableView : public platform::ui::ViewController,
                                                public platform::ui::LayoutOwner,
                                                public platform::ui::TableViewDataSource,
                                                public platform::ui::TableViewDelegate,
                                                public TESSEL_FriendsNetworkCellDelegate {
public:
    static constexpr char LAYOUT_NAME[] = "TESSEL_FriendsNetworkSelectionTableView";
    // Logical rows: the no-results row, then the five choices.
    static constexpr int ROW_NO_RESULTS = 0;
    static constexpr int ROW_PLATFORM_SEARCH = 1;
    static constexpr int ROW_SOCIAL_NETWORK = 2;
    static constexpr int ROW_CONTACTS_SERVICE = 3;
    static constexpr int ROW_ADDRESS_BOOK = 4;
    static constexpr int ROW_INVITE = 5;
    static constexpr int LOGICAL_ROWS = 6;

    TESSEL_FriendsNetworkSelectionTableView();
    ~TESSEL_FriendsNetworkSelectionTableView() override;

    // The chooser of its layout, its view loaded; the Friends screen makes it once.
    static std::shared_ptr<TESSEL_FriendsNetworkSelectionTableView> chooserFromNib();

    // Builds the rows' titles, descriptions and icons; no no-results row.
    void initialize();
    // Titles and descriptions again (a language change shows), the rows told, the table
    // reloaded.
    void viewWillAppear(bool animated) override;

    void showNoResultsFound(bool show);
    void resetTableView() { showNoResultsFound(false); }
    // Empties the search row's text field.
    void resetInfoForPrivacy();

    // ---- What the rows send (TESSEL_FriendsNetworkCellDelegate)
    void controlHasBeenInteractedWithBegin(std::optional<platform::ui::IndexPath> path) override;
    void controlHasBeenInteractedWithEnd(std::optional<platform::ui::IndexPath> path) override;
    // parameters: "searchStr" for the search row, "selection" for the invite row.
    void networkSelectionPressed(std::optional<platform::ui::IndexPath> path,
                                 std::map<std::string, std::string> const& parameters) override;
    void networkSearchCorvidError() override;

    // ---- Table
    int numberOfRows(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                            platform::ui::IndexPath path) override;
    float heightForRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;
    void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath path) override;

    // ---- LayoutOwner
    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;

    void setMDelegate(TESSEL_FriendsNetworkSelectionDelegate* delegate) { mDelegate = delegate; }
    void setCustomTextColor(platform::ui::Color color) { customTextColor = color; }
    platform::ui::TableView* tableView() const { return mTableView.get(); }
    bool isShowingNoResults() const { return mShowNoResults; }

    // ---- State
    // Not retained: the Friends screen owns the chooser.
    TESSEL_FriendsNetworkSelectionDelegate* mDelegate = nullptr;
    std::vector<std::string> mNetworkNames;
    std::vector<std::string> mNetworkDescriptions;
    std::vector<std::shared_ptr<platform::Bitmap const>> mNetworkIcons;
    bool mShowNoResults = false;
    // The no-results row was just removed and the rows still carry their old paths.
    bool mNRRowDeleted = false;
    std::shared_ptr<TESSEL_FriendsNetworkCorvidCell> mCorvidSearchCell;
    platform::ui::Color customTextColor{1, 1, 1, 1};

protected:
    void loadView() override;

private:
    using Outlets =
        platform::ui::OutletTable<TESSEL_FriendsNetworkSelectionTableView, platform::ui::TableView>;

    void buildTexts();
    std::shared_ptr<platform::ui::TableView> mTableView;
    // A member, as only the class may name its private outlet.
    static Outlets const OUTLETS;
};
