// Writes the test production to the folder named on the command line.
#include "mcp/testing/fixture.hpp"

#include <iostream>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "Expected the folder of the new bundle.\n";
    return 1;
  }
  const auto written = kelvo::mcp::testing::write_fixture(argv[1]);
  if (!written) {
    std::cerr << kelvo::store::to_string(written.error()) << '\n';
    return 1;
  }
  return 0;
}
