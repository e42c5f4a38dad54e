/*
 * Inflates one archive member into a fresh vector by giving minizip callbacks that read the
 * caller's buffer. Both GetFileData overloads take the same path: CreateAndOpenFile builds the
 * stream and the reader, the overload makes a member current, readCurrentMember inflates it, and
 * CloseAndDeleteFile drops reader and stream. The end-of-list flag is shared by all ZipUtil
 * objects, so an open through one clears what a walk through another left.
 */
#include "sdk/core/ZipUtility.h"

#include "sdk/core/CoreLog.h"

#include <unzip.h>
#include <algorithm>
#include <string>

namespace {

constexpr uLong kChunkBytes = 4096;

}  // namespace

// The archive bytes as minizip's stream: read, seek and tell walk the buffer; writes do nothing.
struct ZipUtil::MemoryStream {
    std::span<uint8_t const> bytes;
    // Stays within 0 and bytes.size(): seek refuses a target past the end and read advances by no
    // more than what is left, so the subtraction in read cannot wrap.
    uint64_t position = 0;

    // The file name is ignored; the stream arrives through opaque and goes back as the handle the
    // other callbacks receive.
    static voidpf open(voidpf opaque, void const*, int mode) {
        auto* const stream = static_cast<MemoryStream*>(opaque);
        if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
            return nullptr;
        stream->position = 0;
        return stream;
    }
    static uLong read(voidpf, voidpf handle, void* buffer, uLong size) {
        auto* const stream = static_cast<MemoryStream*>(handle);
        uint64_t const left = stream->bytes.size() - stream->position;
        // Near the end the count falls short: with 100 bytes, position 90 and a request for 4096,
        // 10 bytes are copied, and the next read returns 0.
        uLong const count = static_cast<uLong>(std::min<uint64_t>(size, left));
        std::copy_n(stream->bytes.data() + stream->position, count, static_cast<uint8_t*>(buffer));
        stream->position += count;
        return count;
    }
    static uLong write(voidpf, voidpf, void const*, uLong) { return 0; }
    static ZPOS64_T tell(voidpf, voidpf handle) {
        return static_cast<MemoryStream*>(handle)->position;
    }
    static long seek(voidpf, voidpf handle, ZPOS64_T offset, int origin) {
        auto* const stream = static_cast<MemoryStream*>(handle);
        uint64_t base = 0;
        switch (origin) {
            case ZLIB_FILEFUNC_SEEK_SET:
                base = 0;
                break;
            case ZLIB_FILEFUNC_SEEK_CUR:
                base = stream->position;
                break;
            case ZLIB_FILEFUNC_SEEK_END:
                base = stream->bytes.size();
                break;
            default:
                return -1;
        }
        // minizip passes backward moves from the end as a wrapped unsigned offset.
        uint64_t const target = base + offset;
        // With 100 bytes, SEEK_END and an offset of 2^64 - 22, the sum wraps to 78, which is
        // valid. A move to before the start wraps to a huge number and is refused here. A target
        // equal to the size is allowed.
        if (target > stream->bytes.size())
            return -1;
        stream->position = target;
        return 0;
    }
    // Nothing is freed here, because m_stream owns the stream.
    static int close(voidpf, voidpf) { return 0; }
    static int error(voidpf, voidpf) { return 0; }
};

ZipUtil::ZipUtil() = default;

ZipUtil::~ZipUtil() {
    CloseAndDeleteFile();
}

bool& ZipUtil::endOfFile() {
    static bool reached = false;
    return reached;
}

bool ZipUtil::CreateAndOpenFile(std::span<uint8_t const> archive) {
    CloseAndDeleteFile();
    endOfFile() = false;
    m_stream = std::make_unique<MemoryStream>();
    m_stream->bytes = archive;
    zlib_filefunc64_def functions{};
    functions.zopen64_file = MemoryStream::open;
    functions.zread_file = MemoryStream::read;
    functions.zwrite_file = MemoryStream::write;
    functions.ztell64_file = MemoryStream::tell;
    functions.zseek64_file = MemoryStream::seek;
    functions.zclose_file = MemoryStream::close;
    functions.zerror_file = MemoryStream::error;
    functions.opaque = m_stream.get();
    m_zipFile = unzOpen2_64(m_stream.get(), &functions);
    if (!m_zipFile)
        m_stream.reset();
    return m_zipFile != nullptr;
}

