// The store's fixed refusals: each kind is one thing the store will not do,
// and its display is the exact sentence the user reads after "Invalid
// command: ". Refusing by kind keeps each sentence in this one list; a call
// site cannot type its own. Plain values; safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelvo::store {

// X(kind, sentence), grouped by the records they guard.
#define KELVO_STORE_REFUSALS(X)                                                                    \
  X(BundleReadOnly, "This bundle is open read-only.")                                              \
  X(ProjectBusy, "The project is busy with another change. Try again in a moment.")                \
  X(TextNotUtf8, "Command texts must be valid UTF-8.")                                             \
  X(TextHoldsNul, "Command texts cannot contain the NUL character (U+0000).")                      \
  X(SandboxSnapshot, "Sandbox projects cannot write snapshots.")                                   \
  X(DatabaseNotRegular, "The project database must be a regular file.")                            \
  X(DatabaseFilesNotRegular, "Project database files must be regular files.")                      \
  X(DatabasePath, "The project database path is invalid.")                                         \
  X(ChangedDuringRecovery,                                                                         \
    "The project changed while recovering its journal. Reopen the project to try again.")          \
  X(LogOfAnotherDatabase,                                                                          \
    "The write-ahead log project.sqlite-wal does not match project.sqlite beside it: with it the " \
    "project reads as damaged, without it as sound. Nothing was changed. Move "                    \
    "project.sqlite-wal out of the project folder to open the project as project.sqlite holds "    \
    "it.")                                                                                         \
  X(SourceNotProject, "Choose a real source project directory.")                                   \
  X(NoDestination, "Choose a destination project directory.")                                      \
  X(CopyInsideSource, "The copy must be outside the source project.")                              \
  X(NotSandbox, "The current project is not an in-memory sandbox.")                                \
  X(TemplateAssetNotRegular, "A template asset must be a regular file.")                           \
  X(TemplateAssetDigest, "A template asset has an invalid digest.")                                \
  X(ImportTimeUnrecorded, "The import time could not be recorded.")                                \
  X(AssetNotRegularFile, "Choose a regular asset file.")                                           \
  X(AssetFilename, "The asset has an invalid filename.")                                           \
  X(AssetEmpty, "The asset file is empty.")                                                        \
  X(AssetTooLarge, "Choose an asset file smaller than 32 MiB.")                                    \
  X(LogoNotImage, "Choose an image for the company logo.")                                         \
  X(AssetDigest, "The asset digest is invalid.")                                                   \
  X(AssetFormat, "Choose a PNG, JPG, GIF, WebP, or PDF asset.")                                    \
  X(ImageDimensions, "The image dimensions could not be read.")                                    \
  X(StoredAssetTooLarge, "Assets must be 32 MiB or smaller.")                                      \
  X(AssetsFolderNotDirectory, "The bundle assets folder must be a real directory.")                \
  X(SnapshotsFolderNotDirectory, "The bundle snapshots folder must be a real directory.")          \
  X(AssetNotBundleFile, "The asset must be a regular bundle file.")                                \
  X(AssetContentsMismatch, "The asset contents do not match their digest.")                        \
  X(AssetMetadataImmutable, "Imported asset metadata is immutable.")                               \
  X(PaletteImageUnreadable, "Choose a readable PNG, JPG, GIF, or WebP image.")                     \
  X(NoReferenceImage, "Select at least one reference image.")                                      \
  X(TooManySourceImages, "Too many source images.")                                                \
  X(LookbookImageUnreadable,                                                                       \
    "An approved Lookbook image cannot be shared. Choose a readable PNG, JPG, GIF, or WebP.")      \
  X(LookbookImageTooLarge,                                                                         \
    "An approved Lookbook image exceeds the sharing limits. Use at most 8,192 pixels per "         \
    "edge, 16 million total pixels, and 64 MiB decoded.")                                          \
  X(BoardImageNotImported, "Board images need an imported image asset.")                           \
  X(ScoutPhotoNotImage, "Scout photos must be images.")                                            \
  X(ScoutPhotoNotImported, "Scout photos must be imported image assets.")                          \
  X(StoryboardNotImported, "Storyboards must be imported image assets.")                           \
  X(UnderlayNotImported, "Overhead underlays must be imported image assets.")                      \
  X(ContinuityPhotoNotImported, "Continuity photos must be imported image assets.")                \
  X(LiveClockExhausted, "Live clock is exhausted.")                                                \
  X(UnknownLiveOperationKind, "Unknown Live operation kind.")                                      \
  X(LiveHistoryTargetMissing, "Live undo or redo has no recorded history target.")                 \
  X(LiveWrongHistoryAction, "Live undo or redo targets the wrong history action.")                 \
  X(LiveAlreadyCompensated, "This Live history action has already been compensated.")              \
  X(LiveHistoryConflict, "Undo or redo conflicts with a newer Live edit to the same record.")      \
  X(NotAttachedToLive, "This project is not attached to Live.")                                    \
  X(LiveMetadataTooLarge,                                                                          \
    "This project’s metadata is too large to publish to Live. Continue working in the "          \
    "original offline project.")                                                                   \
  X(OtherLiveEnrollment, "This bundle is already bound to another Live enrollment.")               \
  X(TooManyLiveOperations, "Too many Live operations in this request.")                            \
  X(LiveClientOrClock, "Invalid Live client ID or clock.")                                         \
  X(LiveHistoryProvenance, "Invalid Live history provenance.")                                     \
  X(RemoteLiveEnrollment, "Remote operations cannot change local Live enrollment.")                \
  X(LiveOperationDiffers, "A Live operation ID has different contents.")                           \
  X(LiveOutOfOrder, "Operations from a Live client arrived out of order.")                         \
  X(LiveHistoryTargetNotApplied, "The Live history target did not apply.")                         \
  X(NoActiveLiveEnrollment, "This project has no active Live enrollment.")                         \
  X(CommandTooLargeToSync, "A command is too large to sync. Its local edits are still saved.")     \
  X(LiveConfirmationTimestamp, "A Live confirmation has a different timestamp.")                   \
  X(LiveBootstrapInexact, "Live bootstrap does not restore the exact project.")                    \
  X(LiveAssetMismatch, "The Live asset does not match its declared content.")                      \
  X(LiveAssetIdentity, "Invalid Live asset size or identity.")                                     \
  X(LiveAssetUnreferenced, "Live contains an unreferenced asset.")                                 \
  X(LivePayloadTooLarge, "Live asset payload is too large.")                                       \
  X(LiveAssetEncoding, "Invalid Live asset encoding.")                                             \
  X(LiveBaselineAssetMissing, "A Live baseline asset is missing.")                                 \
  X(NotProductionCommand, "This command is not a production record command.")                      \
  X(NotFinanceCommand, "Expected a budget or daily progress command.")                             \
  X(CoverSetExterior, "Cover sets must use interior scenes.")                                      \
  X(SceneSchedulingFields,                                                                         \
    "Change a scene's cover set, episode or unit with the scene scheduling command.")              \
  X(ShootDayUnitField, "Change a shoot day's unit with the shoot day unit command.")               \
  X(SceneStripsOffUnit, "Move this scene's strips to the Boneyard before changing its unit.")      \
  X(ShootDayStripsOffUnit,                                                                         \
    "Move the conflicting scene strips before changing this shoot day's unit.")                    \
  X(SceneOffUnit, "Move this scene to a shoot day in its unit.")                                   \
  X(TakeOfOtherProject, "The take ID belongs to another project.")                                 \
  X(AvRowOutsideProject, "AV row and scene must belong to this project.")                          \
  X(AvShotOutsideScene, "An AV row can only link to a shot in its scene.")                         \
  X(AvReorderIncomplete, "Supply all AV rows in the scene when reordering.")                       \
  X(AvRowOutsideScene, "AV row is outside this scene.")                                            \
  X(TooManyAvRows, "Too many AV rows.")                                                            \
  X(AvRowHasShot, "This AV row already has a linked shot.")                                        \
  X(ShotIdInUse, "The new shot ID is already in use.")                                             \
  X(ShotSortKeyRange, "Shot sort key is out of range.")                                            \
  X(ShotLinkedToAvRows, "Unlink the shot from its AV rows before moving it to another scene.")     \
  X(ShotNotInProduction, "The shot is not in this production.")                                    \
  X(ShotNotScheduled, "The shot is not scheduled on this shoot day.")                              \
  X(CaptureOutsideDay, "The capture time is outside this shoot day.")                              \
  X(ScoutEditNotCommand,                                                                           \
    "A scout photo edit is applied to its location, not turned into commands.")                    \
  X(ShootDayNotInProduction, "The shoot day is not in this production.")                           \
  X(SceneNotInProduction, "The scene is not in this production.")                                  \
  X(ScoutLocationNotInProduction, "The scout location is not in this production.")                 \
  X(CaptureNotFilmed, "A capture must belong to a filmed shot on that shoot day.")                 \
  X(SceneOnBoards, "Remove links to this scene from boards before deleting it.")                   \
  X(SceneOnAlternates, "Remove this scene from alternate stripboards before deleting it.")         \
  X(ShootDayOnAlternates, "Remove this shoot day from alternate stripboards before deleting it.")  \
  X(CastElementOnPeople,                                                                           \
    "Unlink this cast element from people in the directory before deleting it.")                   \
  X(ImageOnBoards, "Remove this image from boards before deleting the asset.")                     \
  X(ContinuityPhotoOnTakes, "Remove this continuity photo from takes before deleting the asset.")  \
  X(ScoutPhotoOnLocations, "Remove this scout photo from locations before deleting the asset.")    \
  X(ScoutPhotoPositioned, "Remove this scout photo from its location before deleting it.")

