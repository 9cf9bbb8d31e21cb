// The Live service's paths: every request the desktop sends, as a method and
// a path pattern, written once here. The client builds its requests from
// these entries and the fake service registers its routes by them, so a
// path exists in one place only.
//
// A pattern is "/"-separated segments; a segment written "{name}" is a slot
// that the caller fills with one value (percent-encoded as one segment when
// sent). Endpoint<Slots> checks at compile time that its pattern has exactly
// Slots slots, so a caller cannot pass one value too many or too few.
//
// The client and the fake service, from any thread: constants and pure
// functions only.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::desktop::live {

enum class Method : std::uint8_t { Get, Post, Put, Delete };

// "GET", "POST", "PUT" or "DELETE".
[[nodiscard]] std::string_view method_name(Method method);

// One path of the service, its slots unnamed to the type.
struct ServicePath {
  Method method = Method::Get;
  std::string_view pattern;
};

[[nodiscard]] constexpr bool is_slot(std::string_view segment) {
  return segment.size() >= 2 && segment.front() == '{' && segment.back() == '}';
}

[[nodiscard]] constexpr std::size_t slot_count(std::string_view pattern) {
  std::size_t slots = 0;
  while (!pattern.empty()) {
    const std::size_t slash = pattern.find('/');
    if (is_slot(pattern.substr(0, slash))) ++slots;
    pattern = slash == std::string_view::npos ? std::string_view() : pattern.substr(slash + 1);
  }
  return slots;
}

template <std::size_t Slots>
struct Endpoint : ServicePath {
  consteval Endpoint(Method method, std::string_view pattern) : ServicePath{method, pattern} {
    // Not a constant expression, so a pattern with another number of slots does not compile.
    if (slot_count(pattern) != Slots) throw "the pattern's slots differ from the endpoint's";
  }
};

// `first`, then `rest`: the values of an endpoint whose first slot the
// caller fills for its callers (the project or the company).
template <std::size_t Rest>
[[nodiscard]] std::array<std::string_view, Rest + 1> prefixed(
    std::string_view first, const std::array<std::string_view, Rest>& rest) {
  std::array<std::string_view, Rest + 1> values{first};
  std::ranges::copy(rest, values.begin() + 1);
  return values;
}

// The pattern's segments with its slots filled by `values` in order; empty
// when the number of values is not the number of slots.
[[nodiscard]] std::vector<std::string_view> filled_segments(
    std::string_view pattern, std::span<const std::string_view> values);

// Whether a request of `method` on the decoded `segments` is one of `path`:
// the same method, as many segments, each literal equal and each slot any
// value.
[[nodiscard]] bool matches(const ServicePath& path, std::string_view method,
                           std::span<const std::string> segments);

