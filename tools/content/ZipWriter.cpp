/*
 * Writes the archive in two passes over the members. The first appends each local header, name and
 * packed data and keeps the header values in a Written; the second repeats those values in the
 * central directory together with the offset of each local header. The end record closes the
 * archive with the directory's size and position. Sizes and offsets are 32-bit fields, so the
 * limits are checked before the casts that would cut them.
 */
#include "content/ZipWriter.h"

#include "content/ByteWriter.h"

#include <zlib.h>
#include <limits>

namespace content {
namespace {

constexpr uint32_t LOCAL_HEADER = 0x04034b50;
constexpr uint32_t CENTRAL_HEADER = 0x02014b50;
constexpr uint32_t END_OF_DIRECTORY = 0x06054b50;
constexpr uint16_t VERSION = 20;
constexpr uint16_t STORED = 0;
constexpr uint16_t DEFLATED = 8;

// Raw deflate (no zlib header), as zip members carry it.
std::optional<std::vector<uint8_t>> deflateRaw(std::vector<uint8_t> const& data) {
    z_stream stream{};
    // The negative window bits are what make zlib leave out its header and trailing checksum.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // deflateBound gives the worst case for this stream, so a single Z_FINISH call has room for
    // everything and any result but Z_STREAM_END is a failure.
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    int const result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return std::nullopt;
    return out;
}

// What the first pass keeps of a member for its directory entry; written[i] belongs to members[i].
struct Written {
    uint32_t offset = 0;
    uint32_t crc = 0;
    uint32_t packedSize = 0;
    uint32_t size = 0;
    uint16_t method = STORED;
};

// The fields local and central headers share, from the version needed to the name's length.
void commonFields(ByteWriter& out, Written const& entry, ZipMember const& member) {
    out.u16(VERSION);
    out.u16(0);  // flags
    out.u16(entry.method);
    out.u16(0);     // time
    // The year since 1980 sits above bit 8, the month in bits 5 to 8 and the day below: 1 << 5 | 1
    // is 0x21. A fixed date keeps the clock out of the archive's bytes.
    out.u16(0x21);  // date: 1980-01-01
    out.u32(entry.crc);
    out.u32(entry.packedSize);
    out.u32(entry.size);
    // Just the length: the name follows later, after fields that differ between the two headers.
    out.u16(static_cast<uint16_t>(member.name.size()));
}

}  // namespace

FileBytes writeZip(std::vector<ZipMember> const& members) {
    constexpr uint64_t LIMIT = std::numeric_limits<uint32_t>::max();
    if (members.size() > 0xFFFF)
        return FileBytes::failure("more zip members than the directory counts");
    ByteWriter out(ByteOrder::Little);
    std::vector<Written> written;
    for (ZipMember const& member : members) {
        if (member.name.size() > 0xFFFF)
            return FileBytes::failure("zip member name too long: " + member.name.substr(0, 40));
        if (member.data.size() > LIMIT || out.size() > LIMIT)
            return FileBytes::failure("zip archive past 4 GB");
        Written entry;
        entry.offset = static_cast<uint32_t>(out.size());
        // Taken over the unpacked data, also for a deflated member.
        entry.crc = static_cast<uint32_t>(
            crc32(0, member.data.data(), static_cast<uInt>(member.data.size())));
        // A declared size changes this field alone; the checksum, packed size and data still come
        // from the real bytes.
        entry.size = member.declaredSize.value_or(static_cast<uint32_t>(member.data.size()));
        std::vector<uint8_t> packed = member.data;
        if (member.deflated) {
            std::optional<std::vector<uint8_t>> deflated = deflateRaw(member.data);
            if (!deflated)
                return FileBytes::failure("zlib could not deflate " + member.name);
            packed = std::move(*deflated);
            entry.method = DEFLATED;
        }
        entry.packedSize = static_cast<uint32_t>(packed.size());
        out.u32(LOCAL_HEADER);
        commonFields(out, entry, member);
        out.u16(0);  // extra field length
        out.bytes(member.name);
        out.bytes(packed);
        written.push_back(entry);
    }
    // The check in the loop runs before a member is appended, so the last member is covered here,
    // before the directory's position is cast.
    if (out.size() > LIMIT)
        return FileBytes::failure("zip archive past 4 GB");
    uint32_t const directoryAt = static_cast<uint32_t>(out.size());
    for (size_t i = 0; i < members.size(); ++i) {
        out.u32(CENTRAL_HEADER);
        out.u16(VERSION);  // made by
        commonFields(out, written[i], members[i]);
        out.u16(0);  // extra field length
        out.u16(0);  // comment length
        out.u16(0);  // disk number
        out.u16(0);  // internal attributes
        out.u32(0);  // external attributes
        out.u32(written[i].offset);
        out.bytes(members[i].name);
    }
    // Measured before the end record is added, which is not part of the directory.
    uint32_t const directorySize = static_cast<uint32_t>(out.size()) - directoryAt;
    out.u32(END_OF_DIRECTORY);
    // This disk's number and the directory's disk, both 0, come before the member count for this
    // disk and for the whole archive.
    out.u16(0);
    out.u16(0);
    out.u16(static_cast<uint16_t>(members.size()));
    out.u16(static_cast<uint16_t>(members.size()));
    out.u32(directorySize);
    out.u32(directoryAt);
    out.u16(0);  // comment length
    return {out.take(), {}};
}

}  // namespace content
