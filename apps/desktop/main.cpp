// The kelvo executable.
#include "desktop/cli/cli.hpp"

#include <string_view>
#include <vector>

int main(int argc, char** argv) {
  std::vector<std::string_view> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return kelvo::desktop::run(arguments);
}
