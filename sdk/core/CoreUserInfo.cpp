/*
 * Converts the user record to an archived object and back, and manages its queue of in-app
 * messages. One table pairs keys with member pointers, and encodeWithCoder and initWithCoder both
 * walk it; the type of each pointer decides the stored kind. A value that cannot be converted
 * makes the whole read answer nothing. Messages are archived apart from the table, as nested
 * objects. At run time they join the back of the queue, are shown from the front and leave through
 * messageFinished, which also records their ids.
 */
#include "sdk/core/CoreUserInfo.h"

#include "sdk/core/CoreMessages.h"

#include <charconv>
#include <variant>

CoreUserInfo* mtxUserInfo = nullptr;

namespace {

using platform::ValueKind;

// One archived field: its key and the member it holds. Integers and switches are stored as
// decimal text, dates as dates, the lists and dictionaries as plain property-list values.
struct Field {
    // Stored records are looked up by this text, so after a rename the old entry is no longer
    // found and the member keeps its default.
    char const* key;
    // The alternative held here selects the lambda in readField and archivedValue; a new member
    // type needs a case in both, or std::visit does not compile.
    std::variant<std::string CoreUserInfo::*, int CoreUserInfo::*, bool CoreUserInfo::*,
                 std::optional<double> CoreUserInfo::*, platform::Value CoreUserInfo::*>
        member;
    ValueKind containerKind = ValueKind::Dictionary;
};

// In the order the record is written.
Field const FIELDS[] = {
    {"username", &CoreUserInfo::m_UserName},
    {"email", &CoreUserInfo::m_Email},
    {"dob", &CoreUserInfo::m_DOB},
    {"langCode", &CoreUserInfo::m_LangCode},
    {"appVersion", &CoreUserInfo::m_AppVersion},
    {"devToken", &CoreUserInfo::m_DeviceToken},
    {"listUpdatedTime", &CoreUserInfo::m_ListLastUpdatedTime},
    {"itemsUpdatedTime", &CoreUserInfo::m_ItemsLastUpdatedTime},
    {"trackingData", &CoreUserInfo::m_TrackingData},
    {"country", &CoreUserInfo::m_Country},
    {"eventsCounter", &CoreUserInfo::m_EventsCounter},
    {"bundle_Id", &CoreUserInfo::m_BundleId},
    {"qkuid", &CoreUserInfo::m_QKUID},
    {"hwid", &CoreUserInfo::m_iHWID},
    {"prxId", &CoreUserInfo::m_iPRXId},
    {"appProdId", &CoreUserInfo::m_iAppProdId},
    {"appSellId", &CoreUserInfo::m_iAppSellId},
    {"marketOpt", &CoreUserInfo::m_bMarketOpt},
    {"registered", &CoreUserInfo::m_bUserRegistered},
    {"userLoggingDisabled", &CoreUserInfo::m_bUserLoggingDisabled},
    {"appLoggingDisabled", &CoreUserInfo::m_bAppLoggingDisabled},
    {"disabledEvents", &CoreUserInfo::m_DisabledEvents, ValueKind::Array},
    {"excludedMessages", &CoreUserInfo::m_ExcludedMessageIds, ValueKind::Array},
    {"pylonGamecode", &CoreUserInfo::m_PylonGameCode},
    {"facebookAppId", &CoreUserInfo::m_FacebookAppId},
    {"deviceId", &CoreUserInfo::m_DeviceId},
};

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Accepts a text only when the whole of it is a decimal number that fits an int: "12" gives 12 and
// "-1" gives -1, while "", "+5", " 12", "12a" and "2147483648" give nothing.
std::optional<int> decimalValue(std::string const& digits) {
    int parsed = 0;
    auto const [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    // from_chars reports success after reading the 12 of "12a", so the end position is checked as
    // well as the error.
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return parsed;
}

// Reads one field; false when its key holds a value of another kind.
bool readField(platform::KeyedDecoder const& decoder, Field const& field, CoreUserInfo& record) {
    // An absent key is no failure: the member keeps the value it had, so a record written without
    // this field still loads.
    if (!decoder.contains(field.key))
        return true;
    auto value = [&](ValueKind kind) { return decoder.decode(field.key, kind); };
    return std::visit(Overloaded{
                          [&](std::string CoreUserInfo::*member) {
                              platform::Value const* text = value(ValueKind::Text);
                              if (text)
                                  record.*member = *text->asString();
                              return text != nullptr;
                          },
                          [&](int CoreUserInfo::*member) {
                              platform::Value const* text = value(ValueKind::Text);
                              std::optional<int> const number =
                                  text ? decimalValue(*text->asString()) : std::nullopt;
                              if (number)
                                  record.*member = *number;
                              return number.has_value();
                          },
                          [&](bool CoreUserInfo::*member) {
                              platform::Value const* text = value(ValueKind::Text);
                              std::optional<int> const number =
                                  text ? decimalValue(*text->asString()) : std::nullopt;
                              // Any number but 0 reads as true, although archivedValue writes just
                              // 0 or 1.
                              if (number)
                                  record.*member = *number != 0;
                              return number.has_value();
                          },
                          [&](std::optional<double> CoreUserInfo::*member) {
                              platform::Value const* date = value(ValueKind::Date);
                              if (date)
                                  record.*member = date->asDate()->secondsSinceEpoch;
                              return date != nullptr;
                          },
                          [&](platform::Value CoreUserInfo::*member) {
                              platform::Value const* container = value(field.containerKind);
                              if (container)
                                  record.*member = *container;
                              return container != nullptr;
                          },
                      },
                      field.member);
}

platform::Value archivedValue(Field const& field, CoreUserInfo const& record) {
    return std::visit(
        Overloaded{
            [&](std::string CoreUserInfo::*member) { return platform::Value(record.*member); },
            [&](int CoreUserInfo::*member) {
                return platform::Value(std::to_string(record.*member));
            },
            [&](bool CoreUserInfo::*member) {
                return platform::Value(std::to_string(record.*member ? 1 : 0));
            },
            [&](std::optional<double> CoreUserInfo::*member) {
                std::optional<double> const seconds = record.*member;
                // A time that was never set becomes an empty Value; a date of 0 would mean the
                // epoch itself.
                return seconds ? platform::Value(platform::Value::Date{*seconds})
                               : platform::Value();
            },
            [&](platform::Value CoreUserInfo::*member) { return record.*member; },
        },
        field.member);
}

}  // namespace

platform::KeyedEncoder CoreUserInfo::encodeWithCoder() const {
    // The current class name is used even for a record that was read from the older class, so the
    // next read takes its device id too.
    platform::KeyedEncoder coder(kClassName);
    for (Field const& field : FIELDS) {
        coder.encodeValue(field.key, archivedValue(field, *this));
    }
    std::vector<platform::KeyedEncoder> messages;
    for (IAMessage const& message : m_Messages)
        messages.push_back(message.encodeWithCoder());
    coder.encodeObjects("messages", std::move(messages));
    return coder;
}

std::optional<CoreUserInfo> CoreUserInfo::initWithCoder(platform::KeyedDecoder const& decoder) {
    CoreUserInfo record;
    // The member starts as "en"; cleared here, a record without a langCode key comes back with an
    // empty language, not English.
    record.m_LangCode.clear();
    for (Field const& field : FIELDS) {
        // The hardware id stays unread: every start waits for a new director reply. The older
        // class kept no device id.
        std::string_view const key = field.key;
        // Skipped ahead of readField, so a malformed value under these keys does not reject the
        // record either.
        if (key == "hwid" || (key == "deviceId" && decoder.className() != kClassName))
            continue;
        if (!readField(decoder, field, record))
            return std::nullopt;
    }
    // Without this key the queue stays empty; with it, one message that fails to decode rejects
    // the whole record.
    if (decoder.contains("messages")) {
        std::optional<std::vector<platform::KeyedDecoder>> const messages =
            decoder.decodeObjects("messages", {IAMessage::kClassName});
        if (!messages)
            return std::nullopt;
        for (platform::KeyedDecoder const& archived : *messages) {
            std::optional<IAMessage> message = IAMessage::initWithCoder(archived);
            if (!message)
                return std::nullopt;
            record.m_Messages.push_back(std::move(*message));
        }
    }
    return record;
}

void CoreUserInfo::addMessage(IAMessage message) {
    m_Messages.push_back(std::move(message));
}

// The shown message stays at the front until messageFinished removes it, so another call before
// then shows the same one.
void CoreUserInfo::showMessages() {
    if (!m_Messages.empty())
        ShowInAppMessage(m_Messages.front());
}

void CoreUserInfo::messageFinished(IAMessage const& message, bool keep) {
    if (keep)
        return;
    for (auto it = m_Messages.begin(); it != m_Messages.end(); ++it) {
        if (it->mID == message.mID) {
            // erase invalidates the iterator, so the loop has to end here; just the first match is
            // removed.
            m_Messages.erase(it);
            break;
        }
    }
    if (!message.mID)
        return;
    if (platform::Value::Array const* excluded = m_ExcludedMessageIds.asArray()) {
        for (platform::Value const& id : *excluded) {
            // An id already listed is not added again, so repeats do not lengthen the stored list.
            if (id.toText() == message.mID)
                return;
        }
    } else {
        // A value that is no array is replaced by an empty one, so the append below has a list to
        // add to.
        m_ExcludedMessageIds = platform::Value::array();
    }
    m_ExcludedMessageIds.append(*message.mID);
}

// A value without a text form empties the id, the same state as not yet fetched, and does not keep
// the previous one.
void CoreUserInfo::assignSignedOutQKID(platform::Value const& id) {
    m_QKUID = id.toText().value_or(std::string());
}
