// Stands in for the device's text-message and mail composers: a modal kit screen showing the
// recipients, subject and body with Cancel and Send. Nothing leaves the machine: a sent
// message is recorded (tests read the record), and whether the device can send at all, and
// whether sending fails, are settings.
// Limits: the player cannot edit the message here; attachments are not kept.
#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class ComposeKind { Text, Mail };
// The device's results: a text message knows cancelled, sent and failed; mail also saved.
enum class ComposeResult { Cancelled, Saved, Sent, Failed };

struct ComposedMessage {
    ComposeKind kind = ComposeKind::Text;
    std::vector<std::string> recipients;
    std::string subject;
    std::string body;
    bool isHtml = false;
};

class MessageComposer : public ui::ViewController {
public:
    // Told once, when the player sends or cancels; the presenter dismisses the composer.
    using Finished = std::function<void(MessageComposer& composer, ComposeResult result)>;

    explicit MessageComposer(ComposeKind kind) { m_message.kind = kind; }

    static bool canSendText();
    static bool canSendMail();
    // Settings, true at start.
    static void setCanSendText(bool can);
    static void setCanSendMail(bool can);
    // With it on, Send reports a failure and records nothing.
    static void setSendingFails(bool fails);
    // Every message sent so far, oldest first.
    static std::vector<ComposedMessage> const& sentMessages();
    static void clearSentMessages();

    void setRecipients(std::vector<std::string> recipients);
    void setSubject(std::string subject);
    void setBody(std::string body, bool isHtml = false);
    void setFinished(Finished finished) { m_finished = std::move(finished); }
    ComposedMessage const& message() const { return m_message; }

    // What the Send and Cancel buttons do.
    void send();
    void cancel();

protected:
    void loadView() override;

private:
    void finish(ComposeResult result);

    ComposedMessage m_message;
    Finished m_finished;
};

}  // namespace platform
