/*
 * Builds the avatar and game tiles from a named layout, or from a plain hand-made set of views
 * when the layout or one of its outlets is missing, then fills them from a data record. Views
 * arrive through the outlet tables, and a press arrives through performAction or, in the fallback,
 * through a direct button action; both end in gameBtnAction. setGameInfo settles the action type
 * once and gameBtnAction later acts on that stored value, so data must be set before a press does
 * anything on a game tile. Pictures come back asynchronously through a single token held by the
 * shared base.
 */
#include "sdk/screens/TESSEL_GameView.h"

#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"
#include "sdk/core/AppLinks.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "sdk/social/TESSEL_MyProfile.h"

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::Font;
using platform::ui::ImageView;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::View;

namespace {

constexpr char OUTLET_AVATAR_IMG[] = "mAvatarImg";
constexpr char OUTLET_AVATAR_BTN[] = "mAvatarBtn";
constexpr char OUTLET_GAME_IMG[] = "mGameImg";
constexpr char OUTLET_GAME_BTN[] = "mGameBtn";
constexpr char ACTION_PRESS[] = "gameBtnAction:";

constexpr char AVATAR_SELECTED_FRAME[] = "avatar_tile_selected.png";
constexpr char GAME_BUTTON_FACE[] = "game_tile_button.png";
constexpr char GAME_BUTTON_FACE_PRESSED[] = "game_tile_button_on.png";

constexpr char ARIAL[] = "Arial";
constexpr float TITLE_SIZE = 12;
constexpr float SMALL_TITLE_SIZE = 10;
// The title may run this far past the button before it is cut when measured.
constexpr float TITLE_SLACK = 20;

constexpr char SOURCE_UI[] = "Profile_Page";
constexpr int KEY_ACTION = 15;
constexpr int KEY_PRODUCT = 12;
constexpr int EVENT_PROFILE_GAME = 80057;
constexpr int EVENT_OWN_PROFILE_LAUNCH = 80060;
// The catalogue's own entry among a profile's games.
constexpr int MORE_GAMES_ID = 1;

// The picture is inset by 4 on each side (4 + 52 + 4 = 60), which leaves the border free for the
// selection frame. The frame is added last so that it lies on top and covers the whole tile.
void buildAvatarLayout(platform::ui::LayoutBuilder& b) {
    auto view =
        std::make_shared<View>(Rect{0, 0, TESSEL_AvatarView::WIDTH, TESSEL_AvatarView::HEIGHT});
    b.top(view);
    auto picture = std::make_shared<Button>(ButtonType::Custom, Rect{4, 4, 52, 52});
    // The picture is itself a button, but it must not take presses: only the frame above it
    // carries the action.
    picture->setUserInteractionEnabled(false);
    view->addSubview(picture);
    b.outlet(OUTLET_AVATAR_IMG, picture);
    // No face at rest (an invisible touch area over the picture); the frame once picked.
    auto frame = std::make_shared<Button>(ButtonType::Custom, Rect{0, 0, 60, 60});
    frame->setImage(platform::ui::imageNamed(AVATAR_SELECTED_FRAME), ControlState::Selected);
    view->addSubview(frame);
    b.outlet(OUTLET_AVATAR_BTN, frame);
    b.action(*frame, ControlEvent::TouchUpInside, ACTION_PRESS);
}

// The picture is centred in the 66-point width (1 + 64 + 1). The button starts 4 points below it
// and ends at 68 + 24 = 92, inside the tile's height of 94.
void buildGameLayout(platform::ui::LayoutBuilder& b) {
    auto view = std::make_shared<View>(Rect{0, 0, TESSEL_GameView::WIDTH, TESSEL_GameView::HEIGHT});
    b.top(view);
    auto picture = std::make_shared<ImageView>(Rect{1, 0, 64, 64});
    picture->setContentMode(platform::ui::ContentMode::AspectFit);
    view->addSubview(picture);
    b.outlet(OUTLET_GAME_IMG, picture);
    auto button = std::make_shared<Button>(ButtonType::Custom, Rect{0, 68, 66, 24});
    button->setBackgroundImage(platform::ui::imageNamed(GAME_BUTTON_FACE));
    button->setBackgroundImage(platform::ui::imageNamed(GAME_BUTTON_FACE_PRESSED),
                               ControlState::Highlighted);
    button->setTitleColor(platform::ui::Color::white());
    button->setTitleFont(Font::named(ARIAL, TITLE_SIZE));
    view->addSubview(button);
    b.outlet(OUTLET_GAME_BTN, button);
    b.action(*button, ControlEvent::TouchUpInside, ACTION_PRESS);
}

}  // namespace

// ---- Both tiles

TESSEL_TileView::~TESSEL_TileView() {
    cancelPicture();
}

