// The base of every row in the social screens' tables: made from the layout its class names,
// pointing back at the screen that owns it and the index path it shows, and highlighted only
// while it is selectable. Screens make rows with createCell when the table has none to reuse.
#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Whoever owns rows: each row kind declares the callbacks it sends as an interface deriving
// from this one, and a row calls only an owner that implements that interface.
class TESSEL_TableViewCellDelegate {
public:
    virtual ~TESSEL_TableViewCellDelegate() = default;
};

class TESSEL_TableViewCell : public platform::ui::TableViewCell, public platform::ui::LayoutOwner {
public:
    explicit TESSEL_TableViewCell(std::string reuseIdentifier);
    char const* kind() const override { return "TESSEL_TableViewCell"; }

    // The layout holding the row; the base has none.
    static std::string getNibName() { return std::string(); }
    // The first row among the layout's top-level views, initialized; null when it has none.
    static std::shared_ptr<TESSEL_TableViewCell> cellFromNibNamed(std::string const& name);
    static std::shared_ptr<TESSEL_TableViewCell> createCell() {
        return cellFromNibNamed(getNibName());
    }

    // Makes the row selectable; rows call it first, then set themselves up.
    virtual void initialize();

    void setHighlighted(bool highlighted) override { setHighlighted(highlighted, false); }
    // Nothing at all happens while the row is not selectable.
    virtual void setHighlighted(bool highlighted, bool animated);
    // Empty here: rows that show the finger on them override it.
    virtual void highlightCell(bool highlighted);
    // Empty here: the list screens send it to their visible rows when they reappear.
    virtual void viewWillAppear(bool animated);

    // Virtual: rows whose fields report to the owner hand it on to them as well.
    virtual void setMDelegate(TESSEL_TableViewCellDelegate* delegate) { mDelegate = delegate; }
    void setMIndexPath(std::optional<platform::ui::IndexPath> indexPath) { mIndexPath = indexPath; }
    void setMIsSelectable(bool selectable) { mIsSelectable = selectable; }

    // LayoutOwner: the base declares no outlets.
    std::vector<std::string> outletNames() const override { return {}; }
    bool setOutlet(std::string const&, std::shared_ptr<platform::ui::View>) override {
        return false;
    }

    // Not retained: the owning screen outlives its rows or clears this first.
    TESSEL_TableViewCellDelegate* mDelegate = nullptr;
    // Empty until the owning screen hands the row out.
    std::optional<platform::ui::IndexPath> mIndexPath;
    bool mIsSelectable = false;

    // What the rows' layouts share: a dark face with white names and light texts on it.
    static constexpr platform::ui::Color ROW_FACE{0.12f, 0.14f, 0.18f, 1};
    static constexpr platform::ui::Color TEXT_LIGHT{0.84f, 0.86f, 0.9f, 1};
    static constexpr platform::ui::Color TEXT_DIM{0.72f, 0.75f, 0.8f, 1};
    // A label of a row's layout: no background of its own, one line in the font and colour.
    static std::shared_ptr<platform::ui::Label> rowLabel(platform::ui::Rect frame,
                                                         platform::ui::Font font,
                                                         platform::ui::Color color);
    // The row's size in its layout, on the rows' face.
    void setRowLook(platform::ui::Size size);

protected:
    // A row class's layout, registered the first time the class makes a row (a later
    // registration of the name, a test's, still replaces it). The builder makes the row as a
    // top-level view and fills the row's own outlets.
    static void registerCellLayout(std::string const& name, platform::ui::LayoutBuild build);
};
