// Stands in for the device's application object: it keeps the application's lifecycle state
// and plays launch, activation, background, foreground, termination and the odd events
// (memory warning, URL, notification) into the delegate in the order the device would.
// Events come from SDL window events (windowed) or a script (headless); loop thread only.
#pragma once

#include "platform/app/AppDelegate.h"
#include "platform/app/RunLoop.h"

namespace platform {

class AppDriver {
public:
    enum class State { NotRunning, Inactive, Active, Background, Terminated };

    AppDriver(RunLoop& loop, AppDelegate& delegate) : m_loop(loop), m_delegate(delegate) {}

    State state() const { return m_state; }

    // Finishes launching, then becomes active.
    void launch(LaunchOptions const& options);
    // Each moves through the states in between: becoming active from the background first
    // enters the foreground; entering the background first resigns active.
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    // Resigns, enters the background, terminates, then stops the run loop.
    void terminate();

    void memoryWarning();
    bool openUrl(std::string const& url);
    void remoteNotification(Value const& payload);

private:
    bool isRunning() const { return m_state != State::NotRunning && m_state != State::Terminated; }

    RunLoop& m_loop;
    AppDelegate& m_delegate;
    State m_state = State::NotRunning;
};

}  // namespace platform
