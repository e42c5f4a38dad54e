/*
 * Builds contact records from a feed and moves them to and from a keyed Value. googleUsersFromFeed
 * walks the list and gives dictionary entries to fromContactEntry, which picks one e-mail address
 * and one phone number through primaryOrFirst. toValue and fromValue are a pair: a key renamed in
 * one must be renamed in the other, or the field is lost on the way back.
 */
#include "sdk/social/GoogleUser.h"

#include "sdk/core/AppLinks.h"
#include "sdk/core/RecordCoding.h"
#include "sdk/social/FacebookUser.h"

using platform::Value;

namespace {

// The flag may come as a boolean or as text; a missing flag, or one of another kind, counts as not
// primary.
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
        // For the numbers 11, then 22 marked primary, the loop keeps 11 in first and returns 22
        // here; without the mark it runs to its end and 11 is returned.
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
        // The limit counts records made, not entries seen: with maxResults 2 and the entries
        // dictionary, text, dictionary, dictionary, the first and third are taken.
        if (users.size() >= maxResults)
            break;
        if (entry.asDictionary())
            users.push_back(GoogleUser::fromContactEntry(entry));
    }
    return users;
}

Value GoogleUser::toValue() const {
    Value value = Value::dictionary();
    value.set("title", optionalText(title));
    value.set("email", optionalText(email));
    value.set("mobileNumber", optionalText(mobileNumber));
    value.set("gender", gender);
    value.set("is_app_user", is_app_user);
    value.set("profileIcon", optionalText(profileIcon));
    if (socialUser)
        value.set("socialUser", socialUser->encodeWithCoder().object());
    return value;
}

std::optional<GoogleUser> GoogleUser::fromValue(Value const& value) {
    if (!value.asDictionary())
        return std::nullopt;
    GoogleUser user;
    user.title = sdk::replyText(value, "title");
    user.email = sdk::replyText(value, "email");
    user.mobileNumber = sdk::replyText(value, "mobileNumber");
    Value const* gender = value.find("gender");
    // Only an integer is read; a missing gender must become 2, unknown, because 0 would mean male.
    user.gender = gender && gender->asInteger() ? sdk::replyInt(value, "gender") : 2;
    user.is_app_user = sdk::replyInt(value, "is_app_user");
    user.profileIcon = sdk::replyText(value, "profileIcon");
    user.socialUser = linkedUserOf(value);
    return user;
}
