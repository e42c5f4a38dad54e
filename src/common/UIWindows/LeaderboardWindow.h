// The leaderboard window: a level slider at the top picks a level and a scrolling list below
// shows the best times of that level's board on the leaderboard service, each with rank,
// player and time. Boards are fetched on demand, one request per level, and kept for the life
// of the window. Tapping an entry fetches its ghost recording and leads to the question
// whether to race it as a challenge. A friends mode asks for the same boards restricted to
// the player's social-network friends; its buttons are never on screen.
#pragma once

#include "UIWindows/BorderedElement.h"
#include "UIWindows/Button.h"
#include "UIWindows/NotchedSlider.h"
#include "UIWindows/Toolkit.h"
#include "UIWindows/Window.h"
#include "generic/PylonLeaderboards.h"
#include "generic/PylonStatRequests.h"
#include "microedition/Image.h"
#include "microedition/JString.h"
#include "microedition/ReferenceCounted.h"
#include "text/WrappedString.h"

#include <memory>
#include <string>
#include <vector>

namespace UI {

class LeaderboardWindow;

// One board's rows, drawn once into an image. Rows are 35 pixels high.
class LeaderboardList : public WindowElement {
public:
    static constexpr int ROW_HEIGHT = 35;
    static constexpr int MAX_ROWS = 29;

    LeaderboardList(LeaderboardWindow* owner, int boardIndex, Pylon::GetLeaderboardRequest* request,
                    int width);
    ~LeaderboardList() override;

    // Draws the rows again when they were dropped; once a row is picked, plays the flash on
    // it and, when its ghost has arrived, stores it and leads to the challenge question.
    void render(midp::Graphics* g, int top, int left) override;
    // Picks the row under the point and asks for its ghost; ignored once a row is picked.
    bool pointerReleased(int x, int y, int pointerId) override;

    // Draws the rows into the image; the number of rows.
    int cache();
    // Drops the drawn rows.
    void uncache();

    bool isCached() const { return m_rows.get() != nullptr; }
    int getRowCount() const { return static_cast<int>(m_statIds.size()); }
    int getPickedRow() const { return m_pickedRow; }
    int getBoardIndex() const { return m_boardIndex; }
    std::string const& getStatId(int row) const { return m_statIds[static_cast<size_t>(row)]; }
    midp::Image* getRowsImage() const { return m_rows.get(); }
    // The picked entry's ghost request: -1 before a pick, then its result.
    Pylon::RequestResult getGhostResult() const {
        return m_statRequest == nullptr ? -1 : m_statRequest->GetResult();
    }

private:
    LeaderboardWindow* m_owner;
    midp::ReferenceCountedPointer<midp::Image> m_rows;
    int m_boardIndex;
    // Holds the rows' users and stats.
    midp::SafeReferenceCountedPointer<Pylon::GetLeaderboardRequest> m_request;
    int m_pickedRow = -1;
    bool m_effectStarted = false;
    std::vector<std::string> m_statIds;
    midp::SafeReferenceCountedPointer<Pylon::GetStatRequest> m_statRequest;
};

// The list's scrolling window: the lists of every board asked for, global and friends, and
// their running requests.
class LeaderboardListWindow : public Window {
public:
    LeaderboardListWindow(LeaderboardWindow* owner, int x, int y, int width, int height,
                          int boardCount);
    ~LeaderboardListWindow() override;

    // Polls the running requests.
    void update(int ms) override;
    using Window::render;
    void render(midp::Graphics* g, int top, int left) override;

    // Shows the board of that notch, asking the service for it when it is neither cached nor
    // already asked for.
    void SetListIdx(int index, bool friends);
    void leaderboardFinishedLoading(int index);
    void friendboardFinishedLoading(int index);

    int getCurrentIndex() const { return m_currentIndex; }
    bool isFriends() const { return m_friends; }
    bool hasFailed() const { return m_failed; }
    // The current board's list when it is cached; null otherwise.
    LeaderboardList* getCurrentList() const;
    bool isRequestRunning(int index, bool friends) const;

private:
    struct Board {
        LeaderboardList* list = nullptr;
        midp::SafeReferenceCountedPointer<Pylon::GetLeaderboardRequest> request;
    };
    // Null for an index outside the boards.
    Board* board(int index, bool friends);
    Board const* board(int index, bool friends) const;
    void finishedLoading(int index, bool friends);

    LeaderboardWindow* m_owner;
    std::vector<Board> m_global;
    std::vector<Board> m_friendsBoards;
    int m_currentIndex = 0;
    bool m_friends = false;
    bool m_failed = false;
    WrappedString m_failureText{textManager()};
};

// A level of the slider: its name.
class LeaderboardLevelItem : public WindowElement {
public:
    LeaderboardLevelItem(int levelIndex, int width, int height);
    void render(midp::Graphics* g, int top, int left) override;
    int getLevelIndex() const { return m_levelIndex; }

private:
    int m_levelIndex;
};

class LeaderboardWindow : public Window {
public:
    static constexpr WindowResult CLOSED_RESULT = 3;
    static constexpr int ENTRY_COUNT = 29;

    LeaderboardWindow();
    ~LeaderboardWindow() override;

    void update(int ms) override;
    using Window::render;
    void render(midp::Graphics* g, int top, int left) override;
    bool pointerPressed(int x, int y, int pointerId) override;
    bool pointerReleased(int x, int y, int pointerId) override;
    bool pointerDragged(int x, int y, int pointerId) override;

    // The levels the slider lists: those unlocked, complete or the first, except type 2.
    static int getItemCount();
    // The board name of a notch: "highscore_level" and notch + 1.
    static std::string boardName(int notch);

    NotchedSlider& getSlider() { return m_slider; }
    LeaderboardListWindow& getListWindow() { return m_listWindow; }
    MajorButton const& getBackButton() const { return m_backButton; }
    LeftArrowButton const& getLeftArrow() const { return m_leftArrow; }
    RightArrowButton const& getRightArrow() const { return m_rightArrow; }
    int getCurrentNotch() const { return m_currentNotch; }

private:
    static bool listed(int levelIndex);

    MajorButton m_backButton;
    MajorButton m_friendsButton;
    MajorButton m_globalButton;
    midp::ReferenceCountedPointer<midp::String> m_title;
    midp::ReferenceCountedPointer<midp::String> m_subtitle;
    BorderedElement m_panel;
    LeaderboardListWindow m_listWindow;
    NotchedSlider m_slider;
    LeftArrowButton m_leftArrow;
    RightArrowButton m_rightArrow;
    bool m_friends = false;
    bool m_dragged = false;
    int m_currentNotch = 0;
};

}  // namespace UI
