/*
 * Keeps the open windows and runs their life from creation to removal. createWindow looks a type
 * up in a table and queues the new window; update moves queued windows into the open list, takes
 * closed ones out, keeps their result and then runs the deferred tasks. Drawing and touches walk
 * the same open list and skip windows that have closed but are not yet removed.
 */
#include "UIWindows/WindowStore.h"

#include "UIWindows/AboutMenu.h"
#include "UIWindows/AchievementWindow.h"
#include "UIWindows/ChallengeWindows.h"
#include "UIWindows/ChapterSelectWindow.h"
#include "UIWindows/ConfirmationWindow.h"
#include "UIWindows/EndOfLevelPrompt.h"
#include "UIWindows/GameOptions.h"
#include "UIWindows/LanguageWindow.h"
#include "UIWindows/LeaderboardWindow.h"
#include "UIWindows/PleaseWaitWindow.h"
#include "UIWindows/UnlockableWindow.h"
#include "qk_sdk/ads/ADManager.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace UI {

namespace {

// The store made last, until it goes.
std::atomic<WindowStore*> s_store{nullptr};

using WindowMaker = Window* (*)(int x, int y, int width, int height);

struct WindowKind {
    int type;
    WindowMaker make;
};

// Fits the WindowMaker signature but ignores the four numbers, so default-constructed classes can
// share the table with the two built from a rectangle.
template <typename T>
Window* make(int, int, int, int) {
    return new T();
}

// The windows createWindow builds, one row per type. A type without a row names no window
// here; the screens of the menus, results and leaderboards add their rows as they are built.
constexpr WindowKind WINDOW_KINDS[] = {
    {WindowStore::WINDOW,
     [](int x, int y, int w, int h) -> Window* { return new Window(x, y, w, h); }},
    {WindowStore::WINDOW_WITH_BACKGROUND,
     [](int x, int y, int w, int h) -> Window* { return new WindowWithBackground(x, y, w, h); }},
    {WindowStore::STORY_END_OF_LEVEL_PROMPT, make<StoryEndOfLevelPrompt>},
    {WindowStore::SPEED_RUN_END_OF_LEVEL_PROMPT, make<SpeedRunEndOfLevelPrompt>},
    {WindowStore::CHALLENGE_END_OF_LEVEL_PROMPT, make<ChallengeEndOfLevelPrompt>},
    {WindowStore::END_OF_GAME_RESULTS, make<EndOfGameResultsWindow>},
    {WindowStore::EXIT_TO_BROWSER_CONFIRM, make<ExitToBrowserConfirm>},
    {WindowStore::NEW_GAME_CONFIRM, make<NewGameConfirm>},
    {WindowStore::TUTORIAL_CONFIRM, make<TutorialConfirm>},
    {WindowStore::CHALLENGE_CONFIRM, make<ChallengeConfirm>},
    {WindowStore::ENABLE_SHARE_DATA_CONFIRM, make<EnableShareDataConfirm>},
    {WindowStore::DISABLE_SHARE_DATA_CONFIRM, make<DisableShareDataConfirm>},
    {WindowStore::SHARE_DATA_ENABLED_CONFIRM, make<ShareDataEnabledConfirm>},
    {WindowStore::SHARE_DATA_DISABLED_CONFIRM, make<ShareDataDisabledConfirm>},
    {WindowStore::LEADERBOARD, make<LeaderboardWindow>},
    {WindowStore::UPLOAD_CONFIRMATION, make<UploadConfirmationWindow>},
    {WindowStore::DISPLAY_NAME_ENTRY, make<DisplayNameEntry>},
    {WindowStore::PLEASE_WAIT, make<PleaseWaitWindow>},
    {WindowStore::CHALLENGE_USER, make<ChallengeUserWindow>},
    {WindowStore::CHALLENGE_COMMENT_ENTRY, make<ChallengeCommentEntry>},
    {WindowStore::NO_STORAGE, make<NoStorage>},
    {WindowStore::GAME_OPTIONS, make<GameOptions>},
    {WindowStore::SOUND_OPTIONS, make<SoundOptions>},
    {WindowStore::LANGUAGE, make<LanguageWindow>},
    {WindowStore::ABOUT_MENU, make<AboutMenu>},
    {WindowStore::ABOUT, make<AboutWindow>},
    {WindowStore::HELP, make<HelpWindow>},
    {WindowStore::ACHIEVEMENTS, make<AchievementWindow>},
    {WindowStore::UNLOCKABLES, make<UnlockableWindow>},
    {WindowStore::CHAPTER_SELECT_STORY, make<ChapterSelectStoryWindow>},
    {WindowStore::CHAPTER_SELECT_SPEEDRUN, make<ChapterSelectSpeedrunWindow>},
    {WindowStore::CHAPTER_SELECT_MULTIPLAYER, make<ChapterSelectMultiplayerWindow>},
};

// The settings windows move the ad banner when they open.
bool movesBanner(int type) {
    return type == WindowStore::GAME_OPTIONS || type == WindowStore::SOUND_OPTIONS ||
           type == WindowStore::HELP;
}

}  // namespace

