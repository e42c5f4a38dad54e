#include "generic/PylonXML.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace Pylon {

namespace {

std::string_view textOf(xmlChar const* text) {
    return text ? std::string_view(reinterpret_cast<char const*>(text)) : std::string_view();
}

std::string qualifiedName(xmlChar const* localName, xmlChar const* prefix) {
    std::string name;
    if (prefix) {
        name = textOf(prefix);
        name += ':';
    }
    name += textOf(localName);
    return name;
}

}  // namespace

// libxml2's callbacks, with access to the parser they fill.
struct ParseEvents {
    XMLParser* parser;
    xmlParserCtxtPtr context;

    static void startElement(void* context, xmlChar const* localName, xmlChar const* prefix,
                             xmlChar const*, int, xmlChar const**, int attributeCount, int,
                             xmlChar const** attributes) {
        XMLParser& parser = *static_cast<ParseEvents*>(context)->parser;
        XMLElement* const element = parser.startElement(parser.nameOf(localName, prefix));
        // Five pointers per attribute: local name, prefix, URI, value start, value end.
        for (int i = 0; i < attributeCount; ++i) {
            xmlChar const** attribute = attributes + 5 * i;
            parser.addAttribute(*element, qualifiedName(attribute[0], attribute[1]),
                                std::string(reinterpret_cast<char const*>(attribute[3]),
                                            static_cast<size_t>(attribute[4] - attribute[3])));
        }
    }

    static void endElement(void* context, xmlChar const*, xmlChar const*, xmlChar const*) {
        static_cast<ParseEvents*>(context)->parser->endElement();
    }

    static void characters(void* context, xmlChar const* text, int length) {
        static_cast<ParseEvents*>(context)->parser->characters(
            std::string_view(reinterpret_cast<char const*>(text), static_cast<size_t>(length)));
    }

    // A document type declaration could declare entities or pull in outside files: refused.
    static void documentType(void* context, xmlChar const*, xmlChar const*, xmlChar const*) {
        auto* events = static_cast<ParseEvents*>(context);
        events->parser->refuse("a document type declaration is not accepted");
        xmlStopParser(events->context);
    }

    // Errors are read from the context after the parse; nothing is printed.
    static void error(void*, xmlErrorPtr) {}
};

namespace {

xmlSAXHandler const& handler() {
    static xmlSAXHandler const sax = [] {
        xmlSAXHandler h;
        std::memset(&h, 0, sizeof h);
        h.initialized = XML_SAX2_MAGIC;
        h.startElementNs = ParseEvents::startElement;
        h.endElementNs = ParseEvents::endElement;
        h.characters = ParseEvents::characters;
        h.ignorableWhitespace = ParseEvents::characters;
        h.cdataBlock = ParseEvents::characters;
        h.internalSubset = ParseEvents::documentType;
        h.serror = ParseEvents::error;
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

XMLElement const* ElementList::operator[](size_t index) const {
    XMLElement const* at = m_first;
    for (; at && index > 0; --index)
        at = at->m_nextOfName;
    return at;
}

ElementList const* ElementGroups::find(std::string_view name) const {
    for (ElementList const* list = m_first; list; list = list->m_next) {
        if (*list->m_name == name)
            return list;
    }
    return nullptr;
}

ElementList const* findGroup(ElementGroups const& groups, std::string_view name) {
    return groups.find(name);
}

ElementList const* XMLElement::childList(std::string_view name) const {
    return m_children.find(name);
}

XMLElement const* XMLElement::firstChild(std::string_view name) const {
    ElementList const* const list = childList(name);
    return list ? list->front() : nullptr;
}

std::string const* XMLElement::childText(std::string_view name) const {
    XMLElement const* const child = firstChild(name);
    return child && child->m_text ? &*child->m_text : nullptr;
}

std::string const* XMLElement::attribute(std::string_view name) const {
    for (auto const& [key, value] : m_attributes) {
        if (key == name)
            return &value;
    }
    return nullptr;
}

std::string const* XMLParser::nameOf(unsigned char const* localName, unsigned char const* prefix) {
    // Names sit side by side in libxml2's dictionary: the pointer's bits are mixed.
    uint64_t const mixed = uint64_t{reinterpret_cast<uintptr_t>(localName)} * 0x9E3779B97F4A7C15u;
    CachedName& cached = m_nameCache[(mixed >> 32) % m_nameCache.size()];
    // The cache is emptied before each parse, and within one parse libxml2's dictionary keeps
    // one pointer per name: equal pointers are the same name, no spelling to compare.
    if (cached.name && cached.localName == localName && cached.prefix == prefix)
        return cached.name;
    std::string const* const name = &*m_names.insert(qualifiedName(localName, prefix)).first;
    cached = CachedName{localName, prefix, name};
    return name;
}

void XMLParser::append(ElementGroups& groups, XMLElement* element) {
    std::string const* const name = element->m_name;
    // The latest list first: repeated elements and records come in runs.
    ElementList* list = groups.m_last;
    if (list && list->m_name != name) {
        list = groups.m_first;
        while (list && list->m_name != name)
            list = list->m_next;
    }
    if (!list) {
        list = m_lists.make();
        list->m_name = name;
        (groups.m_last ? groups.m_last->m_next : groups.m_first) = list;
        groups.m_last = list;
    }
    (list->m_last ? list->m_last->m_nextOfName : list->m_first) = element;
    list->m_last = element;
    ++list->m_size;
}

void XMLParser::reset() {
    m_elements.clear();
    m_lists.clear();
    m_names.clear();
    m_nameCache.fill(CachedName{});
    m_dict = ElementGroups();
    m_current = nullptr;
    m_error.clear();
    m_refused = false;
}

XMLElement const* XMLParser::root(std::string_view name) const {
    ElementList const* const list = m_dict.find(name);
    return list ? list->front() : nullptr;
}

XMLElement* XMLParser::startElement(std::string const* name) {
    XMLElement* const element = m_elements.make();
    element->m_name = name;
    element->m_parent = m_current;
    append(m_current ? m_current->m_children : m_dict, element);
    m_current = element;
    return element;
}

void XMLParser::addAttribute(XMLElement& element, std::string name, std::string value) {
    auto& kept = element.m_attributes;
    auto const same = std::find_if(kept.begin(), kept.end(),
                                   [&name](auto const& each) { return each.first == name; });
    if (same != kept.end())
        same->second = std::move(value);
    else
        kept.emplace_back(std::move(name), std::move(value));
}

void XMLParser::characters(std::string_view text) {
    if (!m_current)
        return;
    if (m_current->m_text)
        m_current->m_text->append(text);
    else
        m_current->m_text.emplace(text);
}

void XMLParser::endElement() {
    if (m_current)
        m_current = m_current->m_parent;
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
    ParseEvents events{this, nullptr};
    xmlParserCtxtPtr const context = xmlCreatePushParserCtxt(const_cast<xmlSAXHandler*>(&handler()),
                                                             &events, nullptr, 0, nullptr);
    if (!context) {
        m_error = "the XML parser could not start";
        return false;
    }
    events.context = context;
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
