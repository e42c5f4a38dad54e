// The player's side of the online challenges and of the service registration: picking a
// social-network friend to challenge and typing a comment for them, the question whether to
// send a run's time to the leaderboard service, typing a display name when the service does
// not know the player yet, and a challenge received by push notification. The windows record
// the player's choice in the game scene and close with a result the scenes act on.
#pragma once

#include "UIWindows/BorderedElement.h"
#include "UIWindows/Button.h"
#include "UIWindows/Toolkit.h"
#include "UIWindows/Window.h"
#include "generic/PylonLeaderboards.h"
#include "microedition/Image.h"
#include "microedition/JString.h"
#include "microedition/ReferenceCounted.h"
#include "microedition/iphone/WebImage.h"
#include "text/WrappedString.h"

#include <memory>
#include <string>
#include <vector>

namespace UI {

class ChallengeUserWindow;

// The friends who use the leaderboard service, one 56-pixel row each, drawn once into an
// image, with each friend's picture drawn over it once downloaded.
class ChallengeUserList : public WindowElement {
public:
    static constexpr int ROW_HEIGHT = 56;

    ChallengeUserList(ChallengeUserWindow* owner, Pylon::UserList const& users, int width);
    ~ChallengeUserList() override;

    void update(int) override {}
    void render(midp::Graphics* g, int top, int left) override;
    // Picks the row under the point: its user becomes the challenge's target and the owner
    // closes.
    bool pointerReleased(int x, int y, int pointerId) override;

    int getRowCount() const { return static_cast<int>(m_userIds.size()); }
    std::string const& getUserId(int row) const { return m_userIds[static_cast<size_t>(row)]; }
    midp::WebImage* getPicture(int row) const { return m_pictures[static_cast<size_t>(row)]; }
    int getPickedRow() const { return m_pickedRow; }
    midp::Image* getRowsImage() const { return m_rows.get(); }

private:
    ChallengeUserWindow* m_owner;
    midp::ReferenceCountedPointer<midp::Image> m_rows;
    std::vector<midp::ReferenceCountedPointer<midp::WebImage>> m_pictures;
    int m_pickedRow = -1;
    bool m_effectStarted = false;
    std::vector<std::string> m_userIds;
};

class ChallengeUserListWindow : public Window {
public:
    // Asks the service which of the player's friends use it, with the spinner turning.
    ChallengeUserListWindow(ChallengeUserWindow* owner, int x, int y, int width, int height);
    ~ChallengeUserListWindow() override;

    // Builds the list once the request is done; a failed request leaves the spinner turning.
    void update(int ms) override;
    using Window::render;
    void render(midp::Graphics* g, int top, int left) override;

    ChallengeUserList* getList() const { return m_list; }
    // The user list request's result.
    Pylon::RequestResult getRequestResult() const { return m_request->GetResult(); }

private:
    void userListFinishedLoading();

    ChallengeUserWindow* m_owner;
    ChallengeUserList* m_list = nullptr;
    midp::SafeReferenceCountedPointer<Pylon::GetUserListRequest> m_request;
};

class ChallengeUserWindow : public Window {
public:
    static constexpr WindowResult PICKED_RESULT = 1;
    static constexpr WindowResult BACK_RESULT = 2;

    ChallengeUserWindow();
    ~ChallengeUserWindow() override;

    void update(int ms) override;
    using Window::render;
    void render(midp::Graphics* g, int top, int left) override;
    bool pointerPressed(int x, int y, int pointerId) override;
    bool pointerReleased(int x, int y, int pointerId) override;
    bool pointerDragged(int x, int y, int pointerId) override;

    MajorButton const& getBackButton() const { return m_backButton; }
    ChallengeUserListWindow& getListWindow() { return m_listWindow; }

private:
    MajorButton m_backButton;
    BorderedElement m_panel;
    ChallengeUserListWindow m_listWindow;
    bool m_dragged = false;
};

// Whether to send the run's time to the leaderboard service. Yes shows "posting" once,
// without buttons, and closes with 1 in that drawing; no closes with 2.
class UploadConfirmationWindow : public Window {
public:
    static constexpr WindowResult UPLOAD_RESULT = 1;
    static constexpr WindowResult NO_RESULT = 2;

    UploadConfirmationWindow();
    ~UploadConfirmationWindow() override;

    using Window::render;
    void render(midp::Graphics* g, int top, int left) override;
    bool pointerPressed(int x, int y, int pointerId) override;
    bool pointerReleased(int x, int y, int pointerId) override;
    bool pointerDragged(int x, int y, int pointerId) override;

    BorderedElement const& getPanel() const { return m_panel; }
    MajorButton const& getYesButton() const { return m_yesButton; }
    MajorButton const& getNoButton() const { return m_noButton; }
    WrappedString const& getMessage() const { return m_message; }
    int getChoice() const { return m_choice; }

private:
    void layout(int textId);

