// libFuzzer target for the strict Base64 decoder: no input crashes, trips a
// sanitizer or hangs; whatever decodes encodes back to the very same text, so
// only the canonical form is accepted; and the input's own bytes, encoded,
// decode back to them, so every canonical text is accepted.
#include "core/text/base64.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kelvo::text::decode_base64;
  using kelvo::text::encode_base64;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto decoded = decode_base64(text); decoded && encode_base64(*decoded) != text) {
    broken("a decoded text that is not the canonical encoding of its bytes");
  }
  const auto round = decode_base64(encode_base64(std::span(data, size)));
  if (!round || *round != text) broken("encoded bytes that do not decode back");
  return 0;
}
