#include "sdk/social/GoogleUser.h"

#include "sdk/core/AppLinks.h"
#include "sdk/core/RecordCoding.h"
#include "sdk/social/FacebookUser.h"

using platform::Value;

namespace {

bool isPrimary(Value const& item) {
    Value const* primary = item.find("primary");
    if (!primary)
        return false;
    if (bool const* flag = primary->asBoolean())
        return *flag;
    std::string const* text = primary->asString();
    return text && TextBoolValue(*text);
}

// The primary item's text under the key, else the first item's; items without that text are
// passed over.
std::optional<std::string> primaryOrFirst(Value const& entry, std::string const& list,
                                          std::string const& key) {
    Value const* items = entry.find(list);
    Value::Array const* array = items ? items->asArray() : nullptr;
    if (!array)
        return std::nullopt;
    std::optional<std::string> first;
    for (Value const& item : *array) {
        Value const* value = item.find(key);
        std::string const* text = value ? value->asString() : nullptr;
        if (!text)
            continue;
        if (isPrimary(item))
            return *text;
        if (!first)
            first = *text;
    }
    return first;
}

}  // namespace

GoogleUser GoogleUser::fromContactEntry(Value const& entry) {
    GoogleUser user;
    user.title = sdk::replyText(entry, "title");
    user.email = primaryOrFirst(entry, "emails", "address");
    user.mobileNumber = primaryOrFirst(entry, "phones", "number");
    user.gender = socialGender(sdk::replyText(entry, "gender"));
    return user;
}

std::optional<std::vector<GoogleUser>> googleUsersFromFeed(Value const& entries,
                                                           size_t maxResults) {
    Value::Array const* array = entries.asArray();
    if (!array)
        return std::nullopt;
    std::vector<GoogleUser> users;
    for (Value const& entry : *array) {
        if (users.size() >= maxResults)
            break;
        if (entry.asDictionary())
            users.push_back(GoogleUser::fromContactEntry(entry));
    }
    return users;
}
