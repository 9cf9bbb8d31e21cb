/*
 * Holds the bundle's SQLite schema as a chain of numbered scripts and the functions that create,
 * recognise and upgrade a database. readable_version decides whether a file can be used, and
 * migrate then runs the scripts it still lacks, each of which records its own number in
 * user_version. The speed indexes and element keys stand outside that numbering: they are added
 * with IF NOT EXISTS after the scripts, whose tables they need. initialize runs the whole sequence
 * for a new bundle in one transaction.
 */
#include "store/bundle/schema.hpp"

#include "store/rows/script.hpp"
#include "store/sqlite/transaction.hpp"

#include <sqlite3.h>

#include <array>
#include <cassert>
#include <string>

namespace kelvo::store::bundle {
namespace {

// The first tables may refer to later ones, as projects does to script_revisions, because SQLite
// resolves a foreign key's table only when rows change. A CHECK that yields NULL passes, so an
// optional column such as cast_num may stay empty, and UNIQUE (project_id, cast_num) admits many
// elements without a number. scene_number ignores ASCII case: "12a" and "12A" clash within a
// project, while unnumbered scenes never do. The paired checks on strip_items demand a scene_id
// for exactly the 'Scene' items and a banner_label for exactly the 'Banner' items.
constexpr std::string_view script_1 = R"sql(
CREATE TABLE projects (
  id TEXT PRIMARY KEY NOT NULL,
  title TEXT NOT NULL,
  prodco TEXT NOT NULL DEFAULT '',
  region_preset TEXT NOT NULL DEFAULT 'US',
  active_rev_id TEXT REFERENCES script_revisions(id),
  settings_json TEXT NOT NULL DEFAULT '{}' CHECK (json_valid(settings_json)),
  created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
  updated_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
) STRICT;
CREATE TABLE script_revisions (
  id TEXT PRIMARY KEY NOT NULL,
  project_id TEXT NOT NULL REFERENCES projects(id),
  label TEXT NOT NULL,
  color TEXT NOT NULL,
  imported_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
  source_format TEXT NOT NULL CHECK (source_format IN ('Fdx', 'Fountain'))
) STRICT;
CREATE TABLE scenes (
  id TEXT PRIMARY KEY NOT NULL,
  project_id TEXT NOT NULL REFERENCES projects(id),
  scene_num TEXT,
  sort_key INTEGER NOT NULL CHECK (sort_key >= 0),
  heading TEXT NOT NULL,
  int_ext TEXT NOT NULL CHECK (int_ext IN ('Interior', 'Exterior', 'Both', 'Unspecified')),
  location_text TEXT NOT NULL,
  day_night TEXT NOT NULL CHECK (day_night IN ('Day', 'Night', 'Dawn', 'Dusk', 'MagicHour', 'Unspecified')),
  synopsis TEXT NOT NULL,
  page_eighths INTEGER NOT NULL CHECK (page_eighths > 0),
  page_eighths_manual INTEGER NOT NULL CHECK (page_eighths_manual IN (0, 1)),
  script_day TEXT,
  status TEXT NOT NULL CHECK (status IN ('Unchanged', 'Modified', 'Added', 'Omitted')),
  rev_color TEXT,
  blocks_json TEXT NOT NULL CHECK (json_valid(blocks_json))
) STRICT;
CREATE UNIQUE INDEX scene_number ON scenes(project_id, scene_num COLLATE NOCASE) WHERE scene_num IS NOT NULL;
CREATE INDEX scene_order ON scenes(project_id, sort_key, id);
CREATE TABLE elements (
  id TEXT PRIMARY KEY NOT NULL,
  project_id TEXT NOT NULL REFERENCES projects(id),
  category TEXT NOT NULL,
  name TEXT NOT NULL,
  cast_num INTEGER CHECK (cast_num > 0),
  notes TEXT NOT NULL,
  metadata_json TEXT NOT NULL CHECK (json_valid(metadata_json)),
  UNIQUE (project_id, cast_num)
) STRICT;
CREATE TABLE scene_elements (
  scene_id TEXT NOT NULL REFERENCES scenes(id),
  element_id TEXT NOT NULL REFERENCES elements(id),
  script_span_json TEXT NOT NULL CHECK (json_valid(script_span_json)),
  qty INTEGER NOT NULL CHECK (qty > 0),
  notes TEXT NOT NULL,
  PRIMARY KEY (scene_id, element_id)
) STRICT;
CREATE INDEX scene_elements_by_element ON scene_elements(element_id);
CREATE TABLE locations (
  id TEXT PRIMARY KEY NOT NULL,
  project_id TEXT NOT NULL REFERENCES projects(id),
  name TEXT NOT NULL,
  address TEXT NOT NULL DEFAULT '',
  lat REAL CHECK (lat BETWEEN -90 AND 90),
  lng REAL CHECK (lng BETWEEN -180 AND 180),
  parking_notes TEXT NOT NULL DEFAULT '',
  basecamp TEXT NOT NULL DEFAULT '',
  hospital_name TEXT,
  hospital_addr TEXT,
  hospital_phone TEXT,
  permit_notes TEXT NOT NULL DEFAULT ''
) STRICT;
CREATE TABLE shoot_days (
  id TEXT PRIMARY KEY NOT NULL,
  project_id TEXT NOT NULL REFERENCES projects(id),
  day_num INTEGER NOT NULL CHECK (day_num > 0),
  shoot_date TEXT NOT NULL,
  general_call TEXT,
  est_wrap TEXT,
  location_id TEXT REFERENCES locations(id),
  weather_json TEXT NOT NULL CHECK (json_valid(weather_json)),
  UNIQUE (project_id, day_num)
) STRICT;
CREATE TABLE strip_items (
  id TEXT PRIMARY KEY NOT NULL,
  project_id TEXT NOT NULL REFERENCES projects(id),
  shoot_day_id TEXT REFERENCES shoot_days(id),
  position INTEGER NOT NULL CHECK (position >= 0),
  item_type TEXT NOT NULL CHECK (item_type IN ('Scene', 'DayBreak', 'Banner')),
  scene_id TEXT REFERENCES scenes(id),
  banner_label TEXT,
  CHECK ((item_type = 'Scene') = (scene_id IS NOT NULL)),
  CHECK ((item_type = 'Banner') = (banner_label IS NOT NULL))
) STRICT;
CREATE INDEX strip_order ON strip_items(project_id, shoot_day_id, position, id);
CREATE INDEX strips_by_scene ON strip_items(scene_id);
CREATE TABLE assets (
  id TEXT PRIMARY KEY NOT NULL,
  project_id TEXT NOT NULL REFERENCES projects(id),
  sha256 TEXT NOT NULL,
  mime TEXT NOT NULL,
  filename TEXT NOT NULL,
  width INTEGER CHECK (width > 0),
  height INTEGER CHECK (height > 0),
  UNIQUE (project_id, sha256)
) STRICT;
CREATE TABLE shots (
  id TEXT PRIMARY KEY NOT NULL,
  project_id TEXT NOT NULL REFERENCES projects(id),
  scene_id TEXT NOT NULL REFERENCES scenes(id),
  shot_code TEXT NOT NULL,
  sort_key INTEGER NOT NULL CHECK (sort_key >= 0),
  framing TEXT NOT NULL,
  angle TEXT NOT NULL,
  movement TEXT NOT NULL,
  lens_mm REAL CHECK (lens_mm > 0),
  sensor_id TEXT,
  camera_label TEXT NOT NULL,
  setup_mins INTEGER NOT NULL CHECK (setup_mins >= 0),
  shoot_mins INTEGER NOT NULL CHECK (shoot_mins >= 0),
  status TEXT NOT NULL,
  storyboard_asset_id TEXT REFERENCES assets(id),
  notes TEXT NOT NULL,
  UNIQUE (scene_id, shot_code)
) STRICT;
CREATE TABLE overheads (
  id TEXT PRIMARY KEY NOT NULL,
  project_id TEXT NOT NULL REFERENCES projects(id),
  scene_id TEXT NOT NULL REFERENCES scenes(id),
  name TEXT NOT NULL,
  underlay_asset_id TEXT REFERENCES assets(id),
  px_per_foot REAL NOT NULL CHECK (px_per_foot > 0),
  grid_w_ft REAL NOT NULL CHECK (grid_w_ft > 0),
  grid_h_ft REAL NOT NULL CHECK (grid_h_ft > 0),
  canvas_json TEXT NOT NULL CHECK (json_valid(canvas_json))
) STRICT;
CREATE INDEX overheads_by_scene ON overheads(scene_id);
CREATE TABLE people (
  id TEXT PRIMARY KEY NOT NULL,
  project_id TEXT NOT NULL REFERENCES projects(id),
  dept TEXT NOT NULL,
  role TEXT NOT NULL,
  name TEXT NOT NULL,
  phone TEXT,
  email TEXT,
  deal_status TEXT,
  rate_cents INTEGER CHECK (rate_cents >= 0),
  rate_unit TEXT,
  ot_rule_id TEXT,
  dietary TEXT,
  emergency_contact TEXT,
  is_global_saved INTEGER NOT NULL DEFAULT 0 CHECK (is_global_saved IN (0, 1))
) STRICT;
CREATE TABLE call_sheets (
  id TEXT PRIMARY KEY NOT NULL,
  shoot_day_id TEXT NOT NULL REFERENCES shoot_days(id),
  version INTEGER NOT NULL CHECK (version > 0),
  dept_notes_json TEXT NOT NULL DEFAULT '{}' CHECK (json_valid(dept_notes_json)),
  meals_json TEXT NOT NULL DEFAULT '[]' CHECK (json_valid(meals_json)),
  cast_overrides_json TEXT NOT NULL DEFAULT '{}' CHECK (json_valid(cast_overrides_json)),
  crew_overrides_json TEXT NOT NULL DEFAULT '{}' CHECK (json_valid(crew_overrides_json)),
  UNIQUE (shoot_day_id, version)
) STRICT;
CREATE TABLE undo_log (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  project_id TEXT NOT NULL REFERENCES projects(id),
  command_json TEXT NOT NULL CHECK (json_valid(command_json)),
  inverse_json TEXT NOT NULL CHECK (json_valid(inverse_json)),
  source TEXT NOT NULL CHECK (source IN ('ui', 'keyboard', 'mcp')),
  created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
  undone INTEGER NOT NULL DEFAULT 0 CHECK (undone IN (0, 1))
) STRICT;
CREATE INDEX undo_history ON undo_log(project_id, undone, seq);
PRAGMA user_version = 1;
)sql";

// A shot without details keeps NULL: before SQLite 3.45 json_valid(NULL) is 0,
// not NULL, so the check names the NULL case itself.
constexpr std::string_view script_2 = R"sql(
ALTER TABLE scenes ADD COLUMN estimate_minutes INTEGER CHECK (estimate_minutes >= 0);
ALTER TABLE elements ADD COLUMN actor_name TEXT;
ALTER TABLE shots ADD COLUMN details_json TEXT CHECK (details_json IS NULL OR json_valid(details_json));
CREATE TABLE alternate_stripboards (
  id TEXT PRIMARY KEY NOT NULL,
  project_id TEXT NOT NULL REFERENCES projects(id),
  board_json TEXT NOT NULL CHECK (json_valid(board_json))
) STRICT;
PRAGMA user_version = 2;
)sql";

