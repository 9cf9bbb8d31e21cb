// The sample production a new installation opens is the fixture that
// catches what small fixtures miss: every printed document kind compiles
// for every day of the sample, in every layout and under every filter the
// sample offers, each PDF passes `qpdf --check`, its copied text has plain
// letters where the type would set ligatures, and every word of every page
// lies inside the page; and with a title, company name and revision label
// long enough to wrap, every page header grows into the page; the widest
// figures and the longest header fields the data allows fit their columns
// and the sheet. The kinds are the printed rows of the declared document
// kinds, one test each, so ctest spreads them over its jobs; a printed
// kind this file cannot make requests for fails by name.
#include "pdf/project/document_kinds.hpp"
#include "pdf/project/project.hpp"
#include "pdf/reports/schedule.hpp"
#include "pdf/testing/pdf_check.hpp"
#include "pdf/testing/sample.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace kelvo::pdf {
namespace {

using scheduling::ScheduleFilter;

// What one case prints: a day (none for the kinds of the whole schedule),
// a layout and a filter (empty for the unfiltered kinds).
struct Ask {
  std::string day_id = {};
  CallSheetLayout layout = CallSheetLayout::Standard;
  ScheduleFilter filter = {};
  std::string record_id = {};  // a person, a location, a board...
};

// The ids of one kind of record of the sample, for the kinds printed per
// record.
using RecordIds = std::vector<std::string> (*)(const ProjectSnapshot& snapshot);

template <class T, json::Keyed<T> ProjectSnapshot::*list>
std::vector<std::string> ids_of(const ProjectSnapshot& snapshot) {
  std::vector<std::string> out;
  for (const auto& [id, record] : snapshot.*list) out.push_back(id);
  return out;
}

// The days whose strips hold a scene that has an overhead plan.
std::vector<std::string> days_with_plans(const ProjectSnapshot& snapshot) {
  std::set<std::string> planned;
  for (const auto& [id, overhead] : snapshot.overheads) planned.insert(overhead.scene_id);
  std::set<std::string> days;
  for (const auto& [id, strip] : snapshot.strips) {
    const auto* scene = std::get_if<strip_kind::Scene>(&strip.kind);
    if (scene != nullptr && strip.day_id && planned.contains(scene->scene_id))
      days.insert(*strip.day_id);
  }
  return {days.begin(), days.end()};
}

std::string scene_of_plan(std::string_view overhead_id) {
  const auto* plan = json::find_keyed<Overhead>(testing::sample_snapshot().overheads, overhead_id);
  return plan != nullptr ? plan->scene_id : std::string();
}

// Which of the sample's days, layouts and units a kind's cases run over.
struct Shape {
  bool per_day = false;
  bool layouts = false;
  bool units = false;
  bool per_record = false;  // one case per record of `records`
  RecordIds records = nullptr;
};

template <class Request>
struct SampleRequests {
  Shape shape;
  Request (*make)(const Ask& ask);
};

// How each printed kind's request is made, keyed by its request record.
constexpr auto sample_requests = std::tuple{
    SampleRequests<request::CallSheet>{{.per_day = true, .layouts = true},
                                       [](const Ask& a) {
                                         return request::CallSheet{.shoot_day_id = a.day_id,
                                                                   .layout = a.layout};
                                       }},
    SampleRequests<request::FilteredCallSheet>{
        {.per_day = true, .layouts = true, .units = true},
        [](const Ask& a) {
          return request::FilteredCallSheet{
              .shoot_day_id = a.day_id, .filter = a.filter, .layout = a.layout};
        }},
    SampleRequests<request::Stripboard>{{}, [](const Ask&) { return request::Stripboard{}; }},
    SampleRequests<request::FilteredStripboard>{
        {.units = true},
        [](const Ask& a) { return request::FilteredStripboard{.filter = a.filter}; }},
    SampleRequests<request::Dood>{{}, [](const Ask&) { return request::Dood{}; }},
    SampleRequests<request::FilteredDood>{
        {.units = true}, [](const Ask& a) { return request::FilteredDood{.filter = a.filter}; }},
    SampleRequests<request::FullScript>{{}, [](const Ask&) { return request::FullScript{}; }},
    SampleRequests<request::AvScript>{{}, [](const Ask&) { return request::AvScript{}; }},
    SampleRequests<request::DepartmentBreakdown>{
        {}, [](const Ask&) { return request::DepartmentBreakdown{}; }},
    SampleRequests<request::DailySides>{
        {.per_day = true},
        [](const Ask& a) { return request::DailySides{.shoot_day_id = a.day_id}; }},
    SampleRequests<request::DailyProgress>{
        {.per_day = true},
        [](const Ask& a) { return request::DailyProgress{.shoot_day_id = a.day_id}; }},
    SampleRequests<request::CameraReport>{
        {.per_day = true},
        [](const Ask& a) { return request::CameraReport{.shoot_day_id = a.day_id}; }},
    SampleRequests<request::Budget>{{}, [](const Ask&) { return request::Budget{}; }},
    SampleRequests<request::DealMemo>{
        {.per_record = true, .records = &ids_of<Person, &ProjectSnapshot::people>},
        [](const Ask& a) { return request::DealMemo{.person_id = a.record_id}; }},
    SampleRequests<request::LocationRelease>{
        {.per_record = true, .records = &ids_of<Location, &ProjectSnapshot::locations>},
        [](const Ask& a) { return request::LocationRelease{.location_id = a.record_id}; }},
    SampleRequests<request::RentalRfq>{{}, [](const Ask&) { return request::RentalRfq{}; }},
    SampleRequests<request::Board>{
        {.per_record = true, .records = &ids_of<Board, &ProjectSnapshot::boards>},
        [](const Ask& a) { return request::Board{.board_id = a.record_id}; }},
    SampleRequests<request::Storyboard>{
        {}, [](const Ask&) { return request::Storyboard{.columns = 3, .rows = 2}; }},
    SampleRequests<request::DpPacket>{
        {.per_record = true, .records = &ids_of<Overhead, &ProjectSnapshot::overheads>},
        [](const Ask& a) {
          return request::DpPacket{.scene_id = scene_of_plan(a.record_id),
                                   .overhead_id = a.record_id};
        }},
    SampleRequests<request::DpDayPacket>{
        {.per_record = true, .records = &days_with_plans},
        [](const Ask& a) { return request::DpDayPacket{.shoot_day_id = a.record_id}; }},
};

template <class Request>
constexpr bool has_sample_requests = std::apply(
    [](const auto&... entry) {
      return (std::is_same_v<std::decay_t<decltype(entry)>, SampleRequests<Request>> || ...);
    },
    sample_requests);

struct Case {
  std::string name;
  Report report;
};

// The cases of one kind over the sample: each day, layout and unit its
// shape asks for, named
// "sample-{kind}[-day-N][-standard|-compact][-unit-U][-{record id}]".
template <class Request>
std::vector<Case> cases_of(std::string_view kind, const ProjectSnapshot& snapshot) {
  const SampleRequests<Request>& entry = std::get<SampleRequests<Request>>(sample_requests);
  std::vector<std::pair<std::string, std::uint32_t>> days{{"", 0}};
  if (entry.shape.per_day) {
    days.clear();
    for (const auto& [id, day] : snapshot.shoot_days) days.emplace_back(id, day.day_num);
  }
  std::vector<CallSheetLayout> layouts{CallSheetLayout::Standard};
  if (entry.shape.layouts) layouts.push_back(CallSheetLayout::Compact);
  std::vector<ScheduleFilter> filters{{}};
  if (entry.shape.units) {
    std::set<std::string> units;
    for (const auto& [id, day] : snapshot.shoot_days) units.insert(day.unit);
    filters.clear();
    for (const std::string& unit : units) filters.push_back({.unit = unit});
  }

  std::vector<std::string> records{""};
  if (entry.shape.per_record) records = entry.shape.records(snapshot);

  std::vector<Case> out;
  for (const auto& [day_id, day_number] : days) {
    for (const CallSheetLayout layout : layouts) {
      for (const ScheduleFilter& filter : filters) {
        for (const std::string& record_id : records) {
          std::string name = fmt::format("sample-{}", kind);
          if (entry.shape.per_day) name += fmt::format("-day-{}", day_number);
          if (entry.shape.layouts)
            name += layout == CallSheetLayout::Compact ? "-compact" : "-standard";
          if (entry.shape.units) name += "-unit-" + filter.unit.value_or("");
          if (entry.shape.per_record) name += "-" + record_id;
          std::ranges::replace(name, ' ', '-');
          out.push_back({std::move(name), entry.make({.day_id = day_id,
                                                      .layout = layout,
                                                      .filter = filter,
                                                      .record_id = record_id})});
        }
      }
    }
  }
  return out;
}

// A kind and the maker of its cases; none when sample_requests has
// no entry for its request record.
struct KindCases {
  std::string_view name;
  std::vector<Case> (*cases)(std::string_view kind, const ProjectSnapshot& snapshot) = nullptr;
};

std::vector<KindCases> kind_cases() {
  std::vector<KindCases> out;
  std::apply(
      [&](const auto&... row) {
        const auto add = [&]<class Row>(const Row& kind) {
          using Request = typename Row::request_type;
          if constexpr (has_sample_requests<Request>) {
            out.push_back({kind.name, &cases_of<Request>});
          } else {
            out.push_back({kind.name});
          }
        };
        (add(row), ...);
      },
      document_kinds);
  return out;
}

// Where the first of the ligatures U+FB00 to U+FB06 (UTF-8 EF AC 80 to
// EF AC 86) starts in `text`; npos when there is none.
std::size_t first_ligature(std::string_view text) {
  for (std::size_t at = text.find("\xEF\xAC"); at != std::string_view::npos;
       at = text.find("\xEF\xAC", at + 1)) {
    const auto last = at + 2 < text.size() ? static_cast<unsigned char>(text[at + 2]) : 0U;
    if (last >= 0x80 && last <= 0x86) return at;
  }
  return std::string_view::npos;
}

class SampleDocument : public ::testing::TestWithParam<KindCases> {};

TEST_P(SampleDocument, CompilesForEveryDayLayoutAndFilter) {
  const KindCases& kind = GetParam();
  ASSERT_NE(kind.cases, nullptr) << kind.name
                                 << " is printed, but sample_requests makes no request for it";
  const ProjectSnapshot& snapshot = testing::sample_snapshot();
  ASSERT_FALSE(snapshot.shoot_days.empty());
  const Project project = Project::make(snapshot);
  const std::vector<Case> cases = kind.cases(kind.name, snapshot);
  const AssetReader assets = testing::sample_assets();

  // Rendered and checked side by side on half the cores, as the typesetter
  // compiles; the findings are asserted afterwards, in case order.
  struct Outcome {
    std::expected<Bytes, PdfError> pdf = Bytes{};
    testing::CheckedPdf checked = {};
    std::vector<testing::PageWords> pages = {};
  };
  std::vector<Outcome> outcomes(cases.size());
  testing::in_parallel(cases.size(), [&](std::size_t i) {
    outcomes[i].pdf = project.render(cases[i].report, assets);
    if (!outcomes[i].pdf) return;
    outcomes[i].checked = testing::check_pdf(*outcomes[i].pdf, cases[i].name);
    outcomes[i].pages = testing::pages_words(*outcomes[i].pdf);
  });

  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Outcome& outcome = outcomes[i];
    const std::string& name = cases[i].name;
    ASSERT_TRUE(outcome.pdf) << name << ": " << to_string(outcome.pdf.error());
    ASSERT_GT(outcome.checked.pages, 0) << name;
    EXPECT_NE(outcome.checked.page_text.front().find(snapshot.project.title), std::string::npos)
        << name;
    if (const std::size_t at = first_ligature(outcome.checked.text); at != std::string::npos) {
      ADD_FAILURE() << name << ": copied text holds a ligature in \""
                    << outcome.checked.text.substr(at < 12 ? 0 : at - 12, 30) << "\"";
    }
    ASSERT_EQ(outcome.pages.size(), static_cast<std::size_t>(outcome.checked.pages)) << name;
    for (std::size_t page = 0; page < outcome.pages.size(); ++page) {
      for (const testing::Word& word : testing::words_off(outcome.pages[page])) {
        ADD_FAILURE() << name << " page " << page + 1 << ": \"" << word.text << "\" at ("
                      << word.left << ", " << word.top << ")–(" << word.right << ", " << word.bottom
                      << ") leaves the page of " << outcome.pages[page].width << " × "
                      << outcome.pages[page].height;
      }
    }
  }
}

