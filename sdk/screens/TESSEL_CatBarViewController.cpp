/*
 * Builds the category bar from one of two tables of positions and then runs it. Loading the view
 * registers both layouts and fills the controller's fields by outlet name; a touch comes back as
 * an action name, which performAction turns into a call on the delegate. The press methods don't
 * move the highlight: selectCat does that. The methods that change the bar from outside ask for
 * view() first, because the fields are filled by loading it.
 */
#include "sdk/screens/TESSEL_CatBarViewController.h"

#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"
#include "sdk/screens/SocialBarLooks.h"
#include "sdk/screens/TESSEL_StringManager.h"

#include <array>

using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;

namespace {

// Where one layout puts the bar's pieces; the categories in News, Friends, Profile order.
struct CatBarPlaces {
    platform::ui::Size bar;
    char const* picture;
    Rect logo;
    // Both arrays use the same slots as CATEGORIES and the arrays in selectCat, so a change of
    // order has to be made in all of them.
    std::array<Rect, 3> buttons;
    std::array<Rect, 3> pictures;
    platform::ui::Point badge;
    // The titles sit below the pictures.
    float titleTop;
};

constexpr float PICTURE_W = 32;
constexpr float PICTURE_H = 26;

// The three 90-point buttons cover x 0 to 270 and the logo starts at 275. Each 32-point picture is
// centred in its button: (90 - 32) / 2 = 29, then 119 and 209.
CatBarPlaces const PORTRAIT = {
    {TESSEL_NavBarViewController::PANEL_WIDTH, 50},
    social_bars::CAT_BAR,
    {275, 5, social_bars::LOGO_SIZE, social_bars::LOGO_SIZE},
    {{{0, 0, 90, 50}, {90, 0, 90, 50}, {180, 0, 90, 50}}},
    {{{29, 3, PICTURE_W, PICTURE_H},
      {119, 3, PICTURE_W, PICTURE_H},
      {209, 3, PICTURE_W, PICTURE_H}}},
    {52, 0},
    30,
};

// Fits a 320-point high screen at y 5 as well as a tablet's.
CatBarPlaces const SIDE = {
    {70, 300},
    social_bars::SIDE_CAT_BAR,
    {15, 6, social_bars::LOGO_SIZE, social_bars::LOGO_SIZE},
    {{{3, 56, 64, 70}, {3, 132, 64, 70}, {3, 208, 64, 70}}},
    {{{19, 74, PICTURE_W, PICTURE_H},
      {19, 150, PICTURE_W, PICTURE_H},
      {19, 226, PICTURE_W, PICTURE_H}}},
    {18, 54},
    46,
};

constexpr char OUTLET_NEWS_BUTTON[] = "mNewsBtnView";
constexpr char OUTLET_FRIENDS_BUTTON[] = "mFriendsBtnView";
constexpr char OUTLET_PROFILE_BUTTON[] = "mProfileBtnView";
constexpr char OUTLET_NEWS_PICTURE[] = "mNewsImgView";
constexpr char OUTLET_FRIENDS_PICTURE[] = "mFriendsImgView";
constexpr char OUTLET_PROFILE_PICTURE[] = "mProfileImgView";
constexpr char OUTLET_BADGE[] = "mNewsBadgeCounter";

// The registered layouts, outletNames and setOutlet all read this table, so a new piece needs a
// row here as well as its b.outlet call.
constexpr OutletTable CAT_BAR_VIEW_CONTROLLER_OUTLETS{
    outletRow(OUTLET_NEWS_BUTTON, &TESSEL_CatBarViewController::mNewsBtnView),
    outletRow(OUTLET_FRIENDS_BUTTON, &TESSEL_CatBarViewController::mFriendsBtnView),
    outletRow(OUTLET_PROFILE_BUTTON, &TESSEL_CatBarViewController::mProfileBtnView),
    outletRow(social_bars::LOGO_OUTLET, &TESSEL_CatBarViewController::mLogoImgView),
    outletRow(OUTLET_NEWS_PICTURE, &TESSEL_CatBarViewController::mNewsImgView),
    outletRow(OUTLET_FRIENDS_PICTURE, &TESSEL_CatBarViewController::mFriendsImgView),
    outletRow(OUTLET_PROFILE_PICTURE, &TESSEL_CatBarViewController::mProfileImgView),
    outletRow(social_bars::PICTURE_OUTLET, &TESSEL_CatBarViewController::mNavImgView),
    outletRow(OUTLET_BADGE, &TESSEL_CatBarViewController::mNewsBadgeCounter),
};

// What sets one category apart besides its position, so that buildCatBar can make the buttons and
// pictures in loops.
struct CategoryLook {
    char const* button;
    char const* picture;
    char const* action;
    social_bars::CategoryPictures pictures;
};

// The action strings must match the ones compared in performAction, colon included; a name not
// found there does nothing.
constexpr std::array<CategoryLook, 3> CATEGORIES = {{
    {OUTLET_NEWS_BUTTON, OUTLET_NEWS_PICTURE, "newsFeedPressed:", social_bars::NEWS},
    {OUTLET_FRIENDS_BUTTON, OUTLET_FRIENDS_PICTURE, "friendsPressed:", social_bars::FRIENDS},
    {OUTLET_PROFILE_BUTTON, OUTLET_PROFILE_PICTURE, "profilePressed:", social_bars::PROFILE},
}};

// Subviews are added from back to front: bar picture, buttons, category pictures, logo, badge.
// Moving an addSubview call changes what covers what.
void buildCatBar(platform::ui::LayoutBuilder& b, CatBarPlaces const& places) {
    auto bar =
        std::make_shared<platform::ui::View>(Rect{0, 0, places.bar.width, places.bar.height});
    auto picture = std::make_shared<platform::ui::ImageView>(
        Rect{0, 0, places.bar.width, places.bar.height}, platform::ui::imageNamed(places.picture));
    bar->addSubview(picture);
    b.outlet(social_bars::PICTURE_OUTLET, picture);
    auto const selected = platform::ui::imageNamed(social_bars::CAT_SELECTED);
    for (size_t i = 0; i < CATEGORIES.size(); ++i) {
        auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom,
                                                             places.buttons[i]);
        button->setBackgroundImage(selected, platform::ui::ControlState::Selected);
        button->setTitleColor(platform::ui::Color::white());
        button->setTitleFont(platform::ui::Font::boldSystem(11));
        // The top inset pushes the title under the picture. In portrait the picture ends at 3 + 26
        // = 29 and the title's area starts at 30; at the side it ends 74 - 56 + 26 = 44 below the
        // button's top and the area starts at 46.
        button->setContentEdgeInsets({places.titleTop, 2, 2, 2});
        bar->addSubview(button);
        b.outlet(CATEGORIES[i].button, button);
        b.action(*button, platform::ui::ControlEvent::TouchUpInside, CATEGORIES[i].action);
    }
    // Over the buttons, which take the touches through them.
    for (size_t i = 0; i < CATEGORIES.size(); ++i) {
        auto image = std::make_shared<platform::ui::ImageView>(
            places.pictures[i], platform::ui::imageNamed(CATEGORIES[i].pictures.normal));
        // Shown while selectCat has this category highlighted.
        image->setHighlightedImage(platform::ui::imageNamed(CATEGORIES[i].pictures.highlighted));
        bar->addSubview(image);
        b.outlet(CATEGORIES[i].picture, image);
    }
    auto logo = social_bars::logoButton(places.logo);
    bar->addSubview(logo);
    b.outlet(social_bars::LOGO_OUTLET, logo);
    b.action(*logo, platform::ui::ControlEvent::TouchUpInside, "logoPressed:");
    std::shared_ptr<TESSEL_CounterView> badge = TESSEL_CounterView::counterViewFromNib();
    if (badge) {
        // The layout decides only the badge's origin; the size stays the one the counter came
        // with.
        Rect frame = badge->frame();
        frame.x = places.badge.x;
        frame.y = places.badge.y;
        badge->setFrame(frame);
        bar->addSubview(badge);
    }
    // Handed over even when the counter could not be made, so code using mNewsBadgeCounter tests
    // it for null.
    b.outlet(OUTLET_BADGE, badge);
    b.top(bar);
}