// A column added with REFERENCES must default to NULL while foreign keys are enforced, so existing
// scenes start without a location. A NOT NULL column needs a default other than NULL, hence the
// '[]' for work_days_json. The offset limit of 1439 minutes is one short of a full day (24 * 60 =
// 1440).
constexpr std::string_view script_3 = R"sql(
ALTER TABLE scenes ADD COLUMN location_id TEXT REFERENCES locations(id);
ALTER TABLE strip_items ADD COLUMN banner_duration_minutes INTEGER CHECK (banner_duration_minutes >= 0);
ALTER TABLE people ADD COLUMN work_days_json TEXT NOT NULL DEFAULT '[]' CHECK (json_valid(work_days_json));
ALTER TABLE locations ADD COLUMN hospital_hours TEXT;
ALTER TABLE locations ADD COLUMN hospital_drive_minutes INTEGER CHECK (hospital_drive_minutes >= 0);
ALTER TABLE locations ADD COLUMN utc_offset_minutes INTEGER CHECK (utc_offset_minutes BETWEEN -1439 AND 1439);
ALTER TABLE shots ADD COLUMN captured_at TEXT;
PRAGMA user_version = 3;
)sql";

// With project_id as the primary key, a project has at most one finance row, which holds both
// documents.
constexpr std::string_view script_4 = R"sql(
CREATE TABLE finance (
  project_id TEXT PRIMARY KEY NOT NULL REFERENCES projects(id),
  budget_json TEXT NOT NULL CHECK (json_valid(budget_json)),
  daily_json TEXT NOT NULL CHECK (json_valid(daily_json))
) STRICT;
PRAGMA user_version = 4;
)sql";

