// What the profile headers share: the player's picture, loaded by address through the picture
// cache and asked for only when the address changes, the name, the layout-switch button and up
// to five facts stacked one under the other.
#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "sdk/screens/TESSEL_ProfileInfoEntryView.h"
#include "sdk/screens/TESSEL_TableViewCell.h"
#include "sdk/social/PictureImageCache.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TESSEL_ProfileBaseInfoCell : public TESSEL_TableViewCell {
public:
    static constexpr char DEFAULT_AVATAR[] = "default_avatar.png";
    static constexpr float WIDTH = 320;
    static constexpr int MAX_ENTRIES = 5;

    // What the facts are; the number is what callers pass to activateEntry.
    enum EntryKind : int {
        ENTRY_USER_NAME = 2,
        ENTRY_HOME = 3,
        ENTRY_GENDER = 4,
        ENTRY_AGE = 5,
        ENTRY_EMAIL = 6,
        ENTRY_MOBILE = 7,
        ENTRY_PRIVACY = 8,
        ENTRY_REAL_NAME = 10,
        ENTRY_LAST_LOGIN = 11,
    };

    explicit TESSEL_ProfileBaseInfoCell(std::string reuseIdentifier);
    // A load still under way never reaches a row that has gone.
    ~TESSEL_ProfileBaseInfoCell() override;
    char const* kind() const override { return "TESSEL_ProfileBaseInfoCell"; }

    // The base's, then the five entry outlets gathered in order.
    void initialize() override;

    // The category text a kind shows; empty for a kind without one.
    static std::string getCatString(int entryKind);

    void setUserName(std::string const& name);
    // Nothing for no address or the address last asked for; otherwise the default picture at
    // once and the one at the address when it comes.
    void setAvatarImg(std::optional<std::string> const& url);
    void iconUrlDoneLoading(PictureReply const& result);
    // Tells the screen; each header kind knows its own screen's interface.
    virtual void switchLayoutPressed() = 0;

    virtual int getMaxEntries() const { return MAX_ENTRIES; }
    // Fills the next free entry with the fact; false when all are taken or the value is blank.
    virtual bool activateEntry(int entryKind, std::optional<std::string> const& data);
    // Every entry emptied and hidden, none in use.
    virtual void clearEntry();

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    // Who the picture cache answers: renewed on every cancel, so an answer to an earlier ask
    // finds nobody.
    PictureAsker pictureAsker() const { return m_pictureAsker; }

    std::shared_ptr<platform::ui::ImageView> mAvatarImg;
    std::shared_ptr<platform::ui::Label> mUserNameLbl;
    std::string mPreviousAvatarUrl;
    std::shared_ptr<TESSEL_ProfileInfoEntryView> mFirstEntry;
    std::shared_ptr<TESSEL_ProfileInfoEntryView> mSecondEntry;
    std::shared_ptr<TESSEL_ProfileInfoEntryView> mThirdEntry;
    std::shared_ptr<TESSEL_ProfileInfoEntryView> mFourthEntry;
    std::shared_ptr<TESSEL_ProfileInfoEntryView> mFifthEntry;
    // The five entries in order; those the layout lacks are left out.
    std::vector<std::shared_ptr<TESSEL_ProfileInfoEntryView>> mEntries;
    int mNumEntries = 0;

    // The shared part of a header's layout: face, picture, name, the switch button showing
    // the picture named and the five entries stacked under the name, each entryHeight high.
    static void addHeaderViews(TESSEL_ProfileBaseInfoCell& cell, platform::ui::LayoutBuilder& own,
                               float height, float entryHeight, std::string const& switchImage);

    // Where the layouts put things: the picture's column on the left, the facts beside it.
    static constexpr float AVATAR_SIZE = 60;
    static constexpr float SIDE = 10;
    static constexpr float ENTRIES_X = 80;
    static constexpr float ENTRIES_TOP = 36;
    // The compact layouts' facts sit closer than the expanded ones'.
    static constexpr float COMPACT_ENTRY_HEIGHT = 16;
    static constexpr float EXPANDED_ENTRY_HEIGHT = 18;
    // The compact headers offer to expand, the expanded ones to fold up again.
    static std::string switchImage(bool expanded) {
        return expanded ? "profile_collapse.png" : "profile_expand.png";
    }

private:
    void cancelPictureLoads();

    std::shared_ptr<char const> m_pictureAsker = std::make_shared<char>();
    bool m_askedForPicture = false;
};
