// Returns one member of a zip archive held in memory (a downloaded store pack), found by name
// or by position, through minizip's unzip interface over in-memory I/O functions. Main thread
// only: the end-of-list flag is process-wide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

class ZipUtil {
public:
    // The largest member a read inflates when the caller gives no pack size: downloaded packs
    // are a few megabytes, and a small archive must not inflate into the whole memory.
    static constexpr size_t kMaxMemberBytes = 64u * 1024 * 1024;

    ZipUtil();
    ~ZipUtil();
    ZipUtil(ZipUtil const&) = delete;
    ZipUtil& operator=(ZipUtil const&) = delete;

    // The named member's bytes (the name matched without regard to case), or none when the
    // archive, the member or its data is unreadable, or the member would pass maxBytes.
    // Names are only compared, never used as paths.
    std::optional<std::vector<uint8_t>> GetFileData(std::span<uint8_t const> archive,
                                                    std::string_view name,
                                                    size_t maxBytes = kMaxMemberBytes);
    // The member at a position of the central directory (0 the first), or none.
    std::optional<std::vector<uint8_t>> GetFileData(std::span<uint8_t const> archive, int position,
                                                    size_t maxBytes = kMaxMemberBytes);

    // Drops any open reader, clears the end-of-list flag and opens the bytes; false when they
    // are no readable zip archive. The bytes must outlive the open reader.
    bool CreateAndOpenFile(std::span<uint8_t const> archive);
    // Closes and drops the reader; false when none was open.
    bool CloseAndDeleteFile();

    // The open minizip reader, or null.
    void* zipFile() const { return m_zipFile; }

    // Set when a walk by position ran past the last member; cleared by every open.
    static bool& endOfFile();

private:
    struct MemoryStream;

    // The current member inflated whole, or none (see GetFileData).
    std::optional<std::vector<uint8_t>> readCurrentMember(size_t maxBytes);

    void* m_zipFile = nullptr;
    std::unique_ptr<MemoryStream> m_stream;
};
