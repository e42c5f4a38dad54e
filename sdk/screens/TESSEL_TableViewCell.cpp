#include "sdk/screens/TESSEL_TableViewCell.h"

#include <set>

TESSEL_TableViewCell::TESSEL_TableViewCell(std::string reuseIdentifier)
    : platform::ui::TableViewCell(std::move(reuseIdentifier)) {
    // Rows are laid out by their layouts on their own face and light up through their own
    // pictures: the kit's title and its blue selected look stay out of the way.
    setSelectionStyle(platform::ui::CellSelectionStyle::None);
    textLabel().setHidden(true);
}

std::shared_ptr<TESSEL_TableViewCell> TESSEL_TableViewCell::cellFromNibNamed(
    std::string const& name) {
    // The class is the layout's owner, so no instance takes outlets: the row's own are its
    // subviews, filled as the builder makes it.
    for (std::shared_ptr<platform::ui::View> const& view :
         platform::ui::loadLayout(name, nullptr)) {
        if (auto cell = std::dynamic_pointer_cast<TESSEL_TableViewCell>(view)) {
            cell->initialize();
            return cell;
        }
    }
    return nullptr;
}

void TESSEL_TableViewCell::registerCellLayout(std::string const& name,
                                              platform::ui::LayoutBuild build) {
    static std::set<std::string> registered;
    if (registered.insert(name).second)
        platform::ui::registerLayout(name, {}, std::move(build));
}

void TESSEL_TableViewCell::initialize() {
    mIsSelectable = true;
}

void TESSEL_TableViewCell::setHighlighted(bool highlighted, bool /*animated*/) {
    if (!mIsSelectable)
        return;
    platform::ui::TableViewCell::setHighlighted(highlighted);
    highlightCell(highlighted);
}

void TESSEL_TableViewCell::highlightCell(bool) {}

void TESSEL_TableViewCell::viewWillAppear(bool) {}

std::shared_ptr<platform::ui::Label> TESSEL_TableViewCell::rowLabel(platform::ui::Rect frame,
                                                                    platform::ui::Font font,
                                                                    platform::ui::Color color) {
    auto label = std::make_shared<platform::ui::Label>(frame);
    label->setBackgroundColor(platform::ui::Color::clear());
    label->setFont(std::move(font));
    label->setTextColor(color);
    return label;
}

void TESSEL_TableViewCell::setRowLook(platform::ui::Size size) {
    setFrame({0, 0, size.width, size.height});
    setBackgroundColor(ROW_FACE);
}
