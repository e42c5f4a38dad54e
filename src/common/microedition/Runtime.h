// The process-wide runtime: the stack of MIDlets, the live timers and the four touch-pointer
// slots. It forwards the platform's lifecycle and touch events to the current MIDlet and its
// current displayable; the device host supplies the concrete runtime and its timers.
#pragma once

#include "microedition/JString.h"
#include "microedition/MIDlet.h"
#include "util/Timer.h"
#include "util/VectorSE.h"

#include <cstdint>
#include <mutex>
#include <optional>

namespace midp {

class Display;
class Displayable;

class Runtime : public Object {
public:
    // One touch-pointer slot: pressed is 0 or 1; x, y and the tap count are the last given;
    // finger is the host's finger pressed into the slot (empty when the host did not tell).
    struct PointerStatus {
        int pressed = 0;
        int x = 0;
        int y = 0;
        int tapCount = 0;
        std::optional<int64_t> finger;
    };
    static int const POINTER_SLOTS = 4;

    Runtime() = default;
    ~Runtime() override;
    Runtime(Runtime const&) = delete;
    Runtime& operator=(Runtime const&) = delete;

    Class* getClass() const override;

    // The single runtime: the device runtime, made on the first call unless one was
    // installed with setRuntime first.
    static Runtime* getRuntime();
    // The installed runtime without making one: null when none is installed.
    static Runtime* installedRuntime();
    // Installs the runtime (held for the process); null uninstalls.
    static void setRuntime(Runtime* runtime);

    virtual long freeMemory() = 0;
    virtual long totalMemory() = 0;
    // True while the MIDlet stack is not empty.
    virtual bool eventLoop();
    virtual void scheduleTimer(util::Timer* timer, long delay) = 0;
    virtual void scheduleTimer(util::Timer* timer, long delay, long period) = 0;
    virtual void scheduleTimerAtFixedRate(util::Timer* timer, long delay, long period) = 0;
    virtual void removeMIDlet(MIDlet* midlet);
    // Whether another application's audio is playing (the media manager asks); the device
    // runtime answers from the audio session.
    virtual bool isOtherAudioPlaying() { return false; }

    void addMIDlet(MIDlet* midlet);
    MIDlet* getCurrentMIDlet() const;
    // Pauses the current MIDlet, gives the new one the display and makes it current.
    void setMIDlet(MIDlet* midlet, Display* display);
    void startMIDlet();
    void pauseMIDlet();
    // destroyApp of the current MIDlet, then drops it from the stack.
    void destroyMIDlet(bool unconditional);
    // Drops that MIDlet from the stack without destroyApp.
    void destroyMIDlet(MIDlet* midlet);
    // The current MIDlet's display's current displayable, or null.
    Displayable* getCurrentDisplayable() const;

    // Timers may be scheduled from any thread and stop on the main thread, so the list
    // has its own lock.
    void addTimer(util::Timer* timer);
    void removeTimer(util::Timer* timer);
    bool hasTimer(util::Timer const* timer) const;
    int timerCount() const;

    // Slots 1 to 3 by id; any other id reads slot 0.
    PointerStatus const& getPointerStatus(int id) const;
    void pointerPressed(int x, int y, int id, int tapCount,
                        std::optional<int64_t> finger = std::nullopt);
    void pointerDragged(int x, int y, int id);
    void pointerReleased(int x, int y, int id);
    // Forgets touches that were down when the application left: slots 0 to 2 become not
    // pressed, their coordinates kept.
    void pointerClearAll();

private:
    PointerStatus& slot(int id);

    mutable std::mutex m_timersLock;
    util::VectorSE<util::Timer> m_timers;
    PointerStatus m_pointers[POINTER_SLOTS];
    util::VectorSE<MIDlet> m_midlets;
};

MIDP_CLASS_COMPANION(RuntimeClass, "java.lang.Runtime");

}  // namespace midp