bool ZipUtil::CloseAndDeleteFile() {
    if (!m_zipFile)
        return false;
    // The reader holds a raw pointer to the stream, so it must be closed before the stream is
    // freed.
    unzClose(m_zipFile);
    m_zipFile = nullptr;
    m_stream.reset();
    return true;
}

// Needs an open reader with a member already made current. A member of exactly maxBytes is still
// accepted.
std::optional<std::vector<uint8_t>> ZipUtil::readCurrentMember(size_t maxBytes) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_zipFile, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return std::nullopt;
    // The declared size bounds the inflated bytes, so a small archive cannot fill the memory.
    if (info.uncompressed_size > maxBytes)
        return std::nullopt;
    if (unzOpenCurrentFile(m_zipFile) != UNZ_OK)
        return std::nullopt;
    size_t const declared = static_cast<size_t>(info.uncompressed_size);
    // One byte past the declared size is room to notice a member that runs longer.
    std::vector<uint8_t> data(declared + 1);
    size_t total = 0;
    bool broken = false;
    for (;;) {
        // The spare byte keeps room at 1 or more while total is within the declared size, so a
        // count of 0 means the end of the data and not a full buffer. For 5000 declared bytes the
        // buffer holds 5001: the first room is 4096, then 905, and once all 5000 are in, 1.
        uLong const room = static_cast<uLong>(std::min<size_t>(kChunkBytes, data.size() - total));
        int const count = unzReadCurrentFile(m_zipFile, data.data() + total, room);
        if (count < 0)
            broken = true;
        if (count <= 0)
            break;
        total += static_cast<size_t>(count);
        if (total > declared) {
            broken = true;
            break;
        }
    }
    // A checksum mismatch or a member shorter or longer than declared is damage, not data.
    if (unzCloseCurrentFile(m_zipFile) != UNZ_OK || broken || total != declared)
        return std::nullopt;
    // Drops just the spare byte, since total equals declared here. An empty member gives an empty
    // vector, not none.
    data.resize(total);
    return data;
}

std::optional<std::vector<uint8_t>> ZipUtil::GetFileData(std::span<uint8_t const> archive,
                                                         std::string_view name, size_t maxBytes) {
    if (!CreateAndOpenFile(archive))
        return std::nullopt;
    std::optional<std::vector<uint8_t>> result;
    std::string const wanted(name);
    // A name with an embedded NUL is refused, because c_str() would end at it and match a shorter
    // name. The 2 asks minizip for a comparison that ignores case.
    bool const found = wanted.find('\0') == std::string::npos &&
                       unzLocateFile(m_zipFile, wanted.c_str(), 2) == UNZ_OK;
    if (!found)
        sdk::PRINT_WARNING("Unable to locate file %s in archive", wanted.c_str());
    else
        result = readCurrentMember(maxBytes);
    CloseAndDeleteFile();
    return result;
}

std::optional<std::vector<uint8_t>> ZipUtil::GetFileData(std::span<uint8_t const> archive,
                                                         int position, size_t maxBytes) {
    if (!CreateAndOpenFile(archive))
        return std::nullopt;
    std::optional<std::vector<uint8_t>> result;
    if (position >= 0 && unzGoToFirstFile(m_zipFile) == UNZ_OK) {
        // The flag is tested before the position, which matters one past the end: for position 3
        // of three members, the third step finds no next member, sets the flag and lowers position
        // to 0, and the loop ends without reading the last member again. Another minizip error
        // leaves the flag clear.
        while (!endOfFile()) {
            if (position == 0) {
                result = readCurrentMember(maxBytes);
                break;
            }
            int const next = unzGoToNextFile(m_zipFile);
            if (next == UNZ_END_OF_LIST_OF_FILE)
                endOfFile() = true;
            else if (next != UNZ_OK)
                break;
            --position;
        }
    }
    CloseAndDeleteFile();
    return result;
}
