// The desktop's own refusals: each kind is one thing an interface command or
// the session will not do, and its display is the exact sentence the
// interface reads. Refusing by kind keeps each sentence in this one list; a
// call site cannot type its own. Sentences of other layers (the store's, the
// core's validation) are passed on as those layers display them, never
// retyped here. Plain values; safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace kelvo::desktop {

// X(kind, sentence), grouped by the commands that give them.
#define KELVO_DESKTOP_REFUSALS(X)                                                           \
  X(RelativePath, "Choose an absolute file or project path.")                               \
  X(PathHasNul, "Choose a path without NUL characters.")                                    \
  X(ProjectPathNotUnicode, "The project path is not valid Unicode.")                        \
  X(ChosenPathNotUnicode, "The chosen path is not valid Unicode.")                          \
  X(ExecutablePathNotUnicode, "The executable path is not valid Unicode.")                  \
  X(NoHome, "The data folder cannot be found: HOME is not set.")                            \
  X(NoDataFolder, "Missing desktop data directory.")                                        \
  X(NoSuggestedName, "Suggest a file name.")                                                \
  X(ProjectReadOnly, "Reopen the project to edit it.")                                      \
  X(TrashNotBundle, "Choose a project bundle directory to move to the Trash.")              \
  X(TrashActiveProject, "Close the active project before moving it to the Trash.")          \
  X(SaveInMemory, "Use Save As to save this in-memory project.")                            \
  X(SaveAsNotInMemory, "Open an in-memory project to save it as a new bundle.")             \
  X(PastedAssetUndecodable, "Could not decode the pasted asset.")                           \
  X(McpReadOnly, "Reopen the project to connect MCP.")                                      \
  X(McpRunning, "Local MCP is already running.")                                            \
  X(McpStoppedUnexpectedly, "Local MCP stopped unexpectedly.")                              \
  X(McpStdioUnsaved, "Open a saved project to configure MCP over stdio.")                   \
  X(McpPortZero, "Choose a fixed, nonzero MCP port.")                                       \
  X(LiveUnsavedProject, "Save this production as a project before using Live.")             \
  X(LiveSessionOtherProject, "This Live session belongs to a different project.")           \
  X(LiveExternalLink, "Live returned an invalid external link.")                            \
  X(LiveCompanyUntrusted, "This Desktop build has no trusted Live service configured.")     \
  X(LivePhoneLink, "Live returned an invalid phone link.")                                  \
  X(ClockUnwritable, "The current time cannot be written as an RFC 3339 time.")             \
  X(ExportFileMissing, "Choose an export file.")                                            \
  X(AlternateBoardGone, "This alternate board no longer exists.")                           \
  X(AlternateStripboardMissing, "The alternate stripboard could not be found.")             \
  X(BudgetNotEmpty, "Start with an empty budget before applying a template.")               \
  X(FavoriteOutsideCatalogue, "A fixture favorite is outside the fixture catalogue.")       \
  X(ElementMetadataNotObject, "Element metadata must be an object.")                        \
  X(KitPersonMissing, "The selected person was not found.")                                 \
  X(RentalGearMissing, "The selected gear item was not found.")                             \
  X(DirectoryPersonMissing, "The directory person could not be found.")                     \
  X(RolodexPersonMissing, "The Rolodex person could not be found.")                         \
  X(RolodexPersonInDirectory, "This Rolodex person is already in the project directory.")   \
  X(RolodexBundleTooLarge, "Rolodex bundles must be 4 MiB or smaller.")                     \
  X(RolodexBundleNotRegular, "Choose a regular Rolodex bundle file.")                       \
  X(RolodexBundleVersion, "This Rolodex bundle version is unsupported.")                    \
  X(RolodexContactInvalid, "Every Rolodex contact needs a valid name and contact details.") \
  X(LogoNotImported, "Choose an imported company logo image.")                              \
  X(ScriptFileName, "Choose an .fdx, .fountain, .pdf or .script-starter.json file.")        \
  X(ScriptStarterNotRegular, "Choose a regular script starter file.")                       \
  X(ScriptNotRegular, "Choose a regular script file.")                                      \
  X(ScriptTooLarge, "Script files must be 32 MB or smaller.")                               \
  X(ScriptWithoutScenes, "The script has no scenes.")                                       \
  X(ScriptExists, "This project already has a script. Import a revision instead.")          \
  X(ReviewStale, "A draft changed. Reopen the revision to review it again.")                \
  X(PreviewStale, "A draft changed. Reopen the revision to compare it again.")              \
  X(CastNumbersExhausted, "No more cast numbers are available.")                            \
  X(ContactsNotRegular, "Choose a regular CSV file.")                                       \
  X(ContactsTooLarge, "Contact CSV files must be 16 MB or smaller.")                        \
  X(SetProgressNotRegular, "Choose a regular set progress JSON file.")                      \
  X(ExchangeNotRegular, "Choose a regular .sex file.")                                      \
  X(ExchangeWithoutScenes, "The scheduling exchange contains no scenes.")                   \
  X(ExchangeSceneUnnumbered, "A scene has no number.")                                      \
  X(ExchangeNumberTwice, "The exchange contains the same scene number twice.")              \
  X(ExchangeHeadingDiffers,                                                                 \
    "An exchange scene number matches a different heading in this project.")                \
  X(SceneOrderFull, "The scene order is full.")                                             \
  X(ExchangeCastDisagrees, "An exchange cast ID disagrees with existing cast.")             \
  X(ExchangeCastTaken, "An exchange cast ID is already used by another actor.")             \
  X(ExchangeCastExhausted, "The cast ID range is exhausted.")                               \
  X(ExchangeDayDate, "A shoot day number has a different date in this project.")            \
  X(ExchangeMissingDay, "The exchange refers to a missing shoot day.")                      \
  X(ExchangeMissingScene, "The exchange refers to a missing scene.")                        \
  X(StripOrderFull, "The strip order is full.")                                             \
  X(StarterTitle, "Choose a project name of up to 200 bytes.")                              \
  X(StarterTooLarge, "The desktop starter file is too large.")                              \
  X(StarterFileUnnamed, "Choose a desktop starter file.")                                   \
  X(StarterKindDiffers, "The selected file is a different kind of desktop starter.")        \
  X(StarterProjectChanged,                                                                  \
    "The active project changed. Review it before opening this starter again.")             \
  X(BudgetStarterTooLarge, "Budget starters must be 64 KiB or smaller.")                    \
  X(CallSheetStarterTooLarge, "Call sheet starters must be 64 KiB or smaller.")             \
  X(BudgetStarterVersion, "Unsupported budget starter version.")                            \
  X(BudgetStarterText,                                                                      \
    "A budget starter text field is blank, too long, or contains control characters.")      \
  X(BudgetStarterShape, "A budget starter needs 1 to 32 groups and 1 to 200 lines.")        \
  X(BudgetStarterQuantity, "Use a positive quantity in each budget starter line.")          \
  X(BudgetStarterAmount, "A budget starter amount is outside the supported range.")         \
  X(BudgetStarterTotal, "Budget starter lines do not match the declared total.")            \
  X(BudgetFileName, "Choose a .csv or .xlsx budget file.")                                  \
  X(BudgetFileNotRegular, "Choose a regular budget file.")                                  \
  X(BudgetRowCount, "Select between 1 and 20,000 budget rows.")                             \
  X(BudgetAccountAmbiguous, "An imported account code matches multiple budget accounts.")   \
  X(RoomPlanUnsaved, "Save this project before importing a RoomPlan scan.")                 \
  X(RoomPlanNotRegular, "Choose a regular RoomPlan JSON file.")                             \
  X(RoomPlanProjectChanged, "The open project changed during the RoomPlan import.")         \
  X(RoomPlanSceneInactive, "Choose an active scene for this RoomPlan scan.")                \
  X(LiveOriginUnset,                                                                        \
    "This Desktop build has no trusted Live service configured in VORLAN_LIVE_ORIGIN.")     \
  X(LiveUnsavedProduction, "Save this production as a project before activating Live.")     \
  X(LiveArchivedElsewhere,                                                                  \
    "Live is archived. Reopen the original project to update its local status.")            \
  X(LiveOtherProject, "This Live enrollment belongs to a different project.")               \
  X(LiveProjectChanged, "The open project changed during Live enrollment.")                 \
  X(LiveCopyDiffers,                                                                        \
    "This local copy differs from the Live baseline. Download the Live project into a new " \
    "bundle.")                                                                              \
  X(LiveBaselineOtherProject, "Live returned a baseline for a different project.")          \
  X(LiveCursorStuck, "Live did not advance its download cursor.")                           \
  X(LiveControlSequence, "Invalid Live control sequence.")

