/*
 * Turns the runtime's life-cycle calls into engine calls and runs the blocking text entry across
 * two threads. The first startApp starts the engine and shows it, and later ones only resume it
 * after a pause. destroyApp first waits until no text entry is open, then ends the engine and
 * clears the display through close. The atomic flags m_destroying and m_waitingForInput are the
 * handshake between destroyApp and getInputString, and m_displayLock guards the display pointer
 * that both threads reach.
 */
#include "game/LanternApp.h"

#include "game/AppEngine.h"
#include "microedition/TextBox.h"
#include "microedition/Thread.h"
#include "platform/app/RunLoop.h"
#include "qk_sdk/QKTallyManager.h"

LanternApp::LanternApp() : m_engine(AppEngine::createAppEngine(this)) {
    m_engine->setTextInput(this);
}

LanternApp::~LanternApp() {
    // A MIDlet dropped without destroyApp would leave the frame thread running on an engine
    // nobody can stop: end it here.
    if (m_engine && m_engine->isRunning())
        m_engine->end();
    // The engine may outlive this object while others hold it.
    if (m_engine && m_engine->getTextInput() == this)
        m_engine->setTextInput(nullptr);
    m_engine = nullptr;
}

midp::MIDlet* LanternApp::create() {
    return new LanternApp();
}

AppEngine* LanternApp::getEngine() const {
    return m_engine.get();
}

midp::ReferenceCountedPointer<midp::Display> LanternApp::getCurrentDisplay() const {
    // The lock covers the copy of the counted pointer, since startApp and close may replace it on
    // another thread.
    std::lock_guard<std::mutex> lock(m_displayLock);
    return m_display;
}

void LanternApp::startApp() {
    midp::ReferenceCountedPointer<midp::Display> const display(midp::Display::getDisplay(this));
    {
        std::lock_guard<std::mutex> lock(m_displayLock);
        m_display = display;
    }
    m_engine->setFullScreenMode(true);
    bool firstStart = false;
    // startApp also runs after a pause, so this flag keeps the engine from being started twice.
    if (!m_started.load()) {
        m_engine->start();
        m_started.store(true);
        m_engine->startThread();
        firstStart = true;
    }
    if (m_engine->isPaused()) {
        m_engine->resumeGame();
        m_engine->startThread();
    }
    if (firstStart && display)
        display->setCurrent(m_engine.get());
}

void LanternApp::pauseApp() {
    m_engine->pauseGame();
}

void LanternApp::destroyApp(bool /*unconditional*/) {
    // Set before m_waitingForInput is read, while getInputString writes and reads in the opposite
    // order. Whichever thread comes second therefore sees the other's flag.
    m_destroying.store(true);
    // The frame thread may be waiting for the main thread to make or show the text box: keep
    // running the main thread's queued work while waiting for it to give up.
    platform::RunLoop* const loop = platform::RunLoop::main();
    while (m_waitingForInput.load()) {
        if (loop && loop->isLoopThread())
            loop->runPending();
        midp::Thread::yield();
    }
    qk::QKTallyManager::getInstance()->logEvent(qk::QKTallyManager::EVENT_APP_EXIT);
    close();
    notifyDestroyed();
}

void LanternApp::close() {
    if (m_engine)
        m_engine->end();
    midp::ReferenceCountedPointer<midp::Display> display;
    {
        // The pointer is moved out under the lock and used after it. A second close finds null and
        // skips the display.
        std::lock_guard<std::mutex> lock(m_displayLock);
        display = m_display;
        m_display = nullptr;
    }
    if (display)
        display->setCurrent(nullptr);
}

void LanternApp::receivedNotification(std::map<std::string, std::string> payload) {
    if (m_engine)
        m_engine->receivedNotification(payload);
}

midp::String* LanternApp::getInputString(midp::String* title, int maxSize) {
    midp::ReferenceCountedHardReference const holdTitle(title);
    m_waitingForInput.store(true);
    midp::ReferenceCountedPointer<midp::String> text;
    if (!m_destroying.load()) {
        midp::ReferenceCountedPointer<midp::TextBox> const box(
            new midp::TextBox(title, nullptr, maxSize, 0, 0));
        midp::ReferenceCountedPointer<midp::Display> const display = getCurrentDisplay();
        midp::ReferenceCountedPointer<midp::Displayable> const previous(
            display ? display->getCurrent() : nullptr);
        box->show(display.get());
        while (!m_destroying.load() && !box->getString())
            midp::Thread::yield();
        bool const destroying = m_destroying.load();
        if (display)
            display->setCurrent(destroying ? nullptr : previous.get());
        if (!destroying)
            text = box->getString();
    }
    // Cleared after the block has released the box and display, so destroyApp goes on only then.
    m_waitingForInput.store(false);
    // The caller's counted pointer becomes the text's owner.
    midp::String* const result = text.get();
    if (result) {
        // With text as the only holder the count goes 1, 2, 1, 0, and the string survives without
        // an owner.
        midp::INCREF(result);
        text = nullptr;
        midp::DECREF_NO_DELETE(result);
    }
    return result;
}
