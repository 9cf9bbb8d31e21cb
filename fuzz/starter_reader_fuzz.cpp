// libFuzzer target for script starter files: any document must decode or
// be refused without a crash, a sanitizer report or a hang. A decoded text
// screenplay must be the source as written; a decoded PDF must encode back
// to the very source (the decoder accepts canonical Base64 only).
#include "core/json/json.hpp"
#include "core/text/base64.hpp"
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
  if (pdf && kelvo::text::encode_base64(decoded->bytes) != starter->source)
    broken("a non-canonical PDF source");
  return 0;
}
