// Phone links: Live issues them, and they reach the interface only when
// `checked` finds them under the mobile pages of the very origin asked.
// The editor's field link goes through the project controls' client, the
// company's pulse link through a company request with the build's origin.
// Failures travel as the bare sentence.
// Interface commands: the dispatcher runs each on a task thread of its own,
// with no lock held.
#pragma once

#include "core/json/json.hpp"
#include "desktop/ipc/command.hpp"
#include "desktop/live/company/types.hpp"
#include "desktop/live/controls/types.hpp"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::desktop::live::phone {

struct LiveRecipientLink {
  std::string url = {};
  friend bool operator==(const LiveRecipientLink&, const LiveRecipientLink&) = default;
};

// An access record under a name of its own, read and written exactly as the
// record it wraps; the interface sees an alias of that type.
template <class T, class Name>
struct Wrapped {
  T inner = {};
};
struct LiveProjectAccessName {
  static constexpr std::string_view value = "LiveProjectAccess";
};
struct LiveCompanyAccessName {
  static constexpr std::string_view value = "LiveCompanyAccess";
};
using LiveProjectAccess = Wrapped<controls::LiveControlAccess, LiveProjectAccessName>;
using LiveCompanyAccess = Wrapped<company::DesktopCompanyAccess, LiveCompanyAccessName>;

// The link unchanged when it is `base` without its trailing "/"s, "/m/",
// `path`, "/" and then one or more ASCII letters, digits, "-", "." or "_"
// and nothing else, compared byte for byte; otherwise "Live returned an
// invalid phone link.". No parsing, no state.
[[nodiscard]] std::expected<std::string, std::string> checked(std::string link,
                                                              std::string_view base,
                                                              std::string_view path);

// POST "editor-links", the shoot day, through the project controls' client.
[[nodiscard]] Answer<LiveRecipientLink> issue_live_editor_phone_link(App& app,
                                                                     LiveProjectAccess access,
                                                                     std::string shoot_day_id);

// POST "pulse-links" under the company, no body, at `origin`.
[[nodiscard]] Answer<LiveRecipientLink> issue_prodco_pulse_phone_link_at(
    std::optional<std::string_view> origin, const company::DesktopCompanyAccess& access);
[[nodiscard]] Answer<LiveRecipientLink> issue_prodco_pulse_phone_link(App& app,
                                                                      LiveCompanyAccess access);

}  // namespace kelvo::desktop::live::phone

template <class T, class Name>
struct kelvo::json::Codec<kelvo::desktop::live::phone::Wrapped<T, Name>> {
  using W = desktop::live::phone::Wrapped<T, Name>;
  static void write(const W& value, Sink& sink) { Codec<T>::write(value.inner, sink); }
  static Status read(Deserializer& de, W& out) { return Codec<T>::read(de, out.inner); }
  static TypeExpr describe(TypeRegistry& types) {
    return types.define(Name::value, [&types] {
      return TypeDef{.name = std::string(Name::value),
                     .module = "kelvo_desktop::live::phone",
                     .shape = TypeDef::Shape::Alias,
                     .alias = Codec<T>::describe(types)};
    });
  }
};

template <>
struct kelvo::json::Describe<kelvo::desktop::live::phone::LiveRecipientLink> {
  using T = desktop::live::phone::LiveRecipientLink;
  static constexpr std::string_view name = "LiveRecipientLink";
  static constexpr std::string_view module = "kelvo_desktop::live::phone";
  static constexpr auto fields = std::tuple{
      field("url", &T::url),
  };
};
