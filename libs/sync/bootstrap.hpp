// The baseline of a Live project: the whole project and, when downloaded,
// the contents of its asset files (Base64 text under their asset ids).
// Reading skips unknown keys and takes a missing `assets` as empty; writing
// always writes both keys. Plain values, safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "sync/sync_page.hpp"

namespace kelvo::sync {

struct Bootstrap {
  ProjectSnapshot snapshot = {};
  InlineAssets assets = {};  // empty in a baseline this client publishes
  friend bool operator==(const Bootstrap&, const Bootstrap&) = default;
};

}  // namespace kelvo::sync

template <>
struct kelvo::json::Describe<kelvo::sync::Bootstrap> {
  static constexpr std::string_view name = "Bootstrap";
  static constexpr std::string_view module = "kelvo_sync";
  static constexpr auto fields = std::tuple{
      field("snapshot", &sync::Bootstrap::snapshot),
      field("assets", &sync::Bootstrap::assets).with_default(),
  };
};
