/*
 * Takes a screen's view out of its parent and connects the screen to the default notification
 * center, where the screen itself is the observer that both registering and removing name.
 */
#include "sdk/screens/TESSELUIViewController.h"

#include "platform/app/NotificationCenter.h"

#include <utility>

void TESSELUIViewController::closingView() {
    // A screen never shown has no view to take away; asking for one would make it.
    if (isViewLoaded())
        view()->removeFromSuperview();
}

void TESSELUIViewController::observe(char const* notification,
                                     std::function<void(platform::Value const&)> handler) {
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    // Removing first leaves one registration per name, so a second call replaces the handler.
    center.removeObserver(this, notification);
    center.addObserver(
        this, notification,
        [handler = std::move(handler)](std::string const&, platform::Value const& userInfo) {
            handler(userInfo);
        });
}

void TESSELUIViewController::stopObserving(char const* notification) {
    platform::NotificationCenter::defaultCenter().removeObserver(this, notification);
}
