/*
 * Converts six kinds of message, banner and form record between JSON replies, C++ members and
 * keyed archives. Each fromReply reads a reply element by the server's names and leaves missing or
 * mistyped values none, null, 0 or empty. Saving and loading go through encodeAs and decodeAs,
 * driven by one field table per record, so both directions share their keys. Archive keys and
 * reply names are separate: a banner's "bannerId" in the reply is "m_iBannerId" in the archive. An
 * in-app message also needs setButtonsForLanguage, because fromReply gives it no button titles.
 */
#include "sdk/core/MessageRecords.h"

#include "platform/graphics/ImageDecoder.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/RecordCoding.h"

namespace {

using platform::Value;

using sdk::decodeAs;
using sdk::encodeAs;

using sdk::replyInt;
using sdk::replyScalar;
using sdk::replyText;

// These keys are the stored format. Decoding skips a key the archive lacks, so after a rename
// older archives would still load, with that member silently left at its default. "id" holds what
// the reply calls "messageId".
sdk::RecordField<IAMessage> const MESSAGE_FIELDS[] = {
    {"id", &IAMessage::mID},           {"title", &IAMessage::mTitle},
    {"message", &IAMessage::mMessage}, {"url", &IAMessage::mURL},
    {"but1", &IAMessage::mBut1Title},  {"but2", &IAMessage::mBut2Title},
    {"but3", &IAMessage::mBut3Title},
};

// No field here is marked native, so the integers are archived as decimal texts: 7 is stored as
// "7". On decoding the whole text must be a number, so "7x" makes the entire record fail to load.
sdk::RecordField<LogoMessage> const LOGO_FIELDS[] = {
    {"m_messageId", &LogoMessage::m_messageId},
    {"m_messageType", &LogoMessage::m_messageType},
    {"m_title", &LogoMessage::m_title},
    {"m_body", &LogoMessage::m_body},
    {"m_imageURL", &LogoMessage::m_imageURL},
    {"m_buttonTitle", &LogoMessage::m_buttonTitle},
    {"m_actionLink", &LogoMessage::m_actionLink},
    {"m_requiredLoginStatusToView", &LogoMessage::m_requiredLoginStatusToView},
};

sdk::RecordField<Banner> const BANNER_FIELDS[] = {
    {"m_iBannerId", &Banner::m_iBannerId}, {"m_Title", &Banner::m_Title}, {"m_URL", &Banner::m_URL},
    {"m_ImgData", &Banner::m_ImgData},     {"m_Type", &Banner::m_Type},
};

// Unlike the banner's, the ticker's keys are the reply's names.
sdk::RecordField<Ticker> const TICKER_FIELDS[] = {
    {"tickerId", &Ticker::m_iTickerId}, {"title", &Ticker::m_Title}, {"url", &Ticker::m_URL},
    {"message", &Ticker::m_Message},    {"type", &Ticker::m_Type},
};

sdk::RecordField<RegistrationMessage> const REGISTRATION_FIELDS[] = {
    {"m_messageId", &RegistrationMessage::m_messageId}, {"m_title", &RegistrationMessage::m_title},
    {"m_message", &RegistrationMessage::m_message},     {"m_URL", &RegistrationMessage::m_URL},
    {"m_type", &RegistrationMessage::m_type},
};

sdk::RecordField<OptionalRegistrationField> const FIELD_FIELDS[] = {
    {"m_fieldId", &OptionalRegistrationField::m_fieldId},
    {"m_fieldType", &OptionalRegistrationField::m_fieldType},
    {"m_label", &OptionalRegistrationField::m_label},
    {"m_textMsg", &OptionalRegistrationField::m_textMsg},
    {"m_position", &OptionalRegistrationField::m_position},
    {"m_screenType", &OptionalRegistrationField::m_screenType},
};

struct Buttons {
    char const* language;
    char const* refuse;
    char const* accept;
    char const* cancel;
};

Buttons const BUTTONS[] = {
    {"fr", "Non, merci", "Oui", "ANNULER"},
    {"it", "No, grazie", "S\u00ec", "ANNULLA"},
    {"de", "Nein, danke", "Ja", "ABBRECHEN"},
    {"es", "No, gracias", "S\u00ed", "CANCELAR"},
    {"ko", "\uc544\ub2c8\uc694", "\uc608", "\ucde8\uc18c"},
    {"zh", "\u5426,\u8c22\u8c22", "\u662f", "\u53d6\u6d88"},
    {"ja", "\u3044\u3044\u3048", "\u306f\u3044", "\u30ad\u30e3\u30f3\u30bb\u30eb"},
};
Buttons const OTHER_LANGUAGE = {"", "No, Thanks", "YES", "Cancel"};

}  // namespace

IAMessage IAMessage::fromReply(Value const& reply) {
    IAMessage message;
    // The id may come as a number or a text, and both end up as text. The null test leaves mID
    // none when the id is missing or of another kind, such as a boolean.
    Value const id = replyScalar(reply, "messageId");
    if (!id.isNull())
        message.mID = id.toText();
    message.mTitle = replyText(reply, "title");
    message.mMessage = replyText(reply, "message");
    message.mURL = replyText(reply, "url");
    return message;
}

platform::KeyedEncoder IAMessage::encodeWithCoder() const {
    return encodeAs(*this, MESSAGE_FIELDS);
}

