/*
 * Feeds XML strings to the parser and walks the tree it builds: root() finds the top element by
 * name, and child lists, first children, attributes and texts are read from there. Each new parse
 * drops the tree before it, so elements have to be looked up again afterwards. Absent texts and
 * attributes test as false and are dereferenced only where the document is known to hold them.
 * Refused input must give both a false result and an error message.
 */
#include "generic/PylonXML.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Pylon::XMLElement;
using Pylon::XMLParser;

TEST(PylonXML, BuildsTheTreeWithGroupsInDocumentOrder) {
    XMLParser parser;
    ASSERT_TRUE(
        parser.parse("<?xml version=\"1.0\"?><Resources kind=\"list\"><Stat><value>5</value></Stat>"
                     "<URI>/users/1</URI><Stat><value>9</value></Stat></Resources>"));
    XMLElement const* root = parser.root("Resources");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->parent(), nullptr);
    ASSERT_TRUE(root->attribute("kind"));
    EXPECT_EQ(*root->attribute("kind"), "list");
    // The two Stat elements stand on either side of URI, so a list of two shows that children are
    // grouped by name even when they are not neighbours.
    auto const* stats = root->childList("Stat");
    ASSERT_NE(stats, nullptr);
    ASSERT_EQ(stats->size(), 2u);
    EXPECT_EQ(*(*stats)[0]->childText("value"), "5");
    EXPECT_EQ(*(*stats)[1]->childText("value"), "9");
    EXPECT_EQ((*stats)[0]->parent(), root);
    // Readers that take one take the first.
    EXPECT_EQ(*root->firstChild("Stat")->childText("value"), "5");
    // A child that does not exist gives no text at all, which differs from an empty string.
    EXPECT_FALSE(root->childText("Missing"));
}

TEST(PylonXML, TextIsConcatenatedAndAbsentForEmptyElements) {
    XMLParser parser;
    // Entities and a CDATA section split the text into several events.
    ASSERT_TRUE(parser.parse("<a><b>x &amp; y<![CDATA[ <z> ]]>w</b><c/><d>\n  <e/>\n</d></a>"));
    XMLElement const* a = parser.root("a");
    ASSERT_NE(a, nullptr);
    // The blanks around <z> come from inside the CDATA section, where markup counts as plain
    // characters.
    EXPECT_EQ(*a->childText("b"), "x & y <z> w");
    EXPECT_FALSE(a->firstChild("c")->text());
    // Only child elements: the white space between them.
    EXPECT_EQ(*a->childText("d"), "\n  \n");
}

TEST(PylonXML, TextResumedAfterChildrenStaysWholeAndInOrder) {
    // A text that resumes after its children's texts, and one long enough to arrive in many
    // pieces and outgrow the parser's text storage while other texts sit between its pieces.
    std::string long1, long2;
    // Digits in one and letters in the other make a lost, repeated or swapped piece visible in the
    // 40000 joined characters.
    for (int i = 0; i < 20000; ++i) {
        long1 += std::to_string(i % 10);
        long2 += static_cast<char>('a' + i % 26);
    }
    XMLParser parser;
    ASSERT_TRUE(parser.parse("<a>one<b>two</b>three<c k=\"v\">four</c>five<d>" + long1 +
                             "<e>six</e>" + long2 + "</d></a>"));
    XMLElement const* a = parser.root("a");
    ASSERT_NE(a, nullptr);
    // The text of a comes in three runs, with the texts of b and c arriving between them; neither
    // may leak in.
    EXPECT_EQ(*a->text(), "onethreefive");
    EXPECT_EQ(*a->childText("b"), "two");
    EXPECT_EQ(*a->childText("c"), "four");
    EXPECT_EQ(*a->firstChild("c")->attribute("k"), "v");
    XMLElement const* d = a->firstChild("d");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(*d->text(), long1 + long2);
    EXPECT_EQ(*d->childText("e"), "six");
}

