// The chains that read and change what the player platform knows of a user: profile
// visibility, the profile, the own privacy setting, a report about a user, avatars, the default
// avatar gallery and the own avatar. Each answers from the social cache where it can, writes every
// server answer back into it and ends with one completion event under its own request id. Main
// thread only.
#pragma once

#include "sdk/requests/FriendListChains.h"
#include "sdk/requests/IdentityRecords.h"

#include <optional>
#include <string>

class CRCheckProfileVisibility : public SocialChain {
public:
    explicit CRCheckProfileVisibility(std::string quarryId);

    bool isWaitingToSendNextRequest() override { return m_State == 1; }
    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_State >= 3; }
    void sendCompleteEvent() override;

private:
    void buildSuccessResults();

    // 1 to send, 2 waiting, 3 success, 4 error (a transport failure included).
    int m_State = 1;
    std::string m_QuarryId;
};

class CRGetUserProfile : public SocialChain {
public:
    explicit CRGetUserProfile(std::string quarryId);

    bool isWaitingToSendNextRequest() override;
    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_State >= 7; }
    void sendCompleteEvent() override;
    bool cancel() override;

private:
    void checkVisibilityAndProfileAndSetState();
    // False when the reply holds no profile dictionary.
    bool handleProfileResponseWithData(platform::Value const& data);
    void buildSuccessResults();
    void buildErrorResultsWithData(platform::Value const& data);
    // The other answer is no longer wanted: swallowed, so no client hears of its id.
    void ignoreOther(int& pendingId, int successEvent, int errorEvent);

    // 1 ask both, 2 both outstanding, 3 ask profile, 4 waiting for it, 5 ask visibility,
    // 6 waiting for it, 7 success, 8 error, 9 transport failure, 10 cancelled.
    int m_State = 1;
    int m_PendingRequestIdForVisibility = -1;
    int m_PendingRequestIdForProfile = -1;
    std::string m_QuarryId;
};

class CRGetProfilePrivacy : public SocialChain {
public:
    CRGetProfilePrivacy() = default;

    bool isWaitingToSendNextRequest() override { return m_state == 1; }
    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_state >= 3; }
    void sendCompleteEvent() override;

private:
    // 1 to send, 2 waiting, 3 success, 4 error, 5 transport failure.
    int m_state = 1;
};

class CRReportUser : public SocialChain {
public:
    CRReportUser(std::string quarryId, int customerServiceIssue, std::string message);

    bool isWaitingToSendNextRequest() override { return m_State == 1 || m_State == 3; }
    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_State >= 5; }
    void sendCompleteEvent() override;

private:
    std::string m_QuarryId;
    int m_CustomerServiceIssue = 0;
    std::string m_Message;
    std::string m_Country;
    // 1 ask the IP location, 2 waiting, 3 report, 4 waiting, 5 success, 6 error, 7 transport
    // failure.
    int m_State = 1;
};

class CRGetAvatarsByUserIds : public SocialChain {
public:
    explicit CRGetAvatarsByUserIds(IdList quarryIds);

    bool isWaitingToSendNextRequest() override { return m_State == 1; }
    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_State >= 3; }
    void sendCompleteEvent() override;

private:
    void buildSuccessResults();

    // 1 to send, 2 waiting, 3 success, 4 error, 5 transport failure.
    int m_State = 1;
    IdList m_QuarryIds;
    IdList m_QuarryIdsToRequest;
};

class CRGetDefaultAvatarGallery : public SocialChain {
public:
    explicit CRGetDefaultAvatarGallery(std::string galleryName);

    bool isWaitingToSendNextRequest() override { return m_State == 3 || m_State == 5; }
    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_State >= 7; }
    void sendCompleteEvent() override;

private:
    // 3 ask galleries, 4 waiting, 5 ask the gallery's avatars, 6 waiting, 7 success, 8 error,
    // 9 transport failure.
    int m_State = 3;
    std::optional<IdentityAvatarGallery> m_AvatarGallery;
    std::string m_DefaultGalleryName;
};

class CRSetUserAvatar : public SocialChain {
public:
    explicit CRSetUserAvatar(int avatarId) : m_AvatarId(avatarId) {}

    bool isWaitingToSendNextRequest() override { return m_State == 1; }
    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_State >= 3; }
    void sendCompleteEvent() override;

private:
    // 1 to send, 2 waiting, 3 success, 4 error, 5 transport failure.
    int m_State = 1;
    int m_AvatarId = -1;
};

// The profile of a profile reply's "userProfile" (fields under the record's names); none
// when it is no dictionary.
std::optional<IdentityUserProfile> userProfileOf(platform::Value const* fields);

// The makers of these chains by name.
ChainMakerTable profileChainMakers();
