// Test support: the company administration endpoints of the fake Live
// service, plugged into a FakeLive through its company routes. Sign-in
// tokens the test sets may start an administrator session for a company
// or create one; administrator tokens it issues reach the company they
// were issued for only. Every change gets the next control number, and an
// undo of a number it issued reverses it once. Replies carry one key the
// desktop does not know. Tests only, from any thread; its routes run on the
// fake's own server threads.
#pragma once

#include "desktop/live_fake/fake_live.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelvo::desktop::live_fake {

struct FakeCompanyState;

class FakeCompanies {
 public:
  explicit FakeCompanies(FakeLive& live);

  void add_identity(std::string token);
  // The projects whose phone access the preflight lists for `actor`.
  void set_unresolved(std::string actor, std::vector<std::string> projects);
  // Whether control `seq` was issued and then undone.
  [[nodiscard]] bool undone(std::int64_t seq) const;
  [[nodiscard]] std::string status(std::string_view company) const;

 private:
  std::shared_ptr<FakeCompanyState> state_;
};

}  // namespace kelvo::desktop::live_fake
