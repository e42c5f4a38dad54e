/*
 * Collects records and loose bytes into sections, then lays them out as one scene file, plain or
 * gzip-wrapped. Entries sit in one deque in file order; sections and the object table refer to
 * them by position, so an object's number and its entry's position can differ. Writing leaves the
 * collected data untouched and runs the layout twice, because header records carry the size of the
 * finished file. The first problem stops the layout and comes back as text instead of bytes.
 */
#include "content/SceneWriter.h"

#include "content/ByteWriter.h"
#include "content/SceneRecordEncoder.h"

#include <zlib.h>

#include <limits>

namespace content {

using namespace content::scene;

namespace {

constexpr size_t SECTION_FRAMING_BYTES = 13;  // compression, two lengths, checksum

std::string describe(Record const& record, uint32_t index, std::string const& label) {
    std::string text = "object " + std::to_string(index) + " (";
    text += std::visit([](auto const& object) { return std::string(object.NAME); }, record);
    if (!label.empty())
        text += " \"" + label + "\"";
    return text + ")";
}

}  // namespace

// The header gets a section of its own. The flag is set only after add, which would otherwise open
// a second section for the header itself.
SceneWriter::SceneWriter() {
    beginSection();
    add(Header{});
    m_openOnAppend = true;
}

// Undoes what the constructor added. The flag can be false here because currentSection also opens
// a section when there are none.
SceneWriter SceneWriter::bare() {
    SceneWriter writer;
    writer.m_entries.clear();
    writer.m_sections.clear();
    writer.m_objects.clear();
    writer.m_openOnAppend = false;
    return writer;
}

// Clearing the flag keeps an explicit call right after construction from being followed by
// another, automatic section.
void SceneWriter::beginSection(SectionFraming framing) {
    m_sections.push_back({framing, {}});
    m_openOnAppend = false;
}

SceneWriter::Section& SceneWriter::currentSection() {
    if (m_sections.empty() || m_openOnAppend)
        beginSection();
    return m_sections.back();
}

// The position is taken before the push, so it names the slot the entry is about to fill.
void SceneWriter::appendEntry(Entry entry) {
    currentSection().entries.push_back(m_entries.size());
    m_entries.push_back(std::move(entry));
}

// The number and position are both read before anything grows. With a header, one run of loose
// bytes and then this record, m_objects becomes {0, 2}: object 2 lives in entry 2. The returned
// count equals entry.index because m_objects has grown by then.
Ref SceneWriter::append(Record record, std::string_view label) {
    Entry entry;
    entry.record = std::move(record);
    entry.label = label;
    entry.index = objectCount() + 1;
    m_objects.push_back(m_entries.size());
    appendEntry(std::move(entry));
    return Ref{objectCount()};
}

void SceneWriter::addBytes(std::vector<uint8_t> bytes) {
    Entry entry;
    entry.bytes = std::move(bytes);
    appendEntry(std::move(entry));
}

// Index 0 and numbers past the last object give null; loose bytes have no number and cannot be
// reached this way.
SceneWriter::Entry* SceneWriter::entryOf(Ref ref) {
    if (ref.index == 0 || ref.index > m_objects.size())
        return nullptr;
    return &m_entries[m_objects[ref.index - 1]];
}

// Lays out the whole file, with fileSize passed on to the record encoder. The argument out is
// assigned only on success, while error is set on each failing path.
bool SceneWriter::writeFile(uint32_t fileSize, std::vector<uint8_t>& out,
                            std::string& error) const {
    ByteWriter file(ByteOrder::Little);
    file.bytes(FILE_IDENTIFIER);
    for (Section const& section : m_sections) {
        size_t const start = file.size();
        file.u8(section.framing.compression);
        file.u32(0);  // total and uncompressed length, patched below
        file.u32(0);
        size_t const objectsStart = file.size();
        for (size_t position : section.entries) {
            Entry const& entry = m_entries[position];
            // Loose bytes go in verbatim, with no type or length, yet they count towards the
            // section's lengths and checksum.
            if (!entry.record) {
                file.bytes(entry.bytes);
                continue;
            }
            file.u8(recordType(*entry.record));
            ByteWriter::LengthMark const length = file.beginLength(4);
            std::string const problem =
                encodeRecord(file, *entry.record, entry.index, objectCount(), fileSize);
            if (!problem.empty()) {
                error = describe(*entry.record, entry.index, entry.label) + ": " + problem;
                return false;
            }
            if (!file.endLength(length)) {
                error = describe(*entry.record, entry.index, entry.label) + ": over 4 GiB of data";
                return false;
            }
        }
        size_t const objectBytes = file.size() - objectsStart;
        // Guards the narrowing below: object bytes plus framing must still fit a 32-bit length.
        if (objectBytes > std::numeric_limits<uint32_t>::max() - SECTION_FRAMING_BYTES) {
            error = "a section holds over 4 GiB";
            return false;
        }
        SectionFraming const& framing = section.framing;
        // The lengths sit 1 and 5 bytes after the section's start, behind the compression byte.
        // For 100 object bytes they become 113 and 100, unless the framing overrides them.
        file.patchU32(start + 1, framing.totalLength.value_or(objectBytes + SECTION_FRAMING_BYTES),
                      ByteOrder::Little);
        file.patchU32(start + 5, framing.uncompressedLength.value_or(objectBytes),
                      ByteOrder::Little);
        // Must follow both patches, since the sum covers the length fields as well as the objects.
        // The inner call supplies Adler-32's starting value.
        uLong const adler =
            adler32_z(adler32(0, Z_NULL, 0), file.data().data() + start, file.size() - start);
        file.u32(framing.checksum.value_or(static_cast<uint32_t>(adler)));
    }
    if (file.size() > std::numeric_limits<uint32_t>::max()) {
        error = "the file is over 4 GiB";
        return false;
    }
    out = file.take();
    return true;
}

SceneWriter::Output SceneWriter::write() const {
    // The header records carry the file's size, which is known once everything is laid out;
    // their own length does not depend on it.
    Output output;
    // The draft serves only for its size and for finding problems early; its header records hold a
    // file size of 0.
    std::vector<uint8_t> draft;
    if (!writeFile(0, draft, output.error))
        return output;
    // The cast loses nothing, as writeFile refuses files whose size exceeds 32 bits.
    if (!writeFile(static_cast<uint32_t>(draft.size()), output.bytes, output.error)) {
        output.bytes.clear();
    }
    return output;
}

SceneWriter::Output SceneWriter::writeGzip(GzipHeader const& header) const {
    Output output = write();
    if (!output)
        return output;
    output.bytes = gzip(output.bytes, header);
    // A gzip member has at least a header and trailer, so an empty result can only mean failure.
    if (output.bytes.empty())
        output.error = "gzip compression failed";
    return output;
}

std::vector<uint8_t> SceneWriter::gzip(std::span<uint8_t const> plain, GzipHeader const& header) {
    // Header texts end at their first zero byte, so an embedded one would cut them short; the
    // extra field's length has 16 bits.
    if (header.fileName.find('\0') != std::string::npos ||
        header.comment.find('\0') != std::string::npos || header.extra.size() > 0xFFFF) {
        return {};
    }
    z_stream stream{};
    // Window bits 15 + 16: zlib writes the gzip header and trailer itself.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return {};
    }
    // zlib reads the header fields while it compresses; these copies outlive that.
    std::string name = header.fileName, comment = header.comment;
    std::vector<uint8_t> extra = header.extra;
    // Fields left null stay out of the header, so empty texts and empty extra bytes set no flag.
    gz_header fields{};
    fields.os = 3;  // Unix; the time stays 0 so that equal input gives equal bytes
    if (!name.empty())
        fields.name = reinterpret_cast<Bytef*>(name.data());
    if (!comment.empty())
        fields.comment = reinterpret_cast<Bytef*>(comment.data());
    if (!extra.empty()) {
        fields.extra = extra.data();
        fields.extra_len = static_cast<uInt>(extra.size());
    }
    fields.hcrc = header.headerCrc ? 1 : 0;
    // The bound is asked for before the header is attached, so the header's variable parts are
    // added by hand; the loop below grows the buffer if that is not enough.
    std::vector<uint8_t> out(deflateBound(&stream, plain.size()) + name.size() + comment.size() +
                             extra.size() + 64);
    bool ok = deflateSetHeader(&stream, &fields) == Z_OK;
    stream.next_in = const_cast<Bytef*>(plain.data());
    stream.avail_in = static_cast<uInt>(plain.size());
    while (ok) {
        if (stream.total_out == out.size())
            out.resize(out.size() * 2);
        // Recomputed on each pass because a resize may move the buffer; total_out marks where
        // output continues.
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
        int const result = deflate(&stream, Z_FINISH);
        if (result == Z_STREAM_END)
            break;
        // Both results mean that deflate can go on once it has more output room; others end the
        // loop as failures.
        ok = result == Z_OK || result == Z_BUF_ERROR;
    }
    // Trims the spare room, or empties the result after a failure; deflateEnd runs either way to
    // free zlib's state.
    out.resize(ok ? stream.total_out : 0);
    deflateEnd(&stream);
    return out;
}

}  // namespace content