// A title of exactly `length` characters, made of words that nothing else
// in the sample prints, so each can be looked for on every page.
std::string long_title(std::size_t length) {
  constexpr std::array words{"Quillon",     "Marrowby", "Tessaly",    "Ferrowin",  "Dunmarket",
                             "Halloway",    "Brisken",  "Calderwick", "Wrenfield", "Osterley",
                             "Pellory",     "Vantrell", "Greymere",   "Solbury",   "Ashcombe",
                             "Thistlewood", "Kelvarin"};
  std::string title;
  for (std::size_t i = 0; title.size() < length; ++i) {
    if (!title.empty()) title += ' ';
    title += words[i % words.size()];
  }
  title.resize(length);
  if (title.back() == ' ') title.back() = 'x';
  return title;
}

std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream words(text);
  for (std::string word; words >> word;) out.push_back(word);
  return out;
}

// The header variants: none, a company name alone, and a long name and
// tagline beside a logo (one of the sample's pictures).
struct Letterhead {
  std::string_view name;
  CompanyHeader header;
  bool logo = false;
};

std::optional<LogoPicture> sample_logo() {
  for (const auto& [id, asset] : testing::sample_snapshot().assets) {
    if (asset.mime != "image/jpeg") continue;
    auto bytes = testing::sample_assets()(id);
    if (bytes) return LogoPicture{.bytes = std::move(*bytes), .media_type = asset.mime};
  }
  return std::nullopt;
}

