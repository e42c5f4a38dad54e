// Stands in for the device's nib files: each screen, row and popup registers a builder under
// its nib name; loading the name makes the top-level views, fills the owner's outlets by name
// and wires the controls' actions to the owner, as loading a nib does.
// Limits: builders are code, registered by each screen's own code; actions call
// the owner unretained, as the device's targets are.
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

// The "File's Owner" of a layout: a screen controller or a row.
class LayoutOwner {
public:
    virtual ~LayoutOwner() = default;
    // The outlets the owner's class declares.
    virtual std::vector<std::string> outletNames() const = 0;
    // Takes the view for the outlet; false for a name the class does not declare.
    virtual bool setOutlet(std::string const& name, std::shared_ptr<View> view) = 0;
    // A control of the layout sent the named action.
    virtual void performAction(std::string const& /*name*/, View& /*sender*/) {}
};

// What a builder makes a layout with.
class LayoutBuilder {
public:
    explicit LayoutBuilder(LayoutOwner* owner) : m_owner(owner) {}
    // A top-level view of the layout, in order.
    void top(std::shared_ptr<View> view);
    // Connects the view to the owner's outlet of that name (nothing without an owner).
    void outlet(std::string const& name, std::shared_ptr<View> view);
    // The control sends the named action to the owner on the event.
    void action(Control& control, ControlEvent event, std::string name);

    std::vector<std::shared_ptr<View>> const& topLevel() const { return m_top; }
    // Outlets named that the owner does not declare.
    int unknownOutlets() const { return m_unknownOutlets; }

private:
    LayoutOwner* m_owner;
    std::vector<std::shared_ptr<View>> m_top;
    int m_unknownOutlets = 0;
};

using LayoutBuild = std::function<void(LayoutBuilder&)>;

// outlets: those the owner's class declares, every one of which the layout must fill (a test
// loads every registered layout and checks). A later registration of a name replaces the
// earlier one.
void registerLayout(std::string name, std::vector<std::string> outlets, LayoutBuild build);
std::vector<std::string> registeredLayouts();
std::vector<std::string> layoutOutlets(std::string const& name);
// The top-level views of the layout with its outlets filled; empty, with one log line, for a
// name nobody registered.
std::vector<std::shared_ptr<View>> loadLayout(std::string const& name, LayoutOwner* owner);
// A class's own layout: registered under the name with the owner's outlets the first time a
// class loads it (a later registration of the name, a test's, still replaces it), then loaded.
std::vector<std::shared_ptr<View>> loadOwnLayout(std::string const& name, LayoutOwner* owner,
                                                 LayoutBuild const& build);
// The first top-level view, or null.
std::shared_ptr<View> loadLayoutView(std::string const& name, LayoutOwner* owner);

// An owner's setOutlet for an outlet of kind T: takes the view when it is one; false otherwise.
template <typename T>
bool takeOutlet(std::shared_ptr<T>& outlet, std::shared_ptr<View> view) {
    auto typed = std::dynamic_pointer_cast<T>(std::move(view));
    if (!typed)
        return false;
    outlet = std::move(typed);
    return true;
}

}  // namespace platform::ui
