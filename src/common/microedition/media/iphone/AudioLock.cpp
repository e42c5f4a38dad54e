#include "microedition/media/iphone/AudioLock.h"

#include <mutex>

namespace {

// Never destroyed: players released during exit still take the lock after other statics
// are gone.
std::recursive_mutex& sharedAudioLock() {
    static auto* lock = new std::recursive_mutex();
    return *lock;
}

}  // namespace

void aquireBusyLock() { sharedAudioLock().lock(); }

void releaseLock() { sharedAudioLock().unlock(); }
