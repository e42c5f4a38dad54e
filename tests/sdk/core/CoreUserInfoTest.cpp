// The user record's keyed coding and copy, and the preferences files it is kept in.
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Paths.h"
#include "sdk/core/CorePreferences.h"
#include "sdk/core/CoreUserInfo.h"
#include "support/GameFolders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Encodes a user record, decodes it again, directly or by way of a preferences file, and checks
// what survives. The record built here has values that differ from the defaults, so a field lost
// on the way shows up as a difference. The damage test alters one key of this encoding at a time
// and expects the whole record to be refused, while keys that are simply absent give defaults. The
// tests that write files hold a GameFolders object for as long as they use the folders.
CoreUserInfo filledRecord() {
    CoreUserInfo record;
    record.m_iHWID = 7001;
    record.m_iAppProdId = 4102;
    record.m_iAppSellId = 4101;
    record.m_iPRXId = 3;
    record.m_bMarketOpt = true;
    record.m_bUserRegistered = true;
    record.m_QKUID = "50001";
    record.m_BundleId = "org.skyvault.demo";
    record.m_Email = "runner@example.org";
    record.m_Password = "secret";
    record.m_DOB = "1990-01-02";
    record.m_LangCode = "fr";
    record.m_AppVersion = "1.0.0";
    record.m_DeviceToken = "ab12";
    record.m_ItemsLastUpdatedTime = 1734000000.0;
    record.m_ListLastUpdatedTime = 1734000300.5;
    record.m_UserName = "runner";
    record.m_Country = "FR";
    record.m_TrackingData.set("1-1-a", platform::Value::dictionary());
    record.m_EventsCounter.set("20000", "3");
    record.m_bAppLoggingDisabled = true;
    record.m_DisabledEvents.append("10004");
    IAMessage message;
    message.mID = "12";
    message.mTitle = "News";
    message.mURL = "http://example.org/";
    message.setButtonsForLanguage("de");
    record.m_Messages.push_back(message);
    record.m_ExcludedMessageIds.append(int64_t{7});
    record.m_PylonGameCode = "sv";
    record.m_FacebookAppId = "fb1";
    record.m_DeviceId = "233533342F2D00";
    return record;
}

// Either step can refuse the object: opening it under one of the two accepted class names, or
// reading its fields. Both refusals come back as nullopt.
std::optional<CoreUserInfo> decoded(platform::Value const& object) {
    std::optional<platform::KeyedDecoder> decoder = platform::KeyedDecoder::open(
        object, {CoreUserInfo::kClassName, CoreUserInfo::kOlderClassName});
    return decoder ? CoreUserInfo::initWithCoder(*decoder) : std::nullopt;
}

// The expected record is a copy with the two dropped fields cleared, and both sides are compared
// in encoded form.
void expectSameButHardwareIdAndPassword(CoreUserInfo const& back, CoreUserInfo const& record) {
    CoreUserInfo expected = record;
    expected.m_iHWID = 0;
    expected.m_Password.clear();
    EXPECT_EQ(back.m_iHWID, 0);
    EXPECT_TRUE(back.m_Password.empty());
    platform::Value const got = back.encodeWithCoder().object();
    platform::Value const want = expected.encodeWithCoder().object();
    for (auto const& [key, value] : *want.asDictionary()) {
        ASSERT_NE(got.find(key), nullptr) << key;
        EXPECT_EQ(*got.find(key), value) << key;
    }
    // The loop visits only the expected keys; equal sizes rule out extra ones in the decoded
    // record.
    EXPECT_EQ(got.asDictionary()->size(), want.asDictionary()->size());
    // Checked on the fields themselves, since a field that the coder never wrote would be missing
    // from both encodings and go unnoticed above.
    EXPECT_EQ(back.m_ItemsLastUpdatedTime, record.m_ItemsLastUpdatedTime);
    EXPECT_EQ(back.m_bAppLoggingDisabled, true);
    EXPECT_EQ(back.m_iAppSellId, 4101);
}

TEST(CoreUserInfo, RoundTripThroughAPreferencesFileKeepsAllButHardwareIdAndPassword) {
    testsupport::GameFolders folders;
    CoreUserInfo const record = filledRecord();
    std::optional<std::string> const bytes =
        platform::archivedData(record.encodeWithCoder().object());
    ASSERT_TRUE(bytes.has_value());
    // The raw bytes are searched, so the password would be found under whatever key it had been
    // written.
    EXPECT_EQ(bytes->find("secret"), std::string::npos);
    ASSERT_TRUE(SavePreferences(*bytes, "mtxprods", false));
    struct stat info {};
    ASSERT_EQ(::stat(folders.documents().file("mtxprods").c_str(), &info), 0);
    // It holds e-mail, birth date and push token: the owner's alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The last argument picks the folder, true for the caches and false for the documents. A name
    // saved in one is not found in the other.
    EXPECT_EQ(LoadPreferences("mtxprods", true), std::nullopt);
    std::optional<std::string> const loaded = LoadPreferences("mtxprods", false);
    ASSERT_TRUE(loaded.has_value());
    std::optional<platform::Value> const root = platform::unarchivedRoot(*loaded);
    ASSERT_TRUE(root.has_value());
    std::optional<CoreUserInfo> const back = decoded(*root);
    ASSERT_TRUE(back.has_value());
    expectSameButHardwareIdAndPassword(*back, record);
    // The copy keeps everything, the hardware id included.
    CoreUserInfo const copy = record;
    EXPECT_EQ(copy.m_iHWID, 7001);
    EXPECT_EQ(copy.m_Password, "secret");
    ClearPreferences("mtxprods", false);
    EXPECT_EQ(LoadPreferences("mtxprods", false), std::nullopt);
}

