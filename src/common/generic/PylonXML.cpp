#include "generic/PylonXML.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cstring>
#include <mutex>

namespace Pylon {

namespace {

struct ParseState {
    XMLParser* parser;
    xmlParserCtxtPtr context;
};

std::string qualifiedName(xmlChar const* localName, xmlChar const* prefix) {
    std::string name;
    if (prefix) {
        name = reinterpret_cast<char const*>(prefix);
        name += ':';
    }
    name += reinterpret_cast<char const*>(localName);
    return name;
}

void onStartElement(void* context, xmlChar const* localName, xmlChar const* prefix, xmlChar const*,
                    int, xmlChar const**, int attributeCount, int, xmlChar const** attributes) {
    std::map<std::string, std::string> values;
    // Five pointers per attribute: local name, prefix, URI, value start, value end.
    for (int i = 0; i < attributeCount; ++i) {
        xmlChar const** attribute = attributes + 5 * i;
        values[qualifiedName(attribute[0], attribute[1])] =
            std::string(reinterpret_cast<char const*>(attribute[3]),
                        static_cast<size_t>(attribute[4] - attribute[3]));
    }
    static_cast<ParseState*>(context)->parser->startElement(qualifiedName(localName, prefix),
                                                            std::move(values));
}

void onEndElement(void* context, xmlChar const*, xmlChar const*, xmlChar const*) {
    static_cast<ParseState*>(context)->parser->endElement();
}

void onCharacters(void* context, xmlChar const* text, int length) {
    static_cast<ParseState*>(context)->parser->characters(
        std::string_view(reinterpret_cast<char const*>(text), static_cast<size_t>(length)));
}

// A document type declaration could declare entities or pull in outside files: refused.
void onDocumentType(void* context, xmlChar const*, xmlChar const*, xmlChar const*) {
    auto* state = static_cast<ParseState*>(context);
    state->parser->refuse("a document type declaration is not accepted");
    xmlStopParser(state->context);
}

// Errors are read from the context after the parse; nothing is printed.
void onError(void*, xmlErrorPtr) {}

xmlSAXHandler const& handler() {
    static xmlSAXHandler const sax = [] {
        xmlSAXHandler h;
        std::memset(&h, 0, sizeof h);
        h.initialized = XML_SAX2_MAGIC;
        h.startElementNs = onStartElement;
        h.endElementNs = onEndElement;
        h.characters = onCharacters;
        h.ignorableWhitespace = onCharacters;
        h.cdataBlock = onCharacters;
        h.internalSubset = onDocumentType;
        h.serror = onError;
        return h;
    }();
    return sax;
}

std::string describe(xmlParserCtxtPtr context) {
    xmlErrorPtr const error = xmlCtxtGetLastError(context);
    std::string text = error && error->message ? error->message : "the reply is no XML document";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

}  // namespace

void XMLElement::addText(std::string_view text) {
    if (m_text)
        m_text->append(text);
    else
        m_text.emplace(text);
}

void XMLElement::addAttributes(std::map<std::string, std::string> attributes) {
    m_attributes = std::move(attributes);
}

ElementList const* findGroup(ElementGroups const& groups, std::string_view name) {
    for (auto const& [groupName, list] : groups) {
        if (groupName == name)
            return &list;
    }
    return nullptr;
}

namespace {

XMLElement* appendTo(ElementGroups& groups, std::string const& name,
                     std::unique_ptr<XMLElement> element) {
    XMLElement* const added = element.get();
    // The latest group first: repeated elements and records come in runs.
    for (auto group = groups.rbegin(); group != groups.rend(); ++group) {
        if (group->first == name) {
            group->second.push_back(std::move(element));
            return added;
        }
    }
    // A record's fields are a handful of groups: room for them at once.
    if (groups.empty())
        groups.reserve(12);
    groups.emplace_back(name, ElementList{});
    groups.back().second.push_back(std::move(element));
    return added;
}

}  // namespace

XMLElement* XMLElement::addChild(std::string const& name, std::unique_ptr<XMLElement> child) {
    child->m_parent = this;
    return appendTo(m_children, name, std::move(child));
}

ElementList const* XMLElement::childList(std::string_view name) const {
    return findGroup(m_children, name);
}

XMLElement const* XMLElement::firstChild(std::string_view name) const {
    ElementList const* const list = childList(name);
    return list && !list->empty() ? list->front().get() : nullptr;
}

std::string const* XMLElement::childText(std::string_view name) const {
    XMLElement const* const child = firstChild(name);
    return child && child->m_text ? &*child->m_text : nullptr;
}

std::string const* XMLElement::attribute(std::string_view name) const {
    auto const found = m_attributes.find(std::string(name));
    return found == m_attributes.end() ? nullptr : &found->second;
}

void XMLParser::reset() {
    m_dict.clear();
    m_current = nullptr;
    m_error.clear();
    m_refused = false;
}

XMLElement const* XMLParser::root(std::string_view name) const {
    ElementList const* const list = findGroup(m_dict, name);
    return list && !list->empty() ? list->front().get() : nullptr;
}

void XMLParser::startElement(std::string name, std::map<std::string, std::string> attributes) {
    auto element = std::make_unique<XMLElement>(std::move(name));
    if (!attributes.empty())
        element->addAttributes(std::move(attributes));
    std::string const& kept = element->name();
    m_current = m_current ? m_current->addChild(kept, std::move(element))
                          : appendTo(m_dict, kept, std::move(element));
}

void XMLParser::characters(std::string_view text) {
    if (m_current)
        m_current->addText(text);
}

void XMLParser::endElement() {
    if (m_current)
        m_current = m_current->parent();
}

void XMLParser::refuse(std::string description) {
    m_refused = true;
    m_error = std::move(description);
}

bool XMLParser::parse(std::string_view bytes) {
    reset();
    if (bytes.empty()) {
        m_error = "the reply is empty";
        return false;
    }
    if (bytes.size() > MAX_BYTES) {
        m_error = "the reply is larger than the client accepts";
        return false;
    }
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });
    ParseState state{this, nullptr};
    xmlParserCtxtPtr const context = xmlCreatePushParserCtxt(const_cast<xmlSAXHandler*>(&handler()),
                                                             &state, nullptr, 0, nullptr);
    if (!context) {
        m_error = "the XML parser could not start";
        return false;
    }
    state.context = context;
    // No network, no outside DTD, no entity substitution: only what the reply holds.
    xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    int const status = xmlParseChunk(context, bytes.data(), static_cast<int>(bytes.size()), 1);
    bool const ok = status == 0 && context->wellFormed && !m_refused;
    if (!ok && !m_refused)
        m_error = describe(context);
    xmlFreeParserCtxt(context);
    m_current = nullptr;
    return ok;
}

}  // namespace Pylon
