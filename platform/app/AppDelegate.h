// Stands in for the device's application-delegate protocol: the lifecycle callbacks that the
// application driver plays into the program's delegate, always on the main run loop.
// Limits: no device token is ever delivered; launch options carry only a notification.
#pragma once

#include "platform/foundation/Value.h"

#include <optional>
#include <string>

namespace platform {

struct LaunchOptions {
    // The notification the application was launched from, when it was.
    std::optional<Value> remoteNotification;
};

class AppDelegate {
public:
    virtual ~AppDelegate() = default;

    virtual bool didFinishLaunching(LaunchOptions const& options) = 0;
    virtual void didBecomeActive() = 0;
    virtual void willResignActive() = 0;
    virtual void didEnterBackground() = 0;
    virtual void willEnterForeground() = 0;
    virtual void willTerminate() = 0;
    virtual void didReceiveMemoryWarning() = 0;
    virtual bool handleOpenURL(std::string const& url) = 0;
    virtual void didReceiveRemoteNotification(Value const& payload) = 0;
};

}  // namespace platform