// Gives none when the archived object names another class or a present key has the wrong kind; a
// missing key is accepted.
std::optional<IAMessage> IAMessage::initWithCoder(platform::KeyedDecoder const& decoder) {
    return decodeAs(decoder, MESSAGE_FIELDS);
}

// Call it after mURL is set, since the link decides the layout. The code is compared exactly, so
// "en" or "fr-CA" finds no row and gets the English titles. With "de" and a link the buttons
// become "Nein, danke" and "Ja"; with "de" and no link, the only one set is "ABBRECHEN".
void IAMessage::setButtonsForLanguage(std::string const& languageCode) {
    Buttons const* buttons = &OTHER_LANGUAGE;
    for (Buttons const& row : BUTTONS) {
        if (languageCode == row.language)
            buttons = &row;
    }
    if (hasURL()) {
        mBut1Title = buttons->refuse;
        mBut2Title = buttons->accept;
    } else {
        mBut1Title = buttons->cancel;
        // Clears an acceptance title left by an earlier call made while the message had a link.
        mBut2Title.reset();
    }
}

LogoMessage LogoMessage::fromReply(Value const& element) {
    LogoMessage message;
    // replyInt gives 0 for a missing, unreadable or out-of-range number and cuts fractions, so 3.7
    // becomes 3. An id of 0 therefore can't be told from a missing one.
    message.m_messageId = replyInt(element, "messageId");
    message.m_messageType = replyText(element, "messageType");
    message.m_title = replyText(element, "title");
    message.m_body = replyText(element, "body");
    message.m_imageURL = replyText(element, "imageURL");
    message.m_buttonTitle = replyText(element, "buttonTitle");
    message.m_actionLink = replyText(element, "actionLink");
    message.m_requiredLoginStatusToView = replyInt(element, "requiredLoginStatusToView");
    return message;
}

platform::KeyedEncoder LogoMessage::encodeWithCoder() const {
    return encodeAs(*this, LOGO_FIELDS);
}

std::optional<LogoMessage> LogoMessage::initWithCoder(platform::KeyedDecoder const& decoder) {
    return decodeAs(decoder, LOGO_FIELDS);
}

Banner Banner::fromReply(Value const& element) {
    Banner banner;
    banner.m_iBannerId = replyInt(element, "bannerId");
    banner.m_Title = replyText(element, "title");
    banner.m_URL = replyText(element, "url");
    banner.m_Type = replyScalar(element, "type");
    // The size limit is tested before decodeImage, so oversized data never reaches the decoders.
    // The decoded picture serves only as a test and is dropped; the banner keeps the encoded
    // bytes.
    Value::Bytes image = CoreController::base64DataFromString(replyText(element, "image"));
    // Only a picture the decoders accept within their limits is kept; anything else leaves
    // the banner without an image.
    if (!image.empty() && image.size() <= platform::MAX_ENCODED_IMAGE_BYTES &&
        !platform::decodeImage(image.data(), image.size()).empty())
        banner.m_ImgData = std::move(image);
    return banner;
}

platform::KeyedEncoder Banner::encodeWithCoder() const {
    return encodeAs(*this, BANNER_FIELDS);
}

std::optional<Banner> Banner::initWithCoder(platform::KeyedDecoder const& decoder) {
    return decodeAs(decoder, BANNER_FIELDS);
}

Ticker Ticker::fromReply(Value const& element) {
    Ticker ticker;
    ticker.m_iTickerId = replyInt(element, "tickerId");
    ticker.m_Title = replyText(element, "title");
    ticker.m_URL = replyText(element, "url");
    ticker.m_Message = replyText(element, "message");
    ticker.m_Type = replyScalar(element, "type");
    return ticker;
}

platform::KeyedEncoder Ticker::encodeWithCoder() const {
    return encodeAs(*this, TICKER_FIELDS);
}

std::optional<Ticker> Ticker::initWithCoder(platform::KeyedDecoder const& decoder) {
    return decodeAs(decoder, TICKER_FIELDS);
}

RegistrationMessage RegistrationMessage::fromReply(Value const& element) {
    RegistrationMessage message;
    message.m_messageId = replyInt(element, "messageId");
    message.m_title = replyText(element, "title");
    message.m_message = replyText(element, "message");
    message.m_URL = replyText(element, "url");
    message.m_type = replyInt(element, "type");
    return message;
}

platform::KeyedEncoder RegistrationMessage::encodeWithCoder() const {
    return encodeAs(*this, REGISTRATION_FIELDS);
}

std::optional<RegistrationMessage> RegistrationMessage::initWithCoder(
    platform::KeyedDecoder const& decoder) {
    return decodeAs(decoder, REGISTRATION_FIELDS);
}

// No member is required: an empty element still gives a field, with its numbers 0 and its texts
// none.
OptionalRegistrationField OptionalRegistrationField::fromReply(Value const& element) {
    OptionalRegistrationField field;
    field.m_fieldId = replyInt(element, "fieldId");
    field.m_fieldType = replyInt(element, "fieldType");
    field.m_label = replyText(element, "label");
    field.m_textMsg = replyText(element, "textMsg");
    field.m_position = replyInt(element, "position");
    field.m_screenType = replyInt(element, "screenType");
    return field;
}

platform::KeyedEncoder OptionalRegistrationField::encodeWithCoder() const {
    return encodeAs(*this, FIELD_FIELDS);
}

std::optional<OptionalRegistrationField> OptionalRegistrationField::initWithCoder(
    platform::KeyedDecoder const& decoder) {
    return decodeAs(decoder, FIELD_FIELDS);
}
