/*
 * Lays out and runs the views shared by the update rows: picture, name, description, date, close
 * button and alternate button. addSuperViews creates the views and names their outlets, the outlet
 * table stores them in the members, and initialize then reads the laid-out frames, so outlets must
 * be connected before it runs. Pictures come from a shared cache that answers to a token held by
 * the row. Replacing that token on each cancel separates a new request from the earlier ones. Taps
 * travel through performAction to the owner.
 */
#include "sdk/screens/TESSEL_NewsFeedSuperCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::ImageView;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::View;

namespace {

constexpr char OUTLET_CLOSE[] = "mCloseBtnView";
constexpr char OUTLET_ALTERNATE[] = "mAlternateBtnView";
constexpr char OUTLET_NAME[] = "mNameLblView";
constexpr char OUTLET_DESCRIPTION[] = "mDescriptionLblView";
constexpr char OUTLET_IMAGE[] = "mImageView";
constexpr char OUTLET_DATE[] = "mDateView";
constexpr char ACTION_CLOSE[] = "closePressed:";
constexpr char ACTION_ALTERNATE[] = "alternatePressed:";

void buildNewsFeedSuperCellLayout(platform::ui::LayoutBuilder& b) {
    using W = TESSEL_NewsFeedSuperCell;
    auto cell = std::make_shared<TESSEL_NewsFeedSuperCell>();
    platform::ui::LayoutBuilder own(cell.get());
    W::addSuperViews(*cell, own, W::HEIGHT, false);
    b.top(cell);
}

}  // namespace

TESSEL_NewsFeedSuperCell::TESSEL_NewsFeedSuperCell(std::string reuseIdentifier)
    : TESSEL_TableViewCell(std::move(reuseIdentifier)) {}

TESSEL_NewsFeedSuperCell::~TESSEL_NewsFeedSuperCell() {
    cancelPictureLoads();
}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_NewsFeedSuperCell::createCell() {
    registerCellLayout(getNibName(), buildNewsFeedSuperCellLayout);
    return cellFromNibNamed(getNibName());
}

// Creates the shared views for two arrangements. The description ends at x = 58 + 220 = 278 in
// both, ten points short of the close button at 288. Row classes with their own button add it
// after this call.
void TESSEL_NewsFeedSuperCell::addSuperViews(TESSEL_NewsFeedSuperCell& cell,
                                             platform::ui::LayoutBuilder& own, float height,
                                             bool descriptionOnNameLine) {
    cell.setRowLook({WIDTH, height});
    auto image =
        std::make_shared<ImageView>(Rect{10, 10, 40, 40}, platform::ui::imageNamed(DEFAULT_AVATAR));
    // On a game row's line a long name leaves the description room after it.
    auto name = rowLabel({58, 6, descriptionOnNameLine ? 120.0f : 200.0f, 20},
                         platform::ui::Font::boldSystem(14), Color::white());
    name->setLineBreakMode(platform::ui::LineBreakMode::TailTruncation);
    // Game rows run the description on from the name with the date below; the others put the
    // description below the name and the date in the corner their one button leaves free.
    auto description =
        rowLabel(descriptionOnNameLine ? Rect{58, 6, 220, 20} : Rect{58, 26, 220, 18},
                 platform::ui::Font::system(13), TEXT_LIGHT);
    // In the corner arrangement the date spans x 200 to 280, clear of a row button that ends at 58
    // + 100 = 158.
    auto date = rowLabel(descriptionOnNameLine ? Rect{58, 28, 200, 16} : Rect{200, 52, 80, 16},
                         platform::ui::Font::system(11), TEXT_DIM);
    if (!descriptionOnNameLine)
        date->setAlignment(platform::ui::TextAlignment::Right);
    // Shown once a screen gives it a date (setDate).
    date->setHidden(true);
    auto close = std::make_shared<Button>(ButtonType::Custom, Rect{288, 4, 26, 26});
    close->setImage(platform::ui::imageNamed("popup_close.png"), ControlState::Normal);
    // Covers x 200 to 300 and y 46 to 74, the corner the date also uses. initialize hides this
    // button, which leaves the corner to the date.
    auto alternate = rowButton({200, 46, 100, 28});
    for (std::shared_ptr<View> const& view : std::initializer_list<std::shared_ptr<View>>{
             image, name, description, date, close, alternate})
        cell.addSubview(view);
    // The members of the cell are filled through these names, so each must have a row in
    // NEWS_FEED_SUPER_CELL_OUTLETS.
    own.outlet(OUTLET_IMAGE, image);
    own.outlet(OUTLET_NAME, name);
    own.outlet(OUTLET_DESCRIPTION, description);
    own.outlet(OUTLET_DATE, date);
    own.outlet(OUTLET_CLOSE, close);
    own.outlet(OUTLET_ALTERNATE, alternate);
    own.action(*close, ControlEvent::TouchUpInside, ACTION_CLOSE);
    own.action(*alternate, ControlEvent::TouchUpInside, ACTION_ALTERNATE);
}

