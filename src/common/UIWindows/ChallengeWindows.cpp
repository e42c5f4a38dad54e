/*
 * Runs the dialogs around online challenges, each of which turns a touch into a window result and,
 * where needed, a value stored in the game scene. The value is stored before close is called, so
 * it is in place when the result is read. Work that takes time is spread over frames: the friend
 * list polls its request from update, the upload question closes from render, and text entry is
 * flagged on release, queued in update and run by the window store afterwards. Windows draw at 0,
 * 0 and test touches in the same coordinates; only the friend list window gets translated touches.
 */
#include "UIWindows/ChallengeWindows.h"

#include "UIWindows/EndOfLevelPrompt.h"
#include "UIWindows/SceneLinks.h"
#include "UIWindows/Toolkit.h"
#include "UIWindows/WidgetTexts.h"
#include "UIWindows/WindowStore.h"
#include "generic/FBConnection.h"
#include "generic/FontIds.h"
#include "microedition/Graphics.h"
#include "microedition/Thread.h"
#include "text/TextManager.h"

#include <algorithm>

namespace UI {

namespace {

using S = StringConstants;

constexpr int W = SCREEN_WIDTH;
constexpr int H = SCREEN_HEIGHT;
// Far enough off the screen that a button parked here is neither seen nor touched.
constexpr int AWAY = -3000;

FBConnection* connection() {
    ApplicationLink* const app = application();
    return app ? app->getFBConnection() : nullptr;
}

NetworkWaitEffect* spinner() {
    WindowStore* const store = windowStore();
    return store ? store->getNetworkWaitEffect() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Picking a friend

ChallengeUserList::ChallengeUserList(ChallengeUserWindow* owner, Pylon::UserList const& users,
                                     int width)
    : WindowElement(0, 0, width, 0), m_owner(owner) {
    // Everything needed from the user list is copied during construction; no reference to it is
    // kept.
    FBConnection* const friends = connection();
    struct Row {
        int index;
        Pylon::User user;
    };
    // Invalid users are dropped, but each row keeps its index in the full list, because friends
    // are looked up by that index. With users 0 and 2 valid and 1 invalid, row 1 still reads
    // friend 2. This relies on the users coming in the order of the friends.
    std::vector<Row> rows;
    for (int j = 0; j < users.Size(); ++j) {
        Pylon::User user = users.GetPylonUser(j);
        if (user.IsValid())
            rows.push_back({j, std::move(user)});
    }
    m_height = ROW_HEIGHT * static_cast<int>(rows.size());
    // Leaving here keeps the id list empty too, so the row count is 0 and no row can be picked.
    if (rows.empty() || m_width <= 0)
        return;
    m_rows = midp::Image::createImage(m_width, m_height);
    midp::ReferenceCountedPointer<midp::Graphics> const g(m_rows ? m_rows->getGraphics() : nullptr);
    for (size_t r = 0; r < rows.size(); ++r) {
        int const y = ROW_HEIGHT * static_cast<int>(r);
        FBConnection const* const source = friends;
        FBFriend const empty;
        FBFriend const& fb = source ? source->GetFriend(rows[r].index) : empty;
        midp::ReferenceCountedPointer<midp::WebImage> picture;
        if (!fb.GetPicURL().empty()) {
            midp::ReferenceCountedPointer<midp::String> const url(
                midp::String::fromUTF8(fb.GetPicURL()));
            picture = new midp::WebImage(url);
        }
        // Each row gets an entry in both lists, with a null picture when there is no URL, so that
        // a row number indexes either one. That is why the check for a missing graphics object
        // comes after these two lines.
        m_pictures.push_back(picture);
        m_userIds.push_back(rows[r].user.GetPylonID());
        if (!g)
            continue;
        fillRowBand(g, static_cast<int>(r), y, m_width, ROW_HEIGHT);
        std::string const label = fb.GetName() + " (" + rows[r].user.GetDisplayName() + ")";
        midp::ReferenceCountedPointer<midp::String> const text(midp::String::fromUTF8(label));
        // The text starts at 60 to leave room for the picture at 5, and 28 is the middle of a
        // 56-pixel row.
        texts::draw(g, text, fonts::BODY, 60, y + 28, ANCHOR_LEFT | ANCHOR_VCENTER);
    }
}

ChallengeUserList::~ChallengeUserList() = default;

void ChallengeUserList::render(midp::Graphics* g, int top, int left) {
    WindowStore* const store = windowStore();
    ButtonEffect* const flash = store ? store->getButtonEffect() : nullptr;
    // The flash starts in the first render after the pick, where the drawing offset is known. For
    // row 2 its centre is 56 * 2 + 28 = 140 below the top of the list. m_effectStarted keeps it
    // from starting again on each frame.
    if (m_pickedRow >= 0 && !m_effectStarted) {
        if (flash)
            flash->play(left + m_x + m_width / 2, top + ROW_HEIGHT * m_pickedRow + m_y + 28);
        m_effectStarted = true;
    }
    // The list is not drawn while the flash is running.
    if (m_pickedRow >= 0 && flash && flash->isAnimating())
        return;
    if (m_rows)
        g->drawImage(m_rows, left + m_x, top + m_y, ANCHOR_LEFT_TOP);
    for (size_t row = 0; row < m_pictures.size(); ++row) {
        midp::WebImage* const picture = m_pictures[row];
        // Pictures load on their own, so each one appears in the first drawing after its download
        // has finished; until then its place in the row stays empty.
        if (picture && picture->GetResult() == midp::WebImage::FINISHED) {
            g->drawImage(picture, left + m_x + 5,
                         top + m_y + ROW_HEIGHT * static_cast<int>(row) + 3, ANCHOR_LEFT_TOP);
        }
    }
}

bool ChallengeUserList::pointerReleased(int, int y, int) {
    int const row = rowAt(y, ROW_HEIGHT, getRowCount());
    if (row < 0)
        return false;
    // Only marks the row; render starts the flash from it.
    m_pickedRow = row;
    if (GameSceneLink* const scene = texts::gameScene())
        scene->setChallengeUserId(m_userIds[static_cast<size_t>(row)]);
    if (m_owner)
        m_owner->close(ChallengeUserWindow::PICKED_RESULT);
    return true;
}

ChallengeUserListWindow::ChallengeUserListWindow(ChallengeUserWindow* owner, int x, int y,
                                                 int width, int height)
    : Window(x, y, width, height), m_owner(owner) {
    std::vector<long long> ids;
    if (FBConnection* const friends = connection())
        friends->GetFriendIDs(ids);
    // The ids are copied element by element because int64_t may be long on some platforms, which
    // makes its vector a different type from one of long long. Without a connection the request is
    // made with no ids.
    m_request = new Pylon::GetUserListRequest(std::vector<int64_t>(ids.begin(), ids.end()));
    if (NetworkWaitEffect* const spin = spinner())
        spin->play(x + width / 2, y + height / 2);
}

ChallengeUserListWindow::~ChallengeUserListWindow() = default;

void ChallengeUserListWindow::update(int ms) {
    Window::update(ms);
    // The list is built once; after that the request is no longer polled.
    if (m_list)
        return;
    if (m_request != nullptr && m_request->GetResult() == Pylon::RESULT_DONE)
        userListFinishedLoading();
    else
        midp::Thread::yield();
}

void ChallengeUserListWindow::userListFinishedLoading() {
    m_list =
        new ChallengeUserList(m_owner, *m_request.unsafeGetWrappedPointer(), m_clientWidth - 32);
    // Setting m_list also tells ChallengeUserWindow::render that there is something to draw. The
    // spinner started in the constructor is stopped here, or by the Back button if the player
    // leaves first.
    addElement(m_list);
    if (NetworkWaitEffect* const spin = spinner())
        spin->stop();
}

void ChallengeUserListWindow::render(midp::Graphics* g, int top, int left) {
    Window::render(g, top, left);
}

ChallengeUserWindow::ChallengeUserWindow()
    : m_backButton(S::BUTTON_BACK),
      m_panel(50, 70, W - 100, H - 140),
      m_listWindow(this, 50, 80, W - 100, H - 150) {
    // The list window was given this while the owner was still being built, which works because
    // its constructor only stores the pointer.
    m_backButton.setPosition(W - m_backButton.getWidth() - 5, H - m_backButton.getHeight() - 5);
}

ChallengeUserWindow::~ChallengeUserWindow() = default;

void ChallengeUserWindow::update(int ms) {
    Window::update(ms);
    // The list window is a member and was not added as an element, so its updates, drawing and
    // touches are passed on by hand.
    m_listWindow.update(ms);
}

void ChallengeUserWindow::render(midp::Graphics* g, int, int) {
    m_backButton.render(g, 0, 0);
    m_panel.render(g, 0, 0);
    texts::draw(g, S::BUTTON_CHALLENGE, fonts::TITLE, 5, texts::lineHeight(fonts::SUBTITLE) + 7,
                ANCHOR_LEFT_TOP);
    texts::draw(g, S::CHALLENGE_PICK_PLAYER, fonts::BODY, W / 2, m_panel.getY() + 5,
                ANCHOR_HCENTER | ANCHOR_TOP);
    if (m_listWindow.getList())
        m_listWindow.render(g, 0, 0);
}

bool ChallengeUserWindow::pointerPressed(int x, int y, int pointerId) {
    if (m_backButton.contains(x, y))
        m_backButton.pointerPressed(x, y, pointerId);
    // The list window expects touches relative to its own corner: with the window at 50, 80 a
    // touch at 250, 200 arrives as 200, 120.
    if (m_listWindow.contains(x, y))
        m_listWindow.pointerPressed(x - m_listWindow.getX(), y - m_listWindow.getY(), pointerId);
    return true;
}

bool ChallengeUserWindow::pointerDragged(int x, int y, int pointerId) {
    // A single drag event is enough to mark the whole touch as a scroll, and the release then
    // picks no friend.
    m_dragged = true;
    dragButtons({&m_backButton}, x, y);
    if (m_listWindow.contains(x, y))
        m_listWindow.pointerDragged(x - m_listWindow.getX(), y - m_listWindow.getY(), pointerId);
    return true;
}

bool ChallengeUserWindow::pointerReleased(int x, int y, int pointerId) {
    if (m_backButton.contains(x, y)) {
        m_backButton.pointerReleased(x, y, pointerId);
        close(BACK_RESULT);
        NetworkWaitEffect* const spin = spinner();
        // The spinner belongs to the window store, not to this window, so it would go on turning
        // after the close if the request was still pending.
        if (spin && spin->isAnimating())
            spin->stop();
    } else {
        m_backButton.unpress();
        if (m_listWindow.contains(x, y) && !m_dragged) {
            m_listWindow.pointerReleased(x - m_listWindow.getX(), y - m_listWindow.getY(),
                                         pointerId);
        }
    }
    // Cleared on each release, whatever it hit, so that the next touch can pick again.
    m_dragged = false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The upload question

UploadConfirmationWindow::UploadConfirmationWindow()
    : m_noButton(S::BUTTON_NO), m_yesButton(S::BUTTON_YES) {
    layout(S::UPLOAD_QUESTION);
    m_noButton.setPosition(W - m_noButton.getWidth() - 8, H - m_noButton.getHeight() - 5);
    m_yesButton.setPosition(m_noButton.getX() - 8 - m_yesButton.getWidth(), m_noButton.getY());
}

UploadConfirmationWindow::~UploadConfirmationWindow() = default;

void UploadConfirmationWindow::layout(int textId) {
    m_message.wrapString(textId, fonts::BODY, W - 142);
    // The 50 is 25 above the text and 25 below it, matching the offset used when drawing. A text
    // 100 high gives a panel of 150, centred on the screen.
    int const height = m_message.getWrappedTextHeight() + 50;
    m_panel.setPosition(46, (H - height) >> 1);
    m_panel.setDimensions(W - 92, height);
}

void UploadConfirmationWindow::render(midp::Graphics* g, int, int) {
    // A choice of 0 means that Yes has not been released. No leaves it at 0 as well, so the
    // question stays drawn until the window goes away.
    if (m_choice == 0) {
        m_panel.render(g, 0, 0);
        m_message.draw(g, m_panel.getX() + 20, m_panel.getY() + 25, ANCHOR_LEFT_TOP);
        m_noButton.render(g, 0, 0);
        m_yesButton.render(g, 0, 0);
        return;
    }
    // The waiting message is drawn once; later drawings would only lay it out and close again.
    if (isClosed())
        return;
    // The panel is fitted again because the waiting text may wrap to a different height than the
    // question.
    layout(S::PLEASE_WAIT);
    m_panel.render(g, 0, 0);
    m_message.draw(g, W / 2, m_panel.getY() + 25, ANCHOR_HCENTER | ANCHOR_TOP);
    // Closing comes after the drawing, so the result is not set before the message has been drawn.
    close(UPLOAD_RESULT);
}

bool UploadConfirmationWindow::pointerPressed(int x, int y, int pointerId) {
    if (m_yesButton.contains(x, y))
        m_yesButton.pointerPressed(x, y, pointerId);
    else if (m_noButton.contains(x, y))
        m_noButton.pointerPressed(x, y, pointerId);
    return true;
}

bool UploadConfirmationWindow::pointerDragged(int x, int y, int) {
    dragButtons({&m_yesButton, &m_noButton}, x, y);
    return true;
}

bool UploadConfirmationWindow::pointerReleased(int x, int y, int pointerId) {
    // Between the release on Yes and the next render the window is still open; without this check
    // a release on No could close it with the opposite result.
    if (m_choice != 0)
        return true;
    if (m_yesButton.contains(x, y)) {
        m_choice = 2;
        m_yesButton.pointerReleased(x, y, pointerId);
    } else if (m_noButton.contains(x, y)) {
        m_noButton.pointerReleased(x, y, pointerId);
        close(NO_RESULT);
    } else {
        m_yesButton.unpress();
        m_noButton.unpress();
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Text entry

void TextEntryWindow::EntryBox::render(midp::Graphics* g, int top, int left) {
    g->setColor(0, 0, 0);
    g->drawRect(left + m_x, top + m_y, m_width, m_height);
}

TextEntryWindow::TextEntryWindow(int messageId, int maxLength, int messageInset, int wrapWidth)
    : m_backButton(S::BUTTON_BACK),
      m_okButton(S::BUTTON_OK),
      m_maxLength(maxLength),
      m_inset(messageInset) {
    // The message must be wrapped before layout measures it. Layout itself is left to the derived
    // constructors, since the height of the entry box depends on them.
    m_message.wrapString(messageId, fonts::BODY, wrapWidth);
    m_backButton.setPosition(W - m_backButton.getWidth() - 8, H - m_backButton.getHeight() - 5);
    // OK stays out of reach until a text has been entered.
    m_okButton.setPosition(AWAY, AWAY);
}

TextEntryWindow::~TextEntryWindow() = default;

void TextEntryWindow::layout(int boxHeight) {
    int const messageHeight = m_message.getWrappedTextHeight();
    // With a message 60 high and a box of 20, the panel is 156 high, the box starts at 105 and is
    // 26 high, and 25 remain below it. The 6 extra pixels give the text 3 above and 3 below.
    int const panelHeight = messageHeight + boxHeight + 76;
    m_panel.setPosition(46, (H - panelHeight) >> 1);
    m_panel.setDimensions(W - 92, panelHeight);
    m_entryBox.setPosition(m_panel.getX() + m_inset, m_panel.getY() + messageHeight + 45);
    m_entryBox.setDimensions(m_panel.getWidth() - 2 * m_inset, boxHeight + 6);
}

midp::String* TextEntryWindow::limitLength(midp::String* text, int maxLength) {
    // A text that fits is returned as the same object, and null stays null.
    if (!text || text->length() <= maxLength)
        return text;
    int end = std::max(0, maxLength);
    // A pair of surrogates stays whole: cut before its high half.
    if (end > 0 && end < text->length()) {
        // With a limit of 25 and a high surrogate at index 24, the cut moves to 24, so the result
        // is one unit shorter than the limit.
        unsigned short const last = text->charAt(end - 1);
        if (last >= 0xD800 && last <= 0xDBFF)
            --end;
    }
    return text->substring(0, end);
}

void TextEntryWindow::update(int ms) {
    Window::update(ms);
    if (!m_entryRequested || isClosed())
        return;
    // Cleared before queuing, so one tap asks once. The queued call holds a bare this, so the
    // window must still exist when the store runs it.
    m_entryRequested = false;
    if (WindowStore* const store = windowStore())
        store->runAfterUpdate([this] { askForText(); });
}

void TextEntryWindow::askForText() {
    ApplicationLink* const app = application();
    TextInput* const input = app ? app->getTextInput() : nullptr;
    TextManager* const text = textManager();
    if (!input || !text)
        return;
    midp::ReferenceCountedPointer<midp::String> const answer(
        input->getInputString(text->getString(S::NAME_ENTRY_PROMPT), m_maxLength));
    // A null answer becomes an empty string, so m_text is not null from here on.
    m_text = limitLength(answer ? answer.get() : nullptr, m_maxLength);
    if (!m_text)
        m_text = new midp::String();
    if (m_text->length() > 0) {
        // OK comes in from off the screen to the left of Back, with its right edge 8 pixels from
        // Back's left edge.
        m_okButton.setPosition(W - m_backButton.getWidth() - m_okButton.getWidth() - 16,
                               H - m_backButton.getHeight() - 5);
    }
    // Called last because the derived class may wrap m_text and lay the window out again.
    textEntered();
}

void TextEntryWindow::render(midp::Graphics* g, int, int) {
    m_panel.render(g, 0, 0);
    m_message.draw(g, m_panel.getX() + m_inset, m_panel.getY() + 25, ANCHOR_LEFT_TOP);
    m_entryBox.render(g, 0, 0);
    renderText(g, W / 2, m_panel.getY() + m_message.getWrappedTextHeight() + 48);
    m_okButton.render(g, 0, 0);
    m_backButton.render(g, 0, 0);
}

bool TextEntryWindow::pointerPressed(int x, int y, int pointerId) {
    pressButtons({&m_okButton, &m_backButton}, x, y, pointerId);
    return true;
}

bool TextEntryWindow::pointerDragged(int x, int y, int) {
    dragButtons({&m_okButton, &m_backButton}, x, y);
    return true;
}

bool TextEntryWindow::pointerReleased(int x, int y, int pointerId) {
    if (m_okButton.contains(x, y)) {
        m_okButton.pointerReleased(x, y, pointerId);
        // The text is handed over before the close, so the scene has it when it acts on the
        // result.
        accept();
        close(OK_RESULT);
    } else if (m_backButton.contains(x, y)) {
        m_backButton.pointerReleased(x, y, pointerId);
        close(BACK_RESULT);
    } else {
        m_okButton.unpress();
        m_backButton.unpress();
        if (m_entryBox.contains(x, y))
            m_entryRequested = true;
    }
    return true;
}

DisplayNameEntry::DisplayNameEntry()
    : TextEntryWindow(S::NAME_ENTRY_MESSAGE, MAX_LENGTH, 20, W - 132) {
    // Starts as an empty string rather than null, so there is a text to draw and hand over before
    // any entry. The box is one line high and keeps that size, which is why textEntered does
    // nothing.
    m_text = new midp::String();
    layout(texts::lineHeight(fonts::BODY));
}

void DisplayNameEntry::renderText(midp::Graphics* g, int x, int y) {
    texts::draw(g, m_text, fonts::BODY, x, y, ANCHOR_HCENTER | ANCHOR_TOP);
}

void DisplayNameEntry::textEntered() {}

void DisplayNameEntry::accept() {
    if (GameSceneLink* const scene = texts::gameScene())
        scene->setDisplayName(m_text ? m_text->toUTF8() : std::string());
}

ChallengeCommentEntry::ChallengeCommentEntry()
    : TextEntryWindow(S::CHALLENGE_COMMENT_MESSAGE, MAX_LENGTH, 40, W - 172) {
    // The wrap width W - 172 is the width of the box: the panel takes W - 92, and the inset of 40
    // on both sides takes another 80.
    layout(texts::lineHeight(fonts::BODY));
}

void ChallengeCommentEntry::renderText(midp::Graphics* g, int x, int y) {
    if (m_commentLines.getLineCount() > 0)
        m_commentLines.draw(g, x, y, ANCHOR_HCENTER | ANCHOR_TOP);
}

void ChallengeCommentEntry::textEntered() {
    m_commentLines.wrapString(m_text, fonts::BODY, W - 172);
    // The box grows with the wrapped comment but never gets lower than one line, so an empty text
    // keeps its height. The panel is centred again around the new size.
    layout(std::max(m_commentLines.getWrappedTextHeight(), texts::lineHeight(fonts::BODY)));
}

void ChallengeCommentEntry::accept() {
    // The comment goes to the service as UTF-8, whatever the platform's own encoding.
    if (m_text && m_text->length() > 0) {
        if (GameSceneLink* const scene = texts::gameScene())
            scene->setChallengeComment(m_text->toUTF8());
    }
}

// ---------------------------------------------------------------------------------------------
// A received challenge

PendingChallengeWindow::PendingChallengeWindow(std::string challengeId,
                                               std::string const& alertText)
    : m_challengeId(std::move(challengeId)),
      m_acceptButton(S::BUTTON_ACCEPT),
      m_skipButton(S::BUTTON_SKIP),
      m_dismissButton(S::BUTTON_DISMISS) {
    int const width = W - 100;
    midp::ReferenceCountedPointer<midp::String> const alert(midp::String::fromUTF8(alertText));
    m_message.wrapString(alert, fonts::BODY, width - 60);
    m_question.wrapString(S::CHALLENGE_ACCEPT_QUESTION, fonts::BODY, width - 60);
    // One line is reserved for the text from moreText, whether or not it is shown. With an alert
    // of 60, a question of 30 and a line of 20, the panel is 150 high and that line runs from 130
    // to its bottom edge.
    int const height = m_message.getWrappedTextHeight() + m_question.getWrappedTextHeight() +
                       texts::lineHeight(fonts::BODY) + 40;
    m_panel.setPosition(50, (H - height) >> 1);
    m_panel.setDimensions(width, height);
    // Placed from right to left, since each button's position follows from the one to its right.
    m_dismissButton.setPosition(W - m_dismissButton.getWidth() - 10,
                                H - m_dismissButton.getHeight() - 10);
    m_skipButton.setPosition(m_dismissButton.getX() - 20 - m_skipButton.getWidth(),
                             m_dismissButton.getY());
    m_acceptButton.setPosition(m_skipButton.getX() - 20 - m_acceptButton.getWidth(),
                               m_dismissButton.getY());
}

PendingChallengeWindow::~PendingChallengeWindow() = default;

midp::String* PendingChallengeWindow::moreText() const {
    ApplicationLink* const app = application();
    TextManager* const text = textManager();
    // The count includes the challenge on show: 3 pending give 2 more, while 1 or 0, or no
    // application, give null and no line.
    int const more = (app ? app->getPendingChallengeCount() : 0) - 1;
    if (!text || more <= 0)
        return nullptr;
    midp::ReferenceCountedPointer<midp::String> const count(midp::String::valueOf(more));
    return text->replaceFirst(text->getString(S::CHALLENGE_MORE_TEMPLATE), count);
}

void PendingChallengeWindow::render(midp::Graphics* g, int, int) {
    // Worked out on each drawing, so the number follows the pending count while the window is
    // open.
    midp::ReferenceCountedPointer<midp::String> const more(moreText());
    m_panel.render(g, 0, 0);
    int const alertHeight = m_message.getWrappedTextHeight();
    m_message.draw(g, W / 2, m_panel.getY() + 10, ANCHOR_HCENTER | ANCHOR_TOP);
    m_question.draw(g, W / 2, m_panel.getY() + alertHeight + 30, ANCHOR_HCENTER | ANCHOR_TOP);
    if (more) {
        TextManager* const text = textManager();
        int const width = text ? text->getStringWidth(more, fonts::BODY) : 0;
        // Aligned to the right by hand: the measured width is taken off the panel's right edge,
        // less a margin of 10.
        texts::draw(g, more, fonts::BODY, m_panel.getX() + m_panel.getWidth() - width - 10,
                    m_panel.getY() + alertHeight + m_question.getWrappedTextHeight() + 40,
                    ANCHOR_LEFT_TOP);
    }
    m_acceptButton.render(g, 0, 0);
    m_skipButton.render(g, 0, 0);
    m_dismissButton.render(g, 0, 0);
}

bool PendingChallengeWindow::pointerPressed(int x, int y, int pointerId) {
    pressButtons({&m_acceptButton, &m_skipButton, &m_dismissButton}, x, y, pointerId);
    return true;
}

bool PendingChallengeWindow::pointerDragged(int x, int y, int) {
    dragButtons({&m_acceptButton, &m_skipButton, &m_dismissButton}, x, y);
    return true;
}

bool PendingChallengeWindow::pointerReleased(int x, int y, int pointerId) {
    struct Choice {
        MajorButton* button;
        WindowResult result;
    };
    Choice const choices[] = {{&m_dismissButton, DISMISS_RESULT},
                              {&m_skipButton, SKIP_RESULT},
                              {&m_acceptButton, ACCEPT_RESULT}};
    bool taken = false;
    // The first button under the point sets the result, and taken keeps a second one from closing
    // again. The loop still runs to the end so that the other buttons lose their pressed look; a
    // release outside all three does only that.
    for (Choice const& choice : choices) {
        if (!taken && choice.button->contains(x, y)) {
            choice.button->pointerReleased(x, y, pointerId);
            close(choice.result);
            taken = true;
        } else {
            choice.button->unpress();
        }
    }
    return true;
}

}  // namespace UI
