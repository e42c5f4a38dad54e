/*
 * Keeps a map from layout names to builder functions and runs a builder on request. loadLayout
 * gives the builder function a LayoutBuilder bound to the owner, through which it reports
 * top-level views, outlets and actions; the collected views then go back to the caller. A name
 * must be registered before it is loaded, which loadOwnLayout sees to itself when it has an owner.
 */
#include "platform/ui/LayoutRegistry.h"

#include "platform/foundation/Log.h"

#include <cstdarg>
#include <map>
#include <set>

namespace platform::ui {

namespace {

struct Registration {
    std::vector<std::string> outlets;
    LayoutBuild build;
};

std::map<std::string, Registration>& layouts() {
    // Built on the first call, so code registering during static initialisation finds the map
    // ready whatever the order of the source files.
    static std::map<std::string, Registration> registered;
    return registered;
}

void logLine(char const* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(char const* format, ...) {
    va_list args;
    va_start(args, format);
    writeLogLine(format, args);
    va_end(args);
}

}  // namespace

void LayoutBuilder::top(std::shared_ptr<View> view) {
    if (view)
        m_top.push_back(std::move(view));
}

void LayoutBuilder::outlet(std::string const& name, std::shared_ptr<View> view) {
    // An owner using takeOutlet also answers false for a null view or one of the wrong type, so
    // those are counted too.
    if (m_owner && !m_owner->setOutlet(name, std::move(view)))
        ++m_unknownOutlets;
}

void LayoutBuilder::action(Control& control, ControlEvent event, std::string name) {
    LayoutOwner* const owner = m_owner;
    if (!owner)
        return;
    // The control keeps this action, so a strong pointer to itself would stop it from ever being
    // freed. The control must already be held by a shared_ptr, or the weak pointer is empty and
    // the action does nothing.
    std::weak_ptr<View> const sender = control.weak_from_this();
    control.addAction(event, [owner, sender, name = std::move(name)] {
        if (std::shared_ptr<View> const view = sender.lock())
            owner->performAction(name, *view);
    });
}

void registerLayout(std::string name, std::vector<std::string> outlets, LayoutBuild build) {
    layouts()[std::move(name)] = {std::move(outlets), std::move(build)};
}

std::vector<std::string> layoutOutlets(std::string const& name) {
    auto found = layouts().find(name);
    return found == layouts().end() ? std::vector<std::string>{} : found->second.outlets;
}

std::vector<std::string> registeredLayouts() {
    std::vector<std::string> names;
    for (auto const& [name, registration] : layouts())
        names.push_back(name);
    return names;
}

std::vector<std::shared_ptr<View>> loadLayout(std::string const& name, LayoutOwner* owner) {
    auto found = layouts().find(name);
    // An empty std::function counts as not registered, since calling it would throw.
    if (found == layouts().end() || !found->second.build) {
        logLine("Could not load the layout named \"%s\"", name.c_str());
        return {};
    }
    LayoutBuilder builder(owner);
    found->second.build(builder);
    if (builder.unknownOutlets() > 0)
        logLine("Layout \"%s\": %d outlets the owner does not declare", name.c_str(),
                builder.unknownOutlets());
    return builder.topLevel();
}

std::vector<std::shared_ptr<View>> loadOwnLayout(std::string const& name, LayoutOwner* owner,
                                                 LayoutBuild const& build) {
    static std::set<std::string> registered;
    // Only the first insert of a name succeeds, so later loads leave a replacement registration in
    // place. The owner is tested first: a load without one does not use up the name, and a later
    // load with an owner still registers it.
    if (owner && registered.insert(name).second)
        registerLayout(name, owner->outletNames(), build);
    return loadLayout(name, owner);
}

std::shared_ptr<View> loadLayoutView(std::string const& name, LayoutOwner* owner) {
    std::vector<std::shared_ptr<View>> const views = loadLayout(name, owner);
    return views.empty() ? nullptr : views.front();
}

}  // namespace platform::ui
