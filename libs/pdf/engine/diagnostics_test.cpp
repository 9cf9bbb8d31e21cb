#include "pdf/engine/diagnostics.hpp"

#include <gtest/gtest.h>

namespace kelvo::pdf {
namespace {

TEST(DiagnosticsText, KeepsErrorLinesNamingTemplatesAndHidesTheFolder) {
  struct Case {
    std::string_view report;
    std::string_view text;
  };
  constexpr std::string_view folder = "/tmp/kelvo-typeset-Ab12Cd";
  constexpr Case cases[] = {
      {"print.typ:57:3: error: unknown variable: x\n", "/print.typ:57: unknown variable: x"},
      // a trace or hint is not written; a warning is dropped
      {"dood.typ:4:1: error: bad\ndood.typ:9:2: help: error occurred in this call\nhint: try this\n"
       "stripboard.typ:1:1: warning: unused\n",
       "/dood.typ:4: bad"},
      // two errors, one line each, no trailing line feed
      {"dood.typ:1:9: error: unclosed delimiter\ndood.typ:2:0: error: unclosed delimiter\n",
       "/dood.typ:1: unclosed delimiter\n/dood.typ:2: unclosed delimiter"},
      // a span in a file that is not a template, and a detached one: the message alone
      {"input.json:1:2: error: failed to parse JSON\n", "failed to parse JSON"},
      {"error: failed to load file\n", "failed to load file"},
      // the private folder never leaks, in the path or in the message
      {"/tmp/kelvo-typeset-Ab12Cd/print.typ:3:7: error: file not found (searched at "
       "/tmp/kelvo-typeset-Ab12Cd/company-logo.png)\n",
       "/print.typ:3: file not found (searched at /company-logo.png)"},
  };
  for (const Case& c : cases) EXPECT_EQ(diagnostics_text(c.report, folder), c.text) << c.report;
}

}  // namespace
}  // namespace kelvo::pdf
