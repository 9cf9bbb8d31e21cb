/*
 * Checks the camera log, Resolve marker and ALE exports against one small project built in memory,
 * covering both the text they write and the errors they refuse with. production() supplies takes
 * stored out of script order, some with blank fields, and each test copies or maps them to sources
 * before calling an export. CSV results are mostly read back through the CSV reader and compared
 * field by field, while the ALE text is compared byte for byte, since its line order and tabs are
 * the format. Failures are checked by error value or by user-facing message, which pins the
 * wording too.
 */
#include "export/editorial/editorial.hpp"

#include "parsers/text/csv.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::exports::editorial {
namespace {

using Kind = EditorialError::Kind;
using Rows = std::vector<std::vector<std::string>>;

// The 15 minutes take the sign of the hours, so at(2026, 2) is +02:15 and at(2026, -5) is -05:15.
// The quarter second shows that trailing zeros of the fraction are dropped: it prints as .25.
// Every part is dereferenced unchecked, so arguments must be ones the date and offset constructors
// accept.
OffsetDateTime at(std::int32_t year, std::int32_t offset_hours, std::int32_t offset_seconds = 0) {
  return {
      .date = *Date::from_calendar(year, 10, 1),
      .time = *Time::from_hms_nano(7, 30, 5, 250'000'000),
      .offset = *UtcOffset::from_hms(offset_hours, offset_hours < 0 ? -15 : 15, offset_seconds)};
}

// Scenes and takes are listed against their script order on purpose, so that an export which
// merely kept storage order would fail. Scene s2 has a heading but no number, which exercises the
// fallbacks.
ProjectSnapshot production() {
  ProjectSnapshot s;
  s.project.id = "proj";
  Scene one{.sort_key = 1};
  one.script.number = "4A";
  one.script.heading = "INT. HARBOUR - DAY";
  Scene unnumbered{.sort_key = 2};
  unnumbered.script.heading = "EXT. PIER - NIGHT";
  s.scenes = {{"s2", unnumbered}, {"s1", one}};
  s.shots = {{"sh1", {.scene_id = "s1", .code = "A"}}, {"sh2", {.scene_id = "s2", .code = "B"}}};
  // Position matters here: t1 must stay at index 1, because the timestamp test overwrites that
  // entry. The take "orphan" names a shot that does not exist, so the take log leaves it out.
  s.takes = {
      {"t2",
       {.shot_id = "sh2",
        .take_num = 1,
        .camera_roll = "A002",
        .notes = "wind\tnoise",
        .recorded_at = {}}},
      {"t1",
       {.shot_id = "sh1",
        .take_num = 3,
        .camera_roll = "A001",
        .sound_roll = "S01",
        .lens_mm = 35.0,
        .circled = true,
        .duration_sec = 42,
        .notes = "=SUM(\"good\")",
        .continuity_asset_ids = {"p1", "p2"},
        .recorded_at = at(2026, 2)}},
      {"t0", {.shot_id = "sh1", .take_num = 1, .lens_mm = 50.5, .recorded_at = at(2026, -5)}},
      {"orphan", {.shot_id = "deleted", .take_num = 1}},
  };
  return s;
}

// Uses EXPECT rather than ASSERT because a function that returns a value cannot use the fatal
// form. On a reader error the loop therefore ends by itself and the rows read so far are returned.
Rows read_csv(std::string_view text) {
  Rows rows;
  parsers::csv::Reader reader(text);
  parsers::csv::Record record;
  for (;;) {
    const auto more = reader.next(record);
    EXPECT_TRUE(more);
    if (!more || !*more) break;
    EXPECT_TRUE(parsers::csv::check_utf8(record));
    rows.push_back(record.fields);
  }
  return rows;
}

TEST(EditorialExports, CameraLogListsEveryTakeInScriptOrder) {
  const auto text = camera_log_csv(production());
  ASSERT_TRUE(text) << to_string(text.error());
  EXPECT_FALSE(text->starts_with("\xEF\xBB\xBF"));
  // t0 comes before t1 although it is stored after it, and the orphan has no row. The notes
  // starting with "=" gain an apostrophe from the formula guard, an unset lens is blank while an
  // unset duration is 0, and the value-initialised time of t2 prints as the Unix epoch.
  const Rows expected = {
      {"Take ID", "Scene", "Shot", "Take", "Print", "Camera roll", "Sound roll", "Lens (mm)",
       "Duration (sec)", "Continuity notes", "Continuity photo IDs", "Recorded at"},
      {"t0", "4A", "A", "1", "", "", "", "50.5", "0", "", "", "2026-10-01T07:30:05.25-05:15"},
      {"t1", "4A", "A", "3", "Circle", "A001", "S01", "35", "42", "'=SUM(\"good\")", "p1; p2",
       "2026-10-01T07:30:05.25+02:15"},
      {"t2", "", "B", "1", "", "A002", "", "", "0", "wind\tnoise", "", "1970-01-01T00:00:00Z"},
  };
  EXPECT_EQ(read_csv(*text), expected);
}

TEST(EditorialExports, CameraLogRefusesTimesRfc3339CannotWrite) {
  // One time for each limit: a year below 0, an offset of 24:15, and an offset of 01:15:30 whose
  // seconds RFC 3339 has no place for.
  for (const OffsetDateTime& when : {at(-1, 0), at(2026, 24), at(2026, 1, 30)}) {
    ProjectSnapshot s = production();
    s.takes[1].second.recorded_at = when;
    const auto text = camera_log_csv(s);
    ASSERT_FALSE(text);
    EXPECT_EQ(to_string(text.error()),
              "The recording timestamp for take t1 could not be formatted.");
  }
  // A project without takes is no failure for the camera log, unlike the mapped exports: the
  // heading record is written alone.
  EXPECT_EQ(*camera_log_csv(ProjectSnapshot{}),
            "\"Take ID\",\"Scene\",\"Shot\",\"Take\",\"Print\",\"Camera roll\",\"Sound roll\","
            "\"Lens (mm)\",\"Duration (sec)\",\"Continuity notes\",\"Continuity photo IDs\","
            "\"Recorded at\"\r\n");
}

TEST(EditorialExports, MappingNeedsTakesTheLogHolds) {
  const ProjectSnapshot s = production();
  const SourceMap<AleSource> none;
  EXPECT_EQ(ale(s, AleFrameRate::Fps25, none).error(), EditorialError{Kind::NoMappedTakes});
  EXPECT_EQ(to_string(resolve_markers_csv(s, {}).error()),
            "Map at least one saved take to source media.");
  const AleSource clip{"C1", "01:00:00:00", "01:00:01:00"};
  // Three of the four keys are unknown to the log: "orphan", "yy" and "zz". The smallest is
  // reported, whatever order they are listed in, and the valid t1 does not rescue the export.
  const SourceMap<AleSource> missing = {{"zz", clip}, {"t1", clip}, {"orphan", clip}, {"yy", clip}};
  EXPECT_EQ(ale(s, AleFrameRate::Fps25, missing).error(),
            (EditorialError{Kind::TakeNotFound, "orphan"}));
  EXPECT_EQ(to_string(EditorialError{Kind::TakeNotFound, "orphan"}),
            "Take orphan was not found in this project.");
}

TEST(EditorialExports, AleHeadingDurationsAndCells) {
  const ProjectSnapshot s = production();
  // At 25 frames a second t1 lasts 10 * 25 + 12 = 262 frames, written 00:00:10:12. t2 crosses the
  // hour and lasts a single frame, so the subtraction must work on frame counts and not on the
  // separate fields.
  const SourceMap<AleSource> sources = {{"t1", {"A001C003", "01:00:00:00", "01:00:10:12"}},
                                        {"t2", {" Clip\u00e9 ", "00:59:59:24", "01:00:00:00"}}};
  const auto text = ale(s, AleFrameRate::Fps25, sources);
  ASSERT_TRUE(text) << to_string(text.error());
  EXPECT_EQ(
      *text,
      "Heading\r\nFIELD_DELIM\tTABS\r\nVIDEO_FORMAT\tPAL\r\nFPS\t25\r\n\r\nColumn\r\n"
      "Name\tTracks\tStart\tEnd\tDuration\tTape\tCamroll\tSoundroll\tScene\tTake\tCOMMENTS\r\n"
      "\r\nData\r\n"
      "A001C003\tV\t01:00:00:00\t01:00:10:12\t00:00:10:12\tA001\tA001\tS01\t4A\t3\t"
      "Circled. =SUM(\"good\")\r\n"
      " Clip\u00e9 \tV\t00:59:59:24\t01:00:00:00\t00:00:00:01\tA002\tA002\t\t\t1\t"
      "wind noise\r\n");
  // 29.97 counts 30 frames to each timecode second. The end is 3723 * 30 = 111690 frames; less 29
  // that is 111661, or 3722 seconds and 1 frame: 01:02:02:01.
  const auto ntsc = ale(s, AleFrameRate::Fps2997, {{"t1", {"C", "00:00:00:29", "01:02:03:00"}}});
  ASSERT_TRUE(ntsc);
  EXPECT_NE(ntsc->find("VIDEO_FORMAT\tNTSC\r\nFPS\t29.97\r\n"), std::string::npos);
  EXPECT_NE(ntsc->find("\t01:02:02:01\t"), std::string::npos);
}

TEST(EditorialExports, AleRefusesBadClipsAndTimecodes) {
  const ProjectSnapshot s = production();
  // In order: no length, end before start, a drop-frame semicolon, frame 25 at a base of 25, hour
  // 24, a one-digit hour, a blank name, and names holding a tab or another control character.
  const AleSource cases[] = {
      {"C", "01:00:00:00", "01:00:00:00"},       {"C", "01:00:00:10", "01:00:00:09"},
      {"C", "01:00:00;00", "01:00:10:00"},       {"C", "01:00:00:25", "01:00:10:00"},
      {"C", "24:00:00:00", "24:00:10:00"},       {"C", "1:00:00:00", "01:00:10:00"},
      {"  ", "01:00:00:00", "01:00:10:00"},      {"A\tB", "01:00:00:00", "01:00:10:00"},
      {"A\u0085", "01:00:00:00", "01:00:10:00"},
  };
  // t0 is mapped to a valid clip and precedes t2 in the log, so naming t2 shows that the error
  // belongs to the failing take and that no text of the earlier clip is returned.
  for (const AleSource& source : cases) {
    const auto text =
        ale(s, AleFrameRate::Fps25, {{"t0", {"C", "00:00:00:00", "00:00:01:00"}}, {"t2", source}});
    ASSERT_FALSE(text) << source.clip_name << " " << source.start;
    EXPECT_EQ(to_string(text.error()),
              "Take t2 needs a clip name and valid, increasing source timecodes.");
  }
}

TEST(EditorialExports, ResolveMarkersReadBack) {
  const ProjectSnapshot s = production();
  const auto text = resolve_markers_csv(
      s, {{"t1", {"C:\\Media\\A001.mov", 100, 24}}, {"t2", {"/Volumes/R/B \"2\".mov", 0, 1}}});
  ASSERT_TRUE(text) << to_string(text.error());
  // The circled take is Green and the other Blue. Without a scene number the marker name falls
  // back to the heading, where the camera log leaves its cell blank. Notes are JSON text, so they
  // open with a quote and need no formula guard.
  const Rows expected = {
      {"File Path", "Frame Offset", "Duration Frames", "Color", "Name", "Notes (JSON text)",
       "Marker ID (JSON text)"},
      {"C:\\Media\\A001.mov", "100", "24", "Green", "Scene 4A / Shot A / Take 3",
       "\"=SUM(\\\"good\\\")\"", "\"proj/t1\""},
      {"/Volumes/R/B \"2\".mov", "0", "1", "Blue", "Scene EXT. PIER - NIGHT / Shot B / Take 1",
       "\"wind\\tnoise\"", "\"proj/t2\""},
  };
  EXPECT_EQ(read_csv(*text), expected);
}

TEST(EditorialExports, ResolveRefusesBadSourcesAndCollidingMarkers) {
  const ProjectSnapshot s = production();
  struct Case {
    // `first` goes to t1 and `second` to t2. The first source is valid in every case, so an error
    // comes from the second one or from the pair colliding.
    ResolveMarkerSource first, second;
    std::optional<EditorialError> error;
  };
  // Frame plus duration must fit 32 bits: 4294967294 + 1 is accepted, one frame more is not. Paths
  // without a file name, relative or device paths and control characters are refused. Case is
  // ignored for drive and UNC paths, even for accented letters, but counts for POSIX ones; "//srv"
  // is read as POSIX and so does not meet its UNC twin.
  const Case cases[] = {
      {{"/m/a.mov", 0, 1}, {"/m/b.mov", 0, 0}, EditorialError{Kind::InvalidMarkerSource, "t2"}},
      {{"/m/a.mov", 0, 1},
       {"/m/b.mov", 4'294'967'295U, 1},
       EditorialError{Kind::InvalidMarkerSource, "t2"}},
      {{"/m/a.mov", 0, 1}, {"/m/b.mov", 4'294'967'294U, 1}, std::nullopt},
      {{"/m/a.mov", 0, 1}, {"/m/dir/", 0, 1}, EditorialError{Kind::InvalidMarkerSource, "t2"}},
      {{"/m/a.mov", 0, 1}, {"m/a.mov", 0, 1}, EditorialError{Kind::InvalidMarkerSource, "t2"}},
      {{"/m/a.mov", 0, 1}, {"C:a.mov", 0, 1}, EditorialError{Kind::InvalidMarkerSource, "t2"}},
      {{"/m/a.mov", 0, 1}, {"", 0, 1}, EditorialError{Kind::InvalidMarkerSource, "t2"}},
      {{"/m/a.mov", 0, 1}, {"/m/..", 0, 1}, EditorialError{Kind::InvalidMarkerSource, "t2"}},
      {{"/m/a.mov", 0, 1}, {"/m/a\n.mov", 0, 1}, EditorialError{Kind::InvalidMarkerSource, "t2"}},
      {{"/m/a.mov", 0, 1},
       {"\\\\srv\\share", 0, 1},
       EditorialError{Kind::InvalidMarkerSource, "t2"}},
      {{"/m/a.mov", 0, 1},
       {"\\\\.\\share\\a.mov", 0, 1},
       EditorialError{Kind::InvalidMarkerSource, "t2"}},
      {{"/m/a.mov", 0, 1},
       {"\\\\?\\C:\\a.mov", 0, 1},
       EditorialError{Kind::InvalidMarkerSource, "t2"}},
      {{"C:\\Media\\\u00c9T\u00c9\\a.mov", 5, 1},
       {"c:/media/x/../\u00e9t\u00e9/./A.MOV", 5, 1},
       EditorialError{Kind::DuplicateMarkerFrame, "c:/media/x/../\u00e9t\u00e9/./A.MOV"}},
      {{"\\\\Srv\\Share\\a.mov", 5, 1}, {"//srv/share/A.mov", 5, 1}, std::nullopt},
      {{"\\\\Srv\\Share\\a.mov", 5, 1},
       {"\\\\srv\\share\\dir\\..\\A.mov", 5, 1},
       EditorialError{Kind::DuplicateMarkerFrame, "\\\\srv\\share\\dir\\..\\A.mov"}},
      {{"C:\\Media\\a.mov", 5, 1}, {"c:/media/a.mov", 6, 1}, std::nullopt},
      {{"/m/a.mov", 5, 1}, {"/M/a.mov", 5, 1}, std::nullopt},
      {{"/m/a.mov", 5, 1},
       {"///m//./a.mov", 5, 1},
       EditorialError{Kind::DuplicateMarkerFrame, "///m//./a.mov"}},
  };
  for (const Case& c : cases) {
    const auto text = resolve_markers_csv(s, {{"t1", c.first}, {"t2", c.second}});
    if (c.error) {
      ASSERT_FALSE(text) << c.second.file_path;
      EXPECT_EQ(text.error(), *c.error) << c.second.file_path;
    } else {
      // The streamed operands are evaluated only when the expectation fails, so error() is not
      // called on a result that holds text.
      EXPECT_TRUE(text) << c.second.file_path << " " << to_string(text.error());
    }
  }
  EXPECT_EQ(to_string(EditorialError{Kind::DuplicateMarkerFrame, "/m/a.mov"}),
            "Two markers target the same frame in /m/a.mov.");
}

}  // namespace
}  // namespace kelvo::exports::editorial
