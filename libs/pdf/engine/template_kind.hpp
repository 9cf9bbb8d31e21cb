// The document templates by kind: a fixed number per template file, so the
// same kind always compiles the same template whatever the view.
// Constant data; safe from any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace kelvo::pdf {

enum class TemplateKind : std::uint8_t {
  CallSheet = 0,
  DailySides = 1,
  Stripboard = 2,
  DpPacket = 3,
  DailyProgress = 4,
  CameraReport = 5,
  RecipientDistribution = 6,
  PassThroughStatement = 7,
  Budget = 8,
  Board = 9,
  Dood = 10,
  DepartmentBreakdown = 11,
  FullScript = 12,
  AvScript = 13,
  Storyboard = 14,
  DealMemo = 15,
  LocationRelease = 16,
  RentalRfq = 17,
  ClearanceMemo = 18,
  TaxComparisonMemo = 19,
  FestivalCalendar = 20,
};

// The template's file name, "call_sheet.typ" for kind 0 and so on.
[[nodiscard]] std::string_view template_file(TemplateKind kind);

}  // namespace kelvo::pdf