WindowStore::WindowStore(GameServices const& services, ApplicationLink* application)
    : m_services(services), m_application(application) {
    s_store.store(this);
}

WindowStore::~WindowStore() {
    // Windows whose owner keeps them (delete on closed off) are the owner's to delete.
    for (Window* window : m_windows) {
        if (window->deleteOnClosed())
            delete window;
    }
    // Pushed windows that no update has opened yet would leak without this second pass.
    for (Window* window : m_pending) {
        if (window->deleteOnClosed())
            delete window;
    }
    // The windows deleted above still reach the store.
    WindowStore* self = this;
    // Clears the pointer only if it still names this store, so destroying an older store leaves a
    // newer one reachable.
    s_store.compare_exchange_strong(self, nullptr);
}

WindowStore* WindowStore::getStore() {
    return s_store.load();
}

Window* WindowStore::createWindow(int type, int x, int y, int width, int height) {
    auto const kind = std::find_if(std::begin(WINDOW_KINDS), std::end(WINDOW_KINDS),
                                   [type](WindowKind const& k) { return k.type == type; });
    if (kind == std::end(WINDOW_KINDS))
        return nullptr;
    Window* const window = kind->make(x, y, width, height);
    if (!window)
        return nullptr;
    if (movesBanner(type)) {
        ADManager* ads = ADManager::GetInstance();
        ads->CloseAdBannerAfterBackButton(false);
        ads->SetADBannerPosition(adbanner::SETTINGS);
    }
    // The returned pointer stays usable until an update finds the window closed and deletes it.
    pushWindow(window);
    return window;
}

void WindowStore::pushWindow(Window* window) {
    if (!window)
        return;
    // Takes only the pending lock, so a window can push another from its own update or touch
    // handler, where the window lock is already held. The open list does not change under the loop
    // that is walking it.
    std::lock_guard<std::mutex> lock(m_pendingLock);
    // Push a window once: duplicates are not filtered, and removal handles each entry separately.
    m_pending.push_back(window);
}

void WindowStore::update(int ms) {
    {
        // Held while the windows update, so a window must not call getWindowCount, getWindow,
        // closeAllWindows or render from there: a std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> lock(m_windowLock);
        for (Window* window : m_windows)
            window->update(ms);
        // The test has side effects: it stores the result and may delete the window. When several
        // windows close before one update, a single result survives, the one stored last.
        std::erase_if(m_windows, [this](Window* window) { return onDeleteWindow(window); });
        {
            std::lock_guard<std::mutex> pending(m_pendingLock);
            // Joining after the update loop means a new window can be drawn before its own first
            // update, which comes with the next call.
            m_windows.insert(m_windows.end(), m_pending.begin(), m_pending.end());
            m_pending.clear();
        }
        m_buttonEffect.update(ms);
        m_networkWaitEffect.update(ms);
    }
    // Windows are only deleted inside update, on this thread: the windows that asked are
    // still there.
    std::vector<std::function<void()>> tasks;
    // Swapping empties the member first, so a task that calls runAfterUpdate queues for the next
    // update instead of growing the vector being walked.
    tasks.swap(m_afterUpdate);
    for (auto& task : tasks) {
        // While the counter is up, routeTouch returns before it tries the window lock.
        setWaitingForMainThread();
        task();
        unsetWaitingForMainThread();
    }
}