// The least room a word keeps from the paper's edge, where a printer would
// cut it.
constexpr double edge_gap = 3;

// Every word of the page `edge_gap` inside the paper, none set over another.
void expect_on_the_sheet(const testing::PageWords& words, const std::string& where) {
  for (const testing::Word& word : testing::words_off(words, edge_gap)) {
    ADD_FAILURE() << where << ": \"" << word.text << "\" at (" << word.left << ", " << word.top
                  << ")–(" << word.right << ", " << word.bottom << ") is not " << edge_gap
                  << " pt inside the page";
  }
  for (const auto& [a, b] : testing::overlapping_words(words, 1.5)) {
    ADD_FAILURE() << where << ": \"" << a.text << "\" at (" << a.left << ", " << a.top
                  << ") overlaps \"" << b.text << "\" at (" << b.left << ", " << b.top << ")";
  }
}

// A letter set off the paper is not listed at all: each word of a page
// header's `text` must be there.
void expect_header_printed(const testing::PageWords& words, const std::string& text,
                           const std::string& where) {
  for (const std::string& word : words_of(text)) {
    EXPECT_TRUE(std::ranges::any_of(
        words.words, [&](const testing::Word& printed) { return printed.text.starts_with(word); }))
        << where << ": the header's \"" << word << "\" is not on the page";
  }
}

