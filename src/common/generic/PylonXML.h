// The reply tree of the leaderboard client: libxml2's SAX parser fills it with the reply's
// elements, grouped by name under their parent, each group in document order, with their
// attributes and character data. One parser belongs to each request and is reused; it owns
// every element, list, name and text of the tree, which stays valid until the next parse or
// reset (texts and attributes are views into the parser's own storage: readers copy what they
// keep).
// Limits: no document type declarations (refused), no entities beyond XML's own five, no
// network access; replies above MAX_BYTES are refused unread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace Pylon {

class XMLElement;
class ElementList;

// An element's lists (or the document's), in the order their names first came.
class ElementGroups {
public:
    class Iterator {
    public:
        explicit Iterator(ElementList const* at) : m_at(at) {}
        ElementList const& operator*() const { return *m_at; }
        Iterator& operator++();
        bool operator==(Iterator const& other) const { return m_at == other.m_at; }

    private:
        ElementList const* m_at;
    };

    bool empty() const { return !m_first; }
    Iterator begin() const { return Iterator(m_first); }
    Iterator end() const { return Iterator(nullptr); }
    // The list for name, or null.
    ElementList const* find(std::string_view name) const;

private:
    friend class XMLParser;

    ElementList* m_first = nullptr;
    ElementList* m_last = nullptr;
    // One bit per name among the lists (from the kept name's address): a name whose bit is
    // clear has no list yet, and a record's children, nearly all new names, need no search.
    uint64_t m_nameBits = 0;
};

// The children of one name under one element, in document order; iterating gives pointers
// to the elements.
class ElementList {
public:
    class Iterator;

    std::string const& name() const { return *m_name; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    XMLElement const* front() const { return m_first; }
    // Walks the list from its start (lists are read front to back); null past the end.
    XMLElement const* operator[](size_t index) const;
    Iterator begin() const;
    Iterator end() const;

private:
    friend class XMLParser;
    friend class ElementGroups;
    friend class ElementGroups::Iterator;

    std::string const* m_name = nullptr;
    XMLElement* m_first = nullptr;
    XMLElement* m_last = nullptr;
    size_t m_size = 0;
    // The same element's list of the next name.
    ElementList* m_next = nullptr;
};

class XMLElement {
public:
    std::string const& name() const { return *m_name; }
    ElementGroups const& children() const { return m_children; }
    XMLElement* parent() const { return m_parent; }
    // None when no character data came while this element was current.
    std::optional<std::string_view> text() const {
        return m_text ? std::optional<std::string_view>(std::string_view(m_text, m_textSize))
                      : std::nullopt;
    }

    // The children of that name, null when there is none.
    ElementList const* childList(std::string_view name) const;
    // The first child of that name, or null.
    XMLElement const* firstChild(std::string_view name) const;
    // The text of the first child of that name; none when the child or its text is absent.
    std::optional<std::string_view> childText(std::string_view name) const;
    // The attribute's value, or none.
    std::optional<std::string_view> attribute(std::string_view name) const;

private:
    friend class XMLParser;
    friend class ElementList;
    friend class ElementList::Iterator;

    std::string const* m_name = nullptr;
    XMLElement* m_parent = nullptr;
    // The next element of the same name under the same parent.
    XMLElement* m_nextOfName = nullptr;
    ElementGroups m_children;
    // Most elements have none; the error element has a few. In the parser's text storage.
    struct Attribute {
        std::string_view name;
        std::string_view value;
    };
    Attribute* m_attributes = nullptr;
    uint32_t m_attributeCount = 0;
    // In the parser's text storage, with room for m_textRoom bytes so that text arriving in
    // pieces grows in place; null while there is none.
    uint32_t m_textSize = 0;
    uint32_t m_textRoom = 0;
    char* m_text = nullptr;
};

class ElementList::Iterator {
public:
    explicit Iterator(XMLElement const* at) : m_at(at) {}
    XMLElement const* operator*() const { return m_at; }
    Iterator& operator++() {
        m_at = m_at->m_nextOfName;
        return *this;
    }
    bool operator==(Iterator const& other) const { return m_at == other.m_at; }

private:
    XMLElement const* m_at;
};

inline ElementGroups::Iterator& ElementGroups::Iterator::operator++() {
    m_at = m_at->m_next;
    return *this;
}

inline ElementList::Iterator ElementList::begin() const {
    return Iterator(m_first);
}

inline ElementList::Iterator ElementList::end() const {
    return Iterator(nullptr);
}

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

private:
    friend struct ParseEvents;

