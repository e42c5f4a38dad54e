// The SDK's user and device record: ids handed out by the servers, the signed-in user's
// facts, the application's version and language, the tracking cache and the in-app message
// queue. Kept across launches as the first object of the product-data file through the keyed
// coder; the password is never stored and the hardware id is fetched anew at every start.
#pragma once

#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Value.h"
#include "sdk/core/MessageRecords.h"

#include <optional>
#include <string>
#include <vector>

class CoreUserInfo {
public:
    // The class names a stored record may carry; both decode as this class.
    static constexpr char kClassName[] = "CoreUserInfo";
    static constexpr char kOlderClassName[] = "QKMTX_UserInfo";

    // Hardware id from the director: 0 none yet, -1 director failed; the placeholder 9879
    // counts as none.
    int m_iHWID = 0;
    int m_iAppProdId = 0;
    // The application's sell id; -1 reads as "not set" in the tracking table.
    int m_iAppSellId = 0;
    int m_iPRXId = 0;
    bool m_bMarketOpt = false;
    bool m_bUserRegistered = false;
    // The backend user id; empty until fetched.
    std::string m_QKUID;
    std::string m_BundleId;
    std::string m_Email;
    // Kept in memory only.
    std::string m_Password;
    std::string m_DOB;
    std::string m_LangCode = "en";
    std::string m_AppVersion;
    std::string m_DeviceToken;
    // Seconds since the epoch; none when never.
    std::optional<double> m_ItemsLastUpdatedTime;
    std::optional<double> m_ListLastUpdatedTime;
    std::string m_UserName;
    std::string m_Country;
    // Tracking events waiting for the tracking table, and their counters.
    platform::Value m_TrackingData = platform::Value::dictionary();
    platform::Value m_EventsCounter = platform::Value::dictionary();
    bool m_bAppLoggingDisabled = false;
    bool m_bUserLoggingDisabled = false;
    platform::Value m_DisabledEvents = platform::Value::array();
    // Queued in-app messages, oldest first, and the ids of those already finished (texts).
    std::vector<IAMessage> m_Messages;
    platform::Value m_ExcludedMessageIds = platform::Value::array();
    std::string m_PylonGameCode;
    std::string m_FacebookAppId;
    // The generated device id, when the device offers none.
    std::string m_DeviceId;

    // The record as an archived object (every field but the password and nothing else).
    platform::KeyedEncoder encodeWithCoder() const;
    // A record from an archived one; nothing when the object is not of the record's classes
    // or a value is not of its kind (a damaged record: the caller makes a fresh one). The
    // hardware id stays 0, and a stored "passcode" is never read.
    static std::optional<CoreUserInfo> initWithCoder(platform::KeyedDecoder const& decoder);

    // Queues a message from the server.
    void addMessage(IAMessage message);
    // Shows the first queued message (sdk/core/InAppMessages.h); nothing when none is queued.
    void showMessages();
    // A shown message was answered: it leaves the queue and its id is not asked for again.
    void messageFinished(IAMessage const& message, bool keep);

    // The backend user id from a signed-out reply's value.
    void assignSignedOutQKID(platform::Value const& id);
};

// The one record; null before the SDK starts.
extern CoreUserInfo* mtxUserInfo;
