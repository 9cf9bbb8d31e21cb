// Test support: a production with rental terms for three props of one
// scene: two priced from vendor ACME (one with a half-cent rate), one
// without vendor and without a daily rate.
#pragma once

#include "core/testing/rental_production.hpp"

namespace kelvo::exports::testing {

inline kelvo::testing::Production rental_production() {
  kelvo::testing::Production p;
  p.snapshot.project.title = "Night Run";
  p.snapshot.project.prodco = "Harbour & Sons";
  p.scene("A").prop("e1", "Dolly", {{"A", 2}}).prop("e2", "Rug", {{"A", 1}});
  p.prop("e3", "Vase", {{"A", 1}});
  p.terms(R"({"gear_rentals":{)"
          R"("element:e1":{"vendor":"ACME","daily_rate_cents":125050,"rental_days":3},)"
          R"("element:e2":{"vendor":"ACME","daily_rate_cents":105,"rental_days":1},)"
          R"("element:e3":{"vendor":null,"daily_rate_cents":null,"rental_days":2}}})");
  return p;
}

}  // namespace kelvo::exports::testing