// The tile takes over the children of the layout's top view and leaves that view itself behind. On
// an empty layout it returns before touching its own frame or children, so the caller can build
// its fallback.
bool TESSEL_TileView::adoptLayout(std::string const& name, platform::ui::LayoutBuild const& build) {
    std::vector<std::shared_ptr<View>> const top = platform::ui::loadOwnLayout(name, this, build);
    if (top.empty())
        return false;
    // Only the size is wanted from the layout. The origin is cleared because the row that shows
    // the tile decides where it goes.
    Rect frame = top.front()->frame();
    frame.x = 0;
    frame.y = 0;
    setFrame(frame);
    // A copy: moving a view takes it out of the list being walked.
    std::vector<std::shared_ptr<View>> const parts = top.front()->subviews();
    for (std::shared_ptr<View> const& part : parts)
        addSubview(part);
    return true;
}

// Calling this with no request pending does nothing, so the destructor, requestPicture and
// setGameInfo can all call it freely.
void TESSEL_TileView::cancelPicture() {
    if (!m_asker)
        return;
    // The cache is told first, while the token still exists, because the token's weak handle is
    // what names the request to be cancelled.
    sharedPictureImageCache().cancelDelegate(m_asker->weak());
    m_asker.reset();
}

void TESSEL_TileView::requestPicture(std::optional<std::string> const& url,
                                     std::function<void(PictureReply const&)> action) {
    // The old request is dropped even when the new address is absent or empty; otherwise a tile
    // whose new data has no picture could still receive the earlier one.
    cancelPicture();
    if (!url || url->empty())
        return;
    // The callers' actions capture a raw this. That holds because the token belongs to the tile
    // and the destructor cancels the request through it.
    m_asker = std::make_unique<PictureAskerToken>();
    sharedPictureImageCache().getImageWithDelegate(m_asker->weak(), std::move(action), *url);
}

// ---- The avatar tile

std::shared_ptr<TESSEL_AvatarView> TESSEL_AvatarView::create() {
    auto tile = std::make_shared<TESSEL_AvatarView>();
    // The outlets are tested as well as the layout, since the code below and the other methods use
    // both buttons without a null check. After this block both pointers are set on either path.
    if (!tile->adoptLayout(getNibName(), buildAvatarLayout) || !tile->mAvatarImg ||
        !tile->mAvatarBtn) {
        tile->setFrame({0, 0, WIDTH, HEIGHT});
        tile->mAvatarImg = std::make_shared<Button>(ButtonType::Custom, tile->bounds());
        tile->mAvatarBtn = std::make_shared<Button>(ButtonType::Custom, tile->bounds());
        tile->addSubview(tile->mAvatarImg);
        tile->addSubview(tile->mAvatarBtn);
        // The fallback's frame still reports the press.
        TESSEL_AvatarView* const self = tile.get();
        // A raw pointer is captured on purpose: the tile owns the button and the button owns this
        // action, so a shared_ptr here would form a cycle and the tile would never be freed.
        tile->mAvatarBtn->addAction(ControlEvent::TouchUpInside, [self] { self->gameBtnAction(); });
    }
    return tile;
}

// One table serves both outletNames and setOutlet. Its names must stay the same as those
// buildAvatarLayout registers, or the member stays null and create falls back.
constexpr OutletTable AVATAR_VIEW_OUTLETS{
    outletRow(OUTLET_AVATAR_IMG, &TESSEL_AvatarView::mAvatarImg),
    outletRow(OUTLET_AVATAR_BTN, &TESSEL_AvatarView::mAvatarBtn),
};

std::vector<std::string> TESSEL_AvatarView::outletNames() const {
    return AVATAR_VIEW_OUTLETS.names();
}

bool TESSEL_AvatarView::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    return AVATAR_VIEW_OUTLETS.set(*this, name, std::move(view));
}

void TESSEL_AvatarView::performAction(std::string const& name, View&) {
    if (name == ACTION_PRESS)
        gameBtnAction();
}

// The record is copied in before the request. The picture on show is left alone until a new one
// arrives, so it may belong to the earlier avatar for a while.
void TESSEL_AvatarView::setAvatarInfo(IdentityAvatar const& avatar) {
    mAvatarInfo = avatar;
    requestPicture(avatar.imageUrl,
                   [this](PictureReply const& reply) { iconUrlDoneLoading(reply); });
}

void TESSEL_AvatarView::iconUrlDoneLoading(PictureReply const& reply) {
    // A picture that failed leaves the one shown before.
    if (reply.image)
        mAvatarImg->setImage(reply.image, ControlState::Normal);
}

// Without a delegate the press changes nothing, not even the frame. The delegate is told before
// this tile is selected, so a row that deselects all its tiles in avatarSelected still ends with
// this one marked.
void TESSEL_AvatarView::gameBtnAction() {
    if (!delegate)
        return;
    delegate->avatarSelected(this, mAvatarImg->imageForState(ControlState::Normal));
    selectAvatar();
}

