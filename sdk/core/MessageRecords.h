// The records of what the backend asks the game to show and the sign-up screens to offer:
// in-app messages, logo messages, banners, tickers, registration messages and optional
// registration fields. Each is built from one element of a JSON reply (a value of the wrong
// kind counts as missing), archived with the keyed coder and handed to the SDK's clients as
// its archived dictionary. Decoding answers only the record's own class and value kinds.
#pragma once

#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Value.h"

#include <optional>
#include <string>

class IAMessage {
public:
    static constexpr char kClassName[] = "IAMessage";

    // The server's id as text (sent as a number or a text).
    std::optional<std::string> mID;
    std::optional<std::string> mTitle;
    std::optional<std::string> mMessage;
    std::optional<std::string> mURL;
    std::optional<std::string> mBut1Title;
    std::optional<std::string> mBut2Title;
    // Never set; archived only.
    std::optional<std::string> mBut3Title;

    // From the reply's "messageId", "title", "message" and "url"; the buttons stay none.
    static IAMessage fromReply(platform::Value const& reply);
    platform::KeyedEncoder encodeWithCoder() const;
    static std::optional<IAMessage> initWithCoder(platform::KeyedDecoder const& decoder);
    // Sets the buttons by the language: refusal and acceptance with a link, cancel without.
    void setButtonsForLanguage(std::string const& languageCode);
    bool hasURL() const { return mURL && !mURL->empty(); }
};

class LogoMessage {
public:
    static constexpr char kClassName[] = "LogoMessage";
    // The type of the platform's own messages, as opposed to the game's.
    static constexpr char kGlobalType[] = "corvid_logo_dynamic";

    int m_messageId = 0;
    std::optional<std::string> m_messageType;
    std::optional<std::string> m_title;
    std::optional<std::string> m_body;
    std::optional<std::string> m_imageURL;
    std::optional<std::string> m_buttonTitle;
    std::optional<std::string> m_actionLink;
    int m_requiredLoginStatusToView = 0;

    static LogoMessage fromReply(platform::Value const& element);
    platform::KeyedEncoder encodeWithCoder() const;
    static std::optional<LogoMessage> initWithCoder(platform::KeyedDecoder const& decoder);
};

class Banner {
public:
    static constexpr char kClassName[] = "Banner";

    int m_iBannerId = 0;
    std::optional<std::string> m_Title;
    std::optional<std::string> m_URL;
    // The picture's encoded bytes; empty when the reply's image did not decode as a picture.
    platform::Value::Bytes m_ImgData;
    // As the reply gives it (a number or a text).
    platform::Value m_Type;

    static Banner fromReply(platform::Value const& element);
    platform::KeyedEncoder encodeWithCoder() const;
    static std::optional<Banner> initWithCoder(platform::KeyedDecoder const& decoder);
};

class Ticker {
public:
    static constexpr char kClassName[] = "Ticker";

    int m_iTickerId = 0;
    std::optional<std::string> m_Title;
    std::optional<std::string> m_URL;
    std::optional<std::string> m_Message;
    platform::Value m_Type;

    static Ticker fromReply(platform::Value const& element);
    platform::KeyedEncoder encodeWithCoder() const;
    static std::optional<Ticker> initWithCoder(platform::KeyedDecoder const& decoder);
};

class RegistrationMessage {
public:
    static constexpr char kClassName[] = "RegistrationMessage";
    // The type of the message shown while the service is switched off.
    static constexpr int SERVICE_DISABLED_TYPE = 13;

    int m_messageId = 0;
    std::optional<std::string> m_title;
    std::optional<std::string> m_message;
    std::optional<std::string> m_URL;
    int m_type = 0;

    static RegistrationMessage fromReply(platform::Value const& element);
    platform::KeyedEncoder encodeWithCoder() const;
    static std::optional<RegistrationMessage> initWithCoder(platform::KeyedDecoder const& decoder);
};

class OptionalRegistrationField {
public:
    static constexpr char kClassName[] = "OptionalRegistrationField";

    int m_fieldId = 0;
    int m_fieldType = 0;
    std::optional<std::string> m_label;
    std::optional<std::string> m_textMsg;
    int m_position = 0;
    int m_screenType = 0;

    static OptionalRegistrationField fromReply(platform::Value const& element);
    platform::KeyedEncoder encodeWithCoder() const;
    static std::optional<OptionalRegistrationField> initWithCoder(
        platform::KeyedDecoder const& decoder);
};
