/*
 * Turns arrow-key and left-stick state into a gravity reading and hands it to one delegate from a
 * repeating run loop timer. handleEvent only stores what is held; currentSample combines it when
 * the timer fires, unless a scripted sample takes its place. Both setters go through restart,
 * which drops the old timer before it decides whether to schedule another. Nothing here is locked,
 * so the calls belong on the run loop's thread.
 */
#include "platform/input/Accelerometer.h"

#include "platform/app/Sdl.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// sin and cos of the 30 degrees a held key tilts by.
constexpr double kKeyTiltSin = 0.5;
// sin of 45 degrees, the tilt of a stick pushed all the way.
constexpr double kStickFullTiltSin = 0.7071067811865476;

// The dead zone is cut out without rescaling: raw 4915 gives 0, raw 4916 about 0.15. The clamp is
// for -32768, which divides to slightly below -1.
double stickValue(Sint16 raw) {
    double const value = static_cast<double>(raw) / 32767.0;
    // A small dead zone so a resting stick reads level.
    return std::fabs(value) < 0.15 ? 0.0 : std::clamp(value, -1.0, 1.0);
}

}  // namespace

Accelerometer::~Accelerometer() {
    if (m_loop && m_timer)
        m_loop->cancel(m_timer);
}

Accelerometer& Accelerometer::shared() {
    static Accelerometer accelerometer;
    return accelerometer;
}

void Accelerometer::setDelegate(Delegate delegate) {
    m_delegate = std::move(delegate);
    restart();
}

void Accelerometer::setUpdateInterval(double seconds) {
    m_interval = seconds;
    restart();
}

void Accelerometer::restart() {
    RunLoop* const loop = m_loop ? m_loop : RunLoop::main();
    if (m_timer && loop)
        loop->cancel(m_timer);
    // Cleared before the early return, because 0 tells the destructor and setScriptedSample that
    // no timer runs.
    m_timer = 0;
    if (!loop || !m_delegate || !(m_interval > 0))
        return;
    m_loop = loop;
    auto const interval =
        std::chrono::duration_cast<Microseconds>(std::chrono::duration<double>(m_interval));
    m_timer = loop->schedule(interval, true, [this] {
        if (m_delegate)
            m_delegate(currentSample());
    });
}

void Accelerometer::setScriptedSample(std::optional<Sample> sample) {
    m_scripted = sample;
    if (m_timer && m_delegate)
        m_delegate(currentSample());
}

Accelerometer::Sample Accelerometer::currentSample() const {
    if (m_scripted)
        return *m_scripted;
    // Key and stick add up: Up with the stick fully up gives 0.5 + 0.707, held to 1.
    double const x = std::clamp(m_keyX * kKeyTiltSin + m_stickY * kStickFullTiltSin, -1.0, 1.0);
    double const y = std::clamp(m_keyY * kKeyTiltSin + m_stickX * kStickFullTiltSin, -1.0, 1.0);
    Sample sample;
    sample.x = x;
    sample.y = y;
    // Completes a unit-length vector: x 0.5 and y 0 give z of about -0.866. With x and y both 1
    // the root would be of -1, hence the floor of 0.
    sample.z = -std::sqrt(std::max(0.0, 1.0 - x * x - y * y));
    return sample;
}

bool Accelerometer::handleEvent(SDL_Event const& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool const down = event.type == SDL_KEYDOWN;
            switch (event.key.keysym.sym) {
                // Left tilts the landscape screen's left edge down, which the device reads
                // along its y axis; up tilts the top edge away along x.
                case SDLK_LEFT:
                    // A release clears the tilt only while it is still this key's: Left down,
                    // Right down, Left up leaves -1, so Right stays in effect.
                    m_keyY = down ? 1 : (m_keyY == 1 ? 0 : m_keyY);
                    return true;
                case SDLK_RIGHT:
                    m_keyY = down ? -1 : (m_keyY == -1 ? 0 : m_keyY);
                    return true;
                case SDLK_UP:
                    m_keyX = down ? 1 : (m_keyX == 1 ? 0 : m_keyX);
                    return true;
                case SDLK_DOWN:
                    m_keyX = down ? -1 : (m_keyX == -1 ? 0 : m_keyX);
                    return true;
                default:
                    return false;
            }
        }
        case SDL_CONTROLLERDEVICEADDED:
            // A pad is opened through SDL, whose events these are; an event made up without it
            // opens nothing.
            if (!m_controller && sdlIfOpened())
                m_controller = sdlIfOpened()->SDL_GameControllerOpen(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            // A removal event carries the instance id, not the device index an added event has, so
            // the open pad's id is looked up to compare.
            if (m_controller && sdlIfOpened()->SDL_JoystickInstanceID(
                                    sdlIfOpened()->SDL_GameControllerGetJoystick(m_controller)) ==
                                    event.cdevice.which) {
                sdlIfOpened()->SDL_GameControllerClose(m_controller);
                m_controller = nullptr;
                m_stickX = m_stickY = 0;
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                // SDL counts right and down as positive; negated, left and up get the signs of
                // their arrow keys.
                m_stickX = -stickValue(event.caxis.value);
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                m_stickY = -stickValue(event.caxis.value);
            } else {
                return false;
            }
            return true;
        default:
            return false;
    }
}

}  // namespace platform