void WindowStore::runAfterUpdate(std::function<void()> task) {
    // Calling an empty std::function throws, so one is not queued.
    if (task)
        m_afterUpdate.push_back(std::move(task));
}

void WindowStore::render(midp::Graphics* g) {
    std::lock_guard<std::mutex> lock(m_windowLock);
    for (Window* window : m_windows) {
        // A window closed since the last update is not drawn again.
        if (!window->isClosed())
            window->render(g);
    }
}

bool WindowStore::onDeleteWindow(Window* window) {
    if (!window->isClosed())
        return false;
    // Copied out before the delete, and it replaces an earlier result that nobody has taken.
    m_windowResult.store(window->getWindowResult());
    if (window->deleteOnClosed())
        delete window;
    return true;
}

void WindowStore::pointerPressed(int x, int y, int pointerId) {
    routeTouch(TouchKind::PRESSED, x, y, pointerId);
}

void WindowStore::pointerReleased(int x, int y, int pointerId) {
    routeTouch(TouchKind::RELEASED, x, y, pointerId);
}

void WindowStore::pointerDragged(int x, int y, int pointerId) {
    routeTouch(TouchKind::DRAGGED, x, y, pointerId);
}

void WindowStore::routeTouch(TouchKind kind, int tx, int ty, int pointerId) {
    if (m_waitingForMainThread.load() != 0)
        return;
    // Touch handlers run under this lock, with the same limits as a window's update.
    std::lock_guard<std::mutex> lock(m_windowLock);
    for (Window* window : m_windows) {
        // A window that closed on an earlier touch takes no more.
        if (window->isClosed() || !window->contains(tx, ty))
            continue;
        // A touch at (120, 90) on a window at (100, 50) arrives as (20, 40). The loop goes on
        // afterwards, so overlapping windows both get it.
        int const x = tx - window->getX();
        int const y = ty - window->getY();
        switch (kind) {
            case TouchKind::PRESSED:
                window->pointerPressed(x, y, pointerId);
                break;
            case TouchKind::RELEASED:
                window->pointerReleased(x, y, pointerId);
                break;
            case TouchKind::DRAGGED:
                window->pointerDragged(x, y, pointerId);
                break;
        }
    }
}

void WindowStore::setWaitingForMainThread() {
    int32_t expected = 0;
    // Only 0 turns into 1, so raising does not nest: after two raises the first unset brings the
    // counter back to 0.
    m_waitingForMainThread.compare_exchange_strong(expected, 1);
}

void WindowStore::unsetWaitingForMainThread() {
    int32_t value = m_waitingForMainThread.load();
    // A failed exchange reloads value, so the loop retries with the current count. It stops at 0,
    // which keeps an unmatched call from making the counter negative.
    while (value != 0 && !m_waitingForMainThread.compare_exchange_weak(value, value - 1)) {
    }
}

void WindowStore::closeAllWindows() {
    std::lock_guard<std::mutex> lock(m_windowLock);
    for (Window* window : m_windows)
        window->close(0);
    // A window closed while pending still enters the open list at the next update, after that
    // update's removal step, and leaves it one update later.
    std::lock_guard<std::mutex> pending(m_pendingLock);
    for (Window* window : m_pending)
        window->close(0);
}

int WindowStore::getWindowCount() const {
    std::lock_guard<std::mutex> lock(m_windowLock);
    return static_cast<int>(m_windows.size());
}

// Null for an index outside the list. The lock covers only the lookup, so the pointer is good
// until an update removes the window.
Window* WindowStore::getWindow(int index) const {
    std::lock_guard<std::mutex> lock(m_windowLock);
    if (index < 0 || index >= static_cast<int>(m_windows.size()))
        return nullptr;
    return m_windows[static_cast<size_t>(index)];
}

}  // namespace UI
