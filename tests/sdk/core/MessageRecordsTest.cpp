// The message, banner, ticker and registration records: built from reply elements (values of
// the wrong kind count as missing; a banner keeps only a picture that decodes), archived and
// read back, and refused when the archive names another class or holds a value of another kind.
#include "sdk/core/MessageRecords.h"

#include "src/common/util/TextEncoding.h"
#include "support/ImageFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::KeyedDecoder;
using platform::Value;

// Builds a reply element from key and value pairs, so that a test can give a field any kind of
// value, including a wrong one.
Value object(std::initializer_list<std::pair<char const*, Value>> entries) {
    Value value = Value::dictionary();
    for (auto const& [key, entry] : entries)
        value.set(key, entry);
    return value;
}

// Archives to bytes, reads them back and decodes. An empty result can come from any of these
// steps, so the refusal tests also need the undamaged records to pass.
template <typename Record>
std::optional<Record> roundTrip(Value const& archived) {
    // Through the archive's bytes, as the user record and the clients keep them.
    std::optional<std::string> const bytes = platform::archivedData(archived);
    if (!bytes)
        return std::nullopt;
    std::optional<Value> const root = platform::unarchivedRoot(*bytes);
    if (!root)
        return std::nullopt;
    // Only the record's own class name is allowed, so an archive or a nested object of another
    // class does not decode.
    std::optional<KeyedDecoder> const decoder = KeyedDecoder::open(*root, {Record::kClassName});
    return decoder ? Record::initWithCoder(*decoder) : std::nullopt;
}

TEST(MessageRecords, EachRecordComesBackFromItsArchive) {
    // The id arrives as the number 42 and is kept as the text "42".
    IAMessage message = IAMessage::fromReply(object(
        {{"messageId", int64_t{42}}, {"title", "T"}, {"message", "M"}, {"url", "http://x/"}}));
    // Must come before the archiving, so that the titles are part of what is read back. The
    // message has a link, which is why two buttons are set and the third stays empty.
    message.setButtonsForLanguage("fr");
    std::optional<IAMessage> const messageBack =
        roundTrip<IAMessage>(message.encodeWithCoder().object());
    ASSERT_TRUE(messageBack);
    EXPECT_EQ(messageBack->mID, "42");
    EXPECT_EQ(messageBack->mBut1Title, "Non, merci");
    EXPECT_EQ(messageBack->mBut2Title, "Oui");
    EXPECT_FALSE(messageBack->mBut3Title);

    LogoMessage const logo = LogoMessage::fromReply(object({{"messageId", "7"},
                                                            {"messageType", "corvid_logo_dynamic"},
                                                            {"body", "B"},
                                                            {"requiredLoginStatusToView", 2}}));
    std::optional<LogoMessage> const logoBack =
        roundTrip<LogoMessage>(logo.encodeWithCoder().object());
    ASSERT_TRUE(logoBack);
    EXPECT_EQ(logoBack->m_messageId, 7);
    EXPECT_EQ(logoBack->m_messageType, "corvid_logo_dynamic");
    EXPECT_EQ(logoBack->m_body, "B");
    EXPECT_EQ(logoBack->m_requiredLoginStatusToView, 2);
    // The id goes from text to number and back: "7" in the reply, 7 in the record, "7" in the
    // archive.
    EXPECT_EQ(*logo.encodeWithCoder().object().find("m_messageId")->asString(), "7");

    Ticker const ticker = Ticker::fromReply(
        object({{"tickerId", 3}, {"message", "Run!"}, {"type", int64_t{1}}, {"url", "u"}}));
    std::optional<Ticker> const tickerBack = roundTrip<Ticker>(ticker.encodeWithCoder().object());
    ASSERT_TRUE(tickerBack);
    EXPECT_EQ(tickerBack->m_iTickerId, 3);
    EXPECT_EQ(tickerBack->m_Message, "Run!");
    // The ticker's type keeps the kind of value it was given, so it is compared as a value and not
    // as text.
    EXPECT_EQ(tickerBack->m_Type, Value(int64_t{1}));
    // The ticker archives under the reply's names.
    EXPECT_NE(ticker.encodeWithCoder().object().find("tickerId"), nullptr);

    RegistrationMessage const registration =
        RegistrationMessage::fromReply(object({{"messageId", 5}, {"type", 13}, {"title", "Off"}}));
    auto const registrationBack =
        roundTrip<RegistrationMessage>(registration.encodeWithCoder().object());
    ASSERT_TRUE(registrationBack);
    // The reply's plain 13 must still match the named constant after the round trip.
    EXPECT_EQ(registrationBack->m_type, RegistrationMessage::SERVICE_DISABLED_TYPE);
    EXPECT_EQ(registrationBack->m_title, "Off");

    OptionalRegistrationField const field = OptionalRegistrationField::fromReply(
        object({{"fieldId", 9}, {"fieldType", 2}, {"label", "Phone"}, {"position", 1}}));
    auto const fieldBack = roundTrip<OptionalRegistrationField>(field.encodeWithCoder().object());
    ASSERT_TRUE(fieldBack);
    EXPECT_EQ(fieldBack->m_fieldType, 2);
    EXPECT_EQ(fieldBack->m_label, "Phone");
    EXPECT_EQ(fieldBack->m_position, 1);
}