namespace endpoints {

// Sign-in with an identity token.
inline constexpr Endpoint<0> create_project{Method::Post, "v1/projects"};
inline constexpr Endpoint<1> editor_session{Method::Post, "v1/projects/{project}/editor-sessions"};

// The enrolled project, with an editor token.
inline constexpr Endpoint<1> fetch_baseline{Method::Get, "v1/projects/{project}/bootstrap"};
inline constexpr Endpoint<1> publish_baseline{Method::Put, "v1/projects/{project}/bootstrap"};
inline constexpr Endpoint<1> sync{Method::Post, "v1/projects/{project}/sync"};
inline constexpr Endpoint<2> upload_asset{Method::Put, "v1/projects/{project}/assets/{asset}"};
inline constexpr Endpoint<2> download_asset{Method::Get, "v1/projects/{project}/assets/{asset}"};
inline constexpr Endpoint<1> project_lifecycle{Method::Post, "v1/projects/{project}/lifecycle"};
inline constexpr Endpoint<1> project_status{Method::Get, "v1/projects/{project}/status"};
inline constexpr Endpoint<1> project_sms_allowance{Method::Get,
                                                   "v1/projects/{project}/sms-allowance"};
inline constexpr Endpoint<2> admit_recipient{Method::Put,
                                             "v1/projects/{project}/recipients/{member}"};
inline constexpr Endpoint<2> remove_recipient{Method::Delete,
                                              "v1/projects/{project}/recipients/{member}"};
inline constexpr Endpoint<2> admit_editor{Method::Put, "v1/projects/{project}/editors/{member}"};
inline constexpr Endpoint<2> remove_editor{Method::Delete,
                                           "v1/projects/{project}/editors/{member}"};
inline constexpr Endpoint<2> undo_project_control{Method::Post,
                                                  "v1/projects/{project}/controls/{seq}/undo"};
inline constexpr Endpoint<3> recipient_link{Method::Post,
                                            "v1/projects/{project}/links/{recipient}/{day}"};
inline constexpr Endpoint<2> confirmations{Method::Get,
                                           "v1/projects/{project}/confirmations/{day}"};
inline constexpr Endpoint<2> publish_call_sheet{Method::Post,
                                                "v1/projects/{project}/publish/{day}"};
inline constexpr Endpoint<2> undo_publication{Method::Post,
                                              "v1/projects/{project}/publish/{day}/undo"};
inline constexpr Endpoint<2> preview_call_sheet{Method::Get,
                                                "v1/projects/{project}/publish/{day}/preview"};
inline constexpr Endpoint<3> resend_sms{
    Method::Post, "v1/projects/{project}/confirmations/{day}/{recipient}/sms-resend"};
inline constexpr Endpoint<2> editor_link{Method::Post, "v1/projects/{project}/editor-links/{day}"};
inline constexpr Endpoint<3> portal_link{Method::Post,
                                         "v1/projects/{project}/portal-links/{recipient}/{day}"};

// A company, with an administrator token (an identity token to sign in).
inline constexpr Endpoint<1> admin_session{Method::Post, "v1/companies/{company}/admin-sessions"};
inline constexpr Endpoint<1> company_overview{Method::Get, "v1/companies/{company}"};
inline constexpr Endpoint<2> add_administrator{Method::Put,
                                               "v1/companies/{company}/administrators/{actor}"};
inline constexpr Endpoint<2> remove_administrator{Method::Delete,
                                                  "v1/companies/{company}/administrators/{actor}"};
inline constexpr Endpoint<2> admit_project{Method::Put,
                                           "v1/companies/{company}/projects/{project}"};
inline constexpr Endpoint<2> company_project_lifecycle{
    Method::Post, "v1/companies/{company}/projects/{project}/lifecycle"};
inline constexpr Endpoint<1> company_lifecycle{Method::Post, "v1/companies/{company}/lifecycle"};
inline constexpr Endpoint<4> bind_recipient{
    Method::Put,
    "v1/companies/{company}/projects/{project}/members/{actor}/recipients/{recipient}"};
inline constexpr Endpoint<2> offboard{Method::Post, "v1/companies/{company}/offboard/{actor}"};
inline constexpr Endpoint<2> offboard_preflight{
    Method::Get, "v1/companies/{company}/offboard/{actor}/preflight"};
inline constexpr Endpoint<2> offboarding{Method::Get,
                                         "v1/companies/{company}/offboarding/{request}"};
inline constexpr Endpoint<2> undo_company_control{Method::Post,
                                                  "v1/companies/{company}/controls/{seq}/undo"};
inline constexpr Endpoint<1> company_sms_allowance{Method::Get,
                                                   "v1/companies/{company}/sms-allowance"};
inline constexpr Endpoint<1> pulse_link{Method::Post, "v1/companies/{company}/pulse-links"};
inline constexpr Endpoint<1> pulse{Method::Get, "v1/companies/{company}/pulse"};
inline constexpr Endpoint<1> branding{Method::Get, "v1/companies/{company}/branding"};
inline constexpr Endpoint<1> set_branding{Method::Put, "v1/companies/{company}/branding"};
inline constexpr Endpoint<2> undo_branding{Method::Post,
                                           "v1/companies/{company}/branding/{revision}/undo"};
inline constexpr Endpoint<1> statement{Method::Get, "v1/companies/{company}/statement"};

}  // namespace endpoints
}  // namespace kelvo::desktop::live
