#include "store/error.hpp"

#include <fmt/format.h>

#include <cerrno>

namespace kelvo::store {
namespace {

template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
// clang 16 (the fuzz build) does not deduce an aggregate's arguments.
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace

IoError io_error(std::error_code code) { return IoError{code, code.message()}; }

IoError last_io_error() { return io_error(std::error_code(errno, std::generic_category())); }

std::string to_string(const Error& error) {
  return std::visit(
      Overloaded{
          [](const IoError& e) { return e.message; },
          [](const sqlite::Error& e) { return e.message; },
          [](const json::Error& e) { return json::to_string(e); },
          [](const ValidationError& e) { return std::string(e.sentence); },
          [](const BudgetError& e) { return kelvo::to_string(e); },
          [](const Error::SchemaVersion& e) {
            return fmt::format("Unsupported project schema version {}.", e.version);
          },
          [](const Error::ReadOnlyUpgrade& e) {
            return fmt::format(
                "Project schema version {} requires an update. Open the project once with write "
                "access, then try again in read-only mode.",
                e.version);
          },
          [](const Error::ProjectCount&) {
            return std::string("Expected exactly one project in the bundle.");
          },
          [](const Error::BlankTitle&) { return std::string("Project title cannot be blank."); },
          [](const Error::BusyCheckpoint&) {
            return std::string(
                "Could not checkpoint the project while another connection was active.");
          },
          [](const Error::InvalidBackup& e) {
            return "The pre-migration backup failed SQLite integrity checking: " + e.report;
          },
          [](const Error::SnapshotName&) {
            return std::string("Expected a plain snapshot filename.");
          },
          [](const Error::Missing& e) {
            return fmt::format("{} {} could not be found.", e.record, e.id);
          },
          [](const Error::LinkedCallSheetId& e) {
            return fmt::format("The call sheet still references {}.", e.id);
          },
          [](const Error::InvalidCommand& e) {
            return fmt::format("Invalid command: {}", e.sentence);
          },
          [](Refusal e) { return fmt::format("Invalid command: {}", to_string(e)); },
          [](const Error::DuplicateCallSheetId&) {
            return std::string("The new call sheet ID is already in use.");
          },
          [](const Error::StripPosition&) {
            return std::string("The destination strip position is outside the schedule.");
          },
          [](const Error::TagRange&) {
            return std::string("The script tag lies outside its scene text.");
          },
      },
      error.value);
}

std::string debug_string(const Error& error) {
  return std::visit(
      Overloaded{
          [](const IoError& e) {
            return fmt::format("Io {{ code: {}, message: {:?} }}", e.code.value(), e.message);
          },
          [](const sqlite::Error& e) {
            return fmt::format("Sql {{ code: {}, message: {:?} }}", e.code, e.message);
          },
          [](const json::Error& e) { return fmt::format("Json({:?})", json::to_string(e)); },
          [](const ValidationError& e) { return fmt::format("Validation({:?})", e.sentence); },
          [](const BudgetError& e) { return fmt::format("Budget({})", kelvo::debug_string(e)); },
          [](const Error::SchemaVersion& e) { return fmt::format("SchemaVersion({})", e.version); },
          [](const Error::ReadOnlyUpgrade& e) {
            return fmt::format("ReadOnlyUpgrade({})", e.version);
          },
          [](const Error::ProjectCount&) { return std::string("ProjectCount"); },
          [](const Error::BlankTitle&) { return std::string("BlankTitle"); },
          [](const Error::BusyCheckpoint&) { return std::string("BusyCheckpoint"); },
          [](const Error::InvalidBackup& e) {
            return fmt::format("InvalidBackup({:?})", e.report);
          },
          [](const Error::SnapshotName&) { return std::string("SnapshotName"); },
          [](const Error::Missing& e) {
            return fmt::format("Missing {{ record: {:?}, id: {:?} }}", e.record, e.id);
          },
          [](const Error::LinkedCallSheetId& e) {
            return fmt::format("LinkedCallSheetId({:?})", e.id);
          },
          [](const Error::InvalidCommand& e) {
            return fmt::format("InvalidCommand({:?})", e.sentence);
          },
          [](Refusal e) { return fmt::format("Refused({})", name(e)); },
          [](const Error::DuplicateCallSheetId&) { return std::string("DuplicateCallSheetId"); },
          [](const Error::StripPosition&) { return std::string("StripPosition"); },
          [](const Error::TagRange&) { return std::string("TagRange"); },
      },
      error.value);
}

}  // namespace kelvo::store
