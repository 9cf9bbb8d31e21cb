// State payroll presets for the budget screen: for each state with a
// verified unemployment-insurance record, its new-employer rate and wage
// base, the verified federal per-diem rates that apply there (the standard
// contiguous-states rate first, except in Alaska and Hawaii, then the
// state's own localities), the usual statutory and guild fringe names and a
// disclaimer. The reference tables are two JSON documents compiled into the
// program; nothing is read from disk or cached between calls.
// Pure functions, safe from any thread.
#pragma once

#include "core/json/json.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// A reference document: only its `records` are read; other keys inform.
template <class T>
struct Records {
  std::vector<T> records = {};
  friend bool operator==(const Records&, const Records&) = default;
};

struct StateSuta {
  std::string state_code = {};  // "CA", ..., "DC"
  std::int64_t taxable_wage_base_cents = 0;
  std::optional<double> new_employer_rate_percent = {};      // none: assigned per employer
  std::optional<double> additional_assessment_percent = {};  // of the contribution
  std::optional<std::string> rate_status = {};               // "employer_assigned" without a rate
  std::optional<std::string> reason = {};
  std::optional<std::string> effective_date = {};  // "YYYY-MM-DD"
  std::vector<std::string> notes = {};
  std::string source_url = {};
  std::string last_verified_date = {};
  bool verified = false;  // only verified records make presets
  friend bool operator==(const StateSuta&, const StateSuta&) = default;
};

struct PerDiemPreset {
  std::string id = {};  // "standard-conus", or state code, hyphen, locality slug
  std::string name = {};
  std::optional<std::string> state_code = {};  // none: the standard rate
  std::optional<std::string> county_or_location = {};
  std::string effective_date = {};
  std::string expires_on = {};
  std::map<std::string, std::int64_t> lodging_cents_by_month = {};  // "2026-10" -> cents
  std::int64_t meals_and_incidental_expenses_cents = 0;
  std::string source_url = {};
  std::string last_verified_date = {};
  bool verified = false;
  friend bool operator==(const PerDiemPreset&, const PerDiemPreset&) = default;
};

struct PayrollFringePreset {
  std::string name = {};
  std::optional<std::uint32_t> basis_points = {};  // none: no rate suggested
  friend bool operator==(const PayrollFringePreset&, const PayrollFringePreset&) = default;
};

struct StatePayrollPreset {
  std::string state_code = {};
  StateSuta suta = {};
  std::vector<PerDiemPreset> per_diem = {};
  std::vector<PayrollFringePreset> statutory_fringes = {};
  std::vector<PayrollFringePreset> guild_fringes = {};
  std::string disclaimer = {};
  friend bool operator==(const StatePayrollPreset&, const StatePayrollPreset&) = default;
};

// The presets from the built-in documents, sorted by state code; the JSON
// reader's error when either document does not read.
[[nodiscard]] json::Result<std::vector<StatePayrollPreset>> list_state_payroll_presets();

// The same from given documents.
[[nodiscard]] json::Result<std::vector<StatePayrollPreset>> state_payroll_presets(
    std::string_view unemployment_document, std::string_view per_diem_document);

// The unemployment-insurance fringe rate of a percentage: percent × 100,
// rounded half away from zero, kept within 0 ..= 4,294,967,295.
[[nodiscard]] std::uint32_t suta_basis_points(double rate_percent);

}  // namespace kelvo

namespace kelvo::json {

// Cent amounts keyed by month, declared to the interface as plain numbers.
struct MonthlyCentsCodec {
  using Map = std::map<std::string, std::int64_t>;
  static void write(const Map& value, Sink& sink) { Codec<Map>::write(value, sink); }
  static Status read(Deserializer& de, Map& out) { return Codec<Map>::read(de, out); }
  static TypeExpr describe(TypeRegistry&) { return map_of(number_type("f64")); }
};

template <class T>
struct Describe<kelvo::Records<T>> {
  static constexpr std::string_view name = "Records";
  static constexpr std::string_view module = "kelvo_core::budget::presets";
  static constexpr auto fields = std::tuple{field("records", &kelvo::Records<T>::records)};
};

template <>
struct Describe<kelvo::StateSuta> {
  using S = kelvo::StateSuta;
  static constexpr std::string_view name = "StateSuta";
  static constexpr std::string_view module = "kelvo_core::budget::presets";
  static constexpr auto fields = std::tuple{
      field("state_code", &S::state_code),
      field("taxable_wage_base_cents", &S::taxable_wage_base_cents)
          .with_codec<PlainNumberCodec<std::int64_t>>(),
      field("new_employer_rate_percent", &S::new_employer_rate_percent),
      field("additional_assessment_percent", &S::additional_assessment_percent),
      field("rate_status", &S::rate_status),
      field("reason", &S::reason),
      field("effective_date", &S::effective_date),
      field("notes", &S::notes).with_default(),
      field("source_url", &S::source_url),
      field("last_verified_date", &S::last_verified_date),
      field("verified", &S::verified),
  };
};

template <>
struct Describe<kelvo::PerDiemPreset> {
  using P = kelvo::PerDiemPreset;
  static constexpr std::string_view name = "PerDiemPreset";
  static constexpr std::string_view module = "kelvo_core::budget::presets";
  static constexpr auto fields = std::tuple{
      field("id", &P::id),
      field("name", &P::name),
      field("state_code", &P::state_code),
      field("county_or_location", &P::county_or_location),
      field("effective_date", &P::effective_date),
      field("expires_on", &P::expires_on),
      field("lodging_cents_by_month", &P::lodging_cents_by_month).with_codec<MonthlyCentsCodec>(),
      field("meals_and_incidental_expenses_cents", &P::meals_and_incidental_expenses_cents)
          .with_codec<PlainNumberCodec<std::int64_t>>(),
      field("source_url", &P::source_url),
      field("last_verified_date", &P::last_verified_date),
      field("verified", &P::verified),
  };
};

template <>
struct Describe<kelvo::PayrollFringePreset> {
  static constexpr std::string_view name = "PayrollFringePreset";
  static constexpr std::string_view module = "kelvo_core::budget::presets";
  static constexpr auto fields = std::tuple{
      field("name", &kelvo::PayrollFringePreset::name),
      field("basis_points", &kelvo::PayrollFringePreset::basis_points),
  };
};

template <>
struct Describe<kelvo::StatePayrollPreset> {
  using P = kelvo::StatePayrollPreset;
  static constexpr std::string_view name = "StatePayrollPreset";
  static constexpr std::string_view module = "kelvo_core::budget::presets";
  static constexpr auto fields = std::tuple{
      field("state_code", &P::state_code),       field("suta", &P::suta),
      field("per_diem", &P::per_diem),           field("statutory_fringes", &P::statutory_fringes),
      field("guild_fringes", &P::guild_fringes), field("disclaimer", &P::disclaimer),
  };
};

}  // namespace kelvo::json
