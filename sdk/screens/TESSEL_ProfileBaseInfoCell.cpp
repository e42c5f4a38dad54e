/*
 * Builds and fills the part that profile header rows have in common. addHeaderViews lays out the
 * views and wires them to the cell by outlet name, and initialize then gathers the entry views
 * into mEntries. activateEntry fills those from the top, with mNumEntries both the count in use
 * and the index of the next free one, so clearEntry has to come before a refill. The avatar runs
 * separately: setAvatarImg shows the default picture and asks the shared cache under a token, and
 * cancelPictureLoads swaps that token so that replies to earlier asks are dropped.
 */
#include "sdk/screens/TESSEL_ProfileBaseInfoCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"
#include "sdk/screens/TESSEL_StringManager.h"

#include <initializer_list>

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::ImageView;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::View;

namespace {

constexpr char OUTLET_AVATAR[] = "mAvatarImg";
constexpr char OUTLET_NAME[] = "mUserNameLbl";
constexpr char OUTLET_FIRST[] = "mFirstEntry";
constexpr char OUTLET_SECOND[] = "mSecondEntry";
constexpr char OUTLET_THIRD[] = "mThirdEntry";
constexpr char OUTLET_FOURTH[] = "mFourthEntry";
constexpr char OUTLET_FIFTH[] = "mFifthEntry";
constexpr char ACTION_SWITCH[] = "switchLayoutPressed:";

// The order here is the order on screen from top to bottom, and initialize must gather the members
// in the same order, since activateEntry places each entry under the one before it in mEntries.
constexpr char const* ENTRY_OUTLETS[] = {OUTLET_FIRST, OUTLET_SECOND, OUTLET_THIRD, OUTLET_FOURTH,
                                         OUTLET_FIFTH};

constexpr float SWITCH_SIZE = 32;

// An empty text counts as blank too, as the search finds nothing in it.
bool blank(std::string const& text) {
    return text.find_first_not_of(" \t\n\r\v\f") == std::string::npos;
}

}  // namespace

TESSEL_ProfileBaseInfoCell::TESSEL_ProfileBaseInfoCell(std::string reuseIdentifier)
    : TESSEL_TableViewCell(std::move(reuseIdentifier)) {}

TESSEL_ProfileBaseInfoCell::~TESSEL_ProfileBaseInfoCell() {
    // The callback given to the cache holds a bare pointer to this cell, so the ask must be
    // withdrawn before the cell goes.
    cancelPictureLoads();
}

void TESSEL_ProfileBaseInfoCell::addHeaderViews(TESSEL_ProfileBaseInfoCell& cell,
                                                platform::ui::LayoutBuilder& own, float height,
                                                float entryHeight, std::string const& switchImage) {
    cell.setRowLook({WIDTH, height});
    auto avatar = std::make_shared<ImageView>(Rect{SIDE, SIDE, AVATAR_SIZE, AVATAR_SIZE},
                                              platform::ui::imageNamed(DEFAULT_AVATAR));
    // 320 - 80 - 32 - 20 = 188, so the name ends at x 268, short of the switch button that starts
    // at 282.
    float const nameWidth = WIDTH - ENTRIES_X - SWITCH_SIZE - 2 * SIDE;
    auto name = rowLabel({ENTRIES_X, SIDE, nameWidth, 22}, platform::ui::Font::boldSystem(16),
                         Color::white());
    // Long names shrink a little, then are cut at the label's end.
    name->setMinimumFontSize(12);
    name->setAdjustsFontSizeToFitWidth(true);
    name->setLineBreakMode(platform::ui::LineBreakMode::TailTruncation);
    auto switchButton = std::make_shared<Button>(
        ButtonType::Custom, Rect{WIDTH - SWITCH_SIZE - 6, 6, SWITCH_SIZE, SWITCH_SIZE});
    switchButton->setImage(platform::ui::imageNamed(switchImage));
    for (std::shared_ptr<View> const& view :
         std::initializer_list<std::shared_ptr<View>>{avatar, name, switchButton})
        cell.addSubview(view);
    own.outlet(OUTLET_AVATAR, avatar);
    own.outlet(OUTLET_NAME, name);
    own.action(*switchButton, platform::ui::ControlEvent::TouchUpInside, ACTION_SWITCH);
    float const entryWidth = WIDTH - ENTRIES_X - SIDE;
    float y = ENTRIES_TOP;
    // The entries start hidden at even steps: 36, 52, 68, 84 and 100 for a height of 16, the last
    // ending at 116. These places are provisional for all but the first, as activateEntry sets y
    // again from the entry above.
    for (char const* outlet : ENTRY_OUTLETS) {
        auto entry =
            TESSEL_ProfileInfoEntryView::makeEntry({ENTRIES_X, y, entryWidth, entryHeight});
        entry->setHidden(true);
        cell.addSubview(entry);
        own.outlet(outlet, entry);
        y += entryHeight;
    }
}

