// The chains that establish, renew and change the player's identity with the backend: the
// sign-ins by encrypted token, by e-mail and password, against the account system alone and
// as an anonymous player, the leaderboard-service sign-in, the password change and the
// account token's renewal. They share the family's habits: a step table where an odd state
// sends and the next even state waits, events 36 and 110 as transport failures, failed
// stages named in the error payload, the shared sign-in counter, and passwords wiped from
// their fields when the chain ends. Main thread only.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/requests/ChainedRequest.h"
#include "sdk/social/SocialUser.h"

#include <optional>
#include <string>
#include <vector>

// Registers every chain of this family with the chain factory by name.
void registerSignInChains();

// The family's step machine: an odd state below the first final state sends, the following
// even state waits for the pending id's events that the step accepts.
class StepChain : public ChainedRequest {
public:
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isWaitingToSendNextRequest() override;
    void sendNextRequest() override;
    bool isComplete() override { return m_State >= m_FirstFinalState; }

protected:
    explicit StepChain(int firstFinalState) : m_FirstFinalState(firstFinalState) {}
    // Sends the current step's sub-request; its id, or negative when nothing was queued.
    virtual int sendStep() = 0;
    // Whether the waiting step takes the event; by default its sub-request's pair and the
    // transport failures 36 and 110.
    virtual bool accepts(int eventId) const;
    virtual void handle(int eventId, platform::Value const& data) = 0;
    // The family's own cancel: the pending sub-request cancelled, the chain in its cancelled
    // state, late events ignored.
    bool cancelInto(int cancelledState);

    int m_State = 1;
    int m_PendingRequestId = -1;
    // The pair of events the step's sub-request ends with.
    int m_StepSuccessEvent = -1;
    int m_StepErrorEvent = -1;
    platform::Value m_CompletedResults;

private:
    int m_FirstFinalState;
};

// A share of the sign-in counter that a chain holds until it completes or is dropped.
class SignInCount {
public:
    SignInCount() = default;
    ~SignInCount() { lowerAll(); }
    SignInCount(SignInCount const&) = delete;
    SignInCount& operator=(SignInCount const&) = delete;
    void raise();
    void lower();
    void lowerAll();
    int held() const { return m_LoggingInCount; }

private:
    int m_LoggingInCount = 0;
};

// Overwrites a secret's characters before dropping them.
void wipeSecret(std::string& secret);
// A reply's non-empty text value; none for any other kind.
std::optional<std::string> replyString(platform::Value const& reply, char const* key);
// A reply's id: a non-empty text, or a whole number written in decimal.
std::optional<std::string> replyId(platform::Value const& reply, char const* key);

class CRRenewAuthToken : public StepChain {
public:
    CRRenewAuthToken(std::string meridianId, std::string encryptedToken);
    ~CRRenewAuthToken() override;
    void sendCompleteEvent() override;

private:
    int sendStep() override;
    void handle(int eventId, platform::Value const& data) override;

    std::string m_MeridianId;
    std::string m_EncryptedToken;
    std::string m_AuthToken;
    int m_RetryAttemptNumber = 0;
};

class CRChangePassword : public StepChain {
public:
    explicit CRChangePassword(std::string newPassword);
    ~CRChangePassword() override;
    void sendCompleteEvent() override;

private:
    int sendStep() override;
    void handle(int eventId, platform::Value const& data) override;

    std::string m_NewPassword;
    std::string m_Email;
};

// Signs in with a backend id and an encrypted token: the account, its auth token, and the
// leaderboard session when that sign-in is wanted. The last step of every account sign-in.
class CRAuthenticateEncryptedToken : public StepChain {
public:
    CRAuthenticateEncryptedToken(std::string encryptedToken, std::string meridianId);
    ~CRAuthenticateEncryptedToken() override;
    bool cancel() override { return cancelInto(10); }
    void sendCompleteEvent() override;

private:
    int sendStep() override;
    void handle(int eventId, platform::Value const& data) override;
    void signedIn();

    std::string m_EncryptedToken;
    std::string m_AuthToken;
    std::string m_MeridianId;
    std::string m_PreviousMeridianId;
    SocialUser m_SocialUser;
    SignInCount m_LoggingInCount;
};

// Signs in with e-mail and password, or with e-mail, password and user name against the
// account system alone; both end with the encrypted-token sign-in.
class CRAuthenticateManual : public StepChain {
public:
    CRAuthenticateManual(std::string meridianId, std::string email, std::string password);
    ~CRAuthenticateManual() override;
    bool cancel() override;
    void sendCompleteEvent() override;

protected:
    // The account-system-only form: its own first step and no cancel of its own.
    struct QuarryOnly {};
    CRAuthenticateManual(QuarryOnly, std::string email, std::string password, std::string username);

private:
    int sendStep() override;
    void handle(int eventId, platform::Value const& data) override;

