#include "store/assets/digest.hpp"

#include "core/text/hex.hpp"

#include <openssl/sha.h>

#include <array>

namespace kelvo::store::assets {

std::string sha256(std::span<const std::uint8_t> bytes) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(bytes.data(), bytes.size(), digest.data());
  std::string hex;
  hex.reserve(digest.size() * 2);
  for (const unsigned char byte : digest) text::append_hex(hex, byte, 2);
  return hex;
}

}  // namespace kelvo::store::assets