// The key pairs project and id, so two projects may use the same board id. The json_type test is
// needed because json_valid alone would also admit an array or a bare number. Deleting a project
// deletes its boards through the cascade.
constexpr std::string_view script_5 = R"sql(
CREATE TABLE boards (
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  id TEXT NOT NULL,
  name TEXT NOT NULL,
  items_json TEXT NOT NULL CHECK (json_valid(items_json) AND json_type(items_json) = 'object'),
  PRIMARY KEY (project_id, id)
) STRICT;
PRAGMA user_version = 5;
)sql";

// The default 'null' is the JSON text null, not SQL NULL: it satisfies both NOT NULL and
// json_valid, so sheets stored before this version need no rewrite.
constexpr std::string_view script_6 = R"sql(
ALTER TABLE call_sheets ADD COLUMN weather_json TEXT NOT NULL DEFAULT 'null' CHECK (json_valid(weather_json));
ALTER TABLE call_sheets ADD COLUMN background TEXT NOT NULL DEFAULT '';
ALTER TABLE call_sheets ADD COLUMN safety_note TEXT NOT NULL DEFAULT '';
PRAGMA user_version = 6;
)sql";

// Locations already stored get an empty JSON list, while deal_memo_date stays NULL for people
// already stored.
constexpr std::string_view script_7 = R"sql(
ALTER TABLE people ADD COLUMN deal_memo_date TEXT;
ALTER TABLE locations ADD COLUMN scout_asset_ids_json TEXT NOT NULL DEFAULT '[]' CHECK (json_valid(scout_asset_ids_json));
PRAGMA user_version = 7;
)sql";

