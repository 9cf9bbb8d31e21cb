/*
 * Runs the line server end to end over string streams: each test feeds the complete input at once,
 * lets serving run until it ends, and then compares the returned status or the text written.
 * StdioTest writes the project and closes it, since serve_stdio opens the folder itself. The
 * request constants carry ids 1 to 3, which the answers repeat.
 */
#include "mcp/stdio.hpp"

#include "mcp/testing/fixture.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kelvo::mcp {
namespace {

constexpr std::string_view ping = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
constexpr std::string_view initialize =
    R"({"jsonrpc":"2.0","id":2,"method":"initialize","params":{"protocolVersion":"2025-03-26"}})";
const std::expected<void, std::string> served_ok{};
constexpr std::string_view list = R"({"jsonrpc":"2.0","id":3,"method":"tools/list"})";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// An output whose reader has gone away.
class ClosedOutput final : public std::streambuf {
 protected:
  // Both write paths refuse, so the stream fails whether it sends single characters or blocks.
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

class StdioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto written = testing::write_fixture(dir_.path() / "film");
    ASSERT_TRUE(written) << store::to_string(written.error());
  }

  std::expected<void, std::string> serve(const std::string& input, std::ostream& out) {
    std::istringstream in(input);
    return serve_stdio(dir_.path() / "film", McpScope::ReadOnly, in, out);
  }

  store::testing::TempDir dir_;
};

TEST_F(StdioTest, AnswersOneLinePerRequestAndEndsCleanlyAtEndOfInput) {
  std::ostringstream out;
  // Four line forms in one input: a plain end, "\r\n", a blank line and a last line without an
  // end. The blank one gets no answer, hence three answers; ping is answered even before
  // initialize.
  const std::string input =
      std::string(ping) + "\n" + std::string(initialize) + "\r\n\n" + std::string(list);
  ASSERT_EQ(serve(input, out), served_ok);
  const auto lines = lines_of(out.str());
  ASSERT_EQ(lines.size(), 3u) << out.str();
  EXPECT_EQ(lines[0], R"({"id":1,"jsonrpc":"2.0","result":{}})");
  EXPECT_NE(lines[1].find(R"("protocolVersion":"2025-03-26")"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find(R"("name":"list_shots")"), std::string::npos);
}

TEST_F(StdioTest, HandshakeFailuresEndServingWithTheirSentence) {
  struct Case {
    std::string input;
    std::string error;
  };
  // A ping does not complete the handshake, so ping alone ends like empty input. In the last case
  // serving stops at the first line, and the initialize after it no longer helps.
  const Case cases[] = {
      {"", "The MCP client closed the connection before initializing."},
      {std::string(ping) + "\n", "The MCP client closed the connection before initializing."},
      {std::string(list) + "\n" + std::string(initialize) + "\n",
       "The MCP client did not begin with an initialize request."},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    EXPECT_EQ(serve(c.input, out), std::unexpected(c.error)) << c.input;
  }
}

TEST_F(StdioTest, OverlongLineIsAParseErrorAndServingGoesOn) {
  std::ostringstream out;
  // The long line is 4194305 spaces. Had it been kept, it would count as blank and get no answer,
  // so the parse error shows that length is judged first.
  const std::string input = std::string(initialize) + "\n" + std::string(max_line_bytes + 1, ' ') +
                            "\n" + std::string(ping) + "\n";
  ASSERT_EQ(serve(input, out), served_ok);
  const auto lines = lines_of(out.str());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1],
            R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})");
  EXPECT_EQ(lines[2], R"({"id":1,"jsonrpc":"2.0","result":{}})");
}

TEST_F(StdioTest, LineOfExactlyTheCapIsRead) {
  std::ostringstream out;
  std::string padded(initialize);
  // Trailing spaces are JSON whitespace, so the request stays valid at exactly 4194304 bytes; one
  // more would turn it into a parse error.
  padded.append(max_line_bytes - padded.size(), ' ');
  ASSERT_EQ(serve(padded + "\n", out), served_ok);
  EXPECT_NE(out.str().find("kelvo-local"), std::string::npos);
}

TEST_F(StdioTest, ClosedOutputEndsServingWithAnError) {
  ClosedOutput closed;
  std::ostream out(&closed);
  const auto served = serve(std::string(initialize) + "\n", out);
  ASSERT_FALSE(served.has_value());
  EXPECT_TRUE(served.error().starts_with("Could not write to the MCP client: ")) << served.error();
}

TEST_F(StdioTest, UnopenableBundleFailsNamingThePathItTried) {
  std::istringstream in(std::string(initialize) + "\n");
  std::ostringstream out;
  const std::filesystem::path absent = dir_.path() / "absent";
  EXPECT_EQ(serve_stdio(absent, McpScope::Edit, in, out),
            std::unexpected("Could not open " + absent.string() + ": No such file or directory"));
  EXPECT_EQ(out.str(), "");
}

TEST_F(StdioTest, DamagedBundleIsRefusedAtOpenWithItsCauseInBothScopes) {
  {
    auto bundle = store::bundle::Bundle::open(dir_.path() / "film");
    ASSERT_TRUE(bundle) << store::to_string(bundle.error());
    // With foreign keys on, SQLite deletes the rows as part of DROP TABLE and can refuse when
    // others refer to them. The setting belongs to this connection, which is closed before serving
    // starts, so the servers below open the damaged bundle anew.
    ASSERT_TRUE(bundle->connection().execute_batch("PRAGMA foreign_keys = OFF; DROP TABLE people"));
    ASSERT_TRUE(std::move(*bundle).close());
  }
  // The missing table must be found while opening, not by the first tool call that needs it, and
  // the scope makes no difference.
  for (const McpScope scope : {McpScope::ReadOnly, McpScope::Edit}) {
    std::istringstream in(std::string(initialize) + "\n");
    std::ostringstream out;
    EXPECT_EQ(serve_stdio(dir_.path() / "film", scope, in, out),
              std::unexpected("Could not open " + (dir_.path() / "film").string() +
                              ": no such table: people"))
        << (scope == McpScope::Edit ? "edit" : "read-only");
    EXPECT_EQ(out.str(), "") << "nothing is served";
  }
}

}  // namespace
}  // namespace kelvo::mcp
