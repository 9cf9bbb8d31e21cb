// libFuzzer target for script starter files: any document must decode or
// be refused without a crash, a sanitizer report or a hang. A decoded text
// screenplay must be the source as written; a decoded PDF must encode back
// to the very source (the decoder accepts canonical Base64 only).
#include "core/json/json.hpp"
#include "parsers/script/starter.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

std::string encode_base64(std::string_view bytes) {
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    std::uint32_t group = 0;
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - at);
    for (std::size_t i = 0; i < 3; ++i) {
      group = (group << 8) | (i < n ? static_cast<unsigned char>(bytes[at + i]) : 0);
    }
    for (std::size_t i = 0; i < 4; ++i) {
      out += i <= n ? alphabet[(group >> (18 - 6 * i)) & 0x3F] : '=';
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvo::parsers::starter;
  const std::string_view document(reinterpret_cast<const char*>(data), size);
  const auto decoded = decode(document);
  if (!decoded) return 0;
  const auto starter = kelvo::json::from_text<Starter>(document);
  if (!starter) broken("a decoded document that does not read as a starter");
  const bool pdf = decoded->format == kelvo::ScriptFormat::Pdf;
  if (!pdf && decoded->bytes != starter->source) broken("text bytes unlike the source");
  if (pdf && encode_base64(decoded->bytes) != starter->source) broken("a non-canonical PDF source");
  return 0;
}
