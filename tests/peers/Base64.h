// Base64 text of bytes, as the fakes send pictures and ghosts inside their replies.
#pragma once

#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace peers {

inline std::string base64(std::vector<uint8_t> const& bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int const length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                       static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(std::max(length, 0)));
    return text;
}

}  // namespace peers
