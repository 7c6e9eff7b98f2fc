/*
 * Draws and hashes secrets with OpenSSL, turning both results into hex and throwing when the
 * library fails.
 */
#include "servers/Secret.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace servers::Secret {

namespace {

std::string hex(const unsigned char* bytes, std::size_t size)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // High half first: byte 0xaf gives 10 and 15, so "af".
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

} // namespace

std::string make()
{
    std::array<unsigned char, 32> bytes{};
    // The array starts zeroed, so ignoring a failure would hand out a predictable secret.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw std::runtime_error("no random bytes for a secret");
    return hex(bytes.data(), bytes.size());
}

std::string hash(std::string_view secret)
{
    // Room for OpenSSL's largest digest; SHA-256 sets size to 32, so 64 characters come out.
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_Digest(secret.data(), secret.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("cannot hash a secret");
    return hex(digest.data(), size);
}

} // namespace servers::Secret