void TESSEL_ProfileBaseInfoCell::initialize() {
    TESSEL_TableViewCell::initialize();
    // Cleared first so that a second call doesn't list the entries twice.
    mEntries.clear();
    for (auto const* entry :
         {&mFirstEntry, &mSecondEntry, &mThirdEntry, &mFourthEntry, &mFifthEntry}) {
        if (*entry)
            mEntries.push_back(*entry);
    }
}

// A new outlet needs a row here as well as its call in addHeaderViews. Derived headers add their
// own tables and pass other names on to this one.
constexpr OutletTable PROFILE_BASE_INFO_CELL_OUTLETS{
    outletRow(OUTLET_AVATAR, &TESSEL_ProfileBaseInfoCell::mAvatarImg),
    outletRow(OUTLET_NAME, &TESSEL_ProfileBaseInfoCell::mUserNameLbl),
    outletRow(OUTLET_FIRST, &TESSEL_ProfileBaseInfoCell::mFirstEntry),
    outletRow(OUTLET_SECOND, &TESSEL_ProfileBaseInfoCell::mSecondEntry),
    outletRow(OUTLET_THIRD, &TESSEL_ProfileBaseInfoCell::mThirdEntry),
    outletRow(OUTLET_FOURTH, &TESSEL_ProfileBaseInfoCell::mFourthEntry),
    outletRow(OUTLET_FIFTH, &TESSEL_ProfileBaseInfoCell::mFifthEntry),
};

std::vector<std::string> TESSEL_ProfileBaseInfoCell::outletNames() const {
    return PROFILE_BASE_INFO_CELL_OUTLETS.names();
}

bool TESSEL_ProfileBaseInfoCell::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    return PROFILE_BASE_INFO_CELL_OUTLETS.set(*this, name, std::move(view));
}

// Derived cells that override this must pass on the names they don't know, or the switch button
// stops working.
void TESSEL_ProfileBaseInfoCell::performAction(std::string const& name, View&) {
    if (name == ACTION_SWITCH)
        switchLayoutPressed();
}

// A number outside the cases, such as 9, gives an empty text. activateEntry doesn't refuse such a
// kind; the fact then shows without a category.
std::string TESSEL_ProfileBaseInfoCell::getCatString(int entryKind) {
    switch (entryKind) {
        case ENTRY_USER_NAME:
            return TESSEL_Text(TESSEL_PROFILE_USERNAME_STR);
        case ENTRY_HOME:
            return TESSEL_Text(TESSEL_PROFILE_HOME_STR);
        case ENTRY_GENDER:
            return TESSEL_Text(TESSEL_PROFILE_GENDER_STR);
        case ENTRY_AGE:
            return TESSEL_Text(TESSEL_PROFILE_AGE_STR);
        case ENTRY_EMAIL:
            return TESSEL_Text(TESSEL_PROFILE_EMAIL_STR);
        case ENTRY_MOBILE:
            return TESSEL_Text(TESSEL_PROFILE_MOBILE_STR);
        case ENTRY_PRIVACY:
            return TESSEL_Text(TESSEL_STRING_PRIVACY_CAPS_COLON_STR);
        case ENTRY_REAL_NAME:
            return TESSEL_Text(TESSEL_PROFILE_REAL_NAME_STR);
        case ENTRY_LAST_LOGIN:
            return TESSEL_Text(TESSEL_FRIENDS_LAST_LOGIN_DEFAULT_STR);
        default:
            return std::string();
    }
}

