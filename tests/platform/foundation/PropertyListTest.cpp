/*
 * Covers the Value type, property lists in XML and binary form, and the bundle's Info.plist lookup
 * built on them. Values are written by the serializer and read back by the parser, so most tests
 * check both directions at once. The tests for damaged text change one byte of a good list between
 * the two steps. The bundle tests write or omit a file in temporary game folders and must reload
 * before they look anything up.
 */
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"
#include "support/GameFolders.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::PropertyListFormat;
using platform::Value;

namespace {

// One entry for each kind the round trip must keep. 1 << 40 does not fit in 32 bits, the alert has
// letters outside ASCII, and the data includes 0 and 255.
Value sampleDictionary() {
    Value nested = Value::dictionary();
    nested.set("alert", "Hello \xC3\xA9t\xC3\xA9");
    Value list = Value::array();
    list.append(1);
    list.append("two");
    list.append(3.5);
    Value root = Value::dictionary();
    root.set("aps", nested);
    root.set("count", int64_t{-42});
    root.set("big", int64_t{1} << 40);
    root.set("flag", true);
    root.set("ratio", 0.25);
    root.set("list", list);
    root.set("bytes", Value(Value::Bytes{0, 1, 254, 255}));
    root.set("when", Value(Value::Date{1325548800.0}));
    return root;
}

}  // namespace

TEST(Value, SetReplacesInPlaceAndKeepsInsertionOrder) {
    // Starts as a null value; the first set turns it into a dictionary.
    Value dictionary;
    dictionary.set("b", 1);
    dictionary.set("a", 2);
    dictionary.set("b", 3);
    ASSERT_NE(dictionary.asDictionary(), nullptr);
    ASSERT_EQ(dictionary.asDictionary()->size(), 2u);
    // "b" was set again after "a" but keeps the first place.
    EXPECT_EQ(dictionary.asDictionary()->at(0).first, "b");
    EXPECT_EQ(*dictionary.find("b")->asInteger(), 3);
    EXPECT_TRUE(dictionary.remove("b"));
    EXPECT_EQ(dictionary.find("b"), nullptr);
    // Looking up a key in something that is no dictionary gives null rather than failing.
    EXPECT_EQ(Value(5).find("b"), nullptr);
}

TEST(Value, ScalarsDescribeThemselvesAsText) {
    struct Case {
        Value value;
        std::optional<std::string> text;
    };
    // Booleans read as "1" and "0", and 2.0 loses its fraction. Null, containers and data have no
    // text form, which is not the same as an empty text.
    Case const cases[] = {
        {Value("abc"), "abc"},
        {Value(12), "12"},
        {Value(int64_t{-7}), "-7"},
        {Value(true), "1"},
        {Value(false), "0"},
        {Value(0.1), "0.1"},
        {Value(2.0), "2"},
        {Value(), std::nullopt},
        {Value::array(), std::nullopt},
        {Value::dictionary(), std::nullopt},
        {Value(Value::Bytes{1}), std::nullopt},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.value.toText(), c.text);
}

TEST(PropertyList, XmlAndBinaryRoundTripEveryType) {
    Value const original = sampleDictionary();
    for (PropertyListFormat format : {PropertyListFormat::Xml, PropertyListFormat::Binary}) {
        std::optional<std::string> const bytes = platform::serializePropertyList(original, format);
        ASSERT_TRUE(bytes.has_value());
        std::optional<Value> const back = platform::parsePropertyList(*bytes);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back->find("aps")->find("alert")->asString(), "Hello \xC3\xA9t\xC3\xA9");
        EXPECT_EQ(*back->find("count")->asInteger(), -42);
        EXPECT_EQ(*back->find("big")->asInteger(), int64_t{1} << 40);
        EXPECT_EQ(*back->find("flag")->asBoolean(), true);
        // 0.25 has an exact binary form, so an exact comparison holds in XML as well.
        EXPECT_EQ(*back->find("ratio")->asReal(), 0.25);
        EXPECT_EQ(*back->find("list"), *original.find("list"));
        EXPECT_EQ(*back->find("bytes")->asData(), (Value::Bytes{0, 1, 254, 255}));
        EXPECT_DOUBLE_EQ(back->find("when")->asDate()->secondsSinceEpoch, 1325548800.0);
    }
}

TEST(PropertyList, BinaryDatesKeepTheirFractionOnEitherSideOfTheReferenceDate) {
    // Midnight UTC on 1 January 2001 in Unix seconds, the point from which binary property lists
    // count their dates.
    double const reference = 978307200.0;
    // Negative offsets matter because cutting a fraction off moves toward zero: -1.5 would become
    // -1 on one side and 1.5 would become 1 on the other. Quarters and halves are exact in a
    // double, so any larger error comes from the conversion.
    for (double offset : {-86400.25, -1.5, -0.5, 0.0, 0.5, 1.5, 86400.25}) {
        Value root = Value::dictionary();
        root.set("when", Value(Value::Date{reference + offset}));
        std::optional<std::string> const bytes =
            platform::serializePropertyList(root, PropertyListFormat::Binary);
        ASSERT_TRUE(bytes.has_value());
        std::optional<Value> const back = platform::parsePropertyList(*bytes);
        ASSERT_TRUE(back.has_value());
        EXPECT_NEAR(back->find("when")->asDate()->secondsSinceEpoch, reference + offset, 1e-5)
            << offset;
    }
}

