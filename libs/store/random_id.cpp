#include "store/random_id.hpp"

#include "core/text/hex.hpp"

#include <openssl/rand.h>

#include <array>
#include <exception>

namespace kelvo::store {

std::string random_uuid() {
  std::array<unsigned char, 16> bytes{};
  // Without a working random source no id can be trusted to be unique.
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) std::terminate();
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  std::string id;
  id.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
    text::append_hex(id, bytes[i], 2);
  }
  return id;
}

}  // namespace kelvo::store