void TESSEL_ProfileBaseInfoCell::setUserName(std::string const& name) {
    if (mUserNameLbl)
        mUserNameLbl->setText(name);
}

// With no address the picture already showing stays.
void TESSEL_ProfileBaseInfoCell::setAvatarImg(std::optional<std::string> const& url) {
    // The screens refill the header on every reload: the picture is asked for only anew.
    if (!url || *url == mPreviousAvatarUrl)
        return;
    // Remembered before the reply is known, so an address whose load fails isn't asked for again
    // until a different one has been set in between.
    mPreviousAvatarUrl = *url;
    if (mAvatarImg)
        mAvatarImg->setImage(platform::ui::imageNamed(DEFAULT_AVATAR));
    // Must come before the new ask: it swaps the token, so a late reply for the previous address
    // can't replace the new picture, and the new ask goes out under the fresh token.
    cancelPictureLoads();
    m_askedForPicture = true;
    sharedPictureImageCache().getImageWithDelegate(
        pictureAsker(), [this](PictureReply const& reply) { iconUrlDoneLoading(reply); }, *url);
}

// A reply without a picture counts as a failed load and puts the default one back.
void TESSEL_ProfileBaseInfoCell::iconUrlDoneLoading(PictureReply const& result) {
    if (mAvatarImg)
        mAvatarImg->setImage(result.image ? result.image
                                          : platform::ui::imageNamed(DEFAULT_AVATAR));
}

bool TESSEL_ProfileBaseInfoCell::activateEntry(int entryKind,
                                               std::optional<std::string> const& data) {
    // Two limits apply: what the header kind allows, and how many entries the layout really
    // supplied. The second keeps the index below inside mEntries.
    if (mNumEntries >= getMaxEntries() || mNumEntries >= static_cast<int>(mEntries.size()))
        return false;
    // Refused before anything is touched, so a blank fact uses up no entry and leaves no gap in
    // the stack.
    if (!data || blank(*data))
        return false;
    std::shared_ptr<TESSEL_ProfileInfoEntryView> const& entry =
        mEntries[static_cast<size_t>(mNumEntries)];
    entry->setHidden(false);
    // Only an e-mail address may take a second line.
    entry->setMaxNumberOfLines(entryKind == ENTRY_EMAIL ? 2 : 1);
    entry->setEntry(0, 0, getCatString(entryKind), data);
    // Placed by the previous entry's present frame, not by the layout's even steps, because an
    // e-mail address on two lines can make that entry taller. If an entry at y 36 has grown to 34
    // points, the next one goes to 70 rather than 54. Only y changes, and the first entry keeps
    // its place from the layout.
    if (mNumEntries > 0) {
        Rect const previous = mEntries[static_cast<size_t>(mNumEntries - 1)]->frame();
        Rect const own = entry->frame();
        entry->setFrame({own.x, previous.y + previous.height, own.width, own.height});
    }
    ++mNumEntries;
    return true;
}

void TESSEL_ProfileBaseInfoCell::clearEntry() {
    mNumEntries = 0;
    // Goes through all the entries, not just those in use, so none stays visible whatever the
    // count was.
    for (std::shared_ptr<TESSEL_ProfileInfoEntryView> const& entry : mEntries) {
        entry->clearEntry();
        entry->setHidden(true);
    }
}

void TESSEL_ProfileBaseInfoCell::cancelPictureLoads() {
    // A row that never asked leaves the cache alone (and never makes one on its way out).
    if (m_askedForPicture)
        sharedPictureImageCache().cancelDelegate(pictureAsker());
    // Replaced only after the cancel, which needs the old token to find the ask.
    m_pictureAsker = std::make_shared<char>();
}
