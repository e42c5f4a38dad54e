// The base of the game's application object: the runtime drives it through start, pause
// and destroy, and hands it push-notification payloads. It keeps the display it draws on.
#pragma once

#include "microedition/JString.h"

#include <map>
#include <string>

namespace midp {

class Display;

class MIDlet : public Object {
public:
    MIDlet() = default;
    ~MIDlet() override;
    MIDlet(MIDlet const&) = delete;
    MIDlet& operator=(MIDlet const&) = delete;

    Class* getClass() const override;

    virtual void destroyApp(bool unconditional) = 0;
    virtual void pauseApp() = 0;
    virtual void startApp() = 0;
    // A push-notification payload as key/value texts.
    virtual void receivedNotification(std::map<std::string, std::string> payload) = 0;

    Display* getDisplay() const { return m_display; }
    void setDisplay(Display* display);
    // Asks the runtime to drop this MIDlet from its stack (without destroyApp).
    void notifyDestroyed();

private:
    Display* m_display = nullptr;
};

MIDP_CLASS_COMPANION(MIDletClass, "javax.microedition.midlet.MIDlet");

}  // namespace midp
