/*
 * Moves the application through its states by guarded steps: a call that does not fit the current
 * state does nothing. Each step stores the new state before it calls the delegate, so a callback
 * that calls back into the driver meets the new state. Other events reach the delegate only
 * between launch and termination.
 */
#include "platform/app/AppDriver.h"

namespace platform {

void AppDriver::launch(LaunchOptions const& options) {
    if (m_state != State::NotRunning)
        return;
    m_state = State::Inactive;
    m_delegate.didFinishLaunching(options);
    // Does nothing if the delegate terminated the driver while it was launching.
    becomeActive();
}

void AppDriver::becomeActive() {
    if (m_state == State::Background)
        enterForeground();
    if (m_state != State::Inactive)
        return;
    m_state = State::Active;
    m_delegate.didBecomeActive();
}

void AppDriver::resignActive() {
    if (m_state != State::Active)
        return;
    m_state = State::Inactive;
    m_delegate.willResignActive();
}

void AppDriver::enterBackground() {
    resignActive();
    if (m_state != State::Inactive)
        return;
    m_state = State::Background;
    m_delegate.didEnterBackground();
}

void AppDriver::enterForeground() {
    if (m_state != State::Background)
        return;
    m_state = State::Inactive;
    m_delegate.willEnterForeground();
}

void AppDriver::terminate() {
    if (!isRunning())
        return;
    // Plays only the steps still due: none from Background, both from Active.
    enterBackground();
    m_state = State::Terminated;
    m_delegate.willTerminate();
    m_loop.stop();
}

void AppDriver::memoryWarning() {
    if (isRunning())
        m_delegate.didReceiveMemoryWarning();
}

bool AppDriver::openUrl(std::string const& url) {
    return isRunning() && m_delegate.handleOpenURL(url);
}

void AppDriver::remoteNotification(Value const& payload) {
    if (isRunning())
        m_delegate.didReceiveRemoteNotification(payload);
}

}  // namespace platform