// cast_element_id and second_location_id carry no REFERENCES, so SQLite does not check that the
// row they name exists, nor does it stop that row from being deleted.
constexpr std::string_view script_8 = R"sql(
ALTER TABLE people ADD COLUMN cast_element_id TEXT;
ALTER TABLE people ADD COLUMN overtime_json TEXT NOT NULL DEFAULT '[]' CHECK (json_valid(overtime_json));
ALTER TABLE call_sheets ADD COLUMN background_calls_json TEXT NOT NULL DEFAULT '{}' CHECK (json_valid(background_calls_json));
ALTER TABLE call_sheets ADD COLUMN second_location_id TEXT;
ALTER TABLE call_sheets ADD COLUMN first_shot TEXT;
PRAGMA user_version = 8;
)sql";

// Assets already stored keep NULL in both columns, and the byte_size check lets NULL pass. SQL
// cannot see the asset files, so the sizes are filled in separately, as Bundle::read_copy does
// through assets::backfill_sizes.
constexpr std::string_view script_9 = R"sql(
ALTER TABLE assets ADD COLUMN added_at TEXT;
ALTER TABLE assets ADD COLUMN byte_size INTEGER CHECK (byte_size >= 0);
PRAGMA user_version = 9;
)sql";

// The revision table is rebuilt to admit 'Pdf'. Foreign keys stay enforced
// while it is replaced, so the projects' links to their active revision are
// parked in a temporary table and restored afterwards.
constexpr std::string_view script_10 = R"sql(
ALTER TABLE people ADD COLUMN role_preset TEXT NOT NULL DEFAULT 'crew_day_scoped' CHECK (role_preset IN ('producer_upm', 'ad_dept_head', 'crew_day_scoped', 'cast_agent_isolated', 'client_agency_readonly'));
ALTER TABLE scenes ADD COLUMN is_cover_set INTEGER NOT NULL DEFAULT 0 CHECK (is_cover_set IN (0, 1));
ALTER TABLE scenes ADD COLUMN episode TEXT;
ALTER TABLE scenes ADD COLUMN unit TEXT NOT NULL DEFAULT 'Main';
ALTER TABLE shoot_days ADD COLUMN unit TEXT NOT NULL DEFAULT 'Main';
ALTER TABLE overheads ADD COLUMN north_angle_deg REAL;
CREATE TABLE av_rows (
  id TEXT PRIMARY KEY NOT NULL,
  scene_id TEXT NOT NULL REFERENCES scenes(id),
  sort_key INTEGER NOT NULL,
  video_text TEXT NOT NULL DEFAULT '',
  audio_text TEXT NOT NULL DEFAULT '',
  duration_seconds INTEGER NOT NULL DEFAULT 0 CHECK (duration_seconds >= 0),
  shot_id TEXT REFERENCES shots(id),
  notes TEXT NOT NULL DEFAULT ''
) STRICT;
CREATE TEMP TABLE migration_active_revisions AS SELECT id, active_rev_id FROM projects WHERE active_rev_id IS NOT NULL;
UPDATE projects SET active_rev_id = NULL WHERE active_rev_id IS NOT NULL;
CREATE TABLE script_revisions_with_pdf (
  id TEXT PRIMARY KEY NOT NULL,
  project_id TEXT NOT NULL REFERENCES projects(id),
  label TEXT NOT NULL,
  color TEXT NOT NULL,
  imported_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
  source_format TEXT NOT NULL CHECK (source_format IN ('Fdx', 'Fountain', 'Pdf'))
) STRICT;
INSERT INTO script_revisions_with_pdf (id, project_id, label, color, imported_at, source_format)
  SELECT id, project_id, label, color, imported_at, source_format FROM script_revisions;