// A long title (and company name, tagline and revision label) wraps in
// the page headers: every header must grow into the page, so each of its
// words is on every page, inside the paper and clear of the body's words.
// `pdftotext` leaves out a letter whose origin is off the page, so a word
// there can only be missed. One case per kind: the first day, layout, unit
// and record of its cases.

TEST_P(SampleDocument, LongHeadersGrowIntoThePage) {
  const KindCases& kind = GetParam();
  ASSERT_NE(kind.cases, nullptr) << kind.name;
  const std::optional<LogoPicture> logo = sample_logo();
  ASSERT_TRUE(logo);
  const Letterhead letterheads[] = {
      {"plain", {}, false},
      {"company", {.name = "Harbour Pictures", .tagline = "Since 1999"}, false},
      {"logo",
       {.name = "Harbour and Estuary Motion Pictures Limited Liability Partnership",
        .tagline = "Independent features, documentaries and commercials from the river towns"},
       true},
  };
  struct Variant {
    std::string name;
    std::string title;
    const Letterhead* letterhead;
  };
  std::vector<Variant> variants;
  for (const std::size_t length : {40U, 60U, 120U}) {
    for (const Letterhead& letterhead : letterheads) {
      variants.push_back({fmt::format("long-{}-title-{}-{}", kind.name, length, letterhead.name),
                          long_title(length), &letterhead});
    }
  }

  struct Outcome {
    std::expected<Bytes, PdfError> pdf = Bytes{};
    std::vector<testing::PageWords> pages = {};
  };
  std::vector<Outcome> outcomes(variants.size());
  testing::in_parallel(variants.size(), [&](std::size_t i) {
    const Variant& variant = variants[i];
    ProjectSnapshot snapshot = testing::sample_snapshot();
    snapshot.project.title = variant.title;
    // The longest variant also wraps the revision label beside it.
    if (variant.title.size() > 100 && snapshot.project.active_revision) {
      for (auto& [id, revision] : snapshot.revisions) {
        if (id == *snapshot.project.active_revision)
          revision.label = "Second Blue Revision for the Ferry Crossing Reshoots";
      }
    }
    const Report report = kind.cases(kind.name, snapshot).front().report;
    auto project = Project::with_company_header(Project::make(snapshot), variant.letterhead->header,
                                                variant.letterhead->logo ? logo : std::nullopt);
    if (!project) {
      outcomes[i].pdf = std::unexpected(project.error());
      return;
    }
    outcomes[i].pdf = project->render(report, testing::sample_assets());
    if (!outcomes[i].pdf) return;
    outcomes[i].pages = testing::pages_words(*outcomes[i].pdf);
    // The first page, and the second, where a call sheet's band starts.
    for (int page = 1; page <= std::min<int>(2, static_cast<int>(outcomes[i].pages.size())); ++page)
      testing::draw_page(*outcomes[i].pdf, page, fmt::format("{}-page-{}", variant.name, page));
  });

  for (std::size_t i = 0; i < variants.size(); ++i) {
    const Variant& variant = variants[i];
    const Outcome& outcome = outcomes[i];
    ASSERT_TRUE(outcome.pdf) << variant.name << ": " << to_string(outcome.pdf.error());
    ASSERT_FALSE(outcome.pages.empty()) << variant.name;
    // The script's pages are the pagination's: its body keeps its height.
    if (kind.name == "FullScript") {
      EXPECT_EQ(outcome.pages.size(), outcomes.front().pages.size()) << variant.name;
    }
    for (std::size_t page = 0; page < outcome.pages.size(); ++page) {
      const testing::PageWords& words = outcome.pages[page];
      const std::string where = fmt::format("{} page {}", variant.name, page + 1);
      const CompanyHeader& company = variant.letterhead->header;
      expect_header_printed(
          words, fmt::format("{} {} {}", variant.title, company.name, company.tagline), where);
      expect_on_the_sheet(words, where);
    }
  }
}

