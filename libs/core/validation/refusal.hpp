// Core's fixed refusals: each kind is one thing a check of core will not
// accept, and its display is the exact sentence the user reads. Refusing by
// kind keeps each sentence in this one list; a call site cannot type its own
// (validation::refuse takes a kind, never a text). Plain values; safe from
// any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelvo {

// X(kind, sentence), grouped by what they guard.
#define KELVO_CORE_REFUSALS(X)                                                                \
  /* ids, texts and measurements */                                                           \
  X(BlankIdentifier, "Expected a nonempty identifier.")                                       \
  X(BlankText, "Expected nonempty text.")                                                     \
  X(ScheduleLabel, "Enter a nonblank unit or episode label of at most 80 characters.")        \
  X(NotFinitePositive, "Expected a finite positive measurement.")                             \
  /* batches */                                                                               \
  X(EmptyBatch, "A command batch cannot be empty.")                                           \
  X(BatchTooDeep, "Command batches are nested too deeply.")                                   \
  /* scenes, elements and tags */                                                             \
  X(SceneOmissionStatus, "Scene omission and status must agree.")                             \
  X(SceneLengthTooShort, "Scene length must be at least 1/8.")                                \
  X(BlankSceneHeading, "Scene heading cannot be blank.")                                      \
  X(NoCoverScene, "Select at least one cover scene.")                                         \
  X(RepeatedCoverScene, "Each cover scene can be selected once.")                             \
  X(BlankElementName, "Element name cannot be blank.")                                        \
  X(BlankElementCategory, "Element category cannot be blank.")                                \
  X(CastNumberZero, "Cast numbers start at one.")                                             \
  X(TagQuantityZero, "Tag quantity must be positive.")                                        \
  X(EmptyTagRange, "Script tag range must be nonempty.")                                      \
  X(BlankRevisionLabel, "Revision label cannot be blank.")                                    \
  X(BlankRevisionColor, "Revision color cannot be blank.")                                    \
  /* shoot days, strips and the shot timer */                                                 \
  X(ShootDayNumberZero, "Shoot-day numbers start at one.")                                    \
  X(RepeatedDraftStripId, "Draft strip IDs must be unique.")                                  \
  X(RepeatedDraftStripPosition, "Draft strip positions must be unique within a day.")         \
  X(ShotTimerPastDay, "Shot timer must fit within one day.")                                  \
  /* shots, takes and overheads */                                                            \
  X(BlankShotCode, "Shot code cannot be blank.")                                              \
  X(TakeNumberZero, "Take numbers must be positive.")                                         \
  X(RepeatedContinuityPhoto, "Continuity photos must be unique.")                             \
  X(BlankOverheadName, "Overhead name cannot be blank.")                                      \
  X(OverheadNorthRange, "Overhead north must be at least 0 and below 360 degrees.")           \
  X(BlankOverheadNodeKind, "Overhead node needs a kind.")                                     \
  X(OverheadCoordinatesNotFinite, "Overhead coordinates must be finite.")                     \
  /* project settings and details */                                                          \
  X(SettingsNotObject, "Project settings must be an object.")                                 \
  X(ProjectDetailsSettings,                                                                   \
    "Invalid agreement preset, meal penalty rules, job number or PO number.")                 \
  /* people, locations and call sheets */                                                     \
  X(NegativeRate, "Rate cannot be negative.")                                                 \
  X(OvertimeTiers, "Overtime tiers must start later each time and pay at least 1x.")          \
  X(UtcOffsetRange, "UTC offset must be between -23:59 and +23:59.")                          \
  X(RepeatedScoutPhoto, "Location scout photos cannot be listed twice.")                      \
  X(LocationCoordinates, "Location coordinates are outside their bounds.")                    \
  X(ScoutReadingRange, "Scout GPS or compass heading is out of range.")                       \
  X(CallSheetVersionZero, "Call-sheet versions start at one.")                                \
  X(CallSheetMealOrder, "Call-sheet meals must be chronological.")                            \
  X(WeatherLowAboveHigh, "The weather low cannot exceed the high.")                           \
  /* assets */                                                                                \
  X(AssetDigest, "Expected an asset SHA-256 digest.")                                         \
  X(AssetDimensions, "Asset dimensions must be positive.")                                    \
  /* the budget */                                                                            \
  X(MoneyRange, "Money exceeds the supported range.")                                         \
  X(BudgetDayQuantityZero, "Budget day quantities must be positive.")                         \
  X(RepeatedBudgetPhaseDate, "Each budget phase can have only one entry per date.")           \
  X(FringeRateRange, "A fringe rate must be between 0% and 100%.")                            \
  X(RepeatedReference, "Duplicate reference.")                                                \
  X(NoGearItem, "Select at least one gear item.")                                             \
  X(RepeatedGearItem, "Select each gear item only once.")                                     \
  /* daily actuals */                                                                         \
  X(DailyTimesOrder, "Call, meals and wrap must be chronological.")                           \
  X(ActualMealDuration, "Actual meals must have a positive duration.")                        \
  X(FirstShotOutsideDay, "First shot must fall between call and wrap.")                       \
  /* boards */                                                                                \
  X(BoardItemBounds, "Board item bounds must be finite.")                                     \
  X(ArrowEnds, "An arrow must connect two distinct items other than itself.")                 \
  X(ArrowEndpointMissing,                                                                     \
    "Arrow endpoints must exist on the same board. Remove linked arrows before removing an "  \
    "endpoint.")                                                                              \
  X(PaletteSourceCountZero, "A source image count must be positive.")                         \
  X(PaletteWithoutColor, "A palette needs at least one hex RGB color.")                       \
  X(RepeatedSceneLink, "Duplicate scene link.")                                               \
  /* the AV script */                                                                         \
  X(EmptyAvRowOrder, "AV row order is empty.")                                                \
  X(RepeatedAvRow, "AV row order contains duplicates.")                                       \
  /* the interface boundary: numbers the interface cannot hold exactly */                     \
  X(JsonIntegerRange, "Project JSON exceeds the supported JavaScript integer range.")         \
  X(RateIntegerRange, "The rate exceeds the supported JavaScript integer range.")             \
  X(AvDurationRange, "The AV script duration exceeds the desktop interface's numeric range.") \
  /* the interface boundary: commands only this program's own code sends */                   \
  X(UseAssetImport, "Use the project asset import command.")                                  \
  X(UseLiveEnrollmentControls, "Use the dedicated Live enrollment controls.")

enum class Refusal : std::uint8_t {
#define KELVO_REFUSAL_KIND(kind, sentence) kind,
  KELVO_CORE_REFUSALS(KELVO_REFUSAL_KIND)
#undef KELVO_REFUSAL_KIND
};

inline constexpr std::size_t refusal_count = 0
#define KELVO_REFUSAL_COUNT(kind, sentence) +1
    KELVO_CORE_REFUSALS(KELVO_REFUSAL_COUNT)
#undef KELVO_REFUSAL_COUNT
    ;

// The sentence, exactly as the user reads it.
[[nodiscard]] std::string_view to_string(Refusal refusal);

// The kind's own name, for logs and test output: "BlankIdentifier".
[[nodiscard]] std::string_view name(Refusal refusal);

}  // namespace kelvo
