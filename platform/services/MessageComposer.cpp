/*
 * Builds a compose screen from one ComposedMessage and ends it through a single callback. The
 * setters fill the message, loadView copies it into labels, and both buttons lead through send or
 * cancel to finish. Since the labels are made once, text set after the view has loaded is recorded
 * by send but not shown. The settings and the record of sent messages are shared by all composers
 * in the process and have no lock.
 */
#include "platform/services/MessageComposer.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace platform {

namespace {

struct ComposerSettings {
    bool canSendText = true;
    bool canSendMail = true;
    bool sendingFails = false;
    std::vector<ComposedMessage> sent;
};

ComposerSettings& settings() {
    static ComposerSettings current;
    return current;
}

// Parts "a" and "b" give "a, b". The separator depends on the text so far, so empty parts at the
// front add no comma.
std::string joined(std::vector<std::string> const& parts) {
    std::string text;
    for (std::string const& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

}  // namespace

bool MessageComposer::canSendText() {
    return settings().canSendText;
}
bool MessageComposer::canSendMail() {
    return settings().canSendMail;
}
void MessageComposer::setCanSendText(bool can) {
    settings().canSendText = can;
}
void MessageComposer::setCanSendMail(bool can) {
    settings().canSendMail = can;
}
void MessageComposer::setSendingFails(bool fails) {
    settings().sendingFails = fails;
}
std::vector<ComposedMessage> const& MessageComposer::sentMessages() {
    return settings().sent;
}
void MessageComposer::clearSentMessages() {
    settings().sent.clear();
}

void MessageComposer::setRecipients(std::vector<std::string> recipients) {
    m_message.recipients = std::move(recipients);
}

void MessageComposer::setSubject(std::string subject) {
    m_message.subject = std::move(subject);
}

void MessageComposer::setBody(std::string body, bool isHtml) {
    m_message.body = std::move(body);
    m_message.isHtml = isHtml;
}

void MessageComposer::send() {
    if (settings().sendingFails) {
        finish(ComposeResult::Failed);
        return;
    }
    // Recorded before finish, so the callback already finds the message in sentMessages.
    settings().sent.push_back(m_message);
    finish(ComposeResult::Sent);
}

void MessageComposer::cancel() {
    finish(ComposeResult::Cancelled);
}

// The callback runs from a local and no member is touched after it, so it may set another callback
// or let go of the composer.
void MessageComposer::finish(ComposeResult result) {
    // Told once: the composer's buttons may be pressed again while it slides away.
    if (Finished finished = std::move(m_finished))
        finished(*this, result);
}

void MessageComposer::loadView() {
    using namespace ui;
    auto view = std::make_shared<View>(Rect{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
    view->setBackgroundColor(Color::white());
    bool const mail = m_message.kind == ComposeKind::Mail;
    auto bar = std::make_shared<View>(Rect{0, 0, SCREEN_WIDTH, 44});
    bar->setBackgroundColor(Color::rgb(230, 233, 238));
    auto title = std::make_shared<Label>(Rect{200, 0, SCREEN_WIDTH - 400, 44},
                                         mail ? "New Message" : "New Text Message");
    title->setAlignment(TextAlignment::Center);
    bar->addSubview(title);
    // Weak, because the composer owns the view that holds the buttons: a strong pointer in their
    // actions would close a cycle and keep all of them alive.
    std::weak_ptr<ViewController> const weak = weak_from_this();
    auto button = [&](char const* text, Rect frame, void (MessageComposer::*action)()) {
        auto made = std::make_shared<Button>(ButtonType::RoundedRect, frame);
        made->setTitle(text);
        // The locked pointer keeps the composer alive until the action returns, even if the
        // callback drops the last other owner.
        made->addAction(ControlEvent::TouchUpInside, [weak, action] {
            if (auto self = std::static_pointer_cast<MessageComposer>(weak.lock()))
                ((*self).*action)();
        });
        bar->addSubview(made);
    };
    button("Cancel", {8, 6, 90, 32}, &MessageComposer::cancel);
    button("Send", {SCREEN_WIDTH - 98, 6, 90, 32}, &MessageComposer::send);
    view->addSubview(bar);
    float y = 52;
    // Places a label at y and moves y below it with a gap of 8. The first line is 30 high, so the
    // next starts at 52 + 30 + 8 = 90. A line count of 0 gets the height its text needs at this
    // width.
    auto line = [&](std::string text, int lines) {
        auto label = std::make_shared<Label>(Rect{16, y, SCREEN_WIDTH - 32, 0}, std::move(text));
        label->setNumberOfLines(lines);
        label->setFrame(
            {16, y, SCREEN_WIDTH - 32, lines == 1 ? 30 : label->heightForWidth(SCREEN_WIDTH - 32)});
        y += label->frame().height + 8;
        view->addSubview(label);
    };
    line("To: " + joined(m_message.recipients), 1);
    if (mail)
        line("Subject: " + m_message.subject, 1);
    line(m_message.body, 0);
    setView(view);
}

}  // namespace platform
