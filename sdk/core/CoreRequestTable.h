// The request-type table: turns the controller's current request type into a request record
// (URL, method, headers, body) and a reply of that type into settings, follow-up requests and
// events, and says per type what a transport failure does. Types whose group is not built yet
// are refused here ("State Not Found") and answer no replies. Also the text and date helpers
// that the builders, the record parsers and the tracking store share. Main thread only.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/core/CoreHooks.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

// The table as the controller's hooks: the default builder and reply handlers.
class RequestTable : public RequestBuilder, public ReplyHandlers {
public:
    void PrepareAndQueueRequest(int requestType, int requestId) override;
    void NetworkHandler_CallBack(int state, std::optional<std::string> const& text, int requestId,
                                 int moduleId, int moduleState,
                                 std::string const& itemIdentifier) override;
    void NetworkHandler_ErrorCallBack(int state, int requestId, int moduleId,
                                      int moduleState) override;
    void NetworkHandler_DownloadCallBack(int state, platform::Value::Bytes const& bytes,
                                         int requestId, int moduleId, int moduleState,
                                         std::string const& itemIdentifier) override;
};
RequestTable& requestTable();

// The failure event of a negative result code: the type's own event for codes of -10000 and
// below, the generic failure for the others.
int splitFailureEvent(int ownEvent, int code);

// A JSON reply read with a check of each value's kind: a value of another kind reads as
// missing.
class JsonReply {
public:
    explicit JsonReply(std::optional<std::string> const& text);
    // The reply was a JSON object.
    bool isObject() const { return m_object != nullptr; }
    // The reply object; null when the reply was not one.
    platform::Value const* object() const { return m_object; }
    platform::Value const* value(std::string_view key) const;
    std::optional<int64_t> integer(std::string_view key) const;
    std::optional<std::string> text(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;
    platform::Value::Array const* array(std::string_view key) const;
    // An id sent as text or as a whole number, as its text.
    std::optional<std::string> idText(std::string_view key) const;
    // A list of {"key": text, "value": …} objects as one dictionary (a later key wins);
    // entries of another form are skipped.
    platform::Value keyValueList(std::string_view key) const;
    // The result code: -1 for a reply that is not a JSON object or whose code is not a whole
    // number, 0 when it has none.
    int resultCode() const;

private:
    std::optional<platform::Value> m_parsed;
    platform::Value const* m_object = nullptr;
};

// The standard error dictionary of a JSON reply: its error texts with the code.
platform::Value StandardErrorOfReply(JsonReply const& reply, int code);

}  // namespace sdk

// The printed push token that registration sends (without spaces and angle brackets).
extern std::string tempDevToken;
// The badge poll interval the director hands out, in seconds; 0 until then.
extern int gBadgePollInterval;

// The query's start, "hwId=%d&apiVer=<version>", and the user-id value ("(null)" until one
// is known), for the request groups built in their own files.
std::string RequestQueryPrefix(char const* version);
std::string RequestUserIdParameter();

// The builder of the controller's current request type, queued under the id.
void PrepareAndQueueRequest(int requestId);
int NetworkHandler_CallBack(int type, std::optional<std::string> const& text, int requestId,
                            int moduleId, int moduleState, std::string const& itemIdentifier);
void NetworkHandler_ErrorCallBack(int type, int requestId, int moduleId, int moduleState);

// Removes every " ", "<" and ">".
std::string removeSpaces(std::string_view text);
// The value as text; the empty text for none.
std::string CheckNullString(platform::Value const* object);
// "url" → the text before the first "?" or "&", and each later piece's key → its value.
platform::Value CoreParseUrlToDictionary(std::string_view text);
// "yyyy-MM-ddTHH:mmZ" in UTC as seconds since the epoch; nothing for any other text.
std::optional<double> GetDateFromMeridianDateTimeStr(std::optional<std::string> const& text);
// "yyyyMMdd_HHmmss" in UTC (the calendar year); the empty text for none.
std::string GetUTCDateINStringFormat(std::optional<double> secondsSinceEpoch);
