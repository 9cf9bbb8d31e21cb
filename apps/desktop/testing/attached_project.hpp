// Test support: a project bundle on disk attached to the fake Live service
// (its Live id "p1", the fake's origin as its endpoint), the application
// opened on it and an editor token for it.
// Each request the fake received can be checked in its wire form.
#pragma once

#include "desktop/live_fake/fake_live.hpp"
#include "desktop/testing/disk_project.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace kelvo::desktop::testing {

// A command's failure as the interface receives it.
inline std::string message(std::string_view sentence) {
  return fmt::format(R"({{"Message":"{}"}})", sentence);
}

// One request as it went over the wire.
struct Wire {
  std::string method = {};
  std::string target = {};
  std::string body = {};
  std::optional<std::string> content_type = {};
  friend bool operator==(const Wire&, const Wire&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Wire& wire) {
    return out << wire.method << ' ' << wire.target << " [" << wire.body << "] "
               << wire.content_type.value_or("(no Content-Type)");
  }
};

inline Wire wire_of(const live_fake::Recorded& request) {
  return {.method = request.method,
          .target = request.target,
          .body = request.body,
          .content_type = request.header("Content-Type")};
}

// Attaches the closed bundle at `folder` to Live id `live_id` at `endpoint`.
inline void attach(const std::filesystem::path& folder, std::string_view live_id,
                   std::string_view endpoint) {
  auto bundle = store::bundle::Bundle::open(folder);
  if (!bundle || !bundle->attach_live(live_id, endpoint, "desktop-1", false) ||
      !std::move(*bundle).close()) {
    std::abort();
  }
}

struct AttachedProject {
  live_fake::FakeLive live;
  DiskProject project;
  std::string token = live.issue_editor_token("p1");
  std::unique_ptr<TestApp> app;

  struct Options {
    bool writable = true;         // false: opened read-only
    bool attached = true;         // false: no enrollment at all
    std::string_view endpoint{};  // the enrollment's origin; empty: the fake's
  };

  AttachedProject() : AttachedProject(Options{}) {}
  explicit AttachedProject(Options options) {
    if (options.attached) {
      attach(project.folder, "p1", options.endpoint.empty() ? live.origin() : options.endpoint);
    }
    app = std::make_unique<TestApp>(project.folder, options.writable);
  }

  // The "access" argument for Live id `live_id` with `token`.
  [[nodiscard]] static std::string access(std::string_view live_id, std::string_view token) {
    return fmt::format(R"({{"live_id":"{}","editor_token":"{}"}})", live_id, token);
  }
  [[nodiscard]] std::string access() const { return access("p1", token); }

  // The requests received since the last look.
  [[nodiscard]] std::vector<Wire> sent() {
    const auto all = live.requests();
    std::vector<Wire> fresh;
    for (std::size_t i = seen_; i < all.size(); ++i) fresh.push_back(wire_of(all[i]));
    seen_ = all.size();
    return fresh;
  }

 private:
  std::size_t seen_ = 0;
};

}  // namespace kelvo::desktop::testing
