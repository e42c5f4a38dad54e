/*
 * Detaches the process-wide hooks of a launched host, then drops its runtime.
 */
#include "support/HostRelease.h"

#include "microedition/iphone/DisplayIPhone.h"
#include "platform/audio/AudioSession.h"
#include "platform/input/Accelerometer.h"

#include <gtest/gtest.h>

namespace testsupport {

void releaseHost(midp::ReferenceCountedPointer<midp::RuntimeIPhone>& runtime) {
    platform::Accelerometer::shared().setDelegate(nullptr);
    midp::setMIDletFactory(nullptr);
    platform::AudioSession::setShared(nullptr);
    if (auto* display = midp::DisplayIPhone::getStaticDisplay())
        display->setCurrent(nullptr);
    testing::internal::CaptureStdout();
    // The shared reference goes first and the caller's second, both inside the capture, so what
    // the runtime prints on release is swallowed.
    midp::Runtime::setRuntime(nullptr);
    runtime = nullptr;
    testing::internal::GetCapturedStdout();
}

}  // namespace testsupport
