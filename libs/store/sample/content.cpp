/*
 * Turns the JSON documents compiled into the program into typed rows and hands them out. The
 * Describe specialisations pair JSON keys with struct members for the codec, which runs when
 * content() is first called; the tables it fills stay in one static object that later callers
 * share. The screenplay and the images bypass that path and are passed on as embedded, with no
 * parsing here. extra_of works on rows the caller supplies, so it can also serve tables other than
 * the embedded ones.
 */
#include "store/sample/content.hpp"

#include "store/sample/art_files.hpp"
#include "store/sample/document.hpp"

#include <tuple>

namespace kelvo::embedded {
// Declared by hand here, so name and namespace must match the definitions or the program does not
// link.
std::string_view sample_screenplay_document();
std::string_view sample_scene_extras_document();
std::string_view sample_cast_document();
std::string_view sample_breakdown_document();
std::string_view sample_crew_document();
std::string_view sample_locations_document();
std::string_view sample_shots_document();
std::string_view sample_boards_document();
}  // namespace kelvo::embedded

namespace kelvo::json {

namespace sample = kelvo::store::sample;

// The string in each field is the key in the JSON document and the pointer is where its value
// goes, so renaming a key means changing the document too. A specialisation has to be declared
// before the first use that would instantiate the template, which is why these stand above
// content().
template <>
struct Describe<sample::SceneExtra> {
  using R = sample::SceneExtra;
  static constexpr std::string_view name = "SceneExtra";
  static constexpr auto fields =
      std::tuple{field("location_id", &R::location_id), field("estimate", &R::estimate),
                 field("synopsis", &R::synopsis)};
};

template <>
struct Describe<sample::CastRow> {
  using R = sample::CastRow;
  static constexpr std::string_view name = "CastRow";
  static constexpr auto fields = std::tuple{
      field("element_id", &R::element_id), field("character", &R::character),
      field("actor", &R::actor),           field("description", &R::description),
      field("cast_num", &R::cast_num),     field("scenes", &R::scenes),
  };
};

template <>
struct Describe<sample::BreakdownRow> {
  using R = sample::BreakdownRow;
  static constexpr std::string_view name = "BreakdownRow";
  static constexpr auto fields = std::tuple{
      field("element_id", &R::element_id), field("category", &R::category), field("name", &R::name),
      field("notes", &R::notes),           field("scenes", &R::scenes),
  };
};

template <>
struct Describe<sample::CrewRow> {
  using R = sample::CrewRow;
  static constexpr std::string_view name = "CrewRow";
  static constexpr auto fields = std::tuple{
      field("person_id", &R::person_id),   field("name", &R::name),
      field("department", &R::department), field("role", &R::role),
      field("day_rate", &R::day_rate),     field("work_days", &R::work_days),
  };
};

template <>
struct Describe<sample::LocationRow> {
  using R = sample::LocationRow;
  static constexpr std::string_view name = "LocationRow";
  static constexpr auto fields = std::tuple{
      field("id", &R::id),
      field("name", &R::name),
      field("address", &R::address),
      field("parking", &R::parking),
      field("basecamp", &R::basecamp),
      field("permit_notes", &R::permit_notes),
      field("hospital_name", &R::hospital_name),
      field("hospital_address", &R::hospital_address),
      field("hospital_phone", &R::hospital_phone),
      field("lat", &R::lat),
      field("lng", &R::lng),
      field("drive_minutes", &R::drive_minutes),
  };
};

template <>
struct Describe<sample::ShotRow> {
  using R = sample::ShotRow;
  static constexpr std::string_view name = "ShotRow";
  static constexpr auto fields = std::tuple{
      field("scene", &R::scene),     field("code", &R::code),   field("subject", &R::subject),
      field("framing", &R::framing), field("angle", &R::angle), field("movement", &R::movement),
      field("camera", &R::camera),   field("lens", &R::lens),   field("setup", &R::setup),
      field("shoot", &R::shoot),
  };
};

// Describes the elements of BoardRow's pictures array; a picture has no id of its own and is known
// by its position.
template <>
struct Describe<sample::BoardPicture> {
  using R = sample::BoardPicture;
  static constexpr std::string_view name = "BoardPicture";
  static constexpr auto fields =
      std::tuple{field("title", &R::title), field("caption", &R::caption)};
};

template <>
struct Describe<sample::BoardRow> {
  using R = sample::BoardRow;
  static constexpr std::string_view name = "BoardRow";
  static constexpr auto fields = std::tuple{
      field("id", &R::id),         field("name", &R::name),
      field("colors", &R::colors), field("pictures", &R::pictures),
      field("scenes", &R::scenes),
  };
};

}  // namespace kelvo::json

namespace kelvo::store::sample {

// The first call reads all seven tables, and a thread that calls meanwhile waits until they are
// built. The reference stays valid until the program's statics are destroyed. Designated
// initialisers must keep the order in which Content declares its members.
const Content& content() {
  static const Content tables{
      .scene_extras = read_records<SceneExtra>(embedded::sample_scene_extras_document()),
      .cast = read_records<CastRow>(embedded::sample_cast_document()),
      .breakdown = read_records<BreakdownRow>(embedded::sample_breakdown_document()),
      .crew = read_records<CrewRow>(embedded::sample_crew_document()),
      .locations = read_records<LocationRow>(embedded::sample_locations_document()),
      .shots = read_records<ShotRow>(embedded::sample_shots_document()),
      .boards = read_records<BoardRow>(embedded::sample_boards_document()),
  };
  return tables;
}

std::string_view screenplay_text() { return embedded::sample_screenplay_document(); }

std::span<const embedded::File> art_files() { return embedded::sample_art(); }

// Testing for 0 first keeps the unsigned subtraction from wrapping. With 88 rows, scene 88 gives
// extras[87], while 0 and 89 give null. The pointer leads into the caller's rows and lives no
// longer than they do.
const SceneExtra* extra_of(std::span<const SceneExtra> extras, std::uint32_t scene) {
  return scene >= 1 && scene <= extras.size() ? &extras[scene - 1] : nullptr;
}

}  // namespace kelvo::store::sample
