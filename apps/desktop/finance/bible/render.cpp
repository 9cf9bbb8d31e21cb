// The archive is planned first: every member's path and the job that
// produces its bytes, in member order, and the index, whose content is known
// before any member is produced. The jobs then run through run_in_order,
// which adds each member to the archive on this thread as soon as it and all
// before it are done. Member bytes live in the archive until it is finished;
// the zip is written once, at the end.
#include "desktop/finance/bible/render.hpp"

#include "core/json/json.hpp"
#include "core/json/pretty.hpp"
#include "desktop/finance/bible/members.hpp"
#include "desktop/output/pdf_export.hpp"
#include "desktop/runtime/ordered_jobs.hpp"
#include "export/archive/production_archive.hpp"
#include "export/project/call_sheet.hpp"
#include "export/project/export.hpp"
#include "export/project/fdx.hpp"
#include "pdf/engine/compile_cap.hpp"

#include <functional>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace kelvo::desktop::finance::bible {
namespace {

namespace archive = exports::archive;
namespace project = exports::project;
using exports::xlsx::Worksheet;
using json::Value;

// One planned archive entry. Making it runs nothing: `produce` is called later, possibly on
// another thread, so whatever it captures by reference must still be alive then.
struct Member {
  std::string path = {};
  std::function<JobResult()> produce = {};
};

JobBytes to_bytes(std::string_view text) { return JobBytes(text.begin(), text.end()); }

// Brings the project writers' results to the one type the jobs return. An error becomes its text,
// a string is copied into bytes, and any other result is taken to be bytes already and moved. The
// choice is made at compile time, so each instantiation needs just its own branch to be valid.
template <class T>
JobResult exported(std::expected<T, project::ProjectExportError> written) {
  if (!written) return std::unexpected(project::to_string(written.error()));
  if constexpr (std::is_same_v<T, std::string>) {
    return to_bytes(*written);
  } else {
    return std::move(*written);
  }
}

// Collects the members in the order of the add calls, which is their order in the archive. The PDF
// and CSV jobs capture `this`, so a Plan must stay alive and in one place until its jobs have run;
// a job in a copied or moved Plan would still point at the old one.
class Plan {
 public:
  Plan(const ProjectSnapshot& snapshot, const pdf::Project& documents,
       const pdf::AssetReader& images)
      : snapshot_(snapshot), documents_(documents), images_(images) {}

  void add(std::string path, std::function<JobResult()> produce) {
    members_.push_back({std::move(path), std::move(produce)});
  }

  void add_pdf(std::string path, pdf::Report report) {
    // The report moves into the job, so the caller's request may be a temporary. The document set
    // and image reader are reached through the plan and shared by the jobs.
    add(std::move(path), [this, report = std::move(report)]() -> JobResult {
      auto bytes = documents_.render(report, images_);
      if (!bytes) return std::unexpected(pdf::to_string(bytes.error()));
      return std::move(*bytes);
    });
  }

  // `crew_day` is kept as a view, not copied: its characters must outlive the job. The
  // production-wide sheets pass nullopt.
  void add_csv(std::string path, Worksheet sheet, std::optional<std::string_view> crew_day) {
    add(std::move(path), [this, sheet, crew_day] {
      return exported(project::export_csv(snapshot_, crew_day, sheet));
    });
  }

  [[nodiscard]] std::vector<Member>& members() { return members_; }

