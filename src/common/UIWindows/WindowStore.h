// The store of every open window of the widget toolkit. The application engine holds one and
// drives it from two threads: the frame thread updates it once a frame before the scene and
// draws it after the scene; the main thread hands it every touch at once. Scenes open windows
// by type (createWindow) or push their own (pushWindow), then poll the result the last closed
// window left. The store also owns the button flash and the network spinner every window
// shares, and hands the windows what they use of the game: the engine's managers and tables
// (GameServices) and the application itself (ApplicationLink). The windows reach the store made
// last (getStore) through the toolkit's accessors (Toolkit.h).
//
// Threads: windows, the scenes and the options they change live on the frame thread. Touches
// reach the store there too: the engine's touch queue is drained once a frame just before the
// store's update and feeds the touch functions. The window lock guards the open windows, the
// pending lock the pushed ones (taken in that order).
#pragma once

#include "UIWindows/SceneLinks.h"
#include "UIWindows/Window.h"
#include "UIWindows/WindowEffects.h"
#include "game/GameServices.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace midp {
class Graphics;
}

namespace UI {

class WindowStore {
public:
    enum WindowType {
        WINDOW = 0,
        WINDOW_WITH_BACKGROUND = 1,
        GAME_OPTIONS = 2,
        SOUND_OPTIONS = 3,
        ACHIEVEMENTS = 4,
        STORY_END_OF_LEVEL_PROMPT = 7,
        SPEED_RUN_END_OF_LEVEL_PROMPT = 8,
        CHALLENGE_END_OF_LEVEL_PROMPT = 9,
        END_OF_GAME_RESULTS = 10,
        ABOUT_MENU = 11,
        ABOUT = 12,
        HELP = 13,
        UNLOCKABLES = 14,
        LANGUAGE = 15,
        EXIT_TO_BROWSER_CONFIRM = 18,
        CHAPTER_SELECT_STORY = 19,
        CHAPTER_SELECT_SPEEDRUN = 20,
        CHAPTER_SELECT_MULTIPLAYER = 21,
        NEW_GAME_CONFIRM = 22,
        TUTORIAL_CONFIRM = 23,
        CHALLENGE_CONFIRM = 24,
        ENABLE_SHARE_DATA_CONFIRM = 25,
        DISABLE_SHARE_DATA_CONFIRM = 26,
        SHARE_DATA_ENABLED_CONFIRM = 27,
        SHARE_DATA_DISABLED_CONFIRM = 28,
        LEADERBOARD = 29,
        UPLOAD_CONFIRMATION = 30,
        DISPLAY_NAME_ENTRY = 31,
        PLEASE_WAIT = 32,
        CHALLENGE_USER = 33,
        CHALLENGE_COMMENT_ENTRY = 34,
        NO_STORAGE = 35,
    };

    // Over the game's services and the application (not owned; null: none); the store made
    // last is the one the windows reach until it goes.
    explicit WindowStore(GameServices const& services = {}, ApplicationLink* application = nullptr);
    ~WindowStore();

    // The store the windows live in; null while none exists.
    static WindowStore* getStore();
    GameServices const& getServices() const { return m_services; }
    ApplicationLink* getApplication() const { return m_application; }

    WindowStore(WindowStore const&) = delete;
    WindowStore& operator=(WindowStore const&) = delete;

    // Builds the window of the type, pushes it and returns it; the store owns it. x, y, width
    // and height place types 0 and 1 only. Null, and nothing pushed, for a type that names no
    // window (or whose window is not part of the program).
    Window* createWindow(WindowType type, int x, int y, int width, int height) {
        return createWindow(static_cast<int>(type), x, y, width, height);
    }
    // Any number: ids outside the enumeration make nothing.
    Window* createWindow(int type, int x, int y, int width, int height);
    // Any thread: the window opens at the end of the next update. Null is ignored.
    void pushWindow(Window* window);

    // Frame thread, once a frame: the queued touches, the windows' updates, the removal of
    // closed windows, the pushed windows opened, the effects.
    void update(int ms);
    // Frame thread: every open window, oldest first.
    void render(midp::Graphics* g);

    // Frame thread, from the engine's touch queue: landscape screen pixels and the pointer
    // slot. Every open window that contains the point gets the touch at once, under the window
    // lock; dropped while the frame thread waits for the main thread.
    void pointerPressed(int x, int y, int pointerId);
    void pointerReleased(int x, int y, int pointerId);
    void pointerDragged(int x, int y, int pointerId);

    // The result of the last window removed after closing, or none. It stays until cleared.
    WindowResult getWindowResult() const { return m_windowResult.load(); }
    void clearWindowResult() { m_windowResult.store(NO_WINDOW_RESULT); }
    // The kept result, cleared in the same step: a result is acted on once.
    WindowResult takeWindowResult() { return m_windowResult.exchange(NO_WINDOW_RESULT); }

    ButtonEffect* getButtonEffect() { return &m_buttonEffect; }
    NetworkWaitEffect* getNetworkWaitEffect() { return &m_networkWaitEffect; }

    // Raised by a window around a wait for the main thread (a text-entry dialog): touches are
    // dropped meanwhile.
    void setWaitingForMainThread();
    void unsetWaitingForMainThread();
    bool isWaitingForMainThread() const { return m_waitingForMainThread.load() != 0; }
    // Frame thread, from a window's update: runs the task at the end of this update, once the
    // store has let go of its locks, with the waiting counter raised around it. A window that
    // waits for the main thread (a text-entry dialog) waits there, so the main thread can
    // never be stuck on a lock the waiting frame thread holds.
    void runAfterUpdate(std::function<void()> task);

    // Frame thread: closes every open and pushed window without a result, for an owner (a
    // scene) that ends while its windows are up; they go at the next update. Windows whose
    // owner keeps them (delete on closed off) are only closed.
    void closeAllWindows();

    // The removal test of update: false keeps the window open; a closed window leaves its
    // result, is deleted unless its owner keeps it, and leaves the list.
    bool onDeleteWindow(Window* window);

    // Frame thread: the open windows, oldest first (for tests and the engine's checks).
    int getWindowCount() const;
    Window* getWindow(int index) const;

private:
    enum class TouchKind { PRESSED, RELEASED, DRAGGED };
    // Every window that contains the point gets the touch.
    void routeTouch(TouchKind kind, int x, int y, int pointerId);

    GameServices m_services;
    ApplicationLink* m_application;
    std::atomic<WindowResult> m_windowResult{NO_WINDOW_RESULT};
    std::vector<Window*> m_windows;
    std::vector<Window*> m_pending;
    ButtonEffect m_buttonEffect;
    NetworkWaitEffect m_networkWaitEffect{m_buttonEffect};
    mutable std::mutex m_windowLock;
    std::mutex m_pendingLock;
    std::vector<std::function<void()>> m_afterUpdate;  // frame thread only
    std::atomic<int32_t> m_waitingForMainThread{0};
};

}  // namespace UI