DROP TABLE script_revisions;
ALTER TABLE script_revisions_with_pdf RENAME TO script_revisions;
UPDATE projects SET active_rev_id = parked.active_rev_id
  FROM migration_active_revisions AS parked WHERE projects.id = parked.id;
DROP TABLE migration_active_revisions;
PRAGMA user_version = 10;
)sql";

// A take needs an existing shot, and the index on shot_id finds a shot's takes without a scan of
// the table. lens_mm may be NULL, but a given value must be above zero.
constexpr std::string_view script_11 = R"sql(
CREATE TABLE takes (
  id TEXT PRIMARY KEY NOT NULL,
  shot_id TEXT NOT NULL REFERENCES shots(id),
  take_num INTEGER NOT NULL CHECK (take_num > 0),
  camera_roll TEXT NOT NULL,
  sound_roll TEXT NOT NULL,
  lens_mm REAL CHECK (lens_mm > 0),
  circled INTEGER NOT NULL CHECK (circled IN (0, 1)),
  duration_sec INTEGER NOT NULL CHECK (duration_sec >= 0),
  notes TEXT NOT NULL,
  continuity_asset_ids_json TEXT NOT NULL,
  recorded_at TEXT NOT NULL
);
CREATE INDEX takes_shot_id ON takes(shot_id);
PRAGMA user_version = 11;
)sql";

