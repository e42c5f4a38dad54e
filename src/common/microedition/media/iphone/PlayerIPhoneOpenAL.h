// The OpenAL sound player and the shared OpenAL device and context it plays through.
#pragma once

#include <AL/alc.h>

namespace midp {

class PlayerIPhoneOpenAL {
public:
    // The shared OpenAL context, or null while none exists.
    static ALCcontext* getSharedContext();
    static bool doesSharedContextExist() { return getSharedContext() != nullptr; }
};

}  // namespace midp
