/*
 * Turns small JSON texts into XML property lists and parses them back, or expects the path of the
 * first value that a list cannot hold.
 */
#include "content/PlistWriter.h"
#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

namespace {

TEST(PlistWriter, JsonObjectsBecomePropertyListsOrNameTheirFirstBadValue) {
    struct Case {
        char const* json;
        char const* bad;  // null: written
    };
    // The path joins keys and array positions: the 1.5 under b in the second element of a is
    // a[1].b. A root that is not an object has the empty path.
    Case const cases[] = {
        {R"({"a":"x & y","b":[{"c":["q"]}],"d":true,"e":-3})", nullptr},
        {R"({"a":null})", "a"},
        {R"({"a":[1,{"b":1.5}]})", "a[1].b"},
        {R"([1])", ""},
    };
    for (Case const& c : cases) {
        // Starts with a marker so that an empty path reported for the root differs from a string
        // never written.
        std::string bad = "unset";
        std::optional<std::string> const plist =
            content::xmlPropertyList(nlohmann::ordered_json::parse(c.json), bad);
        if (c.bad) {
            EXPECT_FALSE(plist.has_value()) << c.json;
            EXPECT_EQ(bad, c.bad) << c.json;
            continue;
        }
        ASSERT_TRUE(plist.has_value()) << c.json;
        std::optional<platform::Value> const read = platform::parsePropertyList(*plist);
        ASSERT_TRUE(read.has_value()) << *plist;
        EXPECT_EQ(*read->find("a"), platform::Value("x & y"));
        EXPECT_EQ(*read->find("d"), platform::Value(true));
        EXPECT_EQ(*read->find("e"), platform::Value(-3));
        platform::Value const* list = read->find("b");
        ASSERT_TRUE(list && list->asArray() && list->asArray()->size() == 1);
        EXPECT_EQ(*list->asArray()->front().find("c")->asArray(), platform::Value::Array{"q"});
    }
}

}  // namespace