// ------------------------------------------------------ the longest fields

// What the widest figures may come nearest: the room between two columns.
constexpr double column_gap = 4;

// Wherever `figure` prints on `pages` (at least once), its words follow one
// another on one line, at least column_gap from every other word of that
// line: no figure wraps in its column or runs into the next one.
void expect_figure_in_its_column(const std::vector<testing::PageWords>& pages,
                                 const std::string& figure, const std::string& where) {
  const std::vector<std::string> parts = words_of(figure);
  int printed = 0;
  for (std::size_t page = 0; page < pages.size(); ++page) {
    const std::vector<testing::Word>& words = pages[page].words;
    for (std::size_t at = 0; at + parts.size() <= words.size(); ++at) {
      const auto run = std::span(words).subspan(at, parts.size());
      if (!std::ranges::equal(parts, run, {}, {}, &testing::Word::text)) continue;
      ++printed;
      const testing::Word& first = run.front();
      const testing::Word& last = run.back();
      const std::string place = fmt::format("{} page {}: \"{}\" at ({}, {})", where, page + 1,
                                            figure, first.left, first.top);
      EXPECT_LT(std::abs(last.bottom - first.bottom), 1) << place << " breaks across lines";
      for (std::size_t other = 0; other < words.size(); ++other) {
        const testing::Word& word = words[other];
        const bool same_line =
            std::min(word.bottom, first.bottom) - std::max(word.top, first.top) > 1;
        const double apart = std::max(word.left - last.right, first.left - word.right);
        if ((other < at || other >= at + parts.size()) && same_line && apart < column_gap) {
          ADD_FAILURE() << place << " comes within " << apart << " pt of \"" << word.text
                        << "\" at (" << word.left << ", " << word.top << ")";
        }
      }
    }
  }
  EXPECT_GT(printed, 0) << where << ": \"" << figure << "\" is not printed whole on one line";
}