// A record that still has a passcode key decodes normally, but the value is neither taken over nor
// written out again. For the older class only the class name changes: the device id is still in
// the object but is not read, while the other fields are.
TEST(CoreUserInfo, AStoredPasscodeIsDroppedAndTheOlderClassSkipsTheDeviceId) {
    platform::Value object = filledRecord().encodeWithCoder().object();
    object.set("passcode", "1234");
    std::optional<CoreUserInfo> const back = decoded(object);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->m_Password.empty());
    EXPECT_EQ(back->encodeWithCoder().object().find("passcode"), nullptr);
    object.set("$class", CoreUserInfo::kOlderClassName);
    std::optional<CoreUserInfo> const older = decoded(object);
    ASSERT_TRUE(older.has_value());
    EXPECT_TRUE(older->m_DeviceId.empty());
    EXPECT_EQ(older->m_QKUID, "50001");
}

TEST(CoreUserInfo, DamagedRecordsDecodeToNothing) {
    struct Case {
        char const* name;
        char const* key;
        platform::Value value;
    };
    // A dictionary with a $class key stands for an encoded object and not for plain data, so it is
    // refused inside the tracking data and among the messages.
    platform::Value objectInside = platform::Value::dictionary();
    objectInside.set("$class", "NSURL");
    platform::Value listWithObject = platform::Value::array();
    listWithObject.append(objectInside);
    // The sell id is stored as text and has to be all digits and in range: "41x" fails on the
    // letter, and 99999999999 is beyond the 32-bit limit of 2147483647. A plain number in place of
    // the text is refused as well.
    Case const cases[] = {
        {"other class", "$class", "MTXProduct"},
        {"class of wrong kind", "$class", int64_t{1}},
        {"sell id as a number", "appSellId", int64_t{4101}},
        {"sell id not digits", "appSellId", "41x"},
        {"sell id too large", "appSellId", "99999999999"},
        {"user id as a number", "qkuid", int64_t{5}},
        {"tracking data as a list", "trackingData", platform::Value::array()},
        {"object inside the tracking data", "trackingData",
         [&] {
             // The object sits one level down under "x", so checking only the kind of the outer
             // value would let it pass.
             platform::Value d = platform::Value::dictionary();
             d.set("x", objectInside);
             return d;
         }()},
        {"object among the messages", "messages", listWithObject},
        {"text among the messages", "messages", platform::Value(platform::Value::Array{"m"})},
        {"date as text", "itemsUpdatedTime", "yesterday"},
    };
    for (Case const& c : cases) {
        platform::Value object = filledRecord().encodeWithCoder().object();
        // Replaces one good value and leaves the rest intact, so a refusal can only come from this
        // key.
        object.set(c.key, c.value);
        EXPECT_FALSE(decoded(object).has_value()) << c.name;
    }
    // Bytes that are no archive already fail here, before there is an object to decode.
    EXPECT_FALSE(platform::unarchivedRoot("not a property list").has_value());
    EXPECT_FALSE(platform::unarchivedRoot("").has_value());
}

// Only the class name is required. An absent key is no damage, unlike a value of the wrong kind:
// numbers become 0, switches false, texts empty, and the update time stays unset.
TEST(CoreUserInfo, MissingKeysGiveTheirDefaults) {
    platform::Value object = platform::Value::dictionary();
    object.set("$class", CoreUserInfo::kClassName);
    std::optional<CoreUserInfo> const back = decoded(object);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->m_iAppSellId, 0);
    EXPECT_FALSE(back->m_bUserRegistered);
    EXPECT_TRUE(back->m_LangCode.empty());
    EXPECT_FALSE(back->m_ItemsLastUpdatedTime.has_value());
}

TEST(CorePreferences, NamesStayInsideTheirFolderAndCachesAreApart) {
    testsupport::GameFolders folders;
    // A name that is empty or contains a path separator is refused by both calls: saving answers
    // false and loading finds nothing.
    for (char const* name : {"../escape", "", "a/b", "/etc/passwd"}) {
        EXPECT_FALSE(SavePreferences("x", name, false)) << name;
        EXPECT_EQ(LoadPreferences(name, false), std::nullopt) << name;
    }
    ASSERT_TRUE(SavePreferences("cached", "tesselCache", true));
    ASSERT_TRUE(SavePreferences("first", "loggedIn", false));
    // Saving under the same name again replaces the earlier contents, so "second" is what loads
    // below.
    ASSERT_TRUE(SavePreferences("second", "loggedIn", false));
    EXPECT_EQ(LoadPreferences("tesselCache", true), "cached");
    EXPECT_EQ(LoadPreferences("tesselCache", false), std::nullopt);
    EXPECT_EQ(LoadPreferences("loggedIn", false), "second");
    EXPECT_TRUE(platform::fileExists(folders.caches().file("tesselCache")));
}

}  // namespace
