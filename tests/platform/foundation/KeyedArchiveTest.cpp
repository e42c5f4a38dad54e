/*
 * Encodes objects under class names, turns them into archive bytes and decodes them again. A
 * decoder opens an object only if its class is in the list the caller passes, and returns a value
 * only if it has the kind asked for, so a mismatch gives nothing instead of a conversion. Nested
 * objects go through the same checks.
 */
#include "platform/foundation/KeyedArchive.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyedArchive, ObjectsRoundTripAndDecodeOnlyNamedClassesAndKinds) {
    platform::KeyedEncoder child("Badge");
    child.encodeValue("count", 3);
    platform::KeyedEncoder root("Catalogue");
    root.encodeValue("name", "store");
    // A null value is not stored: the decoder must not contain this key.
    root.encodeValue("missing", platform::Value());
    root.encodeObject("badge", child);
    root.encodeObjects("badges", {child, child});
    std::optional<std::string> const bytes = platform::archivedData(root.object());
    ASSERT_TRUE(bytes.has_value());
    std::optional<platform::Value> const back = platform::unarchivedRoot(*bytes);
    ASSERT_TRUE(back.has_value());

    // The root is a Catalogue, so a list that names only Badge must not open it.
    EXPECT_FALSE(platform::KeyedDecoder::open(*back, {"Badge"}).has_value());
    std::optional<platform::KeyedDecoder> const decoder =
        platform::KeyedDecoder::open(*back, {"Other", "Catalogue"});
    ASSERT_TRUE(decoder.has_value());
    EXPECT_EQ(decoder->className(), "Catalogue");
    EXPECT_FALSE(decoder->contains("missing"));
    // The class entry belongs to the archive format and is not reported as one of the object's own
    // keys.
    EXPECT_FALSE(decoder->contains("$class"));
    ASSERT_NE(decoder->decode("name", platform::ValueKind::Text), nullptr);
    EXPECT_EQ(decoder->decode("name", platform::ValueKind::Integer), nullptr);
    // An object is no plain dictionary.
    EXPECT_EQ(decoder->decode("badge", platform::ValueKind::Dictionary), nullptr);
    EXPECT_EQ(decoder->decode("badges", platform::ValueKind::Array), nullptr);
    std::optional<platform::KeyedDecoder> const badge = decoder->decodeObject("badge", {"Badge"});
    ASSERT_TRUE(badge.has_value());
    EXPECT_EQ(*badge->decode("count", platform::ValueKind::Integer)->asInteger(), 3);
    EXPECT_FALSE(decoder->decodeObject("badge", {"Catalogue"}).has_value());
    std::optional<std::vector<platform::KeyedDecoder>> const badges =
        decoder->decodeObjects("badges", {"Badge"});
    ASSERT_TRUE(badges.has_value());
    // The same child was encoded twice and has to come back as two entries.
    EXPECT_EQ(badges->size(), 2u);
    EXPECT_FALSE(decoder->decodeObjects("badges", {"Nothing"}).has_value());
    // "name" holds text, so it cannot be read as a list of objects.
    EXPECT_FALSE(decoder->decodeObjects("name", {"Badge"}).has_value());
}

TEST(KeyedArchive, BytesThatAreNoArchiveReadAsNothing) {
    std::string const archive = platform::archivedData(platform::Value("x")).value_or("");
    // Shows that the whole archive is readable, so the 20-byte piece below can fail only because
    // it was cut.
    ASSERT_TRUE(platform::unarchivedRoot(archive).has_value());
    for (std::string const& bytes : {std::string(), std::string("bplist00"),
                                     std::string("{\"$top\":1}"), archive.substr(0, 20)})
        EXPECT_FALSE(platform::unarchivedRoot(bytes).has_value()) << bytes.size();
}

}  // namespace
