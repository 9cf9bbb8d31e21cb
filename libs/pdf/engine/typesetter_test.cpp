#include "pdf/engine/typesetter.hpp"

#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace kelvo::pdf {
namespace {

// Runs `typeset` with a shell script standing in for the typesetter.
class StandIn {
 public:
  explicit StandIn(const std::string& body) : script_(dir_.path() / "typst") {
    std::ofstream(script_) << "#!/bin/sh\n" << body << "\n";
    ::chmod(script_.c_str(), 0700);
    ::setenv("KELVO_TYPST", script_.c_str(), 1);
  }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;
  ~StandIn() { ::unsetenv("KELVO_TYPST"); }

 private:
  store::testing::TempDir dir_;
  std::filesystem::path script_;
};

std::expected<Bytes, PdfError> run_job() {
  return typeset({.main = "dood.typ", .input = "{}", .files = {}});
}

TEST(Typeset, ReportsHowTheChildEnded) {
  struct Case {
    std::string_view script;
    std::string_view error;
  };
  constexpr Case cases[] = {
      {"kill -9 $$", "the typesetting engine was stopped by signal 9"},
      {"exit 3", "the typesetting engine failed with status 3"},
      {"exit 0", "the typesetting engine wrote no PDF"},
      {"echo 'dood.typ:4:2: error: bad' >&2; exit 1", "/dood.typ:4: bad"},
  };
  for (const Case& c : cases) {
    const StandIn stand_in{std::string(c.script)};
    EXPECT_EQ(run_job(), std::unexpected(render_error(std::string(c.error)))) << c.script;
  }
}

TEST(Typeset, TheChildRunsInAPrivateFolderWithAFixedEnvironment) {
  ::setenv("KELVO_PROBE_INHERITED", "leaked", 1);
  const StandIn stand_in{
      "echo \"error: $(/usr/bin/stat -c %a .) $(/usr/bin/env | /usr/bin/sort | /usr/bin/tr '\\n' ' "
      "')\" >&2; exit 1"};
  const auto result = run_job();
  ::unsetenv("KELVO_PROBE_INHERITED");
  ASSERT_FALSE(result);
  // Mode 0700; nothing inherited; the folder's path removed from the text.
  EXPECT_EQ(
      result.error().detail,
      "700 FONTCONFIG_FILE=/fonts.conf HOME=/ LC_ALL=C PWD=/ XDG_CACHE_HOME=/ XDG_DATA_HOME=/");
}

TEST(Typeset, ThePdfIsReadBackFromTheFolder) {
  const StandIn stand_in{"printf '%%PDF-1.7 stand-in' > \"${9}\""};
  EXPECT_EQ(run_job(), (Bytes{'%', 'P', 'D', 'F', '-', '1', '.', '7', ' ', 's', 't', 'a', 'n', 'd',
                              '-', 'i', 'n'}));
}

}  // namespace
}  // namespace kelvo::pdf
