#include "export/archive/production_archive.hpp"

#include "export/testing/tools.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kelvo::exports::archive {
namespace {

using testing::run_tool;

Bytes bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

ProductionArchive fresh() {
  auto archive = ProductionArchive::create();
  if (!archive) std::abort();
  return std::move(*archive);
}

std::string refusal(ProductionArchive& archive, std::string_view path) {
  const auto added = archive.add(path, bytes_of("x"));
  return added ? std::string() : to_string(added.error());
}

constexpr std::string_view not_portable =
    "invalid Zip archive: Expected a portable relative archive path.";
constexpr std::string_view path_collides =
    "invalid Zip archive: Archive member path collides with an existing entry.";
constexpr std::string_view directory_collides =
    "invalid Zip archive: Archive member directory collides with an existing file.";

TEST(ProductionArchive, RefusesPathsThatAreNotPortableOrCollide) {
  ProductionArchive archive = fresh();
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"production.xlsx", ""},
      {"days/1/call-sheet.pdf", ""},
      {"days/1/sides.pdf", ""},
      {"DAYS/1/Sides.pdf", path_collides},
      {"Days", path_collides},
      {"days/1", path_collides},
      {"days/1/sides.pdf", path_collides},
      {"receipts", ""},
      {"receipts/a.pdf", directory_collides},
      {"Receipts/b/c.pdf", directory_collides},
      {"/budget.pdf", not_portable},
      {"a//b.pdf", not_portable},
      {"a/", not_portable},
      {"", not_portable},
      {"../x.pdf", not_portable},
      {"./x.pdf", not_portable},
      {"notes.", not_portable},
      {"a/.../b", not_portable},
      {"my file.pdf", not_portable},
      {"caf\u00e9.pdf", not_portable},
      {"c:x.pdf", not_portable},
      {"a\\b.pdf", not_portable},
      {"aux.csv", not_portable},
      {"days/con/x.pdf", not_portable},
      {".hidden", ""},
      {"console.pdf", ""},
      {"com10.csv", ""},
      {"com0", ""},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(refusal(archive, path), expected) << path;
}

TEST(ProductionArchive, ReservedWindowsNames) {
  const std::pair<std::string_view, bool> cases[] = {
      {"nul.txt", true},    {"Com1.pdf", true},     {"lpt9", true},       {"PRN", true},
      {"aux.tar.gz", true}, {"console.pdf", false}, {"com10.csv", false}, {"com0", false},
      {"lpt", false},       {".con", false},        {"con_x", false},
  };
  for (const auto& [part, reserved] : cases) EXPECT_EQ(is_windows_reserved(part), reserved) << part;
}

Bytes sample_archive() {
  ProductionArchive archive = fresh();
  std::string big;
  for (int i = 0; i < 5000; ++i) big += "Line " + std::to_string(i) + " of the call sheet.\n";
  const std::pair<std::string_view, std::string> members[] = {
      {"production.xlsx", "workbook bytes"},
      {"script.fdx", "<FinalDraft/>"},
      {"days/1/call-sheet.html", big},
      {"days/1/sides.pdf", std::string("%PDF\0\1\2", 7)},
      {"empty.txt", ""},
  };
  for (const auto& [path, content] : members) {
    if (!archive.add(path, bytes_of(content))) std::abort();
  }
  // A refused path leaves no trace.
  if (archive.add("../escape.txt", bytes_of("x"))) std::abort();
  auto bytes = std::move(archive).finish();
  if (!bytes) std::abort();
  return std::move(*bytes);
}

TEST(ProductionArchive, FinishedArchiveIsCleanDeflatedDatedAndDeterministic) {
  const Bytes bytes = sample_archive();
  EXPECT_EQ(bytes, sample_archive());
  const store::testing::TempDir dir;
  const std::string zip =
      testing::write_file(
          dir.path() / "bible.zip",
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
          .string();
  const auto tested = run_tool("unzip -t '" + zip + "'");
  EXPECT_EQ(tested.status, 0) << tested.output;
  EXPECT_NE(tested.output.find("No errors detected"), std::string::npos) << tested.output;

  const auto listed = run_tool("zipinfo '" + zip + "'");
  EXPECT_EQ(listed.status, 0) << listed.output;
  std::size_t members = 0;
  for (std::size_t at = 0; (at = listed.output.find("\n-", at)) != std::string::npos; ++at) {
    const std::string line =
        listed.output.substr(at + 1, listed.output.find('\n', at + 1) - at - 1);
    EXPECT_NE(line.find(" defN 80-Jan-01 00:00 "), std::string::npos) << line;
    ++members;
  }
  EXPECT_EQ(members, 5U) << listed.output;
  // No extra field in any local header or central directory entry.
  const auto u16 = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8U); };
  const auto u32 = [&](std::size_t at) {
    return static_cast<std::size_t>(u16(at)) | (static_cast<std::size_t>(u16(at + 2)) << 16U);
  };
  const std::size_t end = bytes.size() - 22;
  ASSERT_EQ(u32(end), 0x06054b50U);
  ASSERT_EQ(u16(end + 10), 5);
  for (std::size_t entry = u32(end + 16), i = 0; i < 5; ++i) {
    ASSERT_EQ(u32(entry), 0x02014b50U);
    EXPECT_EQ(u16(entry + 30), 0) << i;
    const std::size_t local = u32(entry + 42);
    ASSERT_EQ(u32(local), 0x04034b50U);
    EXPECT_EQ(u16(local + 28), 0) << i;
    entry += 46 + u16(entry + 28) + u16(entry + 30) + u16(entry + 32);
  }

  // Unpacking writes inside its folder only.
  const auto target = dir.path() / "out";
  const auto unpacked = run_tool("unzip -q -d '" + target.string() + "' '" + zip + "'");
  EXPECT_EQ(unpacked.status, 0) << unpacked.output;
  std::vector<std::string> outside;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    const auto relative = entry.path().lexically_relative(target);
    if (!relative.empty() && *relative.begin() == "..") outside.push_back(entry.path().string());
  }
  EXPECT_EQ(outside, std::vector<std::string>{zip});
  EXPECT_EQ(run_tool("cat '" + (target / "script.fdx").string() + "'").output, "<FinalDraft/>");
  EXPECT_TRUE(std::filesystem::is_regular_file(target / "days/1/sides.pdf"));
}

TEST(ProductionArchive, EmptyArchiveIsTheEndRecordAlone) {
  const auto bytes = fresh().finish();
  ASSERT_TRUE(bytes);
  Bytes expected(22, 0);
  expected[0] = 'P';
  expected[1] = 'K';
  expected[2] = 5;
  expected[3] = 6;
  EXPECT_EQ(*bytes, expected);
}

}  // namespace
}  // namespace kelvo::exports::archive
