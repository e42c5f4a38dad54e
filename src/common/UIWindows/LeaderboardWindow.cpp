/*
 * One score table per listed level is shown here, for everyone or for friends, and a picked row
 * starts a challenge. The slider in LeaderboardWindow chooses a board index; LeaderboardListWindow
 * requests that board, polls its requests in update and keeps each finished list for reuse.
 * LeaderboardList paints its rows into one image and, once a row is picked, requests that entry's
 * stat. Its render then carries the pick through to the ghost file, the challenge level, the menu
 * transition and the closing of the window, so a pick advances only while the list is being drawn.
 */
#include "UIWindows/LeaderboardWindow.h"

#include "UIWindows/EndOfLevelPrompt.h"
#include "UIWindows/SceneLinks.h"
#include "UIWindows/Toolkit.h"
#include "UIWindows/WidgetTexts.h"
#include "UIWindows/WindowStore.h"
#include "game/LevelData.h"
#include "game/world/GhostAnimation.h"
#include "generic/FBConnection.h"
#include "generic/FontIds.h"
#include "generic/PylonToken.h"
#include "microedition/Graphics.h"
#include "microedition/OutputStream.h"
#include "microedition/Thread.h"
#include "qk_sdk/ads/ADManager.h"
#include "text/TextManager.h"

#include <algorithm>
#include <climits>

