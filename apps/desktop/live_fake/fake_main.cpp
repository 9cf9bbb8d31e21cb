// kelvo-live-fake: the fake Live service for trying the window by hand.
// Arguments: identity tokens it accepts. Prints its origin, then serves
// until standard input ends.
#include "desktop/live_fake/fake_live.hpp"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
  kelvo::desktop::live::testing::FakeLive fake;
  for (int i = 1; i < argc; ++i) fake.add_identity(argv[i]);
  std::cout << fake.origin() << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