constexpr std::int64_t most_cents = 999'999'999'999'999;

// The sample with a budget at the bounds: a line at the highest rate that
// reaches the most an estimate may be, and a line of the highest quantity
// at no rate, ordered and paid in full the most, so that it overruns by
// all of it.
ProjectSnapshot budget_at_the_bounds() {
  ProjectSnapshot snapshot = testing::sample_snapshot();
  snapshot.budget = {};
  snapshot.budget.accounts = {{"acc-bounds", {.code = "9000", .name = "Bounds"}}};
  snapshot.budget.lines = {
      {"line-rate",
       {.account_id = "acc-bounds",
        .description = "Highest rate",
        .quantity_hundredths = 100,
        .rate_cents = most_cents}},
      {"line-quantity",
       {.account_id = "acc-bounds",
        .description = "Highest quantity",
        .quantity_hundredths = std::numeric_limits<std::uint32_t>::max()}},
  };
  snapshot.budget.purchase_orders = {{"po-bounds",
                                      {.line_id = "line-quantity",
                                       .number = "PO 1",
                                       .vendor = "Harbour",
                                       .amount_cents = most_cents}}};
  snapshot.budget.payments = {{"pay-bounds",
                               {.line_id = "line-quantity",
                                .purchase_order_id = "po-bounds",
                                .description = "In full",
                                .amount_cents = most_cents}}};
  return snapshot;
}

// The sample with the scenes of its first shoot day summing to `total`
// eighths: an eighth for each scene but the first, which takes the rest.
// Returns the day's id and the first scene's eighths.
std::pair<std::string, std::uint32_t> set_day_pages(ProjectSnapshot& snapshot,
                                                    std::uint32_t total) {
  const auto day = std::ranges::min_element(snapshot.shoot_days, {},
                                            [](const auto& entry) { return entry.second.day_num; });
  std::vector<std::pair<std::uint32_t, std::string>> scenes;  // position, scene id
  for (const auto& [id, strip] : snapshot.strips) {
    const auto* scene = std::get_if<strip_kind::Scene>(&strip.kind);
    if (scene != nullptr && strip.day_id == day->first)
      scenes.emplace_back(strip.position, scene->scene_id);
  }
  std::ranges::sort(scenes);
  const auto first = static_cast<std::uint32_t>(total - (scenes.size() - 1));
  for (auto& [id, scene] : snapshot.scenes) {
    const auto at = std::ranges::find(scenes, id, &std::pair<std::uint32_t, std::string>::second);
    if (at != scenes.end()) scene.script.length.eighths = at == scenes.begin() ? first : 1;
  }
  return {day->first, first};
}

void set_revision_label(ProjectSnapshot& snapshot, const std::string& label) {
  ASSERT_TRUE(snapshot.project.active_revision);
  for (auto& [id, revision] : snapshot.revisions) {
    if (id == *snapshot.project.active_revision) revision.label = label;
  }
}

std::string pages_text(std::uint32_t eighths) { return reports::display_pages(eighths).value(); }

