// Feeds arbitrary bytes to the contacts CSV reader: no input may crash,
// hang or trip a sanitizer, and every accepted person has a name.
#include "parsers/contacts/contacts.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto contacts = kelvo::parsers::contacts::parse(bytes);
  if (!contacts) return 0;
  for (const kelvo::Person& person : contacts->people) {
    if (person.name.empty() || person.name.find('\0') != std::string::npos) {
      std::fprintf(stderr, "accepted a person without a valid name\n");
      std::abort();
    }
  }
  return 0;
}