// Two clients may use the same lamport value, since the op_log key includes client_id;
// op_log_order breaks such ties by client_id. The counter in sync_state may be 0, but a logged
// operation starts at 1. A history_target must point to an earlier value: an operation at lamport
// 7 may name 1 to 6, and one at lamport 1 can name none. The nullable JSON columns test for NULL
// explicitly, for the reason given at script_2.
constexpr std::string_view script_12 = R"sql(
CREATE TABLE sync_state (
  project_id TEXT PRIMARY KEY NOT NULL REFERENCES projects(id),
  live_id TEXT NOT NULL,
  endpoint TEXT NOT NULL,
  client_id TEXT NOT NULL,
  lamport INTEGER NOT NULL DEFAULT 0 CHECK (lamport >= 0),
  archived INTEGER NOT NULL DEFAULT 0 CHECK (archived IN (0, 1)),
  attached INTEGER NOT NULL DEFAULT 1 CHECK (attached IN (0, 1)),
  bootstrap_json TEXT CHECK (bootstrap_json IS NULL OR json_valid(bootstrap_json))
) STRICT;
CREATE TABLE op_log (
  project_id TEXT NOT NULL REFERENCES projects(id),
  client_id TEXT NOT NULL,
  lamport INTEGER NOT NULL CHECK (lamport > 0),
  kind TEXT NOT NULL CHECK (kind IN ('apply', 'undo', 'redo')),
  command_json TEXT NOT NULL CHECK (json_valid(command_json)),
  inverse_json TEXT CHECK (inverse_json IS NULL OR json_valid(inverse_json)),
  acknowledged INTEGER NOT NULL DEFAULT 0 CHECK (acknowledged IN (0, 1)),
  local_history_seq INTEGER,
  history_target INTEGER CHECK (history_target IS NULL OR (history_target > 0 AND history_target < lamport)),
  PRIMARY KEY (project_id, client_id, lamport)
) STRICT;
CREATE INDEX op_log_order ON op_log(project_id, lamport, client_id);
CREATE TABLE confirmation_receipts (
  project_id TEXT NOT NULL REFERENCES projects(id),
  shoot_day_id TEXT NOT NULL,
  recipient_id TEXT NOT NULL,
  publication_version INTEGER NOT NULL CHECK (publication_version > 0),
  confirmed_at_json TEXT NOT NULL CHECK (json_valid(confirmed_at_json)),
  PRIMARY KEY (project_id, shoot_day_id, recipient_id, publication_version)
) STRICT;
PRAGMA user_version = 12;
)sql";

// Entry n - 1 takes a database from version n - 1 to n, so the order matters. Raising
// schema_version needs a new entry here: a missing one would be an empty view, not a compile
// error. A change to an existing script never reaches databases already past it, and it also
// alters the reference text that holds_index_only_schema compares with.
constexpr std::array<std::string_view, schema_version> scripts = {
    script_1, script_2, script_3, script_4,  script_5,  script_6,
    script_7, script_8, script_9, script_10, script_11, script_12,
};

// The page of operations that wait for the service reads only the
// unacknowledged rows. SQLite stores the text without "IF NOT EXISTS", just
// as the index-only version 13 holds it.
constexpr std::string_view speed_indexes = R"sql(
CREATE INDEX IF NOT EXISTS op_log_unacknowledged ON op_log(project_id, lamport, client_id) WHERE acknowledged = 0;
)sql";

// The elements' match keys (element_key), for finding a few elements by
// category and name without reading them all. SQL cannot compute the keys,
// so whoever adds an element or changes its category or name, this program
// or any other writer, the triggers set its keys back to pending (NULL);
// rows::script::elements_by_key computes them at the next look-up. The
// first run marks every element already stored as pending.
constexpr std::string_view element_key_objects = R"sql(
CREATE TABLE IF NOT EXISTS element_keys (
  element_id TEXT PRIMARY KEY NOT NULL,
  category_key TEXT,
  name_key TEXT
) STRICT;
CREATE INDEX IF NOT EXISTS element_keys_by_key ON element_keys(name_key, category_key);
CREATE INDEX IF NOT EXISTS element_keys_pending ON element_keys(element_id) WHERE name_key IS NULL;
CREATE TRIGGER IF NOT EXISTS element_keys_added AFTER INSERT ON elements BEGIN
  INSERT OR REPLACE INTO element_keys (element_id) VALUES (new.id);