// X(kind, sentence) for sentences that name one thing: "{}" stands for it.
#define KELVO_DESKTOP_NAMED_REFUSALS(X)                                                           \
  X(ShootDayMissing, "Shoot day {} was not found.")                                               \
  X(ShootDayNotInSchedule, "Shoot day {} was not found in this schedule.")                        \
  X(OverheadMissing, "Overhead {} was not found.")                                                \
  X(TargetExists, "{} already exists. Choose a different filename.")                              \
  X(ExportFolderMissing, "{} does not exist. Choose a different folder.")                         \
  X(ExportFolderNotFolder, "{} is not a folder. Choose a different folder.")                      \
  X(ExportFolderReadOnly, "{} is read-only. Choose a different folder.")                          \
  X(DaysWithoutHospital,                                                                          \
    "Add the nearest hospital name, address and phone before exporting the call sheet for shoot " \
    "{}.")                                                                                        \
  X(LocationWithoutHospital,                                                                      \
    "Add the nearest hospital name, address and phone for {} before exporting this call sheet.")  \
  X(LogoUnreadable, "Could not read the company logo: {}")                                        \
  X(PageNotUtf8, "invalid utf-8 sequence from index {}")                                          \
  X(StarterFileSuffix, "Choose a {} file.")

// The enumerators take their values from their place in the list, starting at 0: RelativePath is
// 0, PathHasNul is 1. Inserting or moving a row therefore renumbers the rows after it, so the
// number is no stable identity to store or send; the name is. The underlying byte allows values up
// to 255, and a list that outgrew it would fail to compile. A kind listed twice is a compile error
// as well, because an enumerator can be declared only once.
enum class Refusal : std::uint8_t {
// Keeps the kind and drops the sentence, so rewording a sentence changes no enumerator. The comma
// after each kind also follows the last one, which an enum allows. A comma inside a quoted
// sentence does not split the macro's arguments, and neighbouring literals, as in LiveCopyDiffers,
// join into one sentence, so a long text may run over several source lines and still count as a
// single argument.
#define KELVO_REFUSAL_KIND(kind, sentence) kind,
  // Becomes `RelativePath, PathHasNul, ProjectPathNotUnicode,` and so on. The tables in
  // refusal.cpp expand this same list with another macro, so one new row adds the enumerator, its
  // sentence and its name together, and no second place needs editing. Rows are joined by a
  // backslash at the line end: a row added at the bottom needs one on the row before it, and a
  // `//` comment inside the list would swallow the rows that follow, since lines are joined before
  // comments are removed.
  KELVO_DESKTOP_REFUSALS(KELVO_REFUSAL_KIND)
#undef KELVO_REFUSAL_KIND
};

