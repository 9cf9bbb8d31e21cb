// The sample production a new installation opens is the fixture that
// catches what small fixtures miss: every document kind that is built
// compiles for every day of the sample, in every layout and under every
// filter the sample offers, and each PDF passes `qpdf --check`. One test per
// kind, so ctest spreads the kinds over its jobs.
#include "pdf/project/project.hpp"
#include "pdf/testing/pdf_check.hpp"
#include "store/sample/sample.hpp"
#include "store/testing/temp_dir.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::pdf {
namespace {

using scheduling::ScheduleFilter;

struct Request {
  std::string_view day_id = {};  // empty for the kinds of the whole schedule
  CallSheetLayout layout = CallSheetLayout::Standard;
  std::optional<ScheduleFilter> filter = {};
};

constexpr CallSheetLayout every_layout[] = {CallSheetLayout::Standard, CallSheetLayout::Compact};
constexpr CallSheetLayout one_layout[] = {CallSheetLayout::Standard};

// A built document kind: whether it prints one day, the layouts it has,
// and the request for one case.
struct DocumentKind {
  std::string_view name;
  bool per_day;
  std::span<const CallSheetLayout> layouts;
  Report (*report)(const Request& request);
};

const DocumentKind built_kinds[] = {
    {"CallSheet", true, every_layout,
     [](const Request& r) -> Report {
       if (!r.filter)
         return report::CallSheet{.shoot_day_id = std::string(r.day_id), .layout = r.layout};
       return report::FilteredCallSheet{
           .shoot_day_id = std::string(r.day_id), .filter = *r.filter, .layout = r.layout};
     }},
    {"Stripboard", false, one_layout,
     [](const Request& r) -> Report {
       if (!r.filter) return report::Stripboard{};
       return report::FilteredStripboard{.filter = *r.filter};
     }},
    {"Dood", false, one_layout,
     [](const Request& r) -> Report {
       if (!r.filter) return report::Dood{};
       return report::FilteredDood{.filter = *r.filter};
     }},
};

// The sample as a first start writes it to disk, read back.
const ProjectSnapshot& sample_snapshot() {
  static const ProjectSnapshot snapshot = [] {
    const store::testing::TempDir dir;
    auto bundle = store::sample::open_or_create_sample(dir.path() / "sample.kelvo");
    if (!bundle) std::abort();
    auto read = bundle->project_snapshot();
    if (!read) std::abort();
    return *std::move(read);
  }();
  return snapshot;
}

// The whole production, then each unit on its own.
std::vector<std::optional<ScheduleFilter>> sample_filters(const ProjectSnapshot& snapshot) {
  std::set<std::string> units;
  for (const auto& [id, day] : snapshot.shoot_days) units.insert(day.unit);
  std::vector<std::optional<ScheduleFilter>> out{std::nullopt};
  for (const std::string& unit : units) out.push_back(ScheduleFilter{.unit = unit});
  return out;
}

std::string case_name(const DocumentKind& kind, const Request& r, std::size_t day_number) {
  std::string out = fmt::format("sample-{}", kind.name);
  if (kind.per_day) out += fmt::format("-day-{}", day_number);
  if (kind.layouts.size() > 1)
    out += r.layout == CallSheetLayout::Compact ? "-compact" : "-standard";
  if (r.filter) out += "-unit-" + r.filter->unit.value_or("");
  std::ranges::replace(out, ' ', '-');
  return out;
}

class SampleDocument : public ::testing::TestWithParam<DocumentKind> {};

TEST_P(SampleDocument, CompilesForEveryDayLayoutAndFilter) {
  const DocumentKind& kind = GetParam();
  const ProjectSnapshot& snapshot = sample_snapshot();
  ASSERT_FALSE(snapshot.shoot_days.empty());
  const Project project = Project::make(snapshot);

  struct Case {
    std::string name;
    Request request;
  };
  std::vector<Case> cases;
  std::vector<std::pair<std::string, std::uint32_t>> days;
  for (const auto& [id, day] : snapshot.shoot_days) days.emplace_back(id, day.day_num);
  if (!kind.per_day) days.resize(1);
  for (const auto& [day_id, day_number] : days) {
    for (const CallSheetLayout layout : kind.layouts) {
      for (const auto& filter : sample_filters(snapshot)) {
        Request request{.day_id = kind.per_day ? std::string_view(day_id) : std::string_view(),
                        .layout = layout,
                        .filter = filter};
        cases.push_back({case_name(kind, request, day_number), request});
      }
    }
  }

  // Rendered and checked side by side on half the cores, as the typesetter
  // compiles; the findings are asserted afterwards, in case order.
  struct Outcome {
    std::expected<Bytes, PdfError> pdf = Bytes{};
    testing::CheckedPdf checked = {};
  };
  std::vector<Outcome> outcomes(cases.size());
  testing::in_parallel(cases.size(), [&](std::size_t i) {
    outcomes[i].pdf = project.render(kind.report(cases[i].request), {});
    if (outcomes[i].pdf) outcomes[i].checked = testing::check_pdf(*outcomes[i].pdf, cases[i].name);
  });

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Outcome& outcome = outcomes[i];
    ASSERT_TRUE(outcome.pdf) << cases[i].name << ": " << to_string(outcome.pdf.error());
    ASSERT_GT(outcome.checked.pages, 0) << cases[i].name;
    EXPECT_NE(outcome.checked.page_text.front().find(snapshot.project.title), std::string::npos)
        << cases[i].name;
  }
}

// Names the kind when a case fails, not its bytes.
void PrintTo(const DocumentKind& kind, std::ostream* out) { *out << kind.name; }

INSTANTIATE_TEST_SUITE_P(Built, SampleDocument, ::testing::ValuesIn(built_kinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvo::pdf