std::shared_ptr<Button> TESSEL_NewsFeedSuperCell::rowButton(Rect frame) {
    auto button = std::make_shared<Button>(ButtonType::Custom, frame);
    button->setBackgroundImage(platform::ui::imageNamed("btn_gray_ex_large_on.png"),
                               ControlState::Normal);
    button->setTitleColor(Color::white());
    button->setTitleFont(platform::ui::Font::named("Arial", 12));
    return button;
}

constexpr OutletTable NEWS_FEED_SUPER_CELL_OUTLETS{
    outletRow(OUTLET_CLOSE, &TESSEL_NewsFeedSuperCell::mCloseBtnView),
    outletRow(OUTLET_ALTERNATE, &TESSEL_NewsFeedSuperCell::mAlternateBtnView),
    outletRow(OUTLET_NAME, &TESSEL_NewsFeedSuperCell::mNameLblView),
    outletRow(OUTLET_DESCRIPTION, &TESSEL_NewsFeedSuperCell::mDescriptionLblView),
    outletRow(OUTLET_IMAGE, &TESSEL_NewsFeedSuperCell::mImageView),
    outletRow(OUTLET_DATE, &TESSEL_NewsFeedSuperCell::mDateView),
};

std::vector<std::string> TESSEL_NewsFeedSuperCell::outletNames() const {
    // This is the start of the chain: derived rows pass this list to their own table's names,
    // which adds to it.
    return NEWS_FEED_SUPER_CELL_OUTLETS.names();
}

bool TESSEL_NewsFeedSuperCell::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    return NEWS_FEED_SUPER_CELL_OUTLETS.set(*this, name, std::move(view));
}

// Last stop for action names. One that matches neither button does nothing.
void TESSEL_NewsFeedSuperCell::performAction(std::string const& name, View&) {
    if (name == ACTION_CLOSE)
        closePressed();
    else if (name == ACTION_ALTERNATE)
        alternatePressed();
}

void TESSEL_NewsFeedSuperCell::initialize() {
    TESSEL_TableViewCell::initialize();
    if (mAlternateBtnView)
        mAlternateBtnView->setHidden(true);
    // The frames are kept as the layout made them, so code that moves a label can go back to its
    // starting place. A label that isn't connected leaves its rectangle at the default.
    if (mNameLblView)
        mOriginalNameRect = mNameLblView->frame();
    if (mDescriptionLblView)
        mOriginalDescriptionRect = mDescriptionLblView->frame();
    if (mDateView)
        mOriginalDateRect = mDateView->frame();
}

void TESSEL_NewsFeedSuperCell::setTitle(std::string const& title) {
    if (mNameLblView)
        mNameLblView->setText(title);
}

void TESSEL_NewsFeedSuperCell::setDate(std::string const& date) {
    if (!mDateView)
        return;
    mDateView->setText(date);
    // An empty date hides the label again, which a reused row needs when its last item had a date
    // and the new one has none.
    mDateView->setHidden(date.empty());
}

void TESSEL_NewsFeedSuperCell::setIconUrl(std::string const& url) {
    // Shown first because the picture may take a while, and a reused row would otherwise show the
    // last item's picture until then.
    if (mImageView)
        mImageView->setImage(platform::ui::imageNamed(DEFAULT_AVATAR));
    // Must come before the request: it replaces the token, so calling it afterwards would cancel
    // the picture just asked for.
    cancelPictureLoads();
    m_askedForPicture = true;
    // The callback holds a bare pointer to the row. It stays valid because the destructor cancels
    // whatever was asked for under the current token.
    sharedPictureImageCache().getImageWithDelegate(
        pictureAsker(), [this](PictureReply const& reply) { iconUrlDoneLoading(reply); }, url);
}

void TESSEL_NewsFeedSuperCell::iconUrlDoneLoading(PictureReply const& result) {
    if (!mImageView)
        return;
    // A picture that failed to load leaves the default avatar.
    mImageView->setImage(result.image ? result.image : platform::ui::imageNamed(DEFAULT_AVATAR));
}

void TESSEL_NewsFeedSuperCell::prepareForReuse() {
    TESSEL_TableViewCell::prepareForReuse();
    cancelPictureLoads();
}

// Withdraws the requests made under the current token and then takes a new one. It is called
// before a new request, on reuse and on destruction.
void TESSEL_NewsFeedSuperCell::cancelPictureLoads() {
    // A row that never asked for a picture leaves the shared cache alone, also when it is
    // destroyed.
    if (m_askedForPicture)
        sharedPictureImageCache().cancelDelegate(pictureAsker());
    // The new object has a different address, so requests made from now on can't be mistaken for
    // the cancelled ones.
    m_pictureAsker = std::make_shared<char>();
}

void TESSEL_NewsFeedSuperCell::closePressed() {
    if (auto* const delegate = ownerAs<TESSEL_NewsFeedSuperCellDelegate>())
        delegate->newsFeedSuperClose(mIndexPath);
}

void TESSEL_NewsFeedSuperCell::alternatePressed() {
    if (auto* const delegate = ownerAs<TESSEL_NewsFeedSuperCellDelegate>())
        delegate->newsFeedSuperAlternate(mIndexPath);
}
