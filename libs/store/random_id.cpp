/*
 * Makes UUID text in two steps that the single and the batch call share: draw fills a buffer with
 * 16 random bytes per id, then uuid_of stamps the fixed bits into one 16-byte slice and prints it.
 * The process ends if the random source fails, so callers have no error to handle.
 */
#include "store/random_id.hpp"

#include "core/text/hex.hpp"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <climits>
#include <exception>
#include <span>

namespace kelvo::store {
namespace {

constexpr std::size_t uuid_bytes = 16;

void draw(std::span<unsigned char> bytes) {
  // Without a working random source no id can be trusted to be unique.
  constexpr std::size_t most = INT_MAX;
  // RAND_bytes takes its length as an int, so a longer buffer is filled in pieces of at most
  // INT_MAX bytes. An empty buffer makes no call at all.
  for (std::size_t at = 0; at < bytes.size(); at += most) {
    const std::size_t size = std::min(most, bytes.size() - at);
    if (RAND_bytes(bytes.data() + at, static_cast<int>(size)) != 1) std::terminate();
  }
}

std::string uuid_of(std::span<unsigned char, uuid_bytes> bytes) {
  // Changes the caller's bytes in place: the high half of byte 6 becomes the version, 4, and the
  // top two bits of byte 8 become the variant, binary 10. A byte of 0xFF turns into 0x4F at index
  // 6 and into 0xBF at index 8.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  std::string id;
  id.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 split the 32 digits into groups of 8, 4, 4, 4 and 12,
    // which makes the 36 characters reserved above.
    if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
    text::append_hex(id, bytes[i], 2);
  }
  return id;
}

}  // namespace

std::string random_uuid() {
  std::array<unsigned char, uuid_bytes> bytes{};
  draw(bytes);
  return uuid_of(bytes);
}

std::vector<std::string> random_uuids(std::size_t count) {
  std::vector<unsigned char> bytes(count * uuid_bytes);
  draw(bytes);
  std::vector<std::string> ids;
  ids.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Id i owns bytes 16i to 16i + 15, so no two ids share random bytes; first gives the slice the
    // fixed length that uuid_of requires.
    ids.push_back(uuid_of(std::span(bytes).subspan(i * uuid_bytes).first<uuid_bytes>()));
  }
  return ids;
}

}  // namespace kelvo::store
