// The small writers the single-file HTML documents are built from. Each
// appends one finished fragment to the page; none fails. Every text from
// the project goes through `escape`; class names, labels and icon markup
// are literals of the application, written as they are.
// Pure functions; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvo::exports::html::ui {

// `text` with "&", "<", ">", '"' and "'" replaced by their entities.
[[nodiscard]] std::string escape(std::string_view text);
void append_escaped(std::string& page, std::string_view text);

// "<div><dt>label</dt><dd>value</dd></div>"; nothing for an empty value.
void field(std::string& page, std::string_view label, std::string_view value);

// `<p class="...">text</p>`; nothing for an empty text.
void paragraph(std::string& page, std::string_view css_class, std::string_view text);

// A 24-unit line icon around `markup`.
void icon(std::string& page, std::string_view markup);

// A tel: link to the digits before the first "x" (with "+" when the text
// starts so), a muted paragraph when there is none, nothing for a blank text.
void phone_link(std::string& page, std::string_view phone, std::string_view css_class);

// The host of the map-search service: letters, digits, "-" and "." only, so
// the setting can never change the scheme, path or query of a link.
class MapHost {
 public:
  [[nodiscard]] static std::optional<MapHost> parse(std::string_view host);
  [[nodiscard]] static MapHost standard();
  [[nodiscard]] std::string_view host() const { return host_; }

 private:
  explicit MapHost(std::string host) : host_(std::move(host)) {}
  std::string host_;
};

// A "Map" button searching `address` on `host`; nothing for a blank address.
void map_link(std::string& page, const MapHost& host, std::string_view address);

// `text` when it is "#" and six hexadecimal digits; none otherwise.
[[nodiscard]] std::optional<std::string_view> hex_color(std::string_view text);

}  // namespace kelvo::exports::html::ui
