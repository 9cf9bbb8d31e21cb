// What the interface asks about the program itself: the build's version,
// date and update feed, and the update check. The check runs only when the
// interface calls it, fetches the feed once over HTTPS with certificate
// verification (no redirects followed, 10 seconds in all, at most 64 KiB,
// checked chunk by chunk), and only reports; nothing survives a call. Safe
// from any thread; concurrent checks share nothing.
#pragma once

#include "core/json/enumeration.hpp"
#include "core/json/record.hpp"
#include "desktop/ipc/command.hpp"
#include "desktop/ipc/values.hpp"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kelvo::desktop {
class App;
}

namespace kelvo::desktop::product {

inline constexpr std::string_view version = "0.2.0";
inline constexpr std::string_view build_date = "2026-12-13";
inline constexpr std::optional<std::string_view> update_feed =
    "https://updates.kelvo.app/latest.json";

struct ProductInfo {
  std::string version = {};
  std::string build_date = {};
  bool update_check_configured = false;
  friend bool operator==(const ProductInfo&, const ProductInfo&) = default;
};

namespace update {
struct Unconfigured {
  friend bool operator==(const Unconfigured&, const Unconfigured&) = default;
};
struct Current {
  friend bool operator==(const Current&, const Current&) = default;
};
// `version` as the feed publishes it; `url` in its normalised form.
struct Available {
  std::string version = {};
  std::string url = {};
  friend bool operator==(const Available&, const Available&) = default;
};
}  // namespace update

using UpdateStatus = std::variant<update::Unconfigured, update::Current, update::Available>;

// The feed document: exactly {"release": null}, or exactly the two string
// keys "version" and "url".
struct EmptyFeed {
  friend bool operator==(const EmptyFeed&, const EmptyFeed&) = default;
};
struct Release {
  std::string version = {};
  std::string url = {};
  friend bool operator==(const Release&, const Release&) = default;
};
using UpdateFeed = std::variant<EmptyFeed, Release>;

// The feed in `text`: the JSON reader's message for text that is not one
// JSON document, "data did not match any variant of untagged enum
// UpdateFeed" for one that fits neither form.
[[nodiscard]] std::expected<UpdateFeed, std::string> parse_feed(std::string_view text);

// `text` parsed as an absolute address and normalised (scheme and host in
// lower case, default port dropped, dot segments resolved, an empty path
// "/"), accepted only as https with a host and no credentials: "The update
// URL must use HTTPS without credentials.". An address that does not parse
// gives the parser's message ("relative URL without a base", "invalid port
// number", …).
[[nodiscard]] std::expected<std::string, std::string> https_url(std::string_view text);

// Compares a read feed with the running version `running`.
[[nodiscard]] std::expected<UpdateStatus, std::string> update_status(const UpdateFeed& feed,
                                                                     std::string_view running);

// How one check reaches the feed; the defaults are the program's.
struct FetchSettings {
  std::chrono::milliseconds total_timeout{10'000};
  std::filesystem::path ca_file = {};  // empty: the system's certificates
};

// The whole check against the feed at `feed` (none: Unconfigured, nothing
// fetched) for the running version `running`.
[[nodiscard]] std::expected<UpdateStatus, std::string> check_feed(
    std::optional<std::string_view> feed, std::string_view running, const FetchSettings& settings);

// The interface commands.
[[nodiscard]] Answer<ProductInfo> get_product_info(App& app);
[[nodiscard]] Answer<UpdateStatus> check_for_updates(App& app);
[[nodiscard]] Answer<Null> finish_smoke(App& app, std::optional<std::string> error);

}  // namespace kelvo::desktop::product

template <>
struct kelvo::json::Describe<kelvo::desktop::product::ProductInfo> {
  static constexpr std::string_view name = "ProductInfo";
  static constexpr std::string_view module = "kelvo_desktop::product";
  static constexpr auto fields = std::tuple{
      field("version", &desktop::product::ProductInfo::version),
      field("build_date", &desktop::product::ProductInfo::build_date),
      field("update_check_configured", &desktop::product::ProductInfo::update_check_configured),
  };
};

template <>
struct kelvo::json::Describe<kelvo::desktop::product::update::Available> {
  static constexpr auto fields = std::tuple{
      field("version", &desktop::product::update::Available::version),
      field("url", &desktop::product::update::Available::url),
  };
};

template <>
struct kelvo::json::Describe<kelvo::desktop::product::UpdateStatus> {
  static constexpr std::string_view name = "UpdateStatus";
  static constexpr std::string_view module = "kelvo_desktop::product";
  static constexpr auto variants = std::tuple{
      unit_variant<desktop::product::update::Unconfigured>("Unconfigured"),
      unit_variant<desktop::product::update::Current>("Current"),
      struct_variant<desktop::product::update::Available>("Available"),
  };
};