TEST(PylonXML, ResetEmptiesTheTreeAndTheParserIsReused) {
    XMLParser parser;
    ASSERT_TRUE(parser.parse("<Token/>"));
    // There is no reset() between the two parses: the second one alone must remove Token.
    ASSERT_TRUE(parser.parse("<User/>"));
    EXPECT_EQ(parser.root("Token"), nullptr);
    EXPECT_NE(parser.root("User"), nullptr);
    parser.reset();
    EXPECT_TRUE(parser.dict().empty());
    EXPECT_EQ(parser.currentElement(), nullptr);
}

TEST(PylonXML, RefusesWhatIsNoPlainDocument) {
    struct Case {
        char const* name;
        std::string bytes;
    };
    // The last row puts seven bytes of tags around MAX_BYTES characters, so the whole document is
    // over the limit.
    Case const cases[] = {
        {"empty", ""},
        {"not XML", "this is not xml"},
        {"cut off", "<Resources><Stat>"},
        {"internal entity", "<!DOCTYPE a [<!ENTITY e \"xxxxxxxx\">]><a>&e;&e;</a>"},
        {"outside file", "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>"},
        {"external entity", "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><a>&e;</a>"},
        {"undeclared entity", "<a>&nothing;</a>"},
        {"too large", "<a>" + std::string(XMLParser::MAX_BYTES, 'x') + "</a>"},
    };
    for (Case const& c : cases) {
        // A fresh parser for each row keeps an error message left by one row from satisfying the
        // next.
        XMLParser parser;
        EXPECT_FALSE(parser.parse(c.bytes)) << c.name;
        EXPECT_FALSE(parser.error().empty()) << c.name;
        // Nothing an entity or an outside file holds reached the tree.
        if (XMLElement const* a = parser.root("a")) {
            EXPECT_FALSE(a->text()) << c.name;
        }
    }
}

TEST(PylonXML, ElementNamesAreKeptAsWritten) {
    XMLParser parser;
    ASSERT_TRUE(
        parser.parse("<p:Token xmlns:p=\"urn:x\"><p:sessionKey>k</p:sessionKey></p:Token>"));
    // The lookup uses the prefix as part of the name; the namespace address plays no role.
    XMLElement const* root = parser.root("p:Token");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(*root->childText("p:sessionKey"), "k");
}

TEST(PylonXML, ManyNamesKeepTheirOwnListsAcrossReplies) {
    // More names than the parser keeps at hand, each twice and apart, some with a prefix.
    auto nameOf = [](int i) { return (i % 2 ? "p:n" : "n") + std::to_string(i); };
    // The prefix is declared on the root so that the names with p: below it are well formed.
    std::string body = "<r xmlns:p=\"urn:x\">";
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 300; ++i)
            body +=
                "<" + nameOf(i) + ">" + std::to_string(round * 1000 + i) + "</" + nameOf(i) + ">";
    }
    body += "</r>";
    XMLParser parser;
    ASSERT_TRUE(parser.parse(body));
    XMLElement const* root = parser.root("r");
    ASSERT_NE(root, nullptr);
    for (int i = 0; i < 300; ++i) {
        auto const* list = root->childList(nameOf(i));
        ASSERT_NE(list, nullptr) << nameOf(i);
        ASSERT_EQ(list->size(), 2u) << nameOf(i);
        // For i = 8 the name is n8 and its texts are 8 from the first round and 1008 from the
        // second.
        EXPECT_EQ(*(*list)[0]->text(), std::to_string(i)) << nameOf(i);
        EXPECT_EQ(*(*list)[1]->text(), std::to_string(1000 + i)) << nameOf(i);
        // The list answers null at the index just past its last element, here 2 for a size of 2.
        EXPECT_EQ((*list)[2], nullptr) << nameOf(i);
    }
    // The next reply starts with none of these names.
    ASSERT_TRUE(parser.parse("<r><n7>x</n7><n8/></r>"));
    // The earlier root belonged to the tree that the second parse dropped, so the pointer must be
    // fetched anew before use.
    root = parser.root("r");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(*root->childText("n7"), "x");
    EXPECT_EQ(root->childList("n9"), nullptr);
    // n8 had two entries in the first document and has one here, so a count of 1 shows that its
    // old list was not carried over.
    EXPECT_EQ(root->childList("n8")->size(), 1u);
}

}  // namespace