 private:
  const ProjectSnapshot& snapshot_;
  const pdf::Project& documents_;
  const pdf::AssetReader& images_;
  std::vector<Member> members_;
};

// The members that belong to no single day, plan or board. The two direct jobs hold the snapshot
// by reference, and the caller keeps it alive through the run.
void plan_production(Plan& plan, const ProjectSnapshot& snapshot) {
  plan.add("production.xlsx",
           [&snapshot] { return exported(project::export_workbook(snapshot, std::nullopt)); });
  plan.add("script.fdx", [&snapshot] { return exported(project::export_fdx(snapshot)); });
  plan.add_pdf("stripboard-and-dood.pdf", pdf::request::Stripboard{});
  plan.add_pdf("dood.pdf", pdf::request::Dood{});
  plan.add_pdf("department-breakdown.pdf", pdf::request::DepartmentBreakdown{});
  plan.add_pdf("full-script.pdf", pdf::request::FullScript{});
  plan.add_pdf("storyboard.pdf", pdf::request::Storyboard{.columns = 3, .rows = 2});
  plan.add_csv("stripboard.csv", Worksheet::Stripboard, std::nullopt);
  plan.add_csv("shot-list.csv", Worksheet::ShotList, std::nullopt);
  plan.add_csv("dood.csv", Worksheet::Dood, std::nullopt);
  plan.add_csv("crew.csv", Worksheet::Crew, std::nullopt);
}

// The days' members and the index's "days".
Value plan_days(Plan& plan, const ProjectSnapshot& snapshot) {
  const auto days = snapshot.ordered_shoot_days();
  // One folder comes back per day, in the same order, so folders[i] belongs to days[i] even when
  // day numbers repeat.
  const std::vector<std::string> folders = day_folders(days);
  Value::Array listed;
  for (std::size_t i = 0; i < days.size(); ++i) {
    // An owned copy for the requests and the HTML job, which outlive this iteration.
    const std::string id(days[i].first);
    const ShootDay& day = *days[i].second;
    const std::string& folder = folders[i];
    plan.add_pdf(
        folder + "/call-sheet.pdf",
        pdf::request::CallSheet{.shoot_day_id = id, .layout = pdf::CallSheetLayout::Standard});
    plan.add_pdf(
        folder + "/call-sheet-compact.pdf",
        pdf::request::CallSheet{.shoot_day_id = id, .layout = pdf::CallSheetLayout::Compact});
    plan.add_pdf(folder + "/sides.pdf", pdf::request::DailySides{.shoot_day_id = id});
    plan.add_pdf(folder + "/daily-progress.pdf", pdf::request::DailyProgress{.shoot_day_id = id});
    // `id` is captured by value because the local is gone by the time the job runs.
    plan.add(folder + "/call-sheet.html", [&snapshot, id] {
      return exported(project::call_sheet::export_call_sheet(snapshot, id));
    });
    // Passes the view from `days` and not the local `id`: add_csv stores a view, and one into `id`
    // would dangle once the iteration ends.
    plan.add_csv(folder + "/crew.csv", Worksheet::Crew, days[i].first);
    // The number goes in as recorded, without padding or a repeat suffix; two days numbered 1 are
    // told apart by id and date.
    listed.emplace_back(Value::Object{
        {"date", Value(text_form(day.date))},
        {"id", Value(id)},
        {"number", Value(day.day_num)},
    });
  }
  return Value(std::move(listed));
}

void plan_overheads(Plan& plan, const ProjectSnapshot& snapshot) {
  std::uint64_t number = 0;
  for (const auto& [id, overhead] : printable_overheads(snapshot)) {
    // The count rises for printed plans alone, so packet numbers have no gaps: if the first and
    // third of four stored plans are dropped, the second and fourth become 001 and 002.
    plan.add_pdf(
        "overheads/dp-packet-" + padded(++number) + ".pdf",
        pdf::request::DpPacket{.scene_id = overhead->scene_id, .overhead_id = std::string(id)});
  }
}

// The boards' members and the index's "boards".
Value plan_boards(Plan& plan, const ProjectSnapshot& snapshot) {
  Value::Array listed;
  std::uint64_t number = 0;
  for (const auto& [id, board] : snapshot.boards) {
    std::string path = "boards/lookbook-" + padded(++number) + ".pdf";
    // The path is copied into the index entry before plan.add_pdf takes it, so the index and the
    // archive name the same member. Swapping the two steps would list a moved-from string.
    listed.emplace_back(Value::Object{
        {"id", Value(id)},
        {"name", Value(board.name)},
        {"path", Value(path)},
    });
    plan.add_pdf(std::move(path), pdf::request::Board{.board_id = id});
  }
  return Value(std::move(listed));
}

// The receipts' members, which take the bytes over, and the index's
// "receipts".
Value plan_receipts(Plan& plan, std::vector<store::bundle::ReceiptAsset>& receipts) {
  Value::Array listed;
  for (std::size_t i = 0; i < receipts.size(); ++i) {
    store::bundle::ReceiptAsset& receipt = receipts[i];
    // The position in front keeps paths apart when cleaned names coincide: "a b.pdf" and "a_b.pdf"
    // as the first two receipts become "receipts/001-a_b.pdf" and "receipts/002-a_b.pdf". The
    // index entry keeps the filename as recorded.
    std::string path = "receipts/" + padded(i + 1) + "-" + receipt_member_name(receipt.filename);
    listed.emplace_back(Value::Object{
        {"filename", Value(receipt.filename)},
        {"id", Value(receipt.asset_id)},
        {"path", Value(path)},
    });
    // The job refers to the element in the caller's vector, which must be neither resized nor
    // destroyed before the run. It moves the bytes out, so it can deliver them just once.
    plan.add(std::move(path), [&receipt]() -> JobResult { return std::move(receipt.bytes); });
  }
  return Value(std::move(listed));
}

}  // namespace

