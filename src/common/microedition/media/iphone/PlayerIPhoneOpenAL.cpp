#include "microedition/media/iphone/PlayerIPhoneOpenAL.h"

namespace midp {

ALCcontext* PlayerIPhoneOpenAL::getSharedContext() { return nullptr; }

}  // namespace midp
