/*
 * Hashes the text in one OpenSSL call and spells each byte as two digits, high half first (0x0F
 * becomes "0f"); a failed call gives an empty string.
 */
#include "platform/foundation/Digest.h"

#include <openssl/evp.h>

namespace platform {

std::string md5Hex(std::string_view text) {
    static char const digits[] = "0123456789abcdef";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1)
        return {};
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 0xF];
    }
    return out;
}

}  // namespace platform