    // Elements and lists come from blocks kept for the parser's life, so a reply costs a
    // handful of allocations rather than several per element. Both own nothing, so emptying
    // a pool ends no object one by one.
    template <typename T>
    class Pool {
    public:
        Pool() = default;
        Pool(Pool const&) = delete;
        Pool& operator=(Pool const&) = delete;
        ~Pool() { clear(); }

        // A new T in the next free place.
        T* make() {
            if (m_next == m_end)
                startBlock();
            // Default-initialised: the members say their start values, no zeroing first.
            return new (m_next++) T;
        }
        // Forgets every T made; the blocks stay for the next reply.
        void clear() {
            m_started = 0;
            m_next = m_end = nullptr;
        }

    private:
        static_assert(std::is_trivially_destructible_v<T>);
        static constexpr size_t BLOCK = 64;
        struct Block {
            alignas(T) std::byte bytes[BLOCK * sizeof(T)];
        };
        // Makes go on in the next kept block, or a new one.
        void startBlock() {
            if (m_started == m_blocks.size())
                m_blocks.push_back(std::make_unique_for_overwrite<Block>());
            m_next = reinterpret_cast<T*>(m_blocks[m_started++]->bytes);
            m_end = m_next + BLOCK;
        }

        std::vector<std::unique_ptr<Block>> m_blocks;
        // Blocks in use, the last one from m_next to m_end.
        size_t m_started = 0;
        T* m_next = nullptr;
        T* m_end = nullptr;
    };

    // Texts and attributes, in chunks that never move, so a view stays valid until reset: a
    // reply's texts take a chunk or two instead of an allocation each, and the records copy
    // them once. A text larger than a chunk gets one of its own.
    class TextStore {
    public:
        // size bytes at a multiple of align.
        char* allocate(size_t size, size_t align = 1) {
            size_t const start = (m_used + align - 1) / align * align;
            // No chunk yet when m_chunkSize is 0.
            if (m_chunkSize == 0 || start > m_chunkSize || size > m_chunkSize - start)
                return allocateChunk(size);
            m_used = start + size;
            return m_chunks.back().get() + start;
        }
        // Forgets every text; one chunk of the usual size stays for the next reply.
        void clear();

    private:
        // size bytes at the start of a new chunk.
        char* allocateChunk(size_t size);

        static constexpr size_t CHUNK = 4096;
        std::vector<std::unique_ptr<char[]>> m_chunks;
        size_t m_chunkSize = 0;
        size_t m_used = 0;
    };

    // The kept name for libxml2's local name and prefix.
    std::string const* nameOf(unsigned char const* localName, unsigned char const* prefix);
    XMLElement* startElement(std::string const* name);
    // A copy of text in the text storage.
    std::string_view keep(std::string_view text);
    // libxml2's attributes (five pointers each) into the element; a repeated name keeps the
    // last value.
    void addAttributes(XMLElement& element, int count, unsigned char const** attributes);
    void append(ElementGroups& groups, XMLElement* element);
    void characters(std::string_view text);
    void endElement();
    // Stops the parse with that description (a document type declaration, for one).
    void refuse(std::string description);

    Pool<XMLElement> m_elements;
    Pool<ElementList> m_lists;
    TextStore m_texts;
    // Every element name and a cache of libxml2's pointers to them: it hands the same
    // pointer for a name throughout a parse, and replies repeat a dozen names.
    std::unordered_set<std::string> m_names;
    struct CachedName {
        unsigned char const* localName = nullptr;
        unsigned char const* prefix = nullptr;
        std::string const* name = nullptr;
    };
    static constexpr unsigned NAME_CACHE_BITS = 6;
    static constexpr size_t NAME_PROBES = 8;
    std::array<CachedName, size_t{1} << NAME_CACHE_BITS> m_nameCache{};
    ElementGroups m_dict;
    XMLElement* m_current = nullptr;
    std::string m_error;
    bool m_refused = false;
};

// The list for name in groups, or null.
ElementList const* findGroup(ElementGroups const& groups, std::string_view name);

}  // namespace Pylon
