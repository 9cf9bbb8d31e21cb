// Opens our workbooks in LibreOffice with recalculation on load forced on,
// and checks that every formula computes the result we stored beside it.
#include "export/project/export.hpp"
#include "export/testing/read_back.hpp"
#include "export/xlsx/workbook.hpp"
#include "pdf/testing/sample.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kelvo::exports::xlsx {
namespace {

using testing::ReadBack;

// Without OOXMLRecalcMode 0 LibreOffice shows the stored results and a
// wrong cached value would pass.
constexpr std::string_view recalculating_profile = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
)";

std::vector<std::uint8_t> recalculated(const std::vector<std::uint8_t>& bytes) {
  const store::testing::TempDir dir;
  const auto profile = dir.path() / "profile";
  std::filesystem::create_directories(profile / "user");
  std::ofstream(profile / "user" / "registrymodifications.xcu") << recalculating_profile;
  std::filesystem::create_directories(dir.path() / "in");
  std::ofstream(dir.path() / "in" / "book.xlsx", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  const std::string command = "timeout 180 soffice -env:UserInstallation=file://" +
                              profile.string() + " --headless --convert-to xlsx --outdir " +
                              (dir.path() / "out").string() + " " +
                              (dir.path() / "in" / "book.xlsx").string() + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream in(dir.path() / "out" / "book.xlsx", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every formula cell of every sheet: the value LibreOffice computed equals
// the cached one, numbers compared in hundredths.
void expect_formulas_match(const std::vector<std::uint8_t>& bytes) {
  const auto converted = recalculated(bytes);
  ASSERT_FALSE(converted.empty()) << "LibreOffice did not convert the workbook";
  ReadBack ours(bytes);
  ReadBack theirs(converted);
  const auto names = ours.sheet_names();
  std::size_t checked = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto cells = theirs.cells(names[i]);
    for (const pugi::xpath_node& node : ours.sheet_xml(i).select_nodes("//c[f]")) {
      const std::string ref = node.node().attribute("r").value();
      const std::string cached = node.node().child("v").text().get();
      const auto& cell = cells[ref];
      if (std::string(node.node().attribute("t").value()) == "str") {
        EXPECT_EQ(cell.text, cached) << names[i] << "!" << ref;
      } else {
        EXPECT_EQ(std::llround(cell.number * 100), std::llround(std::stod(cached) * 100))
            << names[i] << "!" << ref << " " << node.node().child("f").text().get();
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 0U);
}

TEST(LibreOfficeRecalculation, RecomputesAWrongCachedResult) {
  auto workbook = Workbook::create();
  ASSERT_TRUE(workbook);
  auto sheet = workbook->add_sheet("S");
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(sheet->formula(0, 0, {.text = "1+1", .cached = 999.0}));
  const auto bytes = workbook->save();
  ASSERT_TRUE(bytes);
  const auto converted = recalculated(*bytes);
  ASSERT_FALSE(converted.empty());
  ReadBack theirs(converted);
  EXPECT_EQ(theirs.cells("S")["A1"].number, 2.0);
}

TEST(LibreOfficeRecalculation, EmptyProjectFormulasComputeTheirCachedResults) {
  const auto bytes = project::export_workbook(ProjectSnapshot{}, std::nullopt);
  ASSERT_TRUE(bytes);
  expect_formulas_match(*bytes);
}

TEST(LibreOfficeRecalculation, SampleProductionFormulasComputeTheirCachedResults) {
  const auto bytes = project::export_workbook(pdf::testing::sample_snapshot(), std::nullopt);
  ASSERT_TRUE(bytes) << project::to_string(bytes.error());
  expect_formulas_match(*bytes);
}

TEST(LibreOfficeRecalculation, FormulaLikeTextsStayText) {
  ProjectSnapshot s;
  s.scenes = {{"s", {}}};
  s.elements = {{"e", {.category = "=1+1", .name = "@SUM(1)"}}};
  s.tags = {{.scene_id = "s", .element_id = "e", .tag = {.notes = "=HYPERLINK(\"x\")"}}};
  const auto bytes = project::export_workbook(s, std::nullopt);
  ASSERT_TRUE(bytes);
  const auto converted = recalculated(*bytes);
  ASSERT_FALSE(converted.empty());
  ReadBack theirs(converted);
  auto cells = theirs.cells("Breakdown");
  EXPECT_EQ(cells["B2"].text, "=1+1");
  EXPECT_EQ(cells["C2"].text, "@SUM(1)");
  EXPECT_EQ(cells["E2"].text, "=HYPERLINK(\"x\")");
  EXPECT_EQ(theirs.formula(4, "B2"), "");
}

}  // namespace
}  // namespace kelvo::exports::xlsx
