/*
 * Pins the exact HTML that the ui writers produce, including the cases where they write nothing.
 * Each writer runs against a fresh string through the written helper, and the result is compared
 * whole or, for links, by its start and end so that the icon's path data in between stays free to
 * change.
 */
#include "export/html/ui.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::exports::html::ui {
namespace {

// Stops shortly into the path data: enough to tell which icon was used.
constexpr std::string_view phone_svg_start =
    "<svg class=\"i\" viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"currentColor\" "
    "stroke-width=\"1.75\" stroke-linecap=\"round\" stroke-linejoin=\"round\" "
    "aria-hidden=\"true\"><path d=\"M21 16.5";

// Starts from an empty page, so an empty result proves that the writer appended nothing.
std::string written(auto&& write) {
  std::string page;
  write(page);
  return page;
}

TEST(HtmlKit, EscapesAndSkipsEmptyValues) {
  EXPECT_EQ(escape("<b class=\"x\">Tom's & Jerry</b>"),
            "&lt;b class=&quot;x&quot;&gt;Tom&apos;s &amp; Jerry&lt;/b&gt;");
  EXPECT_EQ(escape("line\n\tcaf\u00e9"), "line\n\tcaf\u00e9");
  EXPECT_EQ(written([](std::string& p) { field(p, "Parking", ""); }), "");
  // A lone space is not an empty value, so the row is still written.
  EXPECT_EQ(written([](std::string& p) { field(p, "Parking", " "); }),
            "<div><dt>Parking</dt><dd> </dd></div>");
  EXPECT_EQ(written([](std::string& p) { field(p, "A&B", "<i>"); }),
            "<div><dt>A&amp;B</dt><dd>&lt;i&gt;</dd></div>");
  EXPECT_EQ(written([](std::string& p) { paragraph(p, "muted small", ""); }), "");
  EXPECT_EQ(written([](std::string& p) { paragraph(p, "muted", "a\"b"); }),
            "<p class=\"muted\">a&quot;b</p>");
}

TEST(HtmlKit, PhoneLinksDialTheDigitsBeforeAnExtension) {
  struct Case {
    std::string_view phone;
    std::string_view href;  // empty: no link
    std::string_view muted;
  };
  // Spaces before the plus, a plus that is not first, and both cases of x are covered. In "ext. 4"
  // the x comes before the digit, so nothing is left to dial and the text becomes a muted
  // paragraph.
  const Case cases[] = {
      {"(555) 123-4567", "tel:5551234567", ""},
      {"  +44 20 7946 0958", "tel:+442079460958", ""},
      {"0 +1 555", "tel:01555", ""},
      {"555-1234 x12", "tel:5551234", ""},
      {"555-1234X 12", "tel:5551234", ""},
      {"ext. 4", "", "<p class=\"muted\">ext. 4</p>"},
      {"call <desk>", "", "<p class=\"muted\">call &lt;desk&gt;</p>"},
      {"  ", "", ""},
  };
  for (const Case& c : cases) {
    const std::string page = written([&](std::string& p) { phone_link(p, c.phone, "tel"); });
    if (c.href.empty()) {
      EXPECT_EQ(page, c.muted) << c.phone;
      continue;
    }
    EXPECT_TRUE(page.starts_with("<a class=\"tel\" href=\"" + std::string(c.href) + "\">" +
                                 std::string(phone_svg_start)))
        << page;
    // The visible text is the phone as entered, extension and outer spaces included.
    EXPECT_TRUE(page.ends_with("</svg><span class=\"sr\">Call </span>" + escape(c.phone) + "</a>"))
        << page;
  }
}

TEST(HtmlKit, MapLinksEncodeTheAddressForAPlainHost) {
  const MapHost host = *MapHost::parse("maps.example.org");
  const std::string page =
      written([&](std::string& p) { map_link(p, host, " Main St & 3rd, caf\u00e9~"); });
  EXPECT_TRUE(
      page.starts_with("<a class=\"btn\" href=\"https://maps.example.org/maps/search/"
                       "?api=1&amp;query=%20Main%20St%20%26%203rd%2C%20caf%C3%A9~\"><svg"))
      << page;
  // Two spaces follow "to": one belongs to the label, the other is the address's own, as the
  // address is not trimmed.
  EXPECT_TRUE(
      page.ends_with("</svg>Map<span class=\"sr\"> to  Main St &amp; 3rd, caf\u00e9~</span></a>"))
      << page;
  EXPECT_EQ(written([&](std::string& p) { map_link(p, host, " \t"); }), "");
  // Each host holds a character outside the plain set, such as a slash, colon, quote or at sign,
  // or is empty. The accented letter fails because its UTF-8 bytes lie outside the ASCII ranges.
  for (const std::string_view bad :
       {"", "evil.example/x?", "a b", "host:80", "x\"onmouseover=1", "user@host", "h\u00f6st"}) {
    EXPECT_FALSE(MapHost::parse(bad)) << bad;
  }
  EXPECT_TRUE(MapHost::parse("Maps-2.example.ORG"));
}

TEST(HtmlKit, HexColoursAreSixDigitsWithAHash) {
  EXPECT_EQ(hex_color("#A1b2C3"), "#A1b2C3");
  // These cover a wrong length, a missing hash and, in the last one, a right length with a letter
  // that is no hexadecimal digit.
  for (const std::string_view bad :
       {"#abc", "A1B2C3", "#A1B2C3 ", "#A1B2C3D4", "", "red", "#G1B2C3"}) {
    EXPECT_FALSE(hex_color(bad)) << bad;
  }
}

}  // namespace
}  // namespace kelvo::exports::html::ui
