// The reply tree of the leaderboard client: libxml2's SAX parser fills it with the reply's
// elements, grouped by name under their parent, each group in document order, with their
// attributes and character data. One parser belongs to each request and is reused.
// Limits: no document type declarations (refused), no entities beyond XML's own five, no
// network access; replies above MAX_BYTES are refused unread.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Pylon {

class XMLElement;
using ElementList = std::vector<std::unique_ptr<XMLElement>>;
// Element name → the elements of that name in document order; names in first-seen order.
using ElementGroups = std::vector<std::pair<std::string, ElementList>>;

class XMLElement {
public:
    explicit XMLElement(std::string name) : m_name(std::move(name)) {}

    void addText(std::string_view text);
    void addAttributes(std::map<std::string, std::string> attributes);
    // Appends to the list for name (made on first use); the child's parent becomes this.
    XMLElement* addChild(std::string const& name, std::unique_ptr<XMLElement> child);

    std::string const& name() const { return m_name; }
    std::map<std::string, std::string> const& attributes() const { return m_attributes; }
    ElementGroups const& children() const { return m_children; }
    XMLElement* parent() const { return m_parent; }
    // None when no character data came while this element was current.
    std::optional<std::string> const& text() const { return m_text; }

    // The children of that name, null when there is none.
    ElementList const* childList(std::string_view name) const;
    // The first child of that name, or null.
    XMLElement const* firstChild(std::string_view name) const;
    // The text of the first child of that name; null when the child or its text is absent.
    std::string const* childText(std::string_view name) const;
    // The attribute's value, or null.
    std::string const* attribute(std::string_view name) const;

private:
    std::string m_name;
    std::map<std::string, std::string> m_attributes;
    ElementGroups m_children;
    XMLElement* m_parent = nullptr;
    std::optional<std::string> m_text;
};

class XMLParser {
public:
    // A reply is a few kilobytes; a stat with its ghost stays far below.
    static constexpr size_t MAX_BYTES = 4 * 1024 * 1024;

    XMLParser() = default;
    XMLParser(XMLParser const&) = delete;
    XMLParser& operator=(XMLParser const&) = delete;

    // Empties the tree and the error.
    void reset();
    // Builds the tree from the bytes; false with error() describing why when they are no
    // well-formed document (what was read so far stays in the tree).
    bool parse(std::string_view bytes);
    std::string const& error() const { return m_error; }

    // The top-level elements.
    ElementGroups const& dict() const { return m_dict; }
    // The first top-level element of that name, or null.
    XMLElement const* root(std::string_view name) const;
    XMLElement* currentElement() const { return m_current; }

    // The parse events.
    void startElement(std::string name, std::map<std::string, std::string> attributes);
    void characters(std::string_view text);
    void endElement();
    // Stops the parse with that description (a document type declaration, for one).
    void refuse(std::string description);

private:
    ElementGroups m_dict;
    XMLElement* m_current = nullptr;
    std::string m_error;
    bool m_refused = false;
};

// The list for name in groups, or null.
ElementList const* findGroup(ElementGroups const& groups, std::string_view name);

}  // namespace Pylon