TEST(PropertyList, GarbageAndEmptyInputReadAsNothing) {
    EXPECT_FALSE(platform::parsePropertyList("").has_value());
    EXPECT_FALSE(platform::parsePropertyList("not a property list").has_value());
    // Starts with the right eight bytes but has no trailer to lead the parser to its objects.
    EXPECT_FALSE(platform::parsePropertyList(std::string("bplist00\xff\xff", 10)).has_value());
    EXPECT_FALSE(platform::readPropertyList("/nonexistent/Info.plist").has_value());
}

namespace {

// A property list written by the writer with its marker bytes turned into NUL bytes: '#' in
// XML; in a binary plist the UTF-16 unit of U+00E9, which the writer stores as 00 E9.
std::string damaged(Value const& value, PropertyListFormat format) {
    std::optional<std::string> bytes = platform::serializePropertyList(value, format);
    if (!bytes)
        return {};
    // The binary marker starts with a NUL byte, so its length has to be given. Only the last byte
    // of the first match is overwritten: '#' itself in XML, or E9 in binary, which leaves 00 00.
    // The size stays the same, so the offsets in a binary list remain valid.
    std::string const marker = format == PropertyListFormat::Xml ? "#" : std::string("\0\xE9", 2);
    size_t const at = bytes->find(marker);
    if (at == std::string::npos)
        return {};
    (*bytes)[at + marker.size() - 1] = '\0';
    return *bytes;
}

// Builds a dictionary in the order in which the entries are listed.
Value dictionaryOf(std::initializer_list<std::pair<char const*, Value>> entries) {
    Value dictionary = Value::dictionary();
    for (auto const& [key, value] : entries)
        dictionary.set(key, value);
    return dictionary;
}

Value arrayOf(std::initializer_list<Value> items) {
    Value array = Value::array();
    for (Value const& item : items)
        array.append(item);
    return array;
}

}  // namespace

TEST(PropertyList, ATextHoldingANulByteIsLeftOutWithItsKey) {
    Value const kept = dictionaryOf({{"kept", Value("yes")}});
    struct Case {
        char const* name;
        // Goes through damaged before it is parsed, so it has to contain the marker that belongs
        // to its format.
        Value written;  // with its marker
        PropertyListFormat format;
        // nullopt where the damaged text is the whole list and nothing is left to return.
        std::optional<Value> read;
    };
    // The loss goes up to the nearest dictionary key: a bad text in an array drops the whole
    // "recent" entry, not just one item, while in a nested dictionary only "bad" goes and "good"
    // stays. A damaged key takes its value with it.
    Case const cases[] = {
        {"text in a dictionary",
         dictionaryOf({{"version", Value("1.0#2")}, {"kept", Value("yes")}}),
         PropertyListFormat::Xml, kept},
        {"text in an array", dictionaryOf({{"recent", arrayOf({"a", "b#c"})}, {"kept", "yes"}}),
         PropertyListFormat::Xml, kept},
        {"text in a nested dictionary",
         dictionaryOf({{"inner", dictionaryOf({{"bad", "x#"}, {"good", 1}})}}),
         PropertyListFormat::Xml, dictionaryOf({{"inner", dictionaryOf({{"good", 1}})}})},
        {"text as the whole list", Value("a#b"), PropertyListFormat::Xml, std::nullopt},
        {"UTF-16 text", dictionaryOf({{"name", "R\xC3\xA9mi"}, {"kept", "yes"}}),
         PropertyListFormat::Binary, kept},
        {"UTF-16 key", dictionaryOf({{"R\xC3\xA9mi", "name"}, {"kept", "yes"}}),
         PropertyListFormat::Binary, kept},
    };
    for (Case const& c : cases) {
        std::string const bytes = damaged(c.written, c.format);
        // damaged returns an empty string if writing failed or the marker was not found. Without
        // this check, the row that expects nothing would pass for the wrong reason.
        ASSERT_FALSE(bytes.empty()) << c.name;
        EXPECT_EQ(platform::parsePropertyList(bytes), c.read) << c.name;
    }
}

TEST(PropertyList, WriteReplacesTheFileWhole) {
    testsupport::TempDir dir;
    std::string const path = dir.file("settings.plist");
    // The larger binary list is written first, so any bytes left from it would spoil the short XML
    // list that replaces it.
    ASSERT_TRUE(platform::writePropertyList(path, sampleDictionary(), PropertyListFormat::Binary));
    Value small = Value::dictionary();
    small.set("only", "one");
    ASSERT_TRUE(platform::writePropertyList(path, small, PropertyListFormat::Xml));
    EXPECT_EQ(platform::readPropertyList(path), small);
    // No temporary file may remain beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(BundleInfo, ReadsKeysOfTheBundlesInfoPlist) {
    testsupport::GameFolders folders;
    Value info = Value::dictionary();
    info.set("EAGLRenderingAPI", "OpenGLES2");
    info.set("CacheTime", 3600);
    ASSERT_TRUE(platform::writePropertyList(folders.bundle().file("Info.plist"), info,
                                            PropertyListFormat::Xml));
    // Has to follow the write, as the lookups below answer from what was loaded here.
    platform::reloadBundleInfo();
    EXPECT_EQ(platform::bundleInfoValue("EAGLRenderingAPI"), Value("OpenGLES2"));
    EXPECT_EQ(platform::bundleInfoValue("CacheTime"), Value(3600));
    EXPECT_FALSE(platform::bundleInfoValue("Missing").has_value());
}

TEST(BundleInfo, MissingInfoPlistReadsAsEmpty) {
    testsupport::GameFolders folders;
    // Loads again with no Info.plist in the new folders. The key is one that the test above sets,
    // so a value left over from it would show.
    platform::reloadBundleInfo();
    EXPECT_FALSE(platform::bundleInfoValue("EAGLRenderingAPI").has_value());
}