void registerCatBarLayouts() {
    // A static local is initialised once, so later bars skip the registration, and a second thread
    // arriving during the first call waits for it.
    static bool const registered = [] {
        platform::ui::registerLayout(
            TESSEL_CatBarViewController::PORTRAIT_LAYOUT, CAT_BAR_VIEW_CONTROLLER_OUTLETS.names(),
            [](platform::ui::LayoutBuilder& b) { buildCatBar(b, PORTRAIT); });
        platform::ui::registerLayout(TESSEL_CatBarViewController::SIDE_LAYOUT,
                                     CAT_BAR_VIEW_CONTROLLER_OUTLETS.names(),
                                     [](platform::ui::LayoutBuilder& b) { buildCatBar(b, SIDE); });
        return true;
    }();
    (void)registered;
}

// Leaves y and size alone. A null view is skipped, so flipNavImage can pass its outlets untested.
void moveX(platform::ui::View* view, float x) {
    if (!view)
        return;
    Rect frame = view->frame();
    frame.x = x;
    view->setFrame(frame);
}

}  // namespace

TESSEL_CatBarViewController::TESSEL_CatBarViewController(std::string layoutName)
    : m_layoutName(std::move(layoutName)) {}

void TESSEL_CatBarViewController::loadView() {
    registerCatBarLayouts();
    // Registration has to come before this lookup. A layout that can't be loaded falls back to the
    // base class's view, and the outlets may then be null.
    if (std::shared_ptr<platform::ui::View> view = platform::ui::loadLayoutView(m_layoutName, this))
        setView(std::move(view));
    else
        ViewController::loadView();
}

