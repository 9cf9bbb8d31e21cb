// A file compiled into the program at build time (cmake/KelvoEmbed.cmake),
// read from the program's own data and never from disk.
// Read-only data; safe from any thread.
#pragma once

#include <string_view>

namespace kelvo::embedded {

struct File {
  std::string_view name;  // as the build named it: a file name, or a path inside its table
  std::string_view bytes;
};

}  // namespace kelvo::embedded
