#include "microedition/media/iphone/AudioLock.h"

#include <mutex>

namespace {

std::recursive_mutex s_sharedAudioLock;

}  // namespace

void aquireBusyLock() { s_sharedAudioLock.lock(); }

void releaseLock() { s_sharedAudioLock.unlock(); }