void TESSEL_CatBarViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitles();
    if (mNewsBadgeCounter)
        mNewsBadgeCounter->hilightNumberCounter(false);
    // Recorded once, before flipNavImage can move anything, since that method loads the view
    // first. It works from these two values and not from the current frames, so repeated flips
    // don't add up.
    if (mProfileImgView)
        arrowImgXPos = mProfileImgView->frame().x;
    if (mNewsBtnView)
        buttonsXPos = mNewsBtnView->frame().x;
    setNewsBadgeCounter(0);
}

void TESSEL_CatBarViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    setTitles();
}

void TESSEL_CatBarViewController::setTitles() {
    TESSEL_StringManager const* texts = TESSEL_StringManager::getSharedInstance();
    if (mNewsBtnView)
        mNewsBtnView->setTitle(texts->getStringWithKey(TESSEL_CAT_NEWS_STR));
    if (mFriendsBtnView)
        mFriendsBtnView->setTitle(texts->getStringWithKey(TESSEL_CAT_FRIENDS_STR));
    if (mProfileBtnView)
        mProfileBtnView->setTitle(texts->getStringWithKey(TESSEL_CAT_PROFILE_STR));
}

// Every picture and button is switched on or off by comparing its category with n. CAT_NONE or a
// number past CAT_PROFILE therefore clears all three, while m_highlightedCat still keeps the
// number given.
void TESSEL_CatBarViewController::selectCat(int n) {
    // Called for its effect: it loads the view if needed, so the outlets read below are filled.
    view();
    m_highlightedCat = n;
    std::array<platform::ui::ImageView*, 3> const pictures = {
        mNewsImgView.get(), mFriendsImgView.get(), mProfileImgView.get()};
    std::array<platform::ui::Button*, 3> const buttons = {mNewsBtnView.get(), mFriendsBtnView.get(),
                                                          mProfileBtnView.get()};
    for (int category = CAT_NEWS; category <= CAT_PROFILE; ++category) {
        // Categories count from 1 and slots from 0, so CAT_FRIENDS, 2, is slot 1.
        size_t const slot = static_cast<size_t>(category - CAT_NEWS);
        if (pictures[slot])
            pictures[slot]->setHighlighted(n == category);
        if (buttons[slot])
            buttons[slot]->setSelected(n == category);
    }
    if (mNewsBadgeCounter)
        mNewsBadgeCounter->hilightNumberCounter(n == CAT_NEWS);
}

