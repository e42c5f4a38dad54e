/*
 * Turns an operation name and a dictionary of arguments into a typed call of the account module. A
 * static table maps each name to a small function that picks its arguments by key, converts them
 * leniently and hands back the module's integer answer. Some entries call the public MTXTESSEL
 * functions; others go to the module object itself, behind a check that it has been started. The
 * default AccountModule looks names up in that table, and accountModule() returns this default
 * until another module is installed over it.
 */
#include "sdk/core/AccountModule.h"

#include "sdk/requests/MTXTESSEL.h"

#include <functional>
#include <map>

namespace sdk {

namespace {

using platform::Value;

// A missing key and a value without a text form both come out as empty text, so an operation can't
// tell them from an argument that was given empty.
std::string textArgument(Value const& arguments, char const* key) {
    Value const* value = arguments.find(key);
    return value ? value->toText().value_or(std::string()) : std::string();
}

// Tries the value as an integer, then as a boolean, then as text, so a caller may pass 1, true or
// "1" for the same thing. A missing key gives 0.
int64_t numberArgument(Value const& arguments, char const* key) {
    Value const* value = arguments.find(key);
    if (!value)
        return 0;
    if (int64_t const* number = value->asInteger())
        return *number;
    if (bool const* flag = value->asBoolean())
        return *flag ? 1 : 0;
    // Reads leading digits and stops at the first other character: "42x" gives 42 and "x" gives 0.
    // A number too large for 64 bits is held at the limit instead of wrapping.
    return std::strtoll(textArgument(arguments, key).c_str(), nullptr, 10);
}

// Whatever numberArgument reads as other than zero is true, so 2 and -1 count as true and a
// missing key as false.
bool flagArgument(Value const& arguments, char const* key) {
    return numberArgument(arguments, key) != 0;
}

// Read as unsigned from the text, not through numberArgument, so that ids above the signed 64-bit
// range keep their value. Missing or non-numeric text gives 0.
uint64_t accountIdArgument(Value const& arguments) {
    return std::strtoull(textArgument(arguments, "quarryId").c_str(), nullptr, 10);
}

// Items without a text form are left out, so the result can be shorter than the list and positions
// need not match. A missing key or a value that is not a list gives an empty result.
std::vector<std::string> textsArgument(Value const& arguments, char const* key) {
    std::vector<std::string> texts;
    Value const* list = arguments.find(key);
    if (list && list->asArray()) {
        for (Value const& item : *list->asArray()) {
            if (std::optional<std::string> text = item.toText())
                texts.push_back(std::move(*text));
        }
    }
    return texts;
}

// The module's own builders that the public functions call without the account state's
// checks; -1 before the start.
int withStartedModule(std::function<int(QKMTX_TESSELModule&)> const& build) {
    // The pointer is tested besides the started state because it is dereferenced just below.
    if (!MTXTESSEL_IsStarted() || !g_TESSELModule)
        return kModuleNotStarted;
    return build(*g_TESSELModule);
}

using Operation = std::function<int(Value const&)>;

// Built on the first call and kept until the program ends, so references into it stay good. A new
// operation needs just an entry here, since call() finds it by name.
std::map<std::string, Operation, std::less<>> const& operations() {
    static std::map<std::string, Operation, std::less<>> const TABLE = {
        {"ReportUser",
         [](Value const& a) {
             // An absent or empty country is passed on as no value at all, not as an empty text.
             std::string const country = textArgument(a, "country");
             return MTXTESSEL_ReportUser(
                 textArgument(a, "quarryId"), textArgument(a, "message"),
                 country.empty() ? std::nullopt : std::optional<std::string>(country));
         }},
        {"GetEmailOptInStatus", [](Value const&) { return MTXTESSEL_GetEmailOptInStatus(); }},
        {"GetFrontEndGalleries",
         [](Value const& a) { return MTXTESSEL_GetFrontEndGalleries(textArgument(a, "locale")); }},
        {"ChangeDiscoverableByFacebookStatus",
         [](Value const& a) {
             return MTXTESSEL_ChangeDiscoverableByFacebookStatus(flagArgument(a, "discoverable"));
         }},
        {"GetDiscoverableByFacebookStatus",
         [](Value const&) { return MTXTESSEL_GetDiscoverableByFacebookStatus(); }},
        {"UnblockUser",
         [](Value const& a) { return MTXTESSEL_UnblockUser(textArgument(a, "quarryId")); }},
        {"BlockUser",
         [](Value const& a) { return MTXTESSEL_BlockUser(textArgument(a, "quarryId")); }},
        {"DeclineInvite",
         [](Value const& a) { return MTXTESSEL_DeclineInvite(accountIdArgument(a)); }},
        {"AcceptInvite",
         [](Value const& a) { return MTXTESSEL_AcceptInvite(accountIdArgument(a), std::nullopt); }},
        {"GetPendingReceivedInvites",
         [](Value const&) { return MTXTESSEL_GetPendingReceivedInvites(); }},
        {"GetPendingSentInvites", [](Value const&) { return MTXTESSEL_GetPendingSentInvites(); }},
        {"InviteFriend",
         [](Value const& a) {
             // The two middle texts are sent empty; the arguments supply just the account id and
             // the source.
             return MTXTESSEL_InviteFriend(accountIdArgument(a), "", "", textArgument(a, "source"));
         }},
        {"DeleteFriend",
         [](Value const& a) { return MTXTESSEL_DeleteFriend(accountIdArgument(a)); }},
        {"ChangePassword",
         [](Value const& a) { return MTXTESSEL_ChangePassword(textArgument(a, "newPassword")); }},
        {"SetProfilePrivacy",
         [](Value const& a) {
             // The audience travels as the number of the enum value; a missing one arrives as 0.
             return MTXTESSEL_SetProfilePrivacy(
                 static_cast<MTX_UserRelation>(numberArgument(a, "audience")));
         }},
        {"GetProfilePrivacy", [](Value const&) { return MTXTESSEL_GetProfilePrivacy(); }},
        {"CheckProfileVisibility",
         [](Value const& a) {
             return MTXTESSEL_CheckProfileVisibility(textArgument(a, "quarryId"));
         }},
        {"ChangeEmailVisibility",
         [](Value const& a) {
             return MTXTESSEL_ChangeEmailVisibility(
                 static_cast<MTX_UserRelation>(numberArgument(a, "audience")));
         }},
        {"ChangeDiscoverableByEmail",
         [](Value const& a) {
             return MTXTESSEL_ChangeDiscoverableByEmail(flagArgument(a, "discoverable"));
         }},
        {"AuthenticateQuarryOnlyUser",
         [](Value const& a) {
             return MTXTESSEL_AuthenticateQuarryOnlyUser(textArgument(a, "email"),
                                                         textArgument(a, "password"),
                                                         textArgument(a, "userName"));
         }},
        {"GetAvailableUsername",
         [](Value const& a) {
             return MTXTESSEL_GetAvailableUsername(textArgument(a, "userName"));
         }},
        {"ForgotPassword",
         [](Value const& a) {
             // Capturing the arguments by reference holds because withStartedModule runs the
             // function before it returns and does not keep it.
             return withStartedModule([&](QKMTX_TESSELModule& module) {
                 return module.ForgotPassword(textArgument(a, "email"));
             });
         }},
        {"SearchUser",
         [](Value const& a) {
             return withStartedModule([&](QKMTX_TESSELModule& module) {
                 // A missing page is asked for as page 0.
                 return module.SearchUser(textArgument(a, "text"),
                                          static_cast<int>(numberArgument(a, "page")));
             });
         }},
        {"IsUsernameAvailable",
         [](Value const& a) {
             return withStartedModule([&](QKMTX_TESSELModule& module) {
                 return module.IsUsernameAvailable(textArgument(a, "userName"),
                                                   textArgument(a, "namespace"));
             });
         }},
        {"GetRegisteredUsersByFacebookId",
         [](Value const& a) {
             return withStartedModule([&](QKMTX_TESSELModule& module) {
                 // The module is called even when the list is missing or empty; it then gets an
                 // empty vector.
                 return module.GetRegisteredUsersByFacebookId(textsArgument(a, "facebookIds"));
             });
         }},
        {"GetRegisteredUsersByEmail",
         [](Value const& a) {
             return withStartedModule([&](QKMTX_TESSELModule& module) {
                 return module.GetRegisteredUsersByEmail(textsArgument(a, "emails"));
             });
         }},
        {"SearchUsersByEmail",
         [](Value const& a) {
             return withStartedModule([&](QKMTX_TESSELModule& module) {
                 return module.SearchUsersByEmail(textsArgument(a, "emails"));
             });
         }},
        {"GetDocument",
         [](Value const& a) {
             return withStartedModule([&](QKMTX_TESSELModule& module) {
                 return module.GetDocument(textArgument(a, "documentType"),
                                           textArgument(a, "language"));
             });
         }},
    };
    return TABLE;
}

// The account module itself.
class TesselAccountModule : public AccountModule {
public:
    void start() override { MTXTESSEL_Start(); }
    // Names must match exactly, letter case included. The operation's own result goes back
    // unchanged, whether a request id or a negative answer.
    int call(std::string const& operation, Value const& arguments) override {
        auto const found = operations().find(operation);
        // An operation the module does not have is refused as by a module not started.
        return found == operations().end() ? kModuleNotStarted : found->second(arguments);
    }
    int logOut() override { return MTXTESSEL_LogOut(); }
    // The module's "no token" becomes empty text, as the interface promises.
    std::string authTokenString() const override {
        return MTXTESSEL_GetAuthTokenString().value_or(std::string());
    }
    bool isLoggedIn() const override { return MTXTESSEL_IsLoggedIn(); }
    std::optional<SocialUser> currentUser() const override { return MTXTESSEL_GetCurrentUser(); }
};

// Returns a reference to the pointer itself, so the same function serves for reading and for
// replacing it. The pointed-to module is not owned here.
AccountModule*& installed() {
    static AccountModule* module = nullptr;
    return module;
}

}  // namespace

// The choice is made on each call. A caller that keeps the reference goes on using the former
// module after a later install, so fetch it again when needed.
AccountModule& accountModule() {
    static TesselAccountModule tessel;
    return installed() ? *installed() : tessel;
}

// Switches just the pointer: the module being replaced is not logged out, and the new one is not
// started.
void installAccountModule(AccountModule* module) {
    installed() = module;
}

}  // namespace sdk
