// The sample production as the fixture of the printed pages' layout: its
// schedule is long enough that tables continue across pages.
#include "pdf/project/project.hpp"
#include "pdf/testing/pdf_check.hpp"
#include "pdf/testing/sample.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kelvo::pdf {
namespace {

// The page's lines without the blank ones.
std::vector<std::string> lines_of(const std::string& page) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < page.size()) {
    const std::size_t end = std::min(page.find('\n', start), page.size());
    const std::string line = page.substr(start, end - start);
    if (line.find_first_not_of(" \f") != std::string::npos) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

TEST(SampleLayout, AContinuedTableHeaderNeverTouchesTheBand) {
  struct Case {
    std::string_view name;
    Report report;
    std::string_view label;  // of the band, on the first line of every page
    bool company;
  };
  const Case cases[] = {
      {"sample-stripboard", request::Stripboard{}, "Stripboard and day out of days", false},
      {"sample-stripboard-company", request::Stripboard{}, "Stripboard and day out of days", true},
      {"sample-dood", request::Dood{}, "Day out of days", false},
      {"sample-dood-company", request::Dood{}, "Day out of days", true},
  };
  for (const Case& c : cases) {
    auto project = Project::with_company_header(
        Project::make(testing::sample_snapshot()),
        {.name = c.company ? "Harbour Pictures" : "", .tagline = c.company ? "Since 1999" : ""},
        std::nullopt);
    ASSERT_TRUE(project) << to_string(project.error());
    const auto pdf = project->render(c.report, {});
    ASSERT_TRUE(pdf) << c.name << ": " << to_string(pdf.error());
    const auto checked =
        testing::check_pdf(*pdf, std::string(c.name), testing::Pictures::EveryPage);
    int continued = 0;
    for (int page = 1; page <= checked.pages; ++page) {
      const auto lines = lines_of(checked.page_text.at(page - 1));
      const std::size_t band_line = c.company ? 1 : 0;
      ASSERT_GT(lines.size(), band_line + 2) << c.name << " page " << page;
      EXPECT_NE(lines[band_line].find(c.label), std::string::npos) << c.name << " page " << page;
      // A page that continues the day-out-of-days grid opens with its
      // header: the day numbers, then the labels and dates.
      const std::string& numbers = lines[band_line + 1];
      const bool only_numbers = numbers.find_first_not_of(" 0123456789") == std::string::npos;
      if (only_numbers && lines[band_line + 2].find("ID") != std::string::npos) ++continued;

      const auto rule = testing::band_rule(*pdf, page);
      ASSERT_TRUE(rule) << c.name << " page " << page;
      for (const testing::Word& word : testing::page_words(*pdf, page)) {
        EXPECT_FALSE(word.top < rule->second + 2 && word.bottom > rule->first - 1)
            << c.name << " page " << page << ": \"" << word.text << "\" at " << word.top << "–"
            << word.bottom << " touches the band's rule at " << rule->first << "–" << rule->second;
      }
    }
    EXPECT_GE(continued, 2) << c.name << ": the fixture no longer continues the grid";
  }
}

}  // namespace
}  // namespace kelvo::pdf
