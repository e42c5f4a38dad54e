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

// The top bits of the pointer's mixed bits: names sit side by side in memory, so the low bits
// alone would crowd a few values.
size_t mixedBits(void const* pointer, unsigned bits) {
    uint64_t const mixed = uint64_t{reinterpret_cast<uintptr_t>(pointer)} * 0x9E3779B97F4A7C15u;
    return static_cast<size_t>(mixed >> (64 - bits));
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
        if (attributeCount > 0)
            parser.addAttributes(*element, attributeCount, attributes);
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

std::optional<std::string_view> XMLElement::childText(std::string_view name) const {
    XMLElement const* const child = firstChild(name);
    return child ? child->text() : std::nullopt;
}

std::optional<std::string_view> XMLElement::attribute(std::string_view name) const {
    for (uint32_t i = 0; i < m_attributeCount; ++i) {
        if (m_attributes[i].name == name)
            return m_attributes[i].value;
    }
    return std::nullopt;
}

char* XMLParser::TextStore::allocateChunk(size_t size) {
    // new[] aligns a chunk's start for any type.
    m_chunkSize = std::max(CHUNK, size);
    m_chunks.push_back(std::make_unique_for_overwrite<char[]>(m_chunkSize));
    m_used = size;
    return m_chunks.back().get();
}

void XMLParser::TextStore::clear() {
    // One chunk of the usual size stays; a large text's own chunk is not kept for the
    // request's life.
    bool const keepLast = m_chunkSize == CHUNK;
    m_chunks.erase(m_chunks.begin(), keepLast ? m_chunks.end() - 1 : m_chunks.end());
    if (!keepLast)
        m_chunkSize = 0;
    m_used = 0;
}

std::string const* XMLParser::nameOf(unsigned char const* localName, unsigned char const* prefix) {
    size_t slot = mixedBits(localName, NAME_CACHE_BITS);
    // The cache is emptied before each parse, and within one parse libxml2's dictionary keeps
    // one pointer per name: equal pointers are the same name, no spelling to compare. Slots
    // that collide probe onward rather than evict, so two names sharing a slot do not make
    // every element of theirs build and look up its name again.
    for (size_t probes = 0; probes < NAME_PROBES; ++probes) {
        CachedName& cached = m_nameCache[slot];
        if (!cached.name) {
            std::string const* const name =
                &*m_names.insert(qualifiedName(localName, prefix)).first;
            cached = CachedName{localName, prefix, name};
            return name;
        }
        if (cached.localName == localName && cached.prefix == prefix)
            return cached.name;
        slot = (slot + 1) % m_nameCache.size();
    }
    // A reply of very many names: past the nearby slots, the set alone.
    return &*m_names.insert(qualifiedName(localName, prefix)).first;
}

void XMLParser::append(ElementGroups& groups, XMLElement* element) {
    std::string const* const name = element->m_name;
    uint64_t const bit = uint64_t{1} << mixedBits(name, 6);
    // The latest list first: repeated elements and records come in runs.
    ElementList* list = groups.m_last;
    if (list && list->m_name != name) {
        list = nullptr;
        if (groups.m_nameBits & bit) {
            list = groups.m_first;
            while (list && list->m_name != name)
                list = list->m_next;
        }
    }
    if (!list) {
        groups.m_nameBits |= bit;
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
    m_texts.clear();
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

std::string_view XMLParser::keep(std::string_view text) {
    char* const kept = m_texts.allocate(text.size());
    std::memcpy(kept, text.data(), text.size());
    return std::string_view(kept, text.size());
}

void XMLParser::addAttributes(XMLElement& element, int count, unsigned char const** attributes) {
    auto* const kept = reinterpret_cast<XMLElement::Attribute*>(
        m_texts.allocate(sizeof(XMLElement::Attribute) * static_cast<size_t>(count),
                         alignof(XMLElement::Attribute)));
    uint32_t keptCount = 0;
    // Five pointers per attribute: local name, prefix, URI, value start, value end.
    for (int i = 0; i < count; ++i) {
        unsigned char const** attribute = attributes + 5 * i;
        std::string_view const value(reinterpret_cast<char const*>(attribute[3]),
                                     static_cast<size_t>(attribute[4] - attribute[3]));
        std::string const name = qualifiedName(attribute[0], attribute[1]);
        auto* const end = kept + keptCount;
        auto* const same =
            std::find_if(kept, end, [&name](auto const& each) { return each.name == name; });
        if (same != end) {
            same->value = keep(value);
        } else {
            new (end) XMLElement::Attribute{keep(name), keep(value)};
            ++keptCount;
        }
    }
    element.m_attributes = kept;
    element.m_attributeCount = keptCount;
}

void XMLParser::characters(std::string_view text) {
    if (!m_current)
        return;
    XMLElement& element = *m_current;
    if (!element.m_text) {
        // Most texts come in one piece: room for exactly that.
        element.m_text = m_texts.allocate(text.size());
        element.m_textRoom = static_cast<uint32_t>(text.size());
    } else if (text.size() > element.m_textRoom - element.m_textSize) {
        // A text in pieces moves to twice its room, so a long one is copied a bounded number
        // of times in all, wherever other texts came between its pieces.
        size_t const room =
            std::max(size_t{element.m_textSize} + text.size(), 2 * size_t{element.m_textRoom});
        char* const moved = m_texts.allocate(room);
        std::memcpy(moved, element.m_text, element.m_textSize);
        element.m_text = moved;
        element.m_textRoom = static_cast<uint32_t>(room);
    }
    std::memcpy(element.m_text + element.m_textSize, text.data(), text.size());
    element.m_textSize += static_cast<uint32_t>(text.size());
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
