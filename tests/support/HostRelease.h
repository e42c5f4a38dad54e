// What a test that launched the whole host lets go afterwards, in the order that keeps each
// part from reaching one already gone.
#pragma once

#include "microedition/ReferenceCounted.h"
#include "microedition/iphone/RuntimeIPhone.h"

namespace testsupport {

// The accelerometer's delegate, the MIDlet factory, the shared audio session, the display's
// current screen, then the runtime (whose going is printed, and kept out of the output).
void releaseHost(midp::ReferenceCountedPointer<midp::RuntimeIPhone>& runtime);

}  // namespace testsupport
