// The two small tiles the profile rows lay out in strips: an avatar of the gallery the player
// can pick for the profile, and one of the maker's games on a profile with the button that
// launches it, challenges the profile's owner in it or offers to get it. Each tile is made from
// the layout named like its class and asks the shared picture cache for its picture; a tile
// that is given new data, or goes away, is never told of the picture it asked for before.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/View.h"
#include "sdk/core/FeedRecords.h"
#include "sdk/requests/IdentityRecords.h"
#include "sdk/social/PictureImageCache.h"
#include "sdk/social/SocialUser.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TESSEL_AvatarView;
class TESSEL_MyProfile;

// The row that shows the gallery: told which avatar was picked, with the picture it shows.
class TESSEL_AvatarViewDelegate {
public:
    virtual void avatarSelected(TESSEL_AvatarView* avatar,
                                std::shared_ptr<platform::Bitmap const> image) = 0;

protected:
    ~TESSEL_AvatarViewDelegate() = default;
};

// The profile row's owner: shows the launch error and offers a game to get.
class TESSEL_GameViewDelegate {
public:
    virtual void showLaunchErrorPopup(int productId, int sellId) = 0;
    virtual void buyAction(int productId, int sellId) = 0;

protected:
    ~TESSEL_GameViewDelegate() = default;
};

// What both tiles share: being made from their layout and their one picture request at a time.
class TESSEL_TileView : public platform::ui::View, public platform::ui::LayoutOwner {
public:
    ~TESSEL_TileView() override;

protected:
    // Takes the size and the views of the layout's first top-level view; false when the
    // layout is missing.
    bool adoptLayout(std::string const& name, platform::ui::LayoutBuild const& build);
    // Drops the request still on its way, then asks for the picture at the address (none
    // without one); the answer reaches the action only while this tile lives.
    void requestPicture(std::optional<std::string> const& url,
                        std::function<void(PictureReply const&)> action);
    void cancelPicture();

private:
    // A fresh asker per request, so an answer meant for earlier data never lands.
    std::unique_ptr<PictureAskerToken> m_asker;
};

class TESSEL_AvatarView : public TESSEL_TileView {
public:
    static std::string getNibName() { return "TESSEL_AvatarView"; }
    static constexpr float WIDTH = 60;
    static constexpr float HEIGHT = 60;

    // The tile made from its layout (plain buttons when the layout is missing).
    static std::shared_ptr<TESSEL_AvatarView> create();

    char const* kind() const override { return "TESSEL_AvatarView"; }

    // Not retained: the row outlives its tiles.
    TESSEL_AvatarViewDelegate* delegate = nullptr;
    std::shared_ptr<platform::ui::Button> mAvatarImg;
    std::shared_ptr<platform::ui::Button> mAvatarBtn;
    std::optional<IdentityAvatar> mAvatarInfo;

    void initialize() {}
    void setAvatarInfo(IdentityAvatar const& avatar);
    void iconUrlDoneLoading(PictureReply const& reply);
    void gameBtnAction();
    void selectAvatar();
    void deselectAvatar();

    // LayoutOwner
    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;
};

// What the game tile asks of the SDK; a test gives its own.
struct TESSEL_GameViewCalls {
    std::function<int(int sellId, int productId, int context)> gameActionType;
    std::function<std::optional<SocialUser>()> currentUser;
    std::function<bool(int sellId, int productId, std::string const& source)> launchGame;
    std::function<bool(std::string const& initiator, std::string const& target, int sellId,
                       int productId, std::string const& source)>
        initiateChallenge;
    std::function<int()> exitSocialUI;

    // The data manager's action types and the core's user, launch, challenge and exit.
    static TESSEL_GameViewCalls sdk();
};

class TESSEL_GameView : public TESSEL_TileView {
public:
    static std::string getNibName() { return "TESSEL_GameView"; }
    // Four tiles 4 points apart fill a 320-point row between 22-point margins.
    static constexpr float WIDTH = 66;
    static constexpr float HEIGHT = 94;
    static constexpr char MORE_GAMES_IMAGE[] = "more_games.png";

    enum ActionType {
        ACTION_NONE = 0,
        ACTION_LAUNCH = 1,
        ACTION_CHALLENGE = 2,
        ACTION_LAUNCH_OWNED = 3,
        ACTION_GET = 4,
        ACTION_MORE_GAMES = 5,
    };

    static std::shared_ptr<TESSEL_GameView> create();

    char const* kind() const override { return "TESSEL_GameView"; }

    // Not retained: the screen outlives its tiles.
    TESSEL_GameViewDelegate* delegate = nullptr;
    std::shared_ptr<platform::ui::ImageView> mGameImg;
    std::shared_ptr<platform::ui::Button> mGameBtn;
    std::optional<GameInfo> mGameInfo;
    // Not kept alive by the tile: the screen that shows the profile holds it.
    std::weak_ptr<TESSEL_MyProfile const> mProfileUser;
    bool friendProfile = false;
    int gameOwned = 0;
    int mGameActionType = ACTION_NONE;
    TESSEL_GameViewCalls mCalls = TESSEL_GameViewCalls::sdk();

    // Picks the challenge title's font size by whether it fits the button.
    void initialize();
    void setGameInfo(GameInfo const& game, std::shared_ptr<TESSEL_MyProfile const> profileUser);
    void iconUrlDoneLoading(PictureReply const& reply);
    void gameBtnAction();

    // LayoutOwner
    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

private:
    bool isMoreGames() const;
    void track(int eventId, std::string const& action) const;
};