TEST(MessageRecords, RepliesOfTheWrongKindLeaveFieldsMissing) {
    IAMessage const message = IAMessage::fromReply(object(
        {{"messageId", Value::array()}, {"title", int64_t{3}}, {"url", Value::dictionary()}}));
    EXPECT_FALSE(message.mID);
    // A number is accepted as a message id but not as a title, so the title counts as missing.
    EXPECT_FALSE(message.mTitle);
    EXPECT_FALSE(message.hasURL());
    LogoMessage const logo = LogoMessage::fromReply(object(
        {{"messageId", "x1"}, {"messageType", false}, {"requiredLoginStatusToView", 1e300}}));
    // "x1" is no number and 1e300 fits no integer; both fields fall back to 0 instead of taking a
    // partial or overflowing value.
    EXPECT_EQ(logo.m_messageId, 0);
    EXPECT_FALSE(logo.m_messageType);
    EXPECT_EQ(logo.m_requiredLoginStatusToView, 0);
    Ticker const ticker = Ticker::fromReply(object({{"type", Value::array()}}));
    // The type may be a number or a text, but a list is neither and leaves it null.
    EXPECT_TRUE(ticker.m_Type.isNull());
    // A reply that is no object gives an empty record.
    EXPECT_FALSE(IAMessage::fromReply(Value("text")).mMessage);
}

TEST(MessageRecords, ButtonsFollowTheLanguageAndTheLink) {
    struct Case {
        char const* language;
        bool withUrl;
        char const* but1;
        char const* but2;  // null: none
    };
    // With a link there is a refusing and an accepting button; without one there is a single
    // cancel button. Portuguese has no texts of its own here and gets the English ones.
    Case const cases[] = {
        {"de", true, "Nein, danke", "Ja"},
        {"ja", false, "\u30ad\u30e3\u30f3\u30bb\u30eb", nullptr},
        {"pt", true, "No, Thanks", "YES"},
        {"ko", false, "\ucde8\uc18c", nullptr},
        {"es", true, "No, gracias", "S\u00ed"},
        {"en", false, "Cancel", nullptr},
    };
    for (Case const& c : cases) {
        IAMessage message;
        // Without a link the URL is set to empty text rather than left unset, so an empty URL must
        // count as no link.
        if (c.withUrl)
            message.mURL = "http://example.org/";
        else
            message.mURL = "";
        message.setButtonsForLanguage(c.language);
        EXPECT_EQ(message.mBut1Title, c.but1) << c.language;
        if (c.but2) {
            EXPECT_EQ(message.mBut2Title, c.but2) << c.language;
        } else {
            EXPECT_FALSE(message.mBut2Title) << c.language;
        }
    }
}