END;
CREATE TRIGGER IF NOT EXISTS element_keys_renamed AFTER UPDATE OF id, category, name ON elements
WHEN old.id IS NOT new.id OR old.category IS NOT new.category OR old.name IS NOT new.name BEGIN
  DELETE FROM element_keys WHERE element_id = old.id;
  INSERT OR REPLACE INTO element_keys (element_id) VALUES (new.id);
END;
CREATE TRIGGER IF NOT EXISTS element_keys_removed AFTER DELETE ON elements BEGIN
  DELETE FROM element_keys WHERE element_id = old.id;
END;
)sql";

// Every schema object, one line each, in name order; statistics tables, which
// ANALYZE may add to any database, left out.
Result<std::string> schema_text(sqlite::Connection& connection) {
  // Indexes that SQLite makes for PRIMARY KEY and UNIQUE have NULL as their sql; without the inner
  // ifnull their whole line would become NULL and group_concat would skip it. The outer one turns
  // the NULL of an empty schema into an empty string. Sorting by name makes the text independent
  // of the order in which the objects were created.
  return connection.query_text(
      "SELECT ifnull(group_concat(line, char(10)), '') FROM (SELECT type || ' ' || name || ' ' || "
      "tbl_name || ' ' || ifnull(sql, '') AS line FROM sqlite_schema "
      "WHERE name NOT LIKE 'sqlite_stat%' ORDER BY name)");
}

// True when `connection` holds exactly what version 12 and the speed indexes
// make, compared with a fresh database built here.
Result<bool> holds_index_only_schema(sqlite::Connection& connection) {
  // The reference lives in memory, so the comparison writes no file.
  auto reference = sqlite::Connection::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!reference) return std::unexpected(reference.error());
  // The reference goes through every script because SQLite keeps the text that ALTER TABLE leaves
  // behind; tables created directly in their final shape would have different text and never
  // compare equal.
  if (auto migrated = migrate(*reference, 0); !migrated) return std::unexpected(migrated.error());
  // Only the speed indexes are added, not the element keys, so a database that already has the
  // element_keys objects does not match.
  if (auto indexed = add_speed_indexes(*reference); !indexed)
    return std::unexpected(indexed.error());
  const auto expected = schema_text(*reference);
  if (!expected) return std::unexpected(expected.error());
  const auto actual = schema_text(connection);
  if (!actual) return std::unexpected(actual.error());
  // The comparison is of exact text: an extra, missing or differently written table, index or
  // trigger makes it false. Rows play no part.
  return *actual == *expected;
}

}  // namespace

// The version must lie between 1 and schema_version; version 1 gives scripts[0]. The caller has to
// keep to that range, as the assert is compiled out under NDEBUG.
std::string_view migration_script(std::int64_t version) {
  assert(version >= 1 && version <= schema_version);
  return scripts[static_cast<std::size_t>(version - 1)];
}

// Brings a database from version `current` to schema_version. It opens no transaction, so the
// caller must hold one: otherwise a failing script would leave the earlier ones applied. `current`
// should come from readable_version, or be 0 for an empty database.
Status migrate(sqlite::Connection& connection, std::int64_t current) {
  if (current == index_only_version) {
    // readable_version has found the schema equal to that of schema_version plus the speed
    // indexes, so only the recorded number changes.
    return connection.execute_batch("PRAGMA user_version = " + std::to_string(schema_version));
  }
  // From version 9 this runs scripts 10, 11 and 12; at schema_version it runs none and succeeds.
  // Another number above schema_version would also run none, which is why readable_version must
  // refuse it first.
  for (std::int64_t next = current + 1; next <= schema_version; ++next) {
    if (auto ran = connection.execute_batch(migration_script(next)); !ran) {
      return std::unexpected(ran.error());
    }
  }
  return {};
}

