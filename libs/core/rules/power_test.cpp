#include "core/rules/power.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kelvo {
namespace {

TEST(CircuitLoad, ComparesWattsWithTheBreakerInIntegers) {
  struct Case {
    std::vector<std::uint32_t> watts;
    bool mains_230;
    std::uint8_t breaker;
    std::uint64_t total;
    double amps;
    bool overloaded;
  };
  const Case cases[] = {
      {{}, false, 0, 0, 0.0, false},
      {{1000, 800}, false, 0, 1800, 15.0, false},  // exactly 15 A
      {{1000, 801}, false, 0, 1801, 1801.0 / 120.0, true},
      {{4600}, true, 1, 4600, 20.0, false},
      {{4601}, true, 1, 4601, 4601.0 / 230.0, true},
      {{1000}, false, 0, 1000, 1000.0 / 120.0, false},
      {{4294967295U, 4294967295U}, false, 255, 8589934590U, 8589934590.0 / 120.0, true},
      {{153600}, false, 255, 153600, 1280.0, false},  // 1,290 A breaker at index 255
  };
  for (const Case& c : cases) {
    const CircuitLoad load = circuit_load(c.watts, c.mains_230, c.breaker);
    EXPECT_EQ(load.watts, c.total) << c.total << " W";
    EXPECT_DOUBLE_EQ(load.amps, c.amps) << c.total << " W";
    EXPECT_EQ(load.overloaded, c.overloaded) << c.total << " W";
  }
  EXPECT_NEAR(circuit_load(std::vector<std::uint32_t>{1801}, false, 0).amps, 15.0083, 1e-4);
}

}  // namespace
}  // namespace kelvo