// Asks the buttons, not m_highlightedCat, and doesn't load the view; with the bar not loaded or
// nothing selected, the last string is returned.
std::string TESSEL_CatBarViewController::getCurrCatString() const {
    if (mNewsBtnView && mNewsBtnView->isSelected())
        return "Newsfeed";
    if (mFriendsBtnView && mFriendsBtnView->isSelected())
        return "Friends";
    if (mProfileBtnView && mProfileBtnView->isSelected())
        return "Profile";
    return "Default At Entrance";
}

void TESSEL_CatBarViewController::setNewsBadgeCounter(int count) {
    // Loading first keeps an early count: the reset to zero in viewDidLoad has then already run
    // and can't overwrite it.
    view();
    if (mNewsBadgeCounter)
        mNewsBadgeCounter->setLblValue(count);
}

// Each button has its own action, so the sender isn't needed. Without a delegate the press is
// dropped.
void TESSEL_CatBarViewController::newsFeedPressed(platform::ui::View* /*sender*/) {
    if (mDelegate)
        mDelegate->goToNewsFeed();
}

void TESSEL_CatBarViewController::friendsPressed(platform::ui::View* /*sender*/) {
    if (mDelegate)
        mDelegate->goToFriends();
}

void TESSEL_CatBarViewController::profilePressed(platform::ui::View* /*sender*/) {
    if (mDelegate)
        mDelegate->goToProfile();
}

void TESSEL_CatBarViewController::logoPressed(platform::ui::View* /*sender*/) {
    if (mDelegate)
        mDelegate->logoPressed();
}

void TESSEL_CatBarViewController::flipNavImage(bool flip) {
    view();
    if (mNavImgView)
        mNavImgView->setTransform(social_bars::mirrored(flip));
    if (!flip) {
        // In the side layout the News button is at x 3, so this gives 18, the badge's own place
        // there.
        moveX(mNewsBadgeCounter.get(), buttonsXPos + 15);
        return;
    }
    // The pictures can share one x because the side layout stacks them in a column; this branch
    // relies on that. With its numbers they go from 19 to 22, the News and Friends buttons from 3
    // to 5, the Profile button to 7 and the badge to 20.
    for (platform::ui::View* picture : {static_cast<platform::ui::View*>(mProfileImgView.get()),
                                        static_cast<platform::ui::View*>(mNewsImgView.get()),
                                        static_cast<platform::ui::View*>(mFriendsImgView.get())})
        moveX(picture, arrowImgXPos + 3);
    moveX(mNewsBtnView.get(), buttonsXPos + 2);
    moveX(mFriendsBtnView.get(), buttonsXPos + 2);
    moveX(mProfileBtnView.get(), buttonsXPos + 4);
    moveX(mNewsBadgeCounter.get(), buttonsXPos + 2 + 15);
}

std::vector<std::string> TESSEL_CatBarViewController::outletNames() const {
    return CAT_BAR_VIEW_CONTROLLER_OUTLETS.names();
}

bool TESSEL_CatBarViewController::setOutlet(std::string const& name,
                                            std::shared_ptr<platform::ui::View> view) {
    return CAT_BAR_VIEW_CONTROLLER_OUTLETS.set(*this, name, std::move(view));
}

// Turns the name given to b.action back into a method call; the sender is passed on as a pointer
// because the press methods take one.
void TESSEL_CatBarViewController::performAction(std::string const& name,
                                                platform::ui::View& sender) {
    if (name == "newsFeedPressed:")
        newsFeedPressed(&sender);
    else if (name == "friendsPressed:")
        friendsPressed(&sender);
    else if (name == "profilePressed:")
        profilePressed(&sender);
    else if (name == "logoPressed:")
        logoPressed(&sender);
}