void TESSEL_AvatarView::selectAvatar() {
    mAvatarBtn->setSelected(true);
}

void TESSEL_AvatarView::deselectAvatar() {
    mAvatarBtn->setSelected(false);
}

// ---- The game tile

TESSEL_GameViewCalls TESSEL_GameViewCalls::sdk() {
    // Each new game tile starts with these calls through the initialiser of mCalls. Whoever
    // replaces them must fill each one that will be used, because calling an empty std::function
    // throws.
    TESSEL_GameViewCalls calls;
    calls.gameActionType = &TESSEL_DataManager::getGameActionType;
    calls.currentUser = &MTXTESSEL_GetCurrentUser;
    calls.launchGame = &SBLaunchGame;
    calls.initiateChallenge = &SBInitiateChallenge;
    calls.exitSocialUI = &SBExitTesselUI;
    return calls;
}

std::shared_ptr<TESSEL_GameView> TESSEL_GameView::create() {
    auto tile = std::make_shared<TESSEL_GameView>();
    if (!tile->adoptLayout(getNibName(), buildGameLayout) || !tile->mGameImg || !tile->mGameBtn) {
        tile->setFrame({0, 0, WIDTH, HEIGHT});
        tile->mGameImg = std::make_shared<ImageView>(Rect{1, 0, 64, 64});
        tile->mGameBtn = std::make_shared<Button>(ButtonType::Custom, Rect{0, 68, 66, 24});
        tile->addSubview(tile->mGameImg);
        tile->addSubview(tile->mGameBtn);
        TESSEL_GameView* const self = tile.get();
        tile->mGameBtn->addAction(ControlEvent::TouchUpInside, [self] { self->gameBtnAction(); });
    }
    return tile;
}

constexpr OutletTable GAME_VIEW_OUTLETS{
    outletRow(OUTLET_GAME_IMG, &TESSEL_GameView::mGameImg),
    outletRow(OUTLET_GAME_BTN, &TESSEL_GameView::mGameBtn),
};

std::vector<std::string> TESSEL_GameView::outletNames() const {
    return GAME_VIEW_OUTLETS.names();
}

bool TESSEL_GameView::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    return GAME_VIEW_OUTLETS.set(*this, name, std::move(view));
}

void TESSEL_GameView::performAction(std::string const& name, View&) {
    if (name == ACTION_PRESS)
        gameBtnAction();
}

// Measures the title in the font the button has now, which is 12 points as the layout sets it.
// With a 66-point button, a title measuring 70 is set in 10 points and one measuring 60 stays at
// 12.
void TESSEL_GameView::initialize() {
    std::string const title = TESSEL_Text(TESSEL_PROFILE_CHALLENGE_STR);
    Rect const frame = mGameBtn->frame();
    // The limit is wider than the button (66 + 20 = 86) so that a title too long for it can
    // measure more than 66. With the button's own width as the limit, the comparison below could
    // not detect the overflow.
    platform::ui::Size const measured = platform::ui::measureText(
        title, mGameBtn->titleFont(), {frame.width + TITLE_SLACK, frame.height},
        platform::ui::LineBreakMode::MiddleTruncation);
    float const size = measured.width > frame.width ? SMALL_TITLE_SIZE : TITLE_SIZE;
    mGameBtn->setTitleFont(Font::named(ARIAL, size));
    mGameBtn->setTitle(title, ControlState::Normal);
}

// Both ids must be 1; a game that shares only one of them is an ordinary game. Before any data is
// set the answer is false.
bool TESSEL_GameView::isMoreGames() const {
    return mGameInfo && mGameInfo->m_productId == MORE_GAMES_ID &&
           mGameInfo->m_sellId == MORE_GAMES_ID;
}