std::expected<void, std::string> require_hospitals(const ProjectSnapshot& snapshot) {
  if (auto named = output::require_call_sheet_hospitals(snapshot, std::nullopt); !named)
    return named;
  // The single exports also refuse a day whose other locations lack their
  // hospital; the bible must not carry a call sheet they would refuse.
  for (const auto& [id, day] : snapshot.ordered_shoot_days()) {
    if (auto refused = output::require_unit_call_sheet_hospitals(snapshot, id, {}); !refused)
      return refused;
  }
  return {};
}

std::expected<std::vector<std::uint8_t>, std::string> render(
    const ProjectSnapshot& snapshot, std::vector<store::bundle::ReceiptAsset> receipts,
    const pdf::Project& documents, const pdf::AssetReader& images) {
  return render(snapshot, std::move(receipts), documents, images, pdf::compile_cap());
}

std::expected<std::vector<std::uint8_t>, std::string> render(
    const ProjectSnapshot& snapshot, std::vector<store::bundle::ReceiptAsset> receipts,
    const pdf::Project& documents, const pdf::AssetReader& images, std::size_t width) {
  // Comes before any planning, so a refusal costs no typesetting and takes precedence over every
  // member's error.
  if (auto checked = require_hospitals(snapshot); !checked)
    return std::unexpected(std::move(checked.error()));
  auto zip = archive::ProductionArchive::create();
  if (!zip) return std::unexpected(archive::to_string(zip.error()));

  Plan plan(snapshot, documents, images);
  // The sequence of these calls fixes the member order, and with it which failure is reported when
  // several members fail.
  plan_production(plan, snapshot);
  Value days = plan_days(plan, snapshot);
  plan_overheads(plan, snapshot);
  plan.add_pdf("budget.pdf", pdf::request::Budget{});
  Value boards = plan_boards(plan, snapshot);
  Value receipt_list = plan_receipts(plan, receipts);
  // Built once the plan functions have returned their lists. It needs no member's bytes, so its
  // job can run beside the others although it is added last.
  const Value index(Value::Object{
      {"boards", std::move(boards)},
      {"budget", json::to_value(snapshot.budget)},
      {"daily", json::to_value(snapshot.daily)},
      {"days", std::move(days)},
      {"project", Value(snapshot.project.title)},
      {"receipts", std::move(receipt_list)},
  });
  plan.add("production.json",
           [&index]() -> JobResult { return to_bytes(json::to_pretty_text(index)); });

  // Planning ends here: the member count is read once for the run. The jobs refer to `plan`,
  // `receipts` and `index`, so all three are locals or parameters that live past run_in_order.
  std::vector<Member>& members = plan.members();
  auto built = run_in_order(
      members.size(), width, [&members](std::size_t i) { return members[i].produce(); },
      [&](std::size_t i, JobBytes bytes) -> std::expected<void, std::string> {
        // The path is read by index, so it matches the bytes of the same job. A refusal by the
        // archive is returned as an error in the same way as a failed job.
        auto added = zip->add(members[i].path, std::move(bytes));
        if (!added) return std::unexpected(archive::to_string(added.error()));
        return {};
      });
  // Returns before finish, so a failed run yields the error text and no partial archive.
  if (!built) return std::unexpected(std::move(built.error()));
  auto finished = std::move(*zip).finish();
  if (!finished) return std::unexpected(archive::to_string(finished.error()));
  return std::move(*finished);
}

}  // namespace kelvo::desktop::finance::bible
