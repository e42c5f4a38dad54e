// The base of every screen the social UI's root puts between its bars: the root drives a
// screen only through these hooks, and a screen reaches the root through its root-controller
// delegate. Empty bodies, kept for subclasses to override: openingView, pausingView,
// resumingView, updateView, reloadData, orientationChanged, viewDidUnload,
// didReceiveMemoryWarning (nothing to free here).
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <string>

// The social UI's root controller; screens only keep a pointer to it.
class TESSELUIMainViewController;

class TESSELUIViewController : public platform::ui::ViewController {
public:
    // The navigation bar's title while the screen shows.
    virtual std::string getNavTitle() { return std::string(); }
    // Not retained: the root outlives its screens and sets itself before each showing.
    virtual void setRootControllerDelegate(TESSELUIMainViewController* root) {
        mRootControllerDelegate = root;
    }
    TESSELUIMainViewController* rootControllerDelegate() const { return mRootControllerDelegate; }

    virtual void openingView() {}
    virtual void pausingView() {}
    virtual void resumingView() {}
    virtual void updateView() {}
    virtual void reloadData() {}
    virtual void orientationChanged() {}
    virtual void viewDidUnload() {}
    virtual void didReceiveMemoryWarning() {}
    // The screen is left: its view leaves the root's. An override that still wants its view
    // taken away calls this one.
    virtual void closingView();

protected:
    // Observes the data manager's DM_* notification of that name with the handler, once per
    // name, as a selector registered twice would still be called once.
    void observe(char const* notification, std::function<void(platform::Value const&)> handler);
    void stopObserving(char const* notification);

    TESSELUIMainViewController* mRootControllerDelegate = nullptr;
};