// Chooses the action in three steps, each able to override the one before: the data manager's
// answer, the catalogue entry, then the friend check. Title, visibility and picture follow from
// the result.
void TESSEL_GameView::setGameInfo(GameInfo const& game,
                                  std::shared_ptr<TESSEL_MyProfile const> profileUser) {
    mGameInfo = game;
    mProfileUser = profileUser;
    std::optional<SocialUser> const current = mCalls.currentUser();
    bool const ownProfile =
        current && profileUser && current->qkmobileUserId == profileUser->qkmobileUserId;
    // The last argument is 0 on the player's own profile and 1 on another's. With no current user
    // or no profile it is 1.
    mGameActionType = mCalls.gameActionType(game.m_sellId, game.m_productId, ownProfile ? 0 : 1);
    // The catalogue entry ignores the data manager's answer. As its type is not ACTION_CHALLENGE,
    // the friend check below leaves it alone.
    if (isMoreGames())
        mGameActionType = ACTION_MORE_GAMES;
    // Only friends are challenged.
    if (mGameActionType == ACTION_CHALLENGE && (!profileUser || profileUser->is_friend != 2))
        mGameActionType = ACTION_LAUNCH;

    // A tile can be given new data after its button was hidden by the default case, so the button
    // is shown again before the switch decides.
    mGameBtn->setHidden(false);
    switch (mGameActionType) {
        case ACTION_LAUNCH:
        case ACTION_LAUNCH_OWNED:
        case ACTION_MORE_GAMES:
            mGameBtn->setTitle(TESSEL_Text(TESSEL_NEWS_LAUNCH_STR), ControlState::Normal);
            break;
        case ACTION_CHALLENGE:
            mGameBtn->setTitle(TESSEL_Text(TESSEL_PROFILE_CHALLENGE_STR), ControlState::Normal);
            break;
        case ACTION_GET:
            mGameBtn->setTitle(TESSEL_Text(TESSEL_FRIENDS_BUY_STR), ControlState::Normal);
            break;
        default:
            mGameBtn->setHidden(true);
            break;
    }

    // The catalogue's picture is a bundled image, so this path returns before requestPicture and
    // has to cancel the earlier request itself.
    if (isMoreGames()) {
        // The earlier game's picture must not land over the catalogue's.
        cancelPicture();
        mGameImg->setImage(platform::ui::imageNamed(MORE_GAMES_IMAGE));
        return;
    }
    requestPicture(game.m_imageUrl,
                   [this](PictureReply const& reply) { iconUrlDoneLoading(reply); });
}

// Unlike the avatar tile, this passes on the reply's image without a null check, so a failed load
// does not deliberately keep the earlier game's picture.
void TESSEL_GameView::iconUrlDoneLoading(PictureReply const& reply) {
    mGameImg->setImage(reply.image);
}

// Needs mGameInfo to be set, as it is dereferenced unchecked; gameBtnAction returns early when it
// is empty.
void TESSEL_GameView::track(int eventId, std::string const& action) const {
    LogQKServer(eventId, KEY_ACTION, action, KEY_PRODUCT, std::to_string(mGameInfo->m_productId));
}

void TESSEL_GameView::gameBtnAction() {
    if (!mGameInfo)
        return;
    int const sellId = mGameInfo->m_sellId;
    int const productId = mGameInfo->m_productId;
    // Locking holds the profile for the whole press. If its screen has already let it go the
    // pointer is null, and the cases below then use an empty target or count the profile as not
    // the player's own.
    std::shared_ptr<TESSEL_MyProfile const> const profile = mProfileUser.lock();
    // Leaving the social UI or opening a game may free the screen that holds this tile.
    std::shared_ptr<View> const keep = shared_from_this();
    switch (mGameActionType) {
        case ACTION_CHALLENGE: {
            // The social UI is left before the challenge starts. The rest of this case still uses
            // the tile's members, which is why the tile is kept alive above.
            mCalls.exitSocialUI();
            track(EVENT_PROFILE_GAME, "Challenge");
            std::optional<SocialUser> const current = mCalls.currentUser();
            // A missing user and a user without an id both become an empty string, and the
            // challenge call is still made.
            std::string const initiator =
                current ? current->qkmobileUserId.value_or(std::string()) : std::string();
            std::string const target =
                profile ? profile->qkmobileUserId.value_or(std::string()) : std::string();
            mCalls.initiateChallenge(initiator, target, sellId, productId, SOURCE_UI);
            break;
        }
        case ACTION_LAUNCH:
        case ACTION_LAUNCH_OWNED: {
            std::optional<SocialUser> const current = mCalls.currentUser();
            // This comparison chooses only which event is logged; the launch itself is the same
            // for the player's own profile and another's.
            bool const own = current && profile && profile->quarryId == current->quarryId;
            track(own ? EVENT_OWN_PROFILE_LAUNCH : EVENT_PROFILE_GAME, "Launch");
            // The launch is tried even with no delegate, because it stands first in the condition;
            // the delegate matters only for showing the failure.
            if (!mCalls.launchGame(sellId, productId, SOURCE_UI) && delegate)
                delegate->showLaunchErrorPopup(productId, sellId);
            break;
        }
        case ACTION_GET:
            track(EVENT_PROFILE_GAME, "Get It");
            // The delegate takes the product id first, while launchGame and initiateChallenge take
            // the sell id first. All are plain ints, so the compiler would not notice a swap.
            if (delegate)
                delegate->buyAction(productId, sellId);
            break;
        // The catalogue uses the same delegate call as a game to get, but logs no event.
        case ACTION_MORE_GAMES:
            if (delegate)
                delegate->buyAction(productId, sellId);
            break;
        default:
            break;
    }
}
