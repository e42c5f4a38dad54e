// The account module: the SDK's plug-in server module for the social layer's account, friends
// and avatar servers. Its builders queue module requests (type 72) with a state and the
// state's parameters; the core asks PrepareRequest for each request's HTTP description and
// hands the reply to OnNetworkDone, which reports exactly one event through the event
// callback. The friends and avatar servers answer in XML, the user server in JSON.
// Results read from XML carry "error" (a number) and their lists; records in them are keyed
// objects (IdentityAvatar, IdentityAvatarGallery: decode with their initWithCoder), and the
// e-mail status of state 40 is {"discoverableByEmail": bool, "visibility": 4 or 1}. A friends
// or avatar reply that is empty, cut or no XML document fails (event 110) rather than
// answering an empty list. Main thread only; the module keeps no per-request state.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/XmlReply.h"
#include "sdk/requests/IdentityRecords.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The SDK's audience value: the module tells "everyone" from every other value (no one).
using MTX_UserRelation = int;
inline constexpr MTX_UserRelation MTX_UserRelationEveryone = 4;

class QKMTX_TESSELModule : public MTX_Module {
public:
    // Event id, request id, result (a null value when there is none), whether the event is to
    // be delivered later through the chained-request manager.
    using EventCallback = std::function<void(int eventId, int requestId,
                                             platform::Value const& result, bool delayed)>;

    // The built-in bases of the friends and avatar servers, live and integration.
    static constexpr char kLiveFriendsServer[] = "https://friends.social.skyvault.invalid";
    static constexpr char kLiveAvatarServer[] = "https://avatar.social.skyvault.invalid";
    static constexpr char kIntegrationFriendsServer[] =
        "https://friends.int.social.skyvault.invalid";
    static constexpr char kIntegrationAvatarServer[] = "https://avatar.int.social.skyvault.invalid";

    // Chooses the friends and avatar bases from the bundle's "ServerEnvironment"; the bundle
    // keys "TesselFriendsServer" and "TesselAvatarServer" replace them when the transport
    // would take them.
    QKMTX_TESSELModule();
    ~QKMTX_TESSELModule() override = default;

    void SetEventCallback(EventCallback callback) { m_EventCallback = std::move(callback); }
    std::string const& friendsServer() const { return m_FriendsServer; }
    std::string const& avatarServer() const { return m_AvatarServer; }

    platform::Value PrepareRequest(int moduleState, platform::Value const& params) override;
    void OnNetworkDone(int requestId, int moduleState, platform::Value const& reply) override;
    void OnNetworkError(int requestId, int moduleState, platform::Value const* reply) override;
    // Calls the event callback when one is set.
    void SendEvent(int eventId, int requestId, platform::Value const& result, bool delayed);

    // The request builders: each queues its state and returns the request id, or 0 where
    // it answers at once instead.
    int AuthenticateTesselUser(std::string const& backendId, std::string const& email,
                               std::string const& password);
    int AuthenticateTesselUser(std::string const& backendId, std::string const& encryptedToken);
    int AuthenticateQuarryOnlyUser(std::string const& backendId, std::string const& email,
                                   std::string const& password, std::string const& userName);
    int GetAuthToken(std::string const& backendId, std::string const& encryptedToken);
    int GetRegisteredUsersByEmail(std::vector<std::string> const& emails);
    int IsUsernameAvailable(std::string const& userName, std::string const& nameSpace);
    int GetUserInfo(std::vector<std::string> const& quarryIds,
                    std::vector<std::string> const& backendIds);
    int SearchUser(std::string const& searchText, int pageNumber);
    int ForgotPassword(std::string const& email);
    int GetDocument(std::string const& docType, std::string const& language);
    int RegisterTesselUser(std::string const& backendId, std::string const& email,
                           std::string const& password, std::string const& birthDate,
                           std::string const& country, std::string const& language,
                           std::string const& tosVersion, std::string const& status,
                           bool globalOptIn, bool partnerOptIn, std::string const& userName);
    int MapFacebookUser(std::string const& backendId, std::string const& facebookId,
                        std::string const& authToken);
    int ChangePassword(std::string const& backendId, std::string const& newPassword,
                       std::string const& authToken);
    int DeleteFriend(uint64_t quarryId, uint64_t friendId, std::string const& authToken);
    int InviteFriend(uint64_t quarryId, uint64_t friendId, std::string const& comment,
                     std::string const& emailTemplate, std::string const& source,
                     std::string const& authToken);
    int AcceptInvite(uint64_t quarryId, uint64_t inviterId, std::string const& emailTemplate,
                     std::string const& authToken);
    int DeclineInvite(uint64_t quarryId, uint64_t inviterId, std::string const& authToken);
    int GetPendingReceivedInvites(uint64_t quarryId, std::string const& authToken);
    int GetPendingSentInvites(uint64_t quarryId, std::string const& authToken);
    int BlockUser(uint64_t quarryId, uint64_t blockedId, std::string const& authToken);
    int UnblockUser(uint64_t quarryId, uint64_t blockedId, std::string const& authToken);
    int GetRegisteredUsersByFacebookId(std::vector<std::string> const& facebookIds);
    int GetDiscoverableByFacebookStatus(uint64_t quarryId);
    int ChangeDiscoverableByFacebookStatus(uint64_t quarryId, bool discoverable,
                                           std::string const& authToken);
    int GetFrontEndGalleries(std::string const& locale, std::string const& authToken);
    // No size list asks for the sizes 0, 1 and 2; an empty list sends no size part.
    int GetAvatarsByGalleryId(int galleryId, std::string const& authToken,
                              std::optional<std::vector<int>> const& sizes,
                              std::optional<std::string> const& status);
    int GetAvatarsByUserIds(std::vector<std::string> const& quarryIds,
                            std::string const& authToken);
    int SetUserAvatar(std::string const& quarryId, int avatarId, std::string const& authToken);
    int GetEmailOptInStatus(uint64_t quarryId);
    int ChangeDiscoverableByEmail(uint64_t quarryId, bool discoverable,
                                  std::string const& authToken);
    int ChangeEmailVisibility(uint64_t quarryId, MTX_UserRelation relation,
                              std::string const& authToken);
    int SearchUsersByEmail(std::vector<std::string> const& emails);
    int ReportUser(std::string const& quarryId, std::string const& targetQuarryId,
                   std::optional<std::string> const& country, std::string const& language,
                   std::string const& message, std::string const& authToken);
    int CheckProfileVisibility(std::string const& quarryId, std::string const& friendQuarryId,
                               std::string const& authToken);
    int GetProfilePrivacy(uint64_t quarryId, std::string const& authToken);
    int SetProfilePrivacy(uint64_t quarryId, MTX_UserRelation relation,
                          std::string const& authToken);
    int GetAvailableUsername(std::string const& backendId);
    int GetFriendIdListPrivate(uint64_t quarryId, std::string const& authToken);

private:
    int addState(int moduleState, platform::Value params);

    EventCallback m_EventCallback;
    std::string m_FriendsServer;
    std::string m_AvatarServer;
};

// The value's description text; the empty text for none.
std::string ToString(platform::Value const* object);
std::string ToString(std::optional<std::string> const& text);
// A value placed in a query: its text percent-encoded, "@" left as it is.
std::string stringURLEncodeForGetHttpMethod(std::string const& text);
// An avatar element of the avatar server; fields whose element is missing keep defaults.
IdentityAvatar CreateIdentityAvatarFromXML(sdk::XmlReply::Node element);
