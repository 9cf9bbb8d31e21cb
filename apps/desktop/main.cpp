// The kelvo executable.
#include "desktop/cli/cli.hpp"
#include "desktop/window/application.hpp"

#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
  std::vector<std::string_view> arguments;
  // Starts at 1 to skip the program name. The views point into argv, which outlives them, so no
  // text is copied here.
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return kelvo::desktop::run(arguments, [&] {
    const std::vector<std::string> words(arguments.begin(), arguments.end());
    return kelvo::desktop::window::run_window_application(words);
  });
}
