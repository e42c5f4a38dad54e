// A reply of the leaderboard service or of the friends and avatar servers read as an XML
// document that answers XPath queries.
// The reader loads no DTD, expands no entities, reaches no network and refuses documents
// with a document type or larger than kMaxBytes: such a reply reads as no document.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace sdk {

class XmlReply {
public:
    static constexpr size_t kMaxBytes = 4 * 1024 * 1024;
    using Node = _xmlNode const*;

    explicit XmlReply(std::string_view text);
    ~XmlReply();
    XmlReply(XmlReply const&) = delete;
    XmlReply& operator=(XmlReply const&) = delete;

    bool isDocument() const { return m_doc != nullptr; }
    // The elements the path matches, in document order; none without a document.
    std::vector<Node> select(char const* path) const;
    // The elements of that name anywhere in the document, in document order: what "//name"
    // selects, found by one walk of the tree instead of an XPath evaluation.
    std::vector<Node> elementsNamed(std::string_view name) const;
    // The attribute's text; the empty text when missing.
    static std::string attribute(Node element, char const* name);
    // The element children that have a name and a text value, as (name, text).
    static std::vector<std::pair<std::string, std::string>> children(Node element);
    // The text of the first such child of that name; the empty text when none.
    static std::string child(Node element, std::string_view name);
    // The first element child of that name, leaf or not; null when none.
    static Node firstChild(Node element, std::string_view name);
    // Every element child of that name, in document order.
    static std::vector<Node> childrenNamed(Node element, std::string_view name);
    // The element's text content; the empty text for none.
    static std::string text(Node element);

private:
    _xmlDoc* m_doc = nullptr;
};

}  // namespace sdk
