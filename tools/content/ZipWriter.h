// Writes a zip archive in memory: the store's downloaded packs are zip files, and the SDK's
// member reader is tested on archives made here. Members are stored or deflated (raw deflate
// through zlib); a member may declare a size other than its own, to make damaged archives.
#pragma once

#include "content/FileBytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace content {

struct ZipMember {
    std::string name;
    std::vector<uint8_t> data;
    bool deflated = true;
    // The uncompressed size written in the headers; the data's own size when unset.
    std::optional<uint32_t> declaredSize;
};

// The archive with its members in the order given, central directory last. Fails on a name
// longer than 65535 bytes, more than 65535 members or an archive past 4 GB (no zip64 records).
FileBytes writeZip(std::vector<ZipMember> const& members);

}  // namespace content
