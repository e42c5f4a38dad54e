// Writes the engine's scene files from the descriptions of SceneObjects.h: records in the order
// they are added, grouped into sections, each object numbered by its place in the file. Tests
// use it for every scene fixture, including deliberately odd ones.
#pragma once

#include "content/SceneObjects.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace content {

// The framing of one section. Empty values are computed; given ones are written as they are,
// whatever the section holds (the objects are never compressed).
struct SectionFraming {
    uint8_t compression = 0;
    std::optional<uint32_t> totalLength{};         // 13 + the object bytes
    std::optional<uint32_t> uncompressedLength{};  // the object bytes
    std::optional<uint32_t> checksum{};            // Adler-32 from the compression byte on
};

// What the gzip header of a wrapped file carries besides the compressed data: each optional
// field sets its flag (a file name FNAME, a comment FCOMMENT, extra bytes FEXTRA, a header
// checksum FHCRC), so fixtures can exercise every header the engine's reader skips.
struct GzipHeader {
    std::string fileName;
    std::string comment;
    std::vector<uint8_t> extra;
    bool headerCrc = false;
};

class SceneWriter {
public:
    // Starts the way exporters do: a section holding only the header record (object 1); the
    // next record opens a second section unless beginSection came first.
    SceneWriter();
    // Starts with no header and no section.
    static SceneWriter bare();

    // Records added from now on go into a new section.
    void beginSection(SectionFraming framing = {});

    // Appends a record to the current section (opening one first when needed) and returns its
    // reference. References inside it must name earlier records; write() checks them.
    template <class T>
    scene::Ref add(T object, std::string_view label = {}) {
        static_assert(scene::IS_RECORD<T>, "not a scene record description");
        return append(scene::Record(std::in_place_type<T>, std::move(object)), label);
    }
    scene::Ref addRecord(uint8_t type, std::vector<uint8_t> data, std::string_view label = {}) {
        return add(scene::RawRecord{type, std::move(data)}, label);
    }
    // Appends bytes to the current section's object data without record framing or an object
    // number: half records, records that lie about their length.
    void addBytes(std::vector<uint8_t> bytes);

    // The description behind a reference, to change before writing; null for another type. The
    // pointer stays valid while the writer lives, whatever is added after.
    template <class T>
    T* get(scene::Ref ref) {
        static_assert(scene::IS_RECORD<T>, "not a scene record description");
        Entry* entry = entryOf(ref);
        return entry && entry->record ? std::get_if<T>(&*entry->record) : nullptr;
    }

    // Objects added so far (the next one gets this count + 1).
    uint32_t objectCount() const { return static_cast<uint32_t>(m_objects.size()); }

    struct Output {
        std::vector<uint8_t> bytes;  // empty on failure
        std::string error;
        explicit operator bool() const { return error.empty(); }
    };
    // The plain file. Fails, naming the object, on a reference to a later or unknown object or
    // a value its field cannot hold.
    Output write() const;
    // The same file wrapped whole in one gzip member (RFC 1952).
    Output writeGzip(GzipHeader const& header = {}) const;

    // Wraps bytes in one gzip member; empty when zlib fails, a text holds a zero byte or the extra
    // field is over 65535 bytes.
    static std::vector<uint8_t> gzip(std::span<uint8_t const> plain, GzipHeader const& header);

    // The 12 bytes every scene file starts with.
    static constexpr std::array<uint8_t, 12> FILE_IDENTIFIER = {0xAB, 0x4A, 0x53, 0x52, 0x31, 0x38,
                                                                0x34, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};

private:
    struct Entry {
        std::optional<scene::Record> record;  // empty for loose bytes
        std::vector<uint8_t> bytes;
        std::string label;
        uint32_t index = 0;
    };
    struct Section {
        SectionFraming framing;
        std::vector<size_t> entries;  // positions in m_entries
    };

    Section& currentSection();
    void appendEntry(Entry entry);
    scene::Ref append(scene::Record record, std::string_view label);
    Entry* entryOf(scene::Ref ref);
    bool writeFile(uint32_t fileSize, std::vector<uint8_t>& out, std::string& error) const;

    // A deque, so that descriptions handed out by get() never move.
    std::deque<Entry> m_entries;
    std::vector<Section> m_sections;
    bool m_openOnAppend = false;
    // Object index - 1 -> position in m_entries.
    std::vector<size_t> m_objects;
};

}  // namespace content
