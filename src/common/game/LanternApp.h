// The game's application object: the MIDlet the runtime makes at launch and drives through
// start, pause, destroy and push notifications. It owns the application engine and the display
// handle and forwards every life-cycle call to the engine. It also offers the game's one
// blocking text entry (getInputString), used by the name and comment windows.
//
// Threads: the life cycle runs on the main thread, getInputString on the frame thread. While
// a text box is open the frame thread waits for the main thread; destroyApp waits for the box
// to go while still running the main thread's queued work, so neither waits on the other.
#pragma once

#include "UIWindows/SceneLinks.h"
#include "microedition/Display.h"
#include "microedition/MIDlet.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

class AppEngine;

class LanternApp : public midp::MIDlet, public UI::TextInput {
public:
    LanternApp();
    ~LanternApp() override;

    // The runtime's factory (midp::setMIDletFactory).
    static midp::MIDlet* create();

    void startApp() override;
    void pauseApp() override;
    void destroyApp(bool unconditional) override;
    void receivedNotification(std::map<std::string, std::string> payload) override;
    // Ends the engine and lets the display go.
    void close();

    // Shows a text box with the title and waits for the player's text (frame thread). A new
    // text (count 0) for the caller to hold; null when the application is being destroyed.
    midp::String* getInputString(midp::String* title, int maxSize) override;
    bool isWaitingForInput() const { return m_waitingForInput.load(); }

    AppEngine* getEngine() const;
    // The display fetched by the last startApp, counted for the caller; null before it.
    midp::ReferenceCountedPointer<midp::Display> getCurrentDisplay() const;

private:
    std::atomic<bool> m_started{false};
    midp::ReferenceCountedPointer<AppEngine> m_engine;
    mutable std::mutex m_displayLock;
    midp::ReferenceCountedPointer<midp::Display> m_display;
    std::atomic<bool> m_waitingForInput{false};
    std::atomic<bool> m_destroying{false};
};
