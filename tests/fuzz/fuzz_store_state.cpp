// libFuzzer entry for what the store reads from files: the first byte picks the item-status
// archive "itemState", the store info's archive or a UTF-16 text file with its per-language
// table; the rest is that file. Built with clang only (-DSKYVAULT_FUZZ=ON), run with the
// README's limits (-rss_limit_mb=512 -malloc_limit_mb=256 -timeout=10).
#include "platform/foundation/Json.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/UnicodeText.h"
#include "sdk/screens/BundleTextFiles.h"
#include "sdk/screens/MTXStoreInfo.h"
#include "support/LeakSuppressions.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size == 0)
        return 0;
    std::string_view const bytes(reinterpret_cast<char const*>(data + 1), size - 1);
    switch (data[0] % 3) {
        case 0:
            (void)MTXStoreInfo::decodeStatusData(bytes);
            break;
        case 1:
            if (std::optional<platform::Value> const root = platform::unarchivedRoot(bytes))
                if (auto decoder = platform::KeyedDecoder::open(*root, {MTXStoreInfo::kClassName}))
                    (void)MTXStoreInfo::initWithCoder(*decoder);
            break;
        default:
            if (std::optional<std::string> const text = platform::utf8FromUtf16(bytes))
                if (std::optional<platform::Value> const root = platform::parseJson(*text))
                    (void)sdk::languageTable(*root, "strings", "fr");
            break;
    }
    return 0;
}
