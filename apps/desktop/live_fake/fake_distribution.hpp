// Test support: the company distribution endpoints of the fake Live service
// and the two link endpoints of a project. Under v1/companies/{id}: GET
// "pulse" answers the pulse text the test set; GET and PUT "branding" and
// POST "branding"/{revision}/"undo" keep numbered branding revisions (409
// for a stale expected revision or an undo of any but the current one);
// GET "statement" answers the statement bytes as "application/pdf"; POST
// "pulse-links" issues a link under the origin's "/m/pulse/". Each company
// call needs the company's administrator token: 401 without one, 403 for
// another company's. Under v1/projects/{id}: POST "portal-links" issues a
// link on another host, POST "editor-links" one under "/m/editor/". Tests
// and benchmarks only, from any thread; its routes run on the fake's threads.
#pragma once

#include "desktop/live_fake/fake_live.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::desktop::live_fake {

class FakeDistribution {
 public:
  // Installs the routes on `live`, which must outlive every request.
  explicit FakeDistribution(FakeLive& live);

  // Creates the company if needed and returns its administrator token.
  [[nodiscard]] std::string admin_token(std::string_view company);
  // What GET "pulse" answers, as given.
  void set_pulse(std::string_view company, std::string text);
  // What GET "statement" answers, as given.
  void set_statement(std::string_view company, std::string bytes);
  // The branding JSON stored at each revision, revision 0 first.
  [[nodiscard]] std::vector<std::string> branding_revisions(std::string_view company) const;

 private:
  struct Company {
    std::string token;
    std::string pulse = "[]";
    std::string statement;
    std::vector<std::string> revisions{"null"};  // branding JSON per revision
  };
  struct State {
    mutable std::mutex mutex;
    std::map<std::string, Company, std::less<>> companies;  // guarded by mutex
    std::string origin;
    std::uint64_t issued = 0;  // guarded by mutex
  };
  std::shared_ptr<State> state_;  // shared with the routes
};

}  // namespace kelvo::desktop::live_fake
