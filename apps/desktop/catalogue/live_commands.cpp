// The Live groups: sessions, sync, the company, distribution and the project controls.
// Each file of groups compiles apart: a command's argument and result codecs,
// instantiated here, are what the catalogue's compile spends its memory on.
#include "desktop/catalogue/groups.hpp"
#include "desktop/live/commands.hpp"
#include "desktop/live/company/commands.hpp"
#include "desktop/live/controls/changes.hpp"
#include "desktop/live/controls/publishing.hpp"
#include "desktop/live/controls/queries.hpp"
#include "desktop/live/distribution/client_link.hpp"
#include "desktop/live/distribution/commands.hpp"
#include "desktop/live/editor_session.hpp"
#include "desktop/live/enroll.hpp"
#include "desktop/live/phone/links.hpp"
#include "desktop/live/publish_actions/commands.hpp"
#include "desktop/live/saved_commands.hpp"

namespace kelvo::desktop::catalogue_groups {

// Live editor sessions, the saved Live sessions and the phone links.
std::vector<CommandDef> live_sessions() {
  // The saved-session entries are sync and fail with text, while starting a session and issuing a
  // phone link are async. Only the start fails with a message object. get_saved_company_session
  // and its clearing counterpart take no arguments, unlike the Live ones, which need liveId; for a
  // command without arguments the bindings send undefined instead of an argument object.
  return {
      command<&live::start_live_editor_session>("start_live_editor_session", async, message,
                                                {"live_id", "identity_token"}),
      command<&live::get_saved_live_session>("get_saved_live_session", sync, text, {"live_id"}),
      command<&live::clear_saved_live_session>("clear_saved_live_session", sync, text, {"live_id"}),
      command<&live::get_saved_company_session>("get_saved_company_session", sync, text, {}),
      command<&live::clear_saved_company_session>("clear_saved_company_session", sync, text, {}),
      command<&live::phone::issue_live_editor_phone_link>("issue_live_editor_phone_link", async,
                                                          text, {"access", "shoot_day_id"}),
      command<&live::phone::issue_prodco_pulse_phone_link>("issue_prodco_pulse_phone_link", async,
                                                           text, {"access"}),
  };
}

// Attaching a project to Live, downloading a Live bundle, and the exchange.
std::vector<CommandDef> live_sync() {
  // The flush and the pull both take a single key, editorToken. archive_live_sync takes the same
  // argument but stands in live_project_actions, because the registry puts it after the
  // distribution commands. Adding it here as well would register it twice, and the first call of
  // catalogue() would abort the process. get_live_sync_status is the one entry that fails with
  // plain text.
  return {
      command<&live::attach_live_sync>("attach_live_sync", async, message,
                                       {"connection", "bootstrap"}),
      command<&live::download_live_bundle>("download_live_bundle", async, message,
                                           {"connection", "path"}),
      command<&live::flush_live_sync>("flush_live_sync", async, message, {"editor_token"}),
      command<&live::pull_live_sync>("pull_live_sync", async, message, {"editor_token"}),
      command<&live::get_live_sync_status>("get_live_sync_status", async, text, {}),
  };
}

// The Live company administration.
std::vector<CommandDef> live_company() {
  // The entries share async execution and the message form. start_live_company_session takes no
  // access value; the other five take it as their first argument. The two offboarding commands
  // differ in the second, requestId for the query and actorId for the preflight, so one argument
  // object does not serve both.
  return {
      command<&live::start_live_company_session>("start_live_company_session", async, message,
                                                 {"company_id", "identity_token", "creation"}),
      command<&live::get_live_company_overview>("get_live_company_overview", async, message,
                                                {"access"}),
      command<&live::change_live_company>("change_live_company", async, message,
                                          {"access", "change"}),
      command<&live::get_live_company_offboarding>("get_live_company_offboarding", async, message,
                                                   {"access", "request_id"}),
      command<&live::preflight_live_company_offboarding>("preflight_live_company_offboarding",
                                                         async, message, {"access", "actor_id"}),
      command<&live::get_live_company_sms_allowance>("get_live_company_sms_allowance", async,
                                                     message, {"access"}),
  };
}

// What the exchange kept: sync conflicts and the confirmation cache.
std::vector<CommandDef> live_sync_records() {
  // These two stand apart from live_sync because of the registry order. Placed at the end of that
  // group they would come before the company commands; the catalogue test would then match
  // get_live_sync_conflicts further down its table and no longer find start_live_company_session,
  // whose row lies above.
  return {
      command<&live::get_live_sync_conflicts>("get_live_sync_conflicts", async, text, {}),
      command<&live::get_live_confirmation_cache>("get_live_confirmation_cache", async, text, {}),
  };
}

// The company's distribution: branding, pulse, statements and client links.
std::vector<CommandDef> live_distribution() {
  // The order of the names is also the parameter order of the generated function:
  // createProdcoClientLink(access, recipientId, shootDayId), followed by the options. Reordering a
  // list would change what callers must pass by position, even though the arguments then travel as
  // an object with named keys.
  return {
      command<&live::distribution::get_prodco_branding>("get_prodco_branding", async, message,
                                                        {"access"}),
      command<&live::distribution::set_prodco_branding>("set_prodco_branding", async, message,
                                                        {"access", "edit"}),
      command<&live::distribution::undo_prodco_branding>("undo_prodco_branding", async, message,
                                                         {"access", "revision"}),
      command<&live::distribution::get_prodco_pulse>("get_prodco_pulse", async, message,
                                                     {"access"}),
      command<&live::distribution::export_prodco_statement>(
          "export_prodco_statement", async, message, {"access", "period", "format", "path"}),
      command<&live::distribution::create_prodco_client_link>(
          "create_prodco_client_link", async, message, {"access", "recipient_id", "shoot_day_id"}),
  };
}

// The open project's Live actions: call-sheet preview, text resend, archiving.
std::vector<CommandDef> live_project_actions() {
  // These entries take editor_token where the groups before and after take access. The four names
  // of resend_live_call_sheet_sms must follow the function's parameter order: if shoot_day_id and
  // recipient_id have the same type, swapping them here still compiles, and each value would then
  // reach the other's parameter.
  return {
      command<&live::publish_actions::preview_live_call_sheet>(
          "preview_live_call_sheet", async, message, {"shoot_day_id", "editor_token"}),
      command<&live::publish_actions::resend_live_call_sheet_sms>(
          "resend_live_call_sheet_sms", async, message,
          {"shoot_day_id", "recipient_id", "request_id", "editor_token"}),
      command<&live::archive_live_sync>("archive_live_sync", async, message, {"editor_token"}),
  };
}

// The Live project controls: lifecycle, access, links, publications and
// confirmations.
std::vector<CommandDef> live_controls() {
  // There are two undo commands with different keys: undo_live_control names controlSeq, while
  // undo_live_call_sheet_publication names shootDayId and expectedVersion. All ten entries,
  // queries included, are async and fail with a message. Names close to those of live_company,
  // such as get_live_sms_allowance beside get_live_company_sms_allowance, must stay distinct,
  // since the duplicate check spans the whole catalogue and not one group.
  return {
      command<&live::controls::change_live_lifecycle>("change_live_lifecycle", async, message,
                                                      {"access", "action"}),
      command<&live::controls::set_live_editor_access>("set_live_editor_access", async, message,
                                                       {"access", "actor_id", "enabled"}),
      command<&live::controls::set_live_recipient_access>(
          "set_live_recipient_access", async, message, {"access", "recipient_id", "enabled"}),
      command<&live::controls::issue_live_recipient_link>(
          "issue_live_recipient_link", async, message, {"access", "recipient_id", "shoot_day_id"}),
      command<&live::controls::undo_live_control>("undo_live_control", async, message,
                                                  {"access", "control_seq"}),
      command<&live::controls::get_live_project_overview>("get_live_project_overview", async,
                                                          message, {"access"}),
      command<&live::controls::publish_live_call_sheet>("publish_live_call_sheet", async, message,
                                                        {"access", "shoot_day_id"}),
      command<&live::controls::undo_live_call_sheet_publication>(
          "undo_live_call_sheet_publication", async, message,
          {"access", "shoot_day_id", "expected_version"}),
      command<&live::controls::get_live_confirmation_roster>("get_live_confirmation_roster", async,
                                                             message, {"access", "shoot_day_id"}),
      command<&live::controls::get_live_sms_allowance>("get_live_sms_allowance", async, message,
                                                       {"access"}),
  };
}

}  // namespace kelvo::desktop::catalogue_groups
