// Reading the text forms. Components are read left to right and each is
// checked against its own range as it is read; whether the day exists in its
// month is asked only once the whole text has read, so trailing characters
// are reported before an impossible day.
#include "core/time/date_time.hpp"

#include <cassert>

namespace kelvo {
namespace {

template <class T>
using Parsed = std::expected<T, TimeParseError>;

constexpr std::size_t year_digits = 4;
constexpr std::size_t part_digits = 2;
constexpr std::size_t fraction_digits = 9;
constexpr std::uint32_t max_offset_hours = 25;

[[nodiscard]] std::unexpected<TimeParseError> bad_component(TimeComponent component) {
  return std::unexpected(
      TimeParseError{.kind = TimeParseError::Kind::Component, .component = component});
}

[[nodiscard]] std::unexpected<TimeParseError> bad_literal() {
  return std::unexpected(TimeParseError{.kind = TimeParseError::Kind::Literal});
}

[[nodiscard]] bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The calendar components before the day is matched against its month.
struct CalendarParts {
  std::int32_t year = 0;
  std::uint32_t month = 0;
  std::uint32_t day = 0;
};

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  Parsed<void> literal(char expected) {
    if (at_end() || text_[index_] != expected) return bad_literal();
    ++index_;
    return {};
  }

  // Exactly `width` digits, within minimum..maximum.
  Parsed<std::uint32_t> number(std::size_t width, TimeComponent component, std::uint32_t minimum,
                               std::uint32_t maximum) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      if (index_ + i >= text_.size() || !is_digit(text_[index_ + i]))
        return bad_component(component);
      value = value * 10 + static_cast<std::uint32_t>(text_[index_ + i] - '0');
    }
    if (value < minimum || value > maximum) return bad_component(component);
    index_ += width;
    return value;
  }

  // An optional sign, then four digits.
  Parsed<std::int32_t> year() {
    const char sign = sign_here();
    if (sign != 0) ++index_;
    const auto digits = number(year_digits, TimeComponent::Year, 0, 9999);
    if (!digits) return std::unexpected(digits.error());
    const auto magnitude = static_cast<std::int32_t>(*digits);
    return sign == '-' ? -magnitude : magnitude;
  }

  // One digit or more; digits past the ninth are read and dropped.
  Parsed<std::uint32_t> subsecond() {
    if (at_end() || !is_digit(text_[index_])) return bad_component(TimeComponent::Subsecond);
    std::uint32_t value = 0;
    std::size_t count = 0;
    for (; !at_end() && is_digit(text_[index_]); ++index_, ++count) {
      if (count < fraction_digits)
        value = value * 10 + static_cast<std::uint32_t>(text_[index_] - '0');
    }
    for (; count < fraction_digits; ++count) value *= 10;
    return value;
  }

  // The sign is part of the offset hour: without it the hour does not read.
  [[nodiscard]] char sign_here() const {
    if (at_end()) return 0;
    const char c = text_[index_];
    return c == '+' || c == '-' ? c : 0;
  }

  void skip_one() { ++index_; }

  Parsed<void> end() const {
    if (!at_end()) return std::unexpected(TimeParseError{.kind = TimeParseError::Kind::Trailing});
    return {};
  }

 private:
  [[nodiscard]] bool at_end() const { return index_ >= text_.size(); }

  std::string_view text_;
  std::size_t index_ = 0;
};

[[nodiscard]] Parsed<CalendarParts> read_calendar(Reader& reader) {
  const auto year = reader.year();
  if (!year) return std::unexpected(year.error());
  if (auto dash = reader.literal('-'); !dash) return std::unexpected(dash.error());
  const auto month = reader.number(part_digits, TimeComponent::Month, 1, 12);
  if (!month) return std::unexpected(month.error());
  if (auto dash = reader.literal('-'); !dash) return std::unexpected(dash.error());
  const auto day = reader.number(part_digits, TimeComponent::Day, 1, 31);
  if (!day) return std::unexpected(day.error());
  return CalendarParts{.year = *year, .month = *month, .day = *day};
}

