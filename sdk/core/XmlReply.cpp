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
    return node->type == XML_ELEMENT_NODE && node->name &&
           name == reinterpret_cast<char const*>(node->name);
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
    return element ? textOf(xmlNodeGetContent(element)) : std::string();
}

}  // namespace sdk
