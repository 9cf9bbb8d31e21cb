/*
 * Builds HTML fragments by appending to a page string, with append_escaped as the common path for
 * project text. Blank or empty input mostly ends a writer early, before any tag is opened, so no
 * fragment is left half written. Link targets do not use HTML escaping: phone numbers are cut down
 * to digits, addresses are percent-encoded, and the map host is checked once when a MapHost is
 * made.
 */
#include "export/html/ui.hpp"

#include "core/text/hex.hpp"
#include "core/text/white_space.hpp"
#include "url/percent.hpp"

#include <algorithm>

namespace kelvo::exports::html::ui {

namespace {

constexpr std::string_view phone_icon =
    "<path d=\"M21 16.5v3a1.9 1.9 0 0 1-2.1 1.9 18.8 18.8 0 0 1-8.2-2.9 18.5 18.5 0 0 "
    "1-5.7-5.7A18.8 "
    "18.8 0 0 1 2.1 4.6 1.9 1.9 0 0 1 4 2.5h3a1.9 1.9 0 0 1 1.9 1.6c.1.9.4 1.8.7 2.7a1.9 1.9 0 0 "
    "1-.4 2L8 10a15.2 15.2 0 0 0 5.7 5.7l1.2-1.2a1.9 1.9 0 0 1 2-.4c.9.3 1.8.6 2.7.7a1.9 1.9 0 0 1 "
    "1.4 1.7z\"/>";
constexpr std::string_view pin_icon =
    "<path d=\"M12 21s-7-6.1-7-11.5a7 7 0 0 1 14 0C19 14.9 12 21 12 21z\"/><circle cx=\"12\" "
    "cy=\"9.5\" r=\"2.5\"/>";

}  // namespace

// Works byte by byte, which suits UTF-8: bytes of a multi-byte character are never equal to these
// ASCII characters and pass through. Both quote marks are replaced, so the result fits element
// text and quoted attributes alike.
void append_escaped(std::string& page, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        page += "&amp;";
        break;
      case '<':
        page += "&lt;";
        break;
      case '>':
        page += "&gt;";
        break;
      case '"':
        page += "&quot;";
        break;
      case '\'':
        page += "&apos;";
        break;
      default:
        page += c;
    }
  }
}

std::string escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_escaped(out, text);
  return out;
}

// Only a truly empty value is dropped; a single space still writes a row.
void field(std::string& page, std::string_view label, std::string_view value) {
  if (value.empty()) return;
  page += "<div><dt>";
  append_escaped(page, label);
  page += "</dt><dd>";
  append_escaped(page, value);
  page += "</dd></div>";
}

void paragraph(std::string& page, std::string_view css_class, std::string_view text) {
  if (text.empty()) return;
  page += "<p class=\"";
  page += css_class;
  page += "\">";
  append_escaped(page, text);
  page += "</p>";
}

// The icon is hidden from screen readers, so the links that use it add their own words in a span
// of class "sr".
void icon(std::string& page, std::string_view markup) {
  page +=
      "<svg class=\"i\" viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"currentColor\" "
      "stroke-width=\"1.75\" stroke-linecap=\"round\" stroke-linejoin=\"round\" "
      "aria-hidden=\"true\">";
  page += markup;
  page += "</svg>";
}

void phone_link(std::string& page, std::string_view phone, std::string_view css_class) {
  const std::string_view trimmed = text::trim_white_space(phone);
  if (trimmed.empty()) return;
  std::string digits;
  // Cutting at the first x keeps an extension out of the number: "555-1234 x12" dials 5551234.
  // Without an x, find_first_of gives npos and substr takes the whole text.
  for (const char c : phone.substr(0, phone.find_first_of("xX"))) {
    if (c >= '0' && c <= '9') digits += c;
  }
  if (digits.empty()) {
    page += "<p class=\"muted\">";
    append_escaped(page, phone);
    page += "</p>";
    return;
  }
  page += "<a class=\"";
  page += css_class;
  page += "\" href=\"tel:";
  // Tested on the trimmed text, so leading spaces do not hide the plus. A later plus is dropped:
  // "0 +1 555" dials 01555.
  if (trimmed.starts_with('+')) page += '+';
  page += digits;
  page += "\">";
  icon(page, phone_icon);
  page += "<span class=\"sr\">Call </span>";
  append_escaped(page, phone);
  page += "</a>";
}

std::optional<MapHost> MapHost::parse(std::string_view host) {
  // Explicit ASCII ranges keep the test independent of the locale. A colon is refused too, so a
  // host cannot carry a port.
  const bool plain = !host.empty() && std::ranges::all_of(host, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
  });
  if (!plain) return std::nullopt;
  return MapHost(std::string(host));
}

MapHost MapHost::standard() { return MapHost("www.google.com"); }

void map_link(std::string& page, const MapHost& host, std::string_view address) {
  if (text::trim_white_space(address).empty()) return;
  page += "<a class=\"btn\" href=\"https://";
  page += host.host();
  // The ampersand is written as an entity because this is an HTML attribute; a browser reads it
  // back as a plain one.
  page += "/maps/search/?api=1&amp;query=";
  url::percent_encode(address, url::EncodeSet::Component, page);
  page += "\">";
  icon(page, pin_icon);
  page += "Map<span class=\"sr\"> to ";
  append_escaped(page, address);
  page += "</span></a>";
}

std::optional<std::string_view> hex_color(std::string_view text) {
  // The length is tested first, so reading text[0] is valid for an empty text. The result is a
  // view of the caller's text and lives no longer than it.
  if (text.size() != 7 || text[0] != '#' ||
      !std::all_of(text.begin() + 1, text.end(), text::is_hex_digit)) {
    return std::nullopt;
  }
  return text;
}

}  // namespace kelvo::exports::html::ui
