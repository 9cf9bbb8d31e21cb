// libFuzzer target for the screenplay PDF reader, reached as the application reaches it,
// through parse_script_bytes: any bytes must give a script or an error
// without a crash, a sanitizer report or a hang, and a script must keep
// the promises of script_invariants.hpp.
#include "parsers/script_file/parse_script_bytes.hpp"
#include "script_invariants.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto script = kelvo::parsers::parse_script_bytes(kelvo::ScriptFormat::Pdf, bytes);
  if (script) kelvo::fuzz::check_script(*script);
  return 0;
}