// Relies on the column defaults for the rest, such as 'US' for region_preset and '{}' for
// settings_json. The values are bound, so quotes in a title are harmless, and an id already
// present fails on the primary key.
Status add_project(sqlite::Connection& connection, std::string_view project_id,
                   std::string_view title) {
  if (auto inserted =
          connection.execute("INSERT INTO projects(id, title) VALUES (?1, ?2)", project_id, title);
      !inserted) {
    return std::unexpected(inserted.error());
  }
  return {};
}

// Expects an empty database, as the first script's CREATE TABLE statements fail on tables that
// already exist. The commit comes last, after every step has succeeded, so no error before it can
// leave a committed half-built bundle.
Status initialize(sqlite::Connection& connection, std::string_view project_id,
                  std::string_view title) {
  auto transaction =
      sqlite::Transaction::begin(connection, sqlite::Transaction::Behaviour::Deferred);
  if (!transaction) return std::unexpected(transaction.error());
  if (auto migrated = migrate(connection, 0); !migrated) return migrated;
  if (auto indexed = add_speed_indexes(connection); !indexed) return indexed;
  // Works inside the open transaction because it uses a savepoint, which can nest, where a second
  // BEGIN would fail.
  if (auto keyed = add_element_keys(connection); !keyed) return keyed;
  if (auto added = add_project(connection, project_id, title); !added) return added;
  if (auto committed = transaction->commit(); !committed) return std::unexpected(committed.error());
  return {};
}

// Returns the version the file records, without changing it, so that migrate can tell the
// index-only number from schema_version. A new SQLite file has user_version 0 and is refused, as
// is a negative number. A failed query passes on its own error rather than Error::SchemaVersion.
Result<std::int64_t> readable_version(sqlite::Connection& connection) {
  const auto version = connection.query_integer("PRAGMA user_version");
  if (!version) return std::unexpected(version.error());
  if (*version >= 1 && *version <= schema_version) return *version;
  if (*version == index_only_version) {
    // The number alone does not prove that the schema is a known one, so the objects are compared
    // too. Only this version pays for building the reference database.
    const auto ours = holds_index_only_schema(connection);
    if (!ours) return std::unexpected(ours.error());
    if (*ours) return *version;
  }
  // Reached by numbers out of range and by an index-only number whose schema did not match.
  return std::unexpected(Error::SchemaVersion{*version});
}

// Needs op_log, so the database must already have been migrated to version 12. It can be run at
// each open, since an index already there is left alone. SQLite uses the partial index only for
// queries whose condition implies acknowledged = 0.
Status add_speed_indexes(sqlite::Connection& connection) {
  return connection.execute_batch(speed_indexes);
}

// Creates the table, indexes and triggers that keep element_keys in step with elements, and enters
// the existing elements on the first run. Later runs leave computed keys alone and put back an
// index or trigger that has gone missing.
Status add_element_keys(sqlite::Connection& connection) {
  // Asked before the batch, since afterwards the table would exist either way and the first run
  // could not be told from a later one.
  const auto present = rows::script::holds_element_keys(connection);
  if (!present) return std::unexpected(present.error());
  // One savepoint: the table never stands without its triggers or rows.
  std::string batch = std::string("SAVEPOINT element_keys;\n").append(element_key_objects);
  // Only the id is given, so both keys are NULL and the element counts as pending. Repeating this
  // on a filled table would fail on the primary key.
  if (!*present) batch += "INSERT INTO element_keys (element_id) SELECT id FROM elements;\n";
  // Releasing an outermost savepoint commits it; inside a transaction, as in initialize, the work
  // becomes part of that transaction and waits for its commit.
  batch += "RELEASE element_keys;\n";
  auto ran = connection.execute_batch(batch);
  // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE has to follow. The
  // result of this clean-up is dropped so that the caller gets the error that caused it.
  if (!ran) (void)connection.execute_batch("ROLLBACK TO element_keys; RELEASE element_keys;");
  return ran;
}

}  // namespace kelvo::store::bundle
