#include "sdk/core/XmlReply.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

namespace sdk {

namespace {

std::string textOf(xmlChar* owned) {
    if (!owned)
        return std::string();
    std::string text(reinterpret_cast<char const*>(owned));
    xmlFree(owned);
    return text;
}

// Whether a child element holds text only (a leaf): elements with element children are
// structure, not values.
bool isValueElement(xmlNode const* node) {
    for (xmlNode const* inner = node->children; inner; inner = inner->next) {
        if (inner->type == XML_ELEMENT_NODE)
            return false;
    }
    return true;
}

// libxml2 reports encoding faults through its generic handler whatever the options say; a
// damaged reply is the caller's to report, not the library's.
void ignoreXmlMessage(void*, char const*, ...) {}

}  // namespace

XmlReply::XmlReply(std::string_view text) {
    if (text.empty() || text.size() > kMaxBytes)
        return;
    // No DTD loading, no entity substitution, no network; errors stay off standard error.
    int const options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlSetGenericErrorFunc(nullptr, ignoreXmlMessage);
    xmlDoc* const doc =
        xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, options);
    if (!doc)
        return;
    if (doc->intSubset || doc->extSubset || !xmlDocGetRootElement(doc)) {
        xmlFreeDoc(doc);
        return;
    }
    m_doc = doc;
}

XmlReply::~XmlReply() {
    if (m_doc)
        xmlFreeDoc(m_doc);
}

std::vector<XmlReply::Node> XmlReply::select(char const* path) const {
    std::vector<Node> found;
    if (!m_doc)
        return found;
    xmlXPathContext* const context = xmlXPathNewContext(m_doc);
    if (!context)
        return found;
    xmlXPathObject* const result =
        xmlXPathEvalExpression(reinterpret_cast<xmlChar const*>(path), context);
    if (result && result->nodesetval) {
        for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
            xmlNode const* const node = result->nodesetval->nodeTab[i];
            if (node && node->type == XML_ELEMENT_NODE)
                found.push_back(node);
        }
    }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return found;
}

std::string XmlReply::attribute(Node element, char const* name) {
    if (!element)
        return std::string();
    return textOf(xmlGetProp(element, reinterpret_cast<xmlChar const*>(name)));
}

std::vector<std::pair<std::string, std::string>> XmlReply::children(Node element) {
    std::vector<std::pair<std::string, std::string>> values;
    if (!element)
        return values;
    for (xmlNode const* node = element->children; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE || !node->name || !isValueElement(node))
            continue;
        values.emplace_back(reinterpret_cast<char const*>(node->name),
                            textOf(xmlNodeGetContent(node)));
    }
    return values;
}

std::string XmlReply::child(Node element, std::string_view name) {
    if (!element)
        return std::string();
    for (xmlNode const* node = element->children; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && node->name &&
            name == reinterpret_cast<char const*>(node->name) && isValueElement(node))
            return textOf(xmlNodeGetContent(node));
    }
    return std::string();
}

namespace {

bool isElementNamed(xmlNode const* node, std::string_view name) {
    if (node->type != XML_ELEMENT_NODE || !node->name)
        return false;
    // The node's name ends at its terminator, which differs from every character of a name.
    char const* const own = reinterpret_cast<char const*>(node->name);
    for (size_t i = 0; i < name.size(); ++i) {
        if (own[i] != name[i])
            return false;
    }
    return own[name.size()] == '\0';
}

}  // namespace

XmlReply::Node XmlReply::firstChild(Node element, std::string_view name) {
    if (!element)
        return nullptr;
    for (xmlNode const* node = element->children; node; node = node->next) {
        if (isElementNamed(node, name))
            return node;
    }
    return nullptr;
}

std::vector<XmlReply::Node> XmlReply::childrenNamed(Node element, std::string_view name) {
    std::vector<Node> found;
    if (!element)
        return found;
    for (xmlNode const* node = element->children; node; node = node->next) {
        if (isElementNamed(node, name))
            found.push_back(node);
    }
    return found;
}

std::string XmlReply::text(Node element) {
    if (!element)
        return std::string();
    // A leaf's single text node is read in place, without the copy the library would make.
    xmlNode const* const only = element->children;
    if (only && !only->next &&
        (only->type == XML_TEXT_NODE || only->type == XML_CDATA_SECTION_NODE))
        return only->content ? std::string(reinterpret_cast<char const*>(only->content))
                             : std::string();
    return textOf(xmlNodeGetContent(element));
}

std::vector<XmlReply::Node> XmlReply::elementsNamed(std::string_view name) const {
    std::vector<Node> found;
    if (!m_doc)
        return found;
    // Depth first in document order, without recursion: a deep document cannot exhaust the stack.
    xmlNode const* const root = xmlDocGetRootElement(m_doc);
    xmlNode const* node = root;
    while (node) {
        // As XPath without registered prefixes, only elements outside any namespace match.
        if (!node->ns && isElementNamed(node, name))
            found.push_back(node);
        if (node->children && node->type == XML_ELEMENT_NODE) {
            node = node->children;
            continue;
        }
        while (node && node != root && !node->next)
            node = node->parent;
        if (!node || node == root)
            break;
        node = node->next;
    }
    return found;
}

}  // namespace sdk
