// The base of the social UI's two list screens (News and Friends): a bar of two tabs, the
// right one with a counter badge, and an edit-or-back tab; one table; and a pull-to-refresh
// header above the table's first row. The base holds no data: a subclass names the tabs,
// makes the rows, fetches fresh data and says when a refresh is over. Main thread only.
#pragma once

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "sdk/screens/TESSELUIViewController.h"
#include "sdk/screens/TESSEL_CounterView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The pull-to-refresh header: a status line, the time of the last refresh and a spinner.
class TESSEL_UpdateTableHeaderView : public platform::ui::View, public platform::ui::LayoutOwner {
public:
    static constexpr char LAYOUT_NAME[] = "TESSEL_UpdateTableHeaderView";
    // Header states.
    static constexpr int STATUS_RELEASE = 0;
    static constexpr int STATUS_PULL = 1;
    static constexpr int STATUS_LOADING = 2;

    explicit TESSEL_UpdateTableHeaderView(platform::ui::Rect frame = {}) : View(frame) {}
    char const* kind() const override { return "TESSEL_UpdateTableHeaderView"; }

    // The first top-level view of the header's layout; null when the layout makes none.
    static std::shared_ptr<TESSEL_UpdateTableHeaderView> headerViewFromNib();

    // Sits just above the table's content, in the pulling state, texts in the given colour.
    void initialize(platform::ui::Color textColor);
    int getStatus() const { return mCurrentStatus; }
    // 0, 1 and 2 set their status text; any value is kept.
    void setStatus(int status);
    // On: the spinner turns and the state becomes loading. Off: the spinner stops.
    void toggleActivityView(bool on);
    // Seconds since the epoch (wall clock), or none for "never"; the status is applied again.
    void setMLastUpdateDate(std::optional<double> secondsSinceEpoch);
    std::optional<double> lastUpdateDate() const { return mLastUpdateDate; }

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;

    std::shared_ptr<platform::ui::Label> mLastUpdateTimeLblView;
    std::shared_ptr<platform::ui::Label> mStatusLblView;
    std::shared_ptr<platform::ui::ActivityIndicatorView> mActivityView;
    std::optional<double> mLastUpdateDate;
    int mCurrentStatus = STATUS_PULL;
};

// A list screen whose data can be fetched again by pulling the table down implements this as
// well; a screen without it never starts a refresh, though the header follows the pull.
class TESSEL_ReloadingDataSource {
public:
    virtual ~TESSEL_ReloadingDataSource() = default;
    // Fetch fresh data for the current tab; showLoading is false for a pull (no loading popup).
    virtual void reloadTableViewDataSource(bool showLoading) = 0;
};

class TESSEL_TabsAndTableViewController : public TESSELUIViewController,
                                          public platform::ui::LayoutOwner,
                                          public platform::ui::TableViewDataSource,
                                          public platform::ui::TableViewDelegate,
                                          public platform::ui::ScrollViewDelegate {
public:
    static constexpr char LAYOUT_NAME[] = "TESSEL_TabsAndTableViewController";
    // How far the table must be pulled down to refresh, and the top insets while refreshing
    // and at rest.
    static constexpr float REFRESH_PULL = 65;
    static constexpr float RELOADING_INSET_TOP = 60;
    static constexpr float RESTING_INSET_TOP = 6;
    // Edit-or-back tab states.
    static constexpr int EDIT_BACK_OFF = 0;
    static constexpr int EDIT_BACK_EDIT = 1;
    static constexpr int EDIT_BACK_BACK = 2;

    explicit TESSEL_TabsAndTableViewController(std::string layoutName = LAYOUT_NAME);
    ~TESSEL_TabsAndTableViewController() override;

    std::string const& getNibName() const { return mNibName; }

    // ---- What subclasses supply
    virtual std::string getLeftTabName() { return std::string(); }
    virtual std::string getRightTabName() { return std::string(); }
    virtual void editBackTabPressed(platform::ui::View* /*sender*/) {}
    // Subclasses call these first, then switch their content; the root calls them to open a
    // given tab.
    virtual void leftTabPressed(platform::ui::View* sender);
    virtual void rightTabPressed(platform::ui::View* sender);

    // ---- What the base provides
    void viewWillAppear(bool animated) override;
    // 1 edit, 2 back, anything else disables the tab (its title stays).
    void setEditBackTabState(int state);
    int editBackTabState() const { return mEditBackTabState; }
    void setRightTabNumber(int n);
    // A refresh's data has arrived: the last update becomes now, the refresh ends.
    void synchingDone();
    // Ends a refresh without touching the last update.
    void dataSourceDidFinishLoadingNewData();
    void showReloadAnimationAnimated(bool animated);
    bool isReloadingTable() const { return mReloadingTable; }
    void orientationChanged() override;

    // ---- Table: no rows in the base
    int numberOfRows(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                            platform::ui::IndexPath path) override;

    // ---- Pull-to-refresh; an override calls the base version
    void scrollViewWillBeginDragging(platform::ui::ScrollView& view) override;
    void scrollViewDidScroll(platform::ui::ScrollView& view) override;
    void scrollViewDidEndDragging(platform::ui::ScrollView& view, bool decelerate) override;

    // ---- LayoutOwner; subclasses add their own outlets and actions and call these
    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    // ---- State
    std::shared_ptr<platform::ui::Button> mLeftTabBtnView;
    std::shared_ptr<platform::ui::Button> mRightTabBtnView;
    std::shared_ptr<platform::ui::Button> mEditBackTabBtnView;
    std::shared_ptr<platform::ui::ImageView> mTabBarImgView;
    std::shared_ptr<TESSEL_CounterView> mRightCounter;
    std::shared_ptr<platform::ui::TableView> mMainTableView;
    std::shared_ptr<platform::ui::View> mContentView;
    int mEditBackTabState = EDIT_BACK_OFF;
    std::shared_ptr<TESSEL_UpdateTableHeaderView> mUpdateHeaderView;
    bool mCheckForRefresh = false;
    bool mReloadingTable = false;

protected:
    void loadView() override;
    void viewDidLoad() override;

    std::string mNibName;

private:
    // The right tab's title insets; the counter test applies with a number.
    void layoutRightTabTitle(float factor, std::optional<int> counterNumber);
};