TEST(MessageRecords, ABannerKeepsOnlyAPictureThatDecodes) {
    std::vector<uint8_t> const png =
        testsupport::encodePng(testsupport::gradientPicture(8, 4, true));
    std::vector<uint8_t> const notPicture = {'G', 'I', 'F', '8', '9', 'a', 0, 1};
    // The first half of a real PNG still has the right signature, so looking at the first bytes
    // would not be enough to reject it.
    std::vector<uint8_t> truncated = png;
    truncated.resize(png.size() / 2);
    struct Case {
        char const* name;
        Value image;
        bool kept;
    };
    // The picture travels as Base64 text. Rows fail at different points: a number is no text,
    // "%%%%" is no Base64, and the other two decode to bytes that are no complete PNG.
    Case const cases[] = {
        {"a PNG", util::base64Encoding(png.data(), png.size()), true},
        {"another format", util::base64Encoding(notPicture.data(), notPicture.size()), false},
        {"a cut PNG", util::base64Encoding(truncated.data(), truncated.size()), false},
        {"no Base64", "%%%%", false},
        {"a number", int64_t{12}, false},
    };
    for (Case const& c : cases) {
        Banner const banner =
            Banner::fromReply(object({{"bannerId", 4}, {"image", c.image}, {"type", "1"}}));
        // A bad picture costs the banner its image and nothing else; the id is still read.
        EXPECT_EQ(banner.m_iBannerId, 4) << c.name;
        EXPECT_EQ(!banner.m_ImgData.empty(), c.kept) << c.name;
        if (c.kept) {
            // The banner keeps the PNG file's own bytes, not the decoded pixels.
            EXPECT_EQ(banner.m_ImgData, png) << c.name;
        }
        // Also run for the rejected pictures: a banner with no image must archive and come back
        // with its image still empty.
        std::optional<Banner> const back = roundTrip<Banner>(banner.encodeWithCoder().object());
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(back->m_ImgData, banner.m_ImgData) << c.name;
        EXPECT_EQ(back->m_Type, Value("1")) << c.name;
    }
}

TEST(MessageRecords, ArchivesOfAnotherClassOrKindAreRefused) {
    struct Case {
        char const* name;
        std::function<bool()> decodes;
    };
    // Takes the archive by value, so each case damages its own copy and the shared ones stay whole
    // for the other cases.
    auto damaged = [](Value archived, char const* key, Value value) {
        archived.set(key, std::move(value));
        return archived;
    };
    // Records with default fields are enough here, since the cases put in the bad values
    // themselves. Ids are archived as digits in text, so both a number and "12a" are refused.
    Value const banner = Banner().encodeWithCoder().object();
    Value const message = IAMessage::fromReply(object({{"title", "T"}})).encodeWithCoder().object();
    Value const ticker = Ticker().encodeWithCoder().object();
    Value const field = OptionalRegistrationField().encodeWithCoder().object();
    // The lambdas refer to the locals above, which is fine because they run in the loop below,
    // before the test returns.
    Case const cases[] = {
        {"a banner read as a ticker",
         [&] {
             // Opens the banner under its correct class, so that opening succeeds and the ticker's
             // own decoding has to notice the wrong class.
             auto decoder = KeyedDecoder::open(banner, {Banner::kClassName});
             return decoder && Ticker::initWithCoder(*decoder).has_value();
         }},
        {"a banner id as a number",
         [&] { return roundTrip<Banner>(damaged(banner, "m_iBannerId", int64_t{3})).has_value(); }},
        {"banner image as text",
         [&] { return roundTrip<Banner>(damaged(banner, "m_ImgData", "png")).has_value(); }},
        {"banner type as a list",
         [&] { return roundTrip<Banner>(damaged(banner, "m_Type", Value::array())).has_value(); }},
        {"message title as data",
         [&] {
             return roundTrip<IAMessage>(damaged(message, "title", Value::Bytes{1, 2})).has_value();
         }},
        {"an object inside a message",
         [&] {
             // The link is stored as plain text; an object in its place is refused, whatever class
             // it names.
             return roundTrip<IAMessage>(damaged(message, "url", object({{"$class", "NSURL"}})))
                 .has_value();
         }},
        {"ticker id not digits",
         [&] { return roundTrip<Ticker>(damaged(ticker, "tickerId", "12a")).has_value(); }},
        {"field position as a date",
         [&] {
             return roundTrip<OptionalRegistrationField>(
                        damaged(field, "m_position", Value::Date{1.0}))
                 .has_value();
         }},
    };
    for (Case const& c : cases)
        EXPECT_FALSE(c.decodes()) << c.name;
    // The undamaged ones decode.
    EXPECT_TRUE(roundTrip<Banner>(banner));
    // Without these two checks, a helper that failed every time would make all the refusals above
    // pass.
    EXPECT_TRUE(roundTrip<IAMessage>(message));
}

}  // namespace