// Each kind's number is its place in KELVO_STORE_REFUSALS, counted from 0: BundleReadOnly is 0,
// ProjectBusy is 1, TextNotUtf8 is 2. The table in refusal.cpp expands the same list, so a kind
// and its sentence share a position without anyone matching them by hand. Inserting, removing or
// moving a list line renumbers the kinds after it, so a number kept outside the program could come
// to mean another refusal; the text from name() does not depend on position. The one-byte type has
// room for 256 kinds, 0 to 255, and a 257th would not compile.
enum class Refusal : std::uint8_t {
// Keeps the identifier and drops the sentence, so the list line for AssetEmpty becomes just the
// enumerator AssetEmpty and a comma. The comma has to come from this macro because the list lines
// have no separator of their own, and the one left after the last kind is allowed in an enum.
// Commas within a sentence do not split the macro's arguments, since they stand inside a string
// literal, and a sentence spread over several adjacent literals still counts as one argument.
#define KELVO_REFUSAL_KIND(kind, sentence) kind,
  // The list takes the name of a macro and calls it once per refusal, which lets the same lines
  // yield enumerators here, a count below and table entries in refusal.cpp. A new refusal
  // therefore needs one entry in the list and no edit here. Every line of the list's definition
  // but the last ends in a backslash; an entry added at the end needs one put on the line before
  // it, or the definition stops short of it. Using a kind twice declares the same enumerator twice
  // and fails to compile. The helper macro is undefined straight afterwards, so its name does not
  // reach files that include this header.
  KELVO_STORE_REFUSALS(KELVO_REFUSAL_KIND)
#undef KELVO_REFUSAL_KIND
};

// Each refusal in the list adds one +1 after the 0, so a list of three would read 0 +1 +1 +1 and
// give 3; the leading 0 keeps the expression valid even for an empty list. The kinds run from 0
// without gaps, so the last one, ScoutPhotoPositioned, has the value refusal_count - 1, and a loop
// from 0 up to but not including refusal_count meets each kind once. The closing semicolon stands
// on its own line because the #undef before it must have a line to itself. Being inline, the
// constant is one and the same object in every file that includes this header.
inline constexpr std::size_t refusal_count = 0
#define KELVO_REFUSAL_COUNT(kind, sentence) +1
    KELVO_STORE_REFUSALS(KELVO_REFUSAL_COUNT)
#undef KELVO_REFUSAL_COUNT
    ;

// The sentence, without the "Invalid command: " that the store error adds.
[[nodiscard]] std::string_view to_string(Refusal refusal);

// The kind's own name, for logs and test output: "BundleReadOnly".
[[nodiscard]] std::string_view name(Refusal refusal);

}  // namespace kelvo::store