    std::string m_EncryptedToken;
    std::string m_Email;
    std::string m_Password;
    std::string m_Username;
    std::string m_MeridianId;
    bool m_QuarryOnly = false;
    SignInCount m_LoggingInCount;
};

class CRAuthenticateQuarryOnly : public CRAuthenticateManual {
public:
    CRAuthenticateQuarryOnly(std::string email, std::string password, std::string username)
        : CRAuthenticateManual(QuarryOnly{}, std::move(email), std::move(password),
                               std::move(username)) {}
    bool cancel() override { return ChainedRequest::cancel(); }
};

// Finds or creates the player's leaderboard-service user and opens its session.
class CRAuthenticatePylon : public StepChain {
public:
    CRAuthenticatePylon(std::string meridianId, std::string authMethod, std::string authParams);
    ~CRAuthenticatePylon() override;
    void sendCompleteEvent() override;

private:
    int sendStep() override;
    bool accepts(int eventId) const override;
    void handle(int eventId, platform::Value const& data) override;

    std::string m_MeridianId;
    std::string m_PylonUserId;
    int m_SessionKeySecondsToExpiration = 0;
    std::string m_SessionKey;
    std::string m_AuthMethod;
    std::string m_AuthParams;
    int m_GetUserRetryCount = 0;
};

// Takes a new anonymous backend id after a log-out.
class CRAnonymousLogin : public StepChain {
public:
    CRAnonymousLogin();
    void sendCompleteEvent() override;

private:
    int sendStep() override;
    void handle(int eventId, platform::Value const& data) override;

    std::string m_MeridianId;
    std::string m_PreviousMeridianId;
};

// The silent sign-in at start: the cached or the server's encrypted token, else an anonymous
// id; its completion carries the progress "log" and goes to every client.
class CRAutoLogin : public StepChain {
public:
    CRAutoLogin();
    ~CRAutoLogin() override;
    void initOriginalRequestId(int requestId, int successEvent, int errorEvent) override;
    bool cancel() override;
    void sendCompleteEvent() override;

    void byPassServerAutoLogin();
    void logAutoLoginProgress(std::string line);

private:
    int sendStep() override;
    void handle(int eventId, platform::Value const& data) override;
    void serverErrorReport();

    std::string m_MeridianId;
    std::string m_PreviousMeridianId;
    std::string m_EncryptedTokenFromServer;
    std::vector<std::string> m_ProgressLog;
    SignInCount m_LoggingInCount;
    bool m_LastRequestServerError = false;
    bool m_UpdateAnonymousUidPriority = true;
};

// Renews the leaderboard-service session key when the session's timer fires; a failure ends
// the session.
class CRRenewPylonToken : public StepChain {
public:
    CRRenewPylonToken(std::string meridianId, std::string pylonUserId, std::string authMethod,
                      std::string authParams);
    ~CRRenewPylonToken() override;
    void sendCompleteEvent() override;

private:
    int sendStep() override;
    bool accepts(int eventId) const override;
    void handle(int eventId, platform::Value const& data) override;

    std::string m_MeridianId;
    std::string m_PylonUserId;
    std::string m_AuthMethod;
    std::string m_AuthParams;
    std::string m_SessionKey;
    int m_SessionKeySecondsToExpiration = 0;
};

// Registers a new account (an anonymous id and, without a cached registration country, the
// IP location asked for side by side), then signs it in.
class CRRegisterTesselUser : public StepChain {
public:
    struct Inputs {
        std::string username, email, password, birthDate, language, tosVersion, status;
        bool globalOptIn = false;
        bool thirdPartyOptIn = false;
    };
    explicit CRRegisterTesselUser(Inputs inputs);
    ~CRRegisterTesselUser() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isWaitingToSendNextRequest() override;
    void sendNextRequest() override;
    bool cancel() override;
    void sendCompleteEvent() override;

private:
    int sendStep() override { return -1; }
    void handle(int eventId, platform::Value const& data) override;
    void takeCountry(int eventId, platform::Value const& data);
    void failedAnonymousId();

    Inputs m_Inputs;
    std::string m_Country;
    std::string m_MeridianId;
    std::string m_EncryptedToken;
    int m_IPLocationPendingRequestId = -1;
};

// Fetches the message shown while the player platform is switched off; without the server's,
// the cached one or the bundle's HTML file for the SDK's language.
class CRGetCorvidDisabledMessage : public StepChain {
public:
    CRGetCorvidDisabledMessage() : StepChain(3) {}
    void sendCompleteEvent() override;
    // The cached record, else the bundle file's text as a record; none without either.
    static platform::Value buildResultDictionaryFromLocal();

private:
    int sendStep() override;
    void handle(int eventId, platform::Value const& data) override;
};