// A separate type rather than more Refusal kinds, so the compiler keeps the two apart: a
// NamedRefusal cannot be shown without a subject, and a Refusal cannot be given one. The numbering
// starts again at 0, so ShootDayMissing and RelativePath share the value 0 and a bare number does
// not tell which list it came from. Being scoped, the two enums could even hold a kind of the same
// name without clashing.
enum class NamedRefusal : std::uint8_t {
// The same macro name as above can be defined again only because it was undefined after the first
// enum; a second definition that differs would otherwise be an error. The list macros themselves
// stay defined after this header, as refusal.cpp still has to expand them.
#define KELVO_REFUSAL_KIND(kind, sentence) kind,
  // A sentence added to this list must contain "{}" exactly once, and one in the fixed list must
  // not contain it at all. Static assertions in refusal.cpp count the placeholders, so a row put
  // in the wrong list stops the build there, not here. The placeholder may stand anywhere: at the
  // start as in TargetExists, in the middle as in ShootDayMissing, or at the end as in
  // LogoUnreadable.
  KELVO_DESKTOP_NAMED_REFUSALS(KELVO_REFUSAL_KIND)
#undef KELVO_REFUSAL_KIND
};

// The sentence, exactly.
[[nodiscard]] std::string_view to_string(Refusal refusal);
// The sentence with `subject` in place of its "{}".
[[nodiscard]] std::string to_string(NamedRefusal refusal, std::string_view subject);

// The kind's own name, for test output: "ProjectReadOnly".
[[nodiscard]] std::string_view name(Refusal refusal);
// Gives the kind alone, "TargetExists" for example, without the subject that the sentence was
// shown with, so two refusals about different files have the same name. The name is the kind's
// spelling in the list, turned into text by the preprocessor: renaming a kind changes this result
// too, while rewording its sentence does not. The text lives in constant tables, so the view stays
// valid for the whole run.
[[nodiscard]] std::string_view name(NamedRefusal refusal);

// Shorthands for a command's failure.
[[nodiscard]] inline std::unexpected<std::string> refuse(Refusal refusal) {
  // The explicit std::string is needed: to_string gives a view for a fixed refusal, and without
  // the copy std::unexpected would be deduced around std::string_view, which does not match the
  // return type. The result converts to a std::expected of whatever success type the caller
  // returns, as long as its error is std::string. So absolute_path can write `return
  // refuse(Refusal::PathHasNul);` although its own success type is a path.
  return std::unexpected(std::string(to_string(refusal)));
}
// The subject goes into the sentence exactly as passed, with no quoting, trimming or shortening.
// An empty one is accepted and leaves a gap: TargetExists would then read " already exists. Choose
// a different filename." A number has to be turned into text by the caller first, as for the index
// in PageNotUtf8. The subject is only read during the call, so a view of a temporary string in the
// same expression is fine.
[[nodiscard]] inline std::unexpected<std::string> refuse(NamedRefusal refusal,
                                                         std::string_view subject) {
  // No conversion is needed here, unlike in the overload above, because this to_string already
  // returns a std::string of its own, which moves into the result. With OverheadMissing and the
  // subject "3" the caller's error is "Overhead 3 was not found." The kind itself is not carried
  // along: after this point only the finished sentence remains, so code that must branch on the
  // kind has to do so before calling refuse.
  return std::unexpected(to_string(refusal, subject));
}
// A sentence typed at the call site belongs in Refusal instead.
template <std::size_t N>
std::unexpected<std::string> refuse(const char (&sentence)[N]) = delete;

}  // namespace kelvo::desktop