namespace UI {

namespace {

using S = StringConstants;

constexpr int W = SCREEN_WIDTH;
constexpr int H = SCREEN_HEIGHT;
// Far enough off the screen that a widget put here is neither seen nor touched.
constexpr int AWAY = -3000;

constexpr int SLIDER_WIDTH = W - 310;
constexpr int SLIDER_HEIGHT = 155;
constexpr int SLIDER_Y = 64;
constexpr int ARROW_GAP = 64;

// A name without a display name shows at most this much of the service id.
constexpr size_t ID_TAIL = 25;

int pylonScoreToTime(long long score, int boardIndex) {
    ApplicationLink* const app = application();
    if (!app)
        return 0;
    // Scores arrive as 64-bit values but the application converts an int, so they are clamped
    // first: 3000000000 becomes 2147483647 instead of wrapping to a negative number.
    int const clamped = static_cast<int>(std::clamp<long long>(score, INT_MIN, INT_MAX));
    return app->pylonScoreToTime(clamped, boardIndex);
}

std::vector<int64_t> friendIds() {
    std::vector<long long> ids;
    ApplicationLink* const app = application();
    if (FBConnection* const connection = app ? app->getFBConnection() : nullptr)
        connection->GetFriendIDs(ids);
    // Copied element by element because long long and int64_t can be different types, and then one
    // vector does not convert to the other. Without a connection the result is empty.
    return std::vector<int64_t>(ids.begin(), ids.end());
}

void stopSpinner() {
    if (WindowStore* const store = windowStore())
        store->getNetworkWaitEffect()->stop();
}

// The ghost of a picked entry, for the challenge to race against.
void writeChallengeGhost(uint8_t const* bytes, int32_t length) {
    ApplicationLink* const app = application();
    // This return and the one for a file that does not open just leave the ghost unwritten. The
    // caller is not told, and the challenge goes ahead.
    if (app && app->storageFull())
        return;
    midp::ReferenceCountedPointer<midp::String> const name(
        new midp::String(GhostAnimation::CHALLENGE_GHOST_FILENAME));
    midp::ReferenceCountedPointer<midp::OutputStream> const file(
        midp::OutputStream::getResourceAsStream(name));
    if (!file)
        return;
    file->write(bytes, static_cast<int>(length));
    file->close();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// One board's rows

LeaderboardList::LeaderboardList(LeaderboardWindow* owner, int boardIndex,
                                 Pylon::GetLeaderboardRequest* request, int width)
    : WindowElement(0, 0, width, 0), m_owner(owner), m_boardIndex(boardIndex), m_request(request) {
    // Builds the rows at once, so the list has its height and stat ids before it is added to a
    // window.
    cache();
}

LeaderboardList::~LeaderboardList() = default;

// Paints up to MAX_ROWS entries into one image and sets the element's height to match, returning
// the row count. It runs again after uncache(), so it must rebuild everything from the request.
// With no entries the height is 0 and there is no image.
int LeaderboardList::cache() {
    int const n = m_request != nullptr ? std::min(MAX_ROWS, m_request->Size()) : 0;
    // Emptied first, or the ids would pile up with each repaint.
    m_statIds.clear();
    m_height = ROW_HEIGHT * n;
    if (n == 0 || m_width <= 0) {
        m_rows = nullptr;
        return 0;
    }
    m_rows = midp::Image::createImage(m_width, m_height);
    TextManager* const text = textManager();
    // If no image could be made, g is null and the loop below just collects ids.
    midp::ReferenceCountedPointer<midp::Graphics> const g(m_rows ? m_rows->getGraphics() : nullptr);
    if (g)
        g->setClip(0, 0, m_width, m_height);
    for (int i = 0; i < n; ++i) {
        int const y = ROW_HEIGHT * i;
        Pylon::User const& user = m_request->GetUser(i);
        Pylon::Stat const& stat = m_request->GetStat(i);
        // Stored before the drawing checks, so that row i always matches m_statIds[i], even when
        // nothing can be painted.
        m_statIds.push_back(stat.GetStatID());
        if (!g || !text)
            continue;
        fillRowBand(g, i, y, m_width, ROW_HEIGHT);
        int const middle = y + 17;
        // The rank shown is the entry's place in the request, counted from 1.
        midp::ReferenceCountedPointer<midp::String> const rank(midp::String::valueOf(i + 1));
        texts::draw(g, rank, fonts::BODY, 17, middle, ANCHOR_LEFT | ANCHOR_VCENTER);
        std::string name = user.GetDisplayName();
        if (name.empty()) {
            std::string const& id = user.GetPylonID();
            // The end of the id is kept: one of 40 characters is cut at 15 and shows its last 25.
            name = id.size() > ID_TAIL ? id.substr(id.size() - ID_TAIL) : id;
        }
        midp::ReferenceCountedPointer<midp::String> const nameText(midp::String::fromUTF8(name));
        texts::draw(g, nameText, fonts::BODY, 90, middle, ANCHOR_LEFT | ANCHOR_VCENTER);
        // The buffer belongs to the text manager and is reused for each row, so it has to be drawn
        // before the next row clears it.
        midp::StringBuffer* const buffer = text->clearStringBuffer();
        text->appendMillisTimeToBuffer(buffer, pylonScoreToTime(stat.GetValue(), m_boardIndex), 2);
        text->drawString(g, buffer, fonts::BODY, 720, middle, ANCHOR_LEFT | ANCHOR_VCENTER);
    }
    return n;
}

// Drops just the image, to save memory while another board is on show. The ids, the height and the
// request stay, and the next render paints the rows again.
void LeaderboardList::uncache() {
    m_rows = nullptr;
}

void LeaderboardList::render(midp::Graphics* g, int top, int left) {
    if (!m_rows)
        cache();
    if (m_rows)
        g->drawImage(m_rows, left + m_x, top + m_y, ANCHOR_LEFT_TOP);
    // From here on a picked row is followed over several frames: the first starts the flash, later
    // ones wait for it to end and for the stat to arrive, and the last starts the challenge and
    // closes the owner. The check for a closed owner keeps that last step from running twice.
    if (m_pickedRow < 0 || !m_owner || m_owner->isClosed())
        return;
    WindowStore* const store = windowStore();
    ButtonEffect* const flash = store ? store->getButtonEffect() : nullptr;
    if (!m_effectStarted) {
        if (flash)
            flash->play(left + m_x + m_width / 2, top + ROW_HEIGHT * m_pickedRow + m_y + 17);
        // Set even when there is no effect to play, so that the pick still moves on in the next
        // frame.
        m_effectStarted = true;
        return;
    }
    if (flash && flash->isAnimating())
        return;
    if (m_statRequest == nullptr || m_statRequest->GetResult() != Pylon::RESULT_DONE)
        return;
    Pylon::Stat const& stat = *m_statRequest.unsafeGetWrappedPointer();
    void* decoded = nullptr;
    int32_t const length = stat.GetDecodedData(&decoded);
    // Takes over the decoded buffer right away, so it is freed on every path, including when the
    // length is 0.
    std::unique_ptr<uint8_t[]> const ghost(static_cast<uint8_t*>(decoded));
    if (length > 0 && ghost)
        writeChallengeGhost(ghost.get(), length);
    // Reached with or without a ghost: an entry that has no decoded data still gives a level and a
    // time to beat.
    if (LevelData* const levels = levelData())
        levels->setCurrentLevelByIndex(LevelData::MODE_CHALLENGE, m_boardIndex);
    ApplicationLink* const app = application();
    if (MenuSceneLink* const menu = app ? app->getMenuSceneLink() : nullptr)
        menu->stateTransition(MenuSceneLink::STATE_CHALLENGE_CONFIRM);
    // Converted the same way as the time in the row, so the challenge is set to the time the
    // player saw.
    if (app)
        app->setChallengeTime(pylonScoreToTime(stat.GetValue(), m_boardIndex));
    m_owner->close(LeaderboardWindow::CLOSED_RESULT);
}

bool LeaderboardList::pointerReleased(int, int y, int) {
    // One pick per list: once a row is chosen, further releases are swallowed and change nothing.
    if (m_pickedRow >= 0)
        return true;
    // Only a row the list shows can be picked.
    int const row = rowAt(y, ROW_HEIGHT, getRowCount());
    if (row < 0)
        return false;
    m_pickedRow = row;
    // Requested at once, so that it loads while the flash plays. render() goes on when both are
    // finished.
    m_statRequest = new Pylon::GetStatRequest(m_statIds[static_cast<size_t>(row)], true);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The list window

LeaderboardListWindow::LeaderboardListWindow(LeaderboardWindow* owner, int x, int y, int width,
                                             int height, int boardCount)
    : Window(x, y, width, height),
      m_owner(owner),
      m_global(static_cast<size_t>(std::max(0, boardCount))),
      m_friendsBoards(static_cast<size_t>(std::max(0, boardCount))) {
    // Wrapped 30 narrower than the window, which leaves 15 on either side when the text is drawn
    // centred.
    m_failureText.wrapString(S::LEADERBOARD_FAILED, fonts::BODY, width - 30);
}

LeaderboardListWindow::~LeaderboardListWindow() {
    // Every cached list goes here, the one on show taken from the window's elements first.
    for (auto* boards : {&m_global, &m_friendsBoards}) {
        for (Board& b : *boards) {
            if (b.list) {
                // Taken out before the delete, because the base class destructor runs after this
                // one and must not find a pointer to a deleted list.
                removeElement(b.list);
                delete b.list;
            }
        }
    }
}

// Looks up a board in the friends' or the global set. An index outside the set gives null, so
// callers can pass one that was never checked.
LeaderboardListWindow::Board* LeaderboardListWindow::board(int index, bool friends) {
    std::vector<Board>& boards = friends ? m_friendsBoards : m_global;
    if (index < 0 || index >= static_cast<int>(boards.size()))
        return nullptr;
    return &boards[static_cast<size_t>(index)];
}

LeaderboardListWindow::Board const* LeaderboardListWindow::board(int index, bool friends) const {
    // Shares the range check with the version above; the const is dropped for the call and nothing
    // is modified.
    return const_cast<LeaderboardListWindow*>(this)->board(index, friends);
}

// Null while the board is loading, after it failed and when the index has no board.
LeaderboardList* LeaderboardListWindow::getCurrentList() const {
    Board const* const b = board(m_currentIndex, m_friends);
    return b ? b->list : nullptr;
}

bool LeaderboardListWindow::isRequestRunning(int index, bool friends) const {
    Board const* const b = board(index, friends);
    // A request counts as running from SetListIdx until finishedLoading drops it, so it may
    // already hold a result that update has not yet picked up.
    return b && b->request != nullptr;
}

// Puts a board on show. A finished list is added straight away, a board without a list or a
// request is asked for, and one that is still loading is left alone until finishedLoading adds its
// list.
void LeaderboardListWindow::SetListIdx(int index, bool friends) {
    if (WindowElement* const shown = getElement(0)) {
        if (auto* const list = dynamic_cast<LeaderboardList*>(shown))
            list->uncache();
        // The old list is detached, not deleted: its board keeps it, so coming back needs no new
        // request.
        removeElement(shown);
    }
    // Reset before another list goes in, so that the old list's height does not count towards the
    // scrolling.
    m_contentHeight = 0;
    m_currentIndex = index;
    m_friends = friends;
    m_failed = false;
    Board* const b = board(index, friends);
    if (b && b->list) {
        addElement(b->list);
    } else if (b && b->request == nullptr) {
        ApplicationLink* const app = application();
        // Signed out, the boards are asked for without a session.
        Pylon::Token* const token =
            app && app->IsPylonSessionValid() ? app->getPylonSessionToken() : nullptr;
        std::string const name = LeaderboardWindow::boardName(index);
        if (friends)
            b->request = new Pylon::GetLeaderboardRequest(token, name, friendIds());
        else
            b->request =
                new Pylon::GetLeaderboardRequest(token, name, LeaderboardWindow::ENTRY_COUNT);
        // Started only along with a new request; finishedLoading stops it.
        if (WindowStore* const store = windowStore())
            store->getNetworkWaitEffect()->play(W / 2, H / 2);
    }
    // Each board opens at its top, whatever the scroll position of the one before.
    setClientOffsetY(0);
    adjustClientArea();
}

void LeaderboardListWindow::update(int ms) {
    Window::update(ms);
    // All the boards are polled, not just the one on show, so a board that was passed over still
    // finishes and is ready when the player returns.
    for (bool const friends : {false, true}) {
        std::vector<Board>& boards = friends ? m_friendsBoards : m_global;
        for (size_t i = 0; i < boards.size(); ++i) {
            Board const& b = boards[i];
            // Skips boards that are finished and boards that have no request.
            if (b.list || b.request == nullptr)
                continue;
            if (b.request.unsafeGetWrappedPointer()->GetResult() != Pylon::RESULT_RUNNING) {
                if (friends)
                    friendboardFinishedLoading(static_cast<int>(i));
                else
                    leaderboardFinishedLoading(static_cast<int>(i));
            } else {
                // Gives other threads a turn for each request that is still running.
                midp::Thread::yield();
            }
        }
    }
}

void LeaderboardListWindow::leaderboardFinishedLoading(int index) {
    finishedLoading(index, false);
}

void LeaderboardListWindow::friendboardFinishedLoading(int index) {
    finishedLoading(index, true);
}

void LeaderboardListWindow::finishedLoading(int index, bool friends) {
    // A board without a request has nothing to finish, so a second call for it does nothing.
    Board* const b = board(index, friends);
    if (!b || b->request == nullptr)
        return;
    bool const current = index == m_currentIndex && friends == m_friends;
    if (b->request->GetResult() == Pylon::RESULT_DONE) {
        // The list is given the request and goes on reading it for repaints, so the board can let
        // go of its own pointer next. A list for a board that is not on show is just stored.
        b->list = new LeaderboardList(m_owner, index, b->request.unsafeGetWrappedPointer(),
                                      m_clientWidth - 32);
        b->request = nullptr;
        if (current)
            addElement(b->list);
    } else {
        // Dropped, so that showing the board again asks again. Only the board on show
        // reports the failure: a board passed on the way there does not hide another.
        b->request = nullptr;
        if (current) {
            m_failed = true;
            setClientOffsetY(0);
        }
    }
    stopSpinner();
}

void LeaderboardListWindow::render(midp::Graphics* g, int top, int left) {
    // A failure replaces both the rows and the note below them, until SetListIdx clears the flag.
    if (m_failed) {
        m_failureText.draw(g, left + m_width / 2, top + 442, ANCHOR_CENTRE);
        return;
    }
    if (!getCurrentList())
        return;
    Window::render(g, 0, 0);
    texts::draw(g, S::LEADERBOARD_NOTE, fonts::HEADING, 30, H - 50, ANCHOR_LEFT | ANCHOR_BASELINE);
}

// ---------------------------------------------------------------------------------------------
// The slider's levels

LeaderboardLevelItem::LeaderboardLevelItem(int levelIndex, int width, int height)
    : WindowElement(0, 0, width, height), m_levelIndex(levelIndex) {}

void LeaderboardLevelItem::render(midp::Graphics* g, int top, int left) {
    LevelData* const levels = levelData();
    Level* const level = levels ? levels->getLevel(m_levelIndex) : nullptr;
    // The name is looked up at each draw, and an index without a level draws nothing.
    if (level) {
        texts::draw(g, level->getName(), fonts::HEADING, left + m_x + m_width / 2,
                    top + m_y + m_height / 2, ANCHOR_CENTRE);
    }
}

// ---------------------------------------------------------------------------------------------
// The window

bool LeaderboardWindow::listed(int levelIndex) {
    LevelData* const levels = levelData();
    Level* const level = levels ? levels->getLevel(levelIndex) : nullptr;
    // Levels of type 2 have no board, whatever the player's progress.
    if (!level || level->getType() == 2)
        return false;
    // Any other level needs to be unlocked or complete, except the first, which is listed even for
    // a new player.
    return levelIndex < levels->getNumUnlockedLevels() || level->isLevelComplete() ||
           levelIndex == 0;
}

// The constructor sizes the boards by this count and fills the slider with the same listed() test,
// so every notch has a board. Keep the two in step.
int LeaderboardWindow::getItemCount() {
    LevelData* const levels = levelData();
    int count = 0;
    for (int i = 0; levels && i < levels->getLevelNum(); ++i)
        count += listed(i) ? 1 : 0;
    return count;
}

std::string LeaderboardWindow::boardName(int notch) {
    // Notches count from 0 and board names from 1: notch 0 is "highscore_level1".
    return "highscore_level" + std::to_string(notch + 1);
}

LeaderboardWindow::LeaderboardWindow()
    : m_backButton(S::BUTTON_BACK),
      m_friendsButton(S::BUTTON_FRIENDS),
      m_globalButton(S::BUTTON_GLOBAL),
      m_title(texts::upper(S::LEADERBOARD_TITLE)),
      m_subtitle(texts::upper(S::MENU_EXTRAS)),
      m_panel(16, 220, W - 32, 412),
      m_listWindow(this, 38, 280, W - 56, 350, getItemCount()) {
    m_backButton.setPosition(W - m_backButton.getWidth() - 69, H - m_backButton.getHeight() - 36);
    // Parked off the screen, so neither of these two buttons can be reached by touch from here.
    m_friendsButton.setPosition(AWAY, AWAY);
    m_globalButton.setPosition(AWAY, AWAY);
    m_slider.setLooped(false);
    m_slider.setRenderExtra(1);
    m_slider.setPosition((W - SLIDER_WIDTH) / 2, SLIDER_Y);
    m_slider.setDimensions(SLIDER_WIDTH, SLIDER_HEIGHT);
    // A notch is as wide as the slider, so one level fills it at rest.
    m_slider.setNotchWidth(SLIDER_WIDTH);
    LevelData* const levels = levelData();
    for (int i = 0; levels && i < levels->getLevelNum(); ++i) {
        if (listed(i))
            m_slider.addItem(new LeaderboardLevelItem(i, SLIDER_WIDTH, SLIDER_HEIGHT));
    }
    int const arrowY = SLIDER_Y + (SLIDER_HEIGHT - m_leftArrow.getHeight()) / 2;
    m_leftArrow.setPosition(m_slider.getX() - ARROW_GAP - m_leftArrow.getWidth(), arrowY);
    m_rightArrow.setPosition(m_slider.getX() + SLIDER_WIDTH + ARROW_GAP, arrowY);
    // The slider does not loop, so an arrow is disabled at its end. This has to come after the
    // items are added.
    m_leftArrow.setEnabled(m_slider.canPrev());
    m_rightArrow.setEnabled(m_slider.canNext());
    // The first level's board is the one on show when the window opens.
    if (m_slider.getItemCount() > 0)
        m_listWindow.SetListIdx(0, false);
}

LeaderboardWindow::~LeaderboardWindow() = default;

void LeaderboardWindow::update(int ms) {
    // The slider moves first, so that the arrows and the selected notch below belong to this
    // frame.
    m_slider.update(ms);
    m_rightArrow.setEnabled(m_slider.canNext());
    m_leftArrow.setEnabled(m_slider.canPrev());
    m_listWindow.update(ms);
    int const notch = m_slider.getSelectedNotch();
    // The board changes only when the notch does, which keeps SetListIdx from detaching and adding
    // the list again in every frame. A negative notch means there is no selection and is ignored.
    if (notch >= 0 && notch != m_currentNotch) {
        m_currentNotch = notch;
        m_listWindow.SetListIdx(notch, m_friends);
    }
}

void LeaderboardWindow::render(midp::Graphics* g, int, int) {
    m_backButton.render(g, 0, 0);
    m_friendsButton.render(g, 0, 0);
    m_globalButton.render(g, 0, 0);
    texts::draw(g, m_title, fonts::TITLE, 155, 80, ANCHOR_LEFT_TOP);
    texts::draw(g, m_subtitle, fonts::SUBTITLE, 155, 73, ANCHOR_LEFT | ANCHOR_BOTTOM);
    m_slider.render(g, 0, 0);
    m_leftArrow.render(g, 0, 0);
    m_rightArrow.render(g, 0, 0);
    m_panel.render(g, 0, 0);
    // The rows are hidden while the slider moves. Since the list's render also advances a pick,
    // that waits as well.
    if (m_slider.isIdle())
        m_listWindow.render(g, 0, 0);
    int const headerY = m_panel.getY() + 24;
    int const listX = m_listWindow.getX();
    texts::draw(g, S::LEADERBOARD_COLUMN_RANK, fonts::LIST_HEADING, listX + 20, headerY,
                ANCHOR_LEFT_TOP);
    texts::draw(g, S::LEADERBOARD_COLUMN_NAME, fonts::LIST_HEADING, listX + 100, headerY,
                ANCHOR_LEFT_TOP);
    texts::draw(g, S::LEADERBOARD_COLUMN_TIME, fonts::LIST_HEADING, listX + 730, headerY,
                ANCHOR_LEFT_TOP);
}

bool LeaderboardWindow::pointerPressed(int x, int y, int pointerId) {
    if (m_slider.contains(x, y)) {
        m_slider.pointerPressed(x - m_slider.getX(), y, pointerId);
    } else {
        Button* const buttons[] = {&m_leftArrow, &m_rightArrow, &m_backButton, &m_globalButton,
                                   &m_friendsButton};
        for (Button* button : buttons) {
            if (button->contains(x, y)) {
                button->pointerPressed(x, y, pointerId);
                // The first button hit takes the press, and the others are not tried.
                break;
            }
        }
    }
    if (m_listWindow.contains(x, y))
        m_listWindow.pointerPressed(x - m_listWindow.getX(), y - m_listWindow.getY(), pointerId);
    return true;
}

bool LeaderboardWindow::pointerDragged(int x, int y, int pointerId) {
    // Remembered until the release, so that scrolling the rows does not pick the one under the
    // finger at the end.
    m_dragged = true;
    // A drag that leaves the slider is ended there as a release, so the slider does not go on
    // waiting for a finger that has moved elsewhere.
    if (m_slider.contains(x, y))
        m_slider.pointerDragged(x - m_slider.getX(), y, pointerId);
    else if (m_slider.isDragging())
        m_slider.pointerReleased(x - m_slider.getX(), y, pointerId);
    dragButtons({&m_leftArrow, &m_rightArrow, &m_backButton, &m_globalButton, &m_friendsButton}, x,
                y);
    if (m_listWindow.contains(x, y))
        m_listWindow.pointerDragged(x - m_listWindow.getX(), y - m_listWindow.getY(), pointerId);
    return true;
}

bool LeaderboardWindow::pointerReleased(int x, int y, int pointerId) {
    if (m_slider.contains(x, y))
        m_slider.pointerReleased(x - m_slider.getX(), y, pointerId);
    // Each button gets either the release or unpress(), so one that was pressed and then left does
    // not stay down.
    if (m_leftArrow.contains(x, y)) {
        m_leftArrow.pointerReleased(x, y, pointerId);
        m_slider.prev();
    } else {
        m_leftArrow.unpress();
    }
    if (m_rightArrow.contains(x, y)) {
        m_rightArrow.pointerReleased(x, y, pointerId);
        m_slider.next();
    } else {
        m_rightArrow.unpress();
    }
    if (m_backButton.contains(x, y)) {
        m_backButton.pointerReleased(x, y, pointerId);
        close(CLOSED_RESULT);
        ADManager* const ads = ADManager::GetInstance();
        // The banner goes away together with the window.
        ads->HideADBanner();
        ads->CloseAdBannerAfterBackButton(true);
    } else {
        m_backButton.unpress();
    }
    if (m_globalButton.contains(x, y)) {
        m_globalButton.pointerReleased(x, y, pointerId);
        // Set before the slider starts back to notch 0, because update() passes it to SetListIdx
        // for each new notch on the way.
        m_friends = false;
        m_listWindow.SetListIdx(0, false);
        m_slider.setTargetNotch(0);
    } else {
        m_globalButton.unpress();
    }
    if (m_friendsButton.contains(x, y)) {
        m_friendsButton.pointerReleased(x, y, pointerId);
        // The same path as for the global boards: the flag first, then the first board, then the
        // slider.
        m_friends = true;
        m_listWindow.SetListIdx(0, true);
        m_slider.setTargetNotch(0);
    } else {
        m_friendsButton.unpress();
    }
    if (m_listWindow.contains(x, y) && !m_dragged)
        m_listWindow.pointerReleased(x - m_listWindow.getX(), y - m_listWindow.getY(), pointerId);
    // Cleared at each release, so that the next touch can pick a row again.
    m_dragged = false;
    return true;
}

}  // namespace UI