    BorderedElement m_panel;
    WrappedString m_message{textManager()};
    MajorButton m_noButton;
    MajorButton m_yesButton;
    int m_choice = 0;
};

// A window that asks for a line of text through the platform's text box when its entry box
// is tapped, and offers OK once a text exists. The wait for the text box runs after the
// window store has let go of its locks, with touches dropped meanwhile.
class TextEntryWindow : public Window {
public:
    static constexpr WindowResult OK_RESULT = 1;
    static constexpr WindowResult BACK_RESULT = 2;

    ~TextEntryWindow() override;

    void update(int ms) override;
    using Window::render;
    void render(midp::Graphics* g, int top, int left) override;
    bool pointerPressed(int x, int y, int pointerId) override;
    bool pointerReleased(int x, int y, int pointerId) override;
    bool pointerDragged(int x, int y, int pointerId) override;

    BorderedElement const& getPanel() const { return m_panel; }
    WindowElement const& getEntryBox() const { return m_entryBox; }
    MajorButton const& getOkButton() const { return m_okButton; }
    MajorButton const& getBackButton() const { return m_backButton; }
    WrappedString const& getMessage() const { return m_message; }
    // The text typed so far (null before any entry).
    midp::String* getText() const { return m_text.get(); }
    bool isEntryRequested() const { return m_entryRequested; }
    int getMaxLength() const { return m_maxLength; }

    // The text cut to at most `maxLength` UTF-16 units, never inside a surrogate pair.
    static midp::String* limitLength(midp::String* text, int maxLength);

protected:
    // inset: the message's and entry box's distance from the panel's sides.
    TextEntryWindow(int messageId, int maxLength, int messageInset, int wrapWidth);

    // Lays out panel and entry box for an entry box of that inner height.
    void layout(int boxHeight);
    // The text the window shows in its entry box.
    virtual void renderText(midp::Graphics* g, int x, int y) = 0;
    // A new text arrived (already cut to the maximum).
    virtual void textEntered() = 0;
    // OK was released.
    virtual void accept() = 0;

    BorderedElement m_panel;
    WrappedString m_message{textManager()};
    class EntryBox : public WindowElement {
    public:
        void render(midp::Graphics* g, int top, int left) override;
    } m_entryBox;
    midp::ReferenceCountedPointer<midp::String> m_text;
    MajorButton m_backButton;
    MajorButton m_okButton;
    bool m_entryRequested = false;

private:
    // Waits for the platform's text box (frame thread, outside the store's locks).
    void askForText();

    int m_maxLength;
    int m_inset;
};

class DisplayNameEntry : public TextEntryWindow {
public:
    static constexpr int MAX_LENGTH = 25;

    DisplayNameEntry();

protected:
    void renderText(midp::Graphics* g, int x, int y) override;
    void textEntered() override;
    void accept() override;
};

class ChallengeCommentEntry : public TextEntryWindow {
public:
    static constexpr int MAX_LENGTH = 255;

    ChallengeCommentEntry();

    WrappedString const& getCommentLines() const { return m_commentLines; }

protected:
    void renderText(midp::Graphics* g, int x, int y) override;
    void textEntered() override;
    void accept() override;

private:
    WrappedString m_commentLines{textManager()};
};

// A challenge received by push notification: accept, skip to the next, or dismiss them all.
class PendingChallengeWindow : public Window {
public:
    static constexpr WindowResult ACCEPT_RESULT = 1;
    static constexpr WindowResult SKIP_RESULT = 2;
    static constexpr WindowResult DISMISS_RESULT = 3;

    // alertText: the notification's text, UTF-8.
    PendingChallengeWindow(std::string challengeId, std::string const& alertText);
    ~PendingChallengeWindow() override;

    using Window::render;
    void render(midp::Graphics* g, int top, int left) override;
    bool pointerPressed(int x, int y, int pointerId) override;
    bool pointerReleased(int x, int y, int pointerId) override;
    bool pointerDragged(int x, int y, int pointerId) override;

    std::string const& getChallengeID() const { return m_challengeId; }
    BorderedElement const& getPanel() const { return m_panel; }
    WrappedString const& getMessage() const { return m_message; }
    MajorButton const& getAcceptButton() const { return m_acceptButton; }
    MajorButton const& getSkipButton() const { return m_skipButton; }
    MajorButton const& getDismissButton() const { return m_dismissButton; }
    // The line telling how many more challenges wait; null when none do.
    midp::String* moreText() const;

private:
    std::string m_challengeId;
    BorderedElement m_panel;
    WrappedString m_message{textManager()};
    WrappedString m_question{textManager()};
    MajorButton m_acceptButton;
    MajorButton m_skipButton;
    MajorButton m_dismissButton;
};

}  // namespace UI
