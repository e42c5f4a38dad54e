// The process-wide recursive audio lock: it guards the platform audio calls, the OpenAL
// device, context and source pool, and the host's audio suspension. A thread holding it may
// take it again. Lock order: the media manager's lock before this one.
#pragma once

// Acquires the lock, blocking until it is free (the name is spelled so on purpose).
void aquireBusyLock();
// Releases one acquisition.
void releaseLock();

// Holds the audio lock for the lifetime of the guard.
class AudioLock {
public:
    AudioLock() { aquireBusyLock(); }
    ~AudioLock() { releaseLock(); }
    AudioLock(AudioLock const&) = delete;
    AudioLock& operator=(AudioLock const&) = delete;
};