// The widest figures the data allows and every header field at its
// longest at once: each figure prints whole on one line in its column, every
// word stays inside the paper and off every other, and the script keeps
// its pages.
TEST(SampleDocumentLimits, TheLongestFiguresAndHeadersFitTheirColumnsAndTheSheet) {
  struct Limit {
    std::string name;
    ProjectSnapshot snapshot;
    Report report;
    std::vector<std::string> figures = {};
    CompanyHeader company = {};
    std::string header = {};  // the text of the page header, on every page
  };
  std::vector<Limit> limits;
  limits.push_back({"budget-at-the-bounds",
                    budget_at_the_bounds(),
                    request::Budget{},
                    {"9,999,999,999,999.99", "-9,999,999,999,999.99", "42,949,672.95"}});
  // A day holding a 99-page scene; a day of four-digit pages; a day of as
  // many eighths as a page total may hold.
  for (const std::uint32_t total : {838U, 79'999U, std::numeric_limits<std::uint32_t>::max()}) {
    Limit limit{.name = fmt::format("call-sheet-{}-eighths", total),
                .snapshot = testing::sample_snapshot(),
                .report = {}};
    const auto [day_id, first] = set_day_pages(limit.snapshot, total);
    limit.report = request::CallSheet{.shoot_day_id = day_id, .layout = CallSheetLayout::Standard};
    limit.figures = {pages_text(first), pages_text(total)};
    limits.push_back(std::move(limit));
  }
  // A revision label that wraps in the footer onto more lines than its
  // margin holds.
  const std::pair<std::string_view, Report> footers[] = {
      {"budget", request::Budget{}},
      {"call-sheet",
       request::CallSheet{.shoot_day_id = testing::sample_snapshot().shoot_days.front().first}},
  };
  for (const auto& [kind, report] : footers) {
    Limit limit{.name = fmt::format("{}-longest-revision-label", kind),
                .snapshot = testing::sample_snapshot(),
                .report = report,
                .header = long_title(600)};
    set_revision_label(limit.snapshot, limit.header);
    limits.push_back(std::move(limit));
  }
  Limit script{.name = "full-script-longest-header",
               .snapshot = testing::sample_snapshot(),
               .report = request::FullScript{},
               .company = {.name = long_title(100), .tagline = long_title(160)}};
  script.snapshot.project.title = long_title(120);
  set_revision_label(script.snapshot, long_title(130));
  script.header = fmt::format("{} {} {} {}", long_title(120), script.company.name,
                              script.company.tagline, long_title(130));
  limits.push_back(std::move(script));

  const std::optional<LogoPicture> logo = sample_logo();
  ASSERT_TRUE(logo);
  const auto plain_script =
      Project::make(testing::sample_snapshot()).render(request::FullScript{}, {});
  ASSERT_TRUE(plain_script) << to_string(plain_script.error());
  const std::size_t script_pages = testing::pages_words(*plain_script).size();

  for (const Limit& limit : limits) {
    const bool lettered = !limit.company.name.empty();
    auto project = Project::with_company_header(Project::make(limit.snapshot), limit.company,
                                                lettered ? logo : std::nullopt);
    ASSERT_TRUE(project) << limit.name << ": " << to_string(project.error());
    const auto pdf = project->render(limit.report, testing::sample_assets());
    ASSERT_TRUE(pdf) << limit.name << ": " << to_string(pdf.error());
    const std::vector<testing::PageWords> pages = testing::pages_words(*pdf);
    ASSERT_FALSE(pages.empty()) << limit.name;
    // The first page, and the second, where the budget's detail starts.
    for (int page = 1; page <= std::min<int>(2, static_cast<int>(pages.size())); ++page)
      testing::draw_page(*pdf, page, fmt::format("limit-{}-page-{}", limit.name, page));
    for (const std::string& figure : limit.figures)
      expect_figure_in_its_column(pages, figure, limit.name);
    if (std::holds_alternative<request::FullScript>(limit.report)) {
      EXPECT_EQ(pages.size(), script_pages) << limit.name;
    }
    for (std::size_t page = 0; page < pages.size(); ++page) {
      const std::string where = fmt::format("{} page {}", limit.name, page + 1);
      expect_header_printed(pages[page], limit.header, where);
      expect_on_the_sheet(pages[page], where);
    }
  }
}

// Names the kind when a case fails.
void PrintTo(const KindCases& kind, std::ostream* out) { *out << kind.name; }

INSTANTIATE_TEST_SUITE_P(AllKinds, SampleDocument, ::testing::ValuesIn(kind_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvo::pdf
