// The record scope of each command. One overload per command variant and no
// catch-all, so a command added later without its row here does not compile.
#include "store/live/history.hpp"

#include <variant>

namespace kelvo::store::live::history {

namespace {

// A visitor that turns a command into (kind, id) pairs, the records the command is filed under.
// Several commands share a kind when they change parts of one record, so the kind follows the
// record and not the command's name: TagElement counts as its scene and SetActorName as its
// element.
class Collector {
 public:
  explicit Collector(RecordScope& out) : out_(out) {}

  void operator()(const command::SetScene& c) { add("scene", c.id); }
  void operator()(const command::SetSceneEstimate& c) { add("scene", c.id); }
  void operator()(const command::SetSceneScheduling& c) { add("scene", c.scene_id); }
  void operator()(const command::TagElement& c) { add("scene", c.scene_id); }
  void operator()(const command::ReorderAvRows& c) { add("scene", c.scene_id); }
  void operator()(const command::SetElement& c) { add("element", c.id); }
  void operator()(const command::SetActorName& c) { add("element", c.id); }
  void operator()(const command::SetShootDay& c) { add("day", c.id); }
  void operator()(const command::SetShootDayUnit& c) { add("day", c.shoot_day_id); }
  void operator()(const command::RainSwapDay& c) { add("day", c.shoot_day_id); }
  void operator()(const command::SetDailyActuals& c) { add("day", c.shoot_day_id); }
  void operator()(const command::SetStrip& c) { add("strip", c.id); }
  void operator()(const command::MoveStrip& c) { add("strip", c.id); }
  void operator()(const command::SetShot& c) { add("shot", c.id); }
  void operator()(const command::SetShotDetails& c) { add("shot", c.id); }
  // The daily shot commands are filed under the shot and not under a day, unlike SetDailyActuals
  // above.
  void operator()(const command::SetDailyShotStatus& c) { add("shot", c.shot_id); }
  void operator()(const command::SetDailyShotElapsed& c) { add("shot", c.shot_id); }
  void operator()(const command::SetDailyShotCapture& c) { add("shot", c.shot_id); }
  // Just the shot is recorded here; the AV row it is made from adds no entry of its own.
  void operator()(const command::CreateShotFromAvRow& c) { add("shot", c.shot_id); }
  void operator()(const command::SetOverhead& c) { add("overhead", c.id); }
  void operator()(const command::SetOverheadNorth& c) { add("overhead", c.overhead_id); }
  void operator()(const command::UpsertOverheadNode& c) { add("overhead", c.overhead_id); }
  void operator()(const command::SetScriptRevision& c) { add("revision", c.id); }
  // Commands on something a project has once pass a fixed id, so two of them always give the same
  // pair. Project details and the Live enrollment share the kind "project", as the two budget
  // commands share "budget".
  void operator()(const command::SetActiveRevision& /*c*/) { add("active_revision", ""); }
  void operator()(const command::SetProjectDetails& /*c*/) { add("project", ""); }
  void operator()(const command::SetLiveEnrollment& /*c*/) { add("project", ""); }
  void operator()(const command::SetPerson& c) { add("person", c.id); }
  void operator()(const command::SetLocation& c) { add("location", c.id); }
  void operator()(const command::SetCallSheet& c) { add("sheet", c.id); }
  void operator()(const command::SetDepartmentNote& c) { add("sheet", c.new_sheet_id); }
  void operator()(const command::SetAlternateStripboard& c) { add("alternate_board", c.id); }
  void operator()(const command::SetAsset& c) { add("asset", c.id); }
  void operator()(const command::PushGearToBudget& /*c*/) { add("budget", ""); }
  void operator()(const command::EditBudget& /*c*/) { add("budget", ""); }
  void operator()(const command::SetBoard& c) { add("board", c.id); }
  // An item is filed under its board, so edits to two items of one board have the same scope.
  void operator()(const command::SetBoardItem& c) { add("board", c.board_id); }
  void operator()(const command::UpsertTake& c) { add("take", c.id); }
  void operator()(const command::DeleteTake& c) { add("take", c.id); }
  void operator()(const command::UpsertAvRow& c) { add("av_row", c.id); }
  void operator()(const command::DeleteAvRow& c) { add("av_row", c.id); }
  // The edit is itself a variant, so it is visited with this same collector and lands in one of
  // the four field_edit overloads below. A new alternative there needs an overload too, or this
  // line does not compile.
  void operator()(const command::ApplyFieldCapture& c) { std::visit(*this, c.edit); }
  void operator()(const field_edit::Shot& e) { add("shot", e.shot_id); }
  void operator()(const field_edit::Take& e) { add("take", e.take_id); }
  void operator()(const field_edit::Dpr& e) { add("day", e.shoot_day_id); }
  void operator()(const field_edit::ScoutPhoto& e) { add("location", e.location_id); }
  // Recurses through nested batches, adding each member's pairs to the same output. A batch adds
  // no entry for itself, so an empty one leaves the scope unchanged.
  void operator()(const command::Batch& c) {
    for (const Command& member : c.commands) std::visit(*this, member);
  }

 private:
  void add(std::string_view kind, std::string_view id) { out_.emplace(kind, id); }

  // Held by reference: the caller's scope must outlive the collector.
  RecordScope& out_;
};

}  // namespace

// Adds to `out` without clearing it first, so one scope can gather the records of several
// commands.
void scope(const Command& command, RecordScope& out) {
  Collector collector(out);
  std::visit(collector, command);
}

}  // namespace kelvo::store::live::history
