// Stands in for the device's shared accelerometer: it samples the tilt at its update
// interval on the main run loop and hands each sample to its delegate. The tilt comes from
// the arrow keys or a game pad's left stick, or is set outright by a script.
// Limits: a held key tilts by a fixed 30 degrees; no shake or free-fall.
#pragma once

#include "platform/app/RunLoop.h"

#include <functional>
#include <optional>

union SDL_Event;
struct _SDL_GameController;

namespace platform {

class Accelerometer {
public:
    // In units of gravity, device axes: lying flat face up reads (0, 0, -1).
    struct Sample {
        double x = 0;
        double y = 0;
        double z = -1;
    };
    using Delegate = std::function<void(Sample const&)>;

    explicit Accelerometer(RunLoop* loop = nullptr) : m_loop(loop) {}
    ~Accelerometer();
    Accelerometer(Accelerometer const&) = delete;
    Accelerometer& operator=(Accelerometer const&) = delete;

    // The process's accelerometer, sampling on the main run loop.
    static Accelerometer& shared();

    // Sampling runs while there is a delegate and an interval above zero; an empty
    // delegate stops it (do so before the run loop it samples on goes away).
    void setDelegate(Delegate delegate);
    void setUpdateInterval(double seconds);
    double updateInterval() const { return m_interval; }

    // Arrow keys and the game pad's left stick; false for other events.
    bool handleEvent(SDL_Event const& event);
    // A script's sample, used instead of keys and stick until cleared. While sampling runs, it
    // reaches the delegate at once too, so that a tilt timed by frame is read by that frame.
    void setScriptedSample(std::optional<Sample> sample);

    // What the next sample will read.
    Sample currentSample() const;

private:
    void restart();

    RunLoop* m_loop;
    Delegate m_delegate;
    double m_interval = 0;
    RunLoop::TimerId m_timer = 0;
    std::optional<Sample> m_scripted;
    // Key tilt in steps of -1, 0, 1 along each axis, and the stick in -1..1.
    int m_keyX = 0;
    int m_keyY = 0;
    double m_stickX = 0;
    double m_stickY = 0;
    _SDL_GameController* m_controller = nullptr;
};

}  // namespace platform
