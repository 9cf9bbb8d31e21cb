#include "pdf/engine/direction_marks.hpp"

#include "pdf/engine/engine.hpp"
#include "pdf/reports/schedule.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kelvo::pdf {
namespace {

// Each text of a view, the company's among them, is marked when its first
// strong letter is right to left, and written as it is otherwise, so the
// input of a document without such text is what it always was.
TEST(DirectionMarks, ATextIsMarkedRightToLeftByItsFirstStrongLetter) {
  struct Case {
    std::string_view text;
    std::string_view written;
  };
  const Case cases[] = {
      {"Wet pier.", "Wet pier."},
      {"", ""},
      {"12:30", "12:30"},
      {"Sc 12 · יעל", "Sc 12 · יעל"},
      {"למה אתה מאחר?", "\u2067למה אתה מאחר?\u2069"},
      {"(בשקט)", "\u2067(בשקט)\u2069"},
      {"12 רחוב הרצל", "\u206712 רחוב הרצל\u2069"},
      {"محمد Ali", "\u2067محمد Ali\u2069"},
  };
  for (const Case& c : cases) {
    const reports::Revision view{.label = std::string(c.text), .color = "#ECE9E1"};
    const PrintOptions options{
        .company = PrintCompany{.name = std::string(c.text), .tagline = {}, .logo = {}}};
    EXPECT_EQ(envelope_text(view, options), R"({"footer":"kelvo.app","company":{"name":")" +
                                                std::string(c.written) +
                                                R"(","tagline":"","logo":null},"data":{"label":")" +
                                                std::string(c.written) + R"(","color":"#ECE9E1"}})")
        << c.text;
  }
}

}  // namespace
}  // namespace kelvo::pdf