[[nodiscard]] Parsed<Time> read_time(Reader& reader) {
  const auto hour = reader.number(part_digits, TimeComponent::Hour, 0, 23);
  if (!hour) return std::unexpected(hour.error());
  if (auto colon = reader.literal(':'); !colon) return std::unexpected(colon.error());
  const auto minute = reader.number(part_digits, TimeComponent::Minute, 0, 59);
  if (!minute) return std::unexpected(minute.error());
  if (auto colon = reader.literal(':'); !colon) return std::unexpected(colon.error());
  const auto second = reader.number(part_digits, TimeComponent::Second, 0, 59);
  if (!second) return std::unexpected(second.error());
  if (auto point = reader.literal('.'); !point) return std::unexpected(point.error());
  const auto nanosecond = reader.subsecond();
  if (!nanosecond) return std::unexpected(nanosecond.error());
  const auto time = Time::from_hms_nano(*hour, *minute, *second, *nanosecond);
  assert(time && "every component was read within its range");
  return *time;
}

[[nodiscard]] Parsed<UtcOffset> read_offset(Reader& reader) {
  const char sign = reader.sign_here();
  if (sign == 0) return bad_component(TimeComponent::OffsetHour);
  reader.skip_one();
  const auto hours = reader.number(part_digits, TimeComponent::OffsetHour, 0, max_offset_hours);
  if (!hours) return std::unexpected(hours.error());
  if (auto colon = reader.literal(':'); !colon) return std::unexpected(colon.error());
  const auto minutes = reader.number(part_digits, TimeComponent::OffsetMinute, 0, 59);
  if (!minutes) return std::unexpected(minutes.error());
  if (auto colon = reader.literal(':'); !colon) return std::unexpected(colon.error());
  const auto seconds = reader.number(part_digits, TimeComponent::OffsetSecond, 0, 59);
  if (!seconds) return std::unexpected(seconds.error());
  const std::int32_t direction = sign == '-' ? -1 : 1;
  const auto offset = UtcOffset::from_hms(direction * static_cast<std::int32_t>(*hours),
                                          direction * static_cast<std::int32_t>(*minutes),
                                          direction * static_cast<std::int32_t>(*seconds));
  assert(offset && "every part was read within its range");
  return *offset;
}

// A date and a time, one space between; the date not yet checked.
struct LocalParts {
  CalendarParts calendar = {};
  Time time = {};
};

[[nodiscard]] Parsed<LocalParts> read_local(Reader& reader) {
  const auto calendar = read_calendar(reader);
  if (!calendar) return std::unexpected(calendar.error());
  if (auto space = reader.literal(' '); !space) return std::unexpected(space.error());
  const auto time = read_time(reader);
  if (!time) return std::unexpected(time.error());
  return LocalParts{.calendar = *calendar, .time = *time};
}

[[nodiscard]] Parsed<Date> to_date(const CalendarParts& parts) {
  const auto date = Date::from_calendar(parts.year, parts.month, parts.day);
  if (!date) {
    return std::unexpected(
        TimeParseError{.kind = TimeParseError::Kind::Range, .range = date.error()});
  }
  return *date;
}

}  // namespace

Parsed<Date> parse_date(std::string_view text) {
  Reader reader(text);
  const auto calendar = read_calendar(reader);
  if (!calendar) return std::unexpected(calendar.error());
  if (auto ended = reader.end(); !ended) return std::unexpected(ended.error());
  return to_date(*calendar);
}

Parsed<Time> parse_time(std::string_view text) {
  Reader reader(text);
  const auto time = read_time(reader);
  if (!time) return time;
  if (auto ended = reader.end(); !ended) return std::unexpected(ended.error());
  return time;
}

Parsed<PrimitiveDateTime> parse_primitive_date_time(std::string_view text) {
  Reader reader(text);
  const auto local = read_local(reader);
  if (!local) return std::unexpected(local.error());
  if (auto ended = reader.end(); !ended) return std::unexpected(ended.error());
  const auto date = to_date(local->calendar);
  if (!date) return std::unexpected(date.error());
  return PrimitiveDateTime{.date = *date, .time = local->time};
}

Parsed<OffsetDateTime> parse_offset_date_time(std::string_view text) {
  Reader reader(text);
  const auto local = read_local(reader);
  if (!local) return std::unexpected(local.error());
  if (auto space = reader.literal(' '); !space) return std::unexpected(space.error());
  const auto offset = read_offset(reader);
  if (!offset) return std::unexpected(offset.error());
  if (auto ended = reader.end(); !ended) return std::unexpected(ended.error());
  const auto date = to_date(local->calendar);
  if (!date) return std::unexpected(date.error());
  return OffsetDateTime{.date = *date, .time = local->time, .offset = *offset};
}

}  // namespace kelvo
