// JSON codecs of the time values. Each reads a string through its text parser
// or an array of numbers, every number through the codec of its integer type
// so that a number too wide for it is refused as such; only once all numbers
// are read are they checked as a value, date first, then time, then offset.
#include "core/time/date_time.hpp"

#include <fmt/format.h>

namespace kelvo::json {
namespace {

template <class T>
using TextParser = std::expected<T, TimeParseError> (*)(std::string_view);
template <class T>
using ArrayReader = Result<T> (*)(SeqAccess&);

template <class T>
class TimeValueVisitor final : public Visitor {
 public:
  TimeValueVisitor(T& out, std::string_view expecting, TextParser<T> parse,
                   ArrayReader<T> read_array)
      : out_(out), expecting_(std::string(expecting)), parse_(parse), read_array_(read_array) {}

  [[nodiscard]] std::string expecting() const override { return expecting_; }

  Status visit_str(std::string_view text) override {
    auto value = parse_(text);
    if (!value) return std::unexpected(custom_error(to_string(value.error())));
    out_ = *value;
    return {};
  }

  Status visit_seq(SeqAccess& seq) override {
    auto value = read_array_(seq);
    if (!value) return std::unexpected(value.error());
    out_ = *value;
    return {};
  }

 private:
  T& out_;
  std::string expecting_;
  TextParser<T> parse_;
  ArrayReader<T> read_array_;
};

template <class T>
Status read_time_value(Deserializer& de, T& out, std::string_view expecting, TextParser<T> parse,
                       ArrayReader<T> read_array) {
  TimeValueVisitor<T> visitor(out, expecting, parse, read_array);
  return de.deserialize_any(visitor);
}

TypeExpr define_text_alias(TypeRegistry& types, std::string_view name) {
  return types.define(name, [name] {
    return TypeDef{.name = std::string(name),
                   .module = "kelvo_core",
                   .shape = TypeDef::Shape::Alias,
                   .alias = string_type(),
                   .inline_at_use = true};
  });
}

// The next array element, or "expected <name>" when the array ends early.
template <class Int>
Result<Int> next_number(SeqAccess& seq, std::string_view name) {
  Int value{};
  ReadInto<Int> seed(value);
  const auto more = seq.next_element(seed);
  if (!more) return std::unexpected(more.error());
  if (!*more) return std::unexpected(custom_error(fmt::format("expected {}", name)));
  return value;
}

Error out_of_range(const ComponentRange& range) {
  return invalid_value(Unexpected::signed_integer(range.value),
                       fmt::format("a value in the range {}..={}", range.minimum, range.maximum));
}

template <class T>
Result<T> checked(std::expected<T, ComponentRange> value) {
  if (!value) return std::unexpected(out_of_range(value.error()));
  return *value;
}

struct DateNumbers {
  std::int32_t year = 0;
  std::uint16_t day_of_year = 0;
};

struct TimeNumbers {
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::uint8_t second = 0;
  std::uint32_t nanosecond = 0;
};

struct OffsetNumbers {
  std::int8_t hours = 0;
  std::int8_t minutes = 0;
  std::int8_t seconds = 0;
};

Result<DateNumbers> next_date_numbers(SeqAccess& seq) {
  const auto year = next_number<std::int32_t>(seq, "year");
  if (!year) return std::unexpected(year.error());
  const auto day_of_year = next_number<std::uint16_t>(seq, "day of year");
  if (!day_of_year) return std::unexpected(day_of_year.error());
  return DateNumbers{.year = *year, .day_of_year = *day_of_year};
}

Result<TimeNumbers> next_time_numbers(SeqAccess& seq) {
  const auto hour = next_number<std::uint8_t>(seq, "hour");
  if (!hour) return std::unexpected(hour.error());
  const auto minute = next_number<std::uint8_t>(seq, "minute");
  if (!minute) return std::unexpected(minute.error());
  const auto second = next_number<std::uint8_t>(seq, "second");
  if (!second) return std::unexpected(second.error());
  const auto nanosecond = next_number<std::uint32_t>(seq, "nanosecond");
  if (!nanosecond) return std::unexpected(nanosecond.error());
  return TimeNumbers{
      .hour = *hour, .minute = *minute, .second = *second, .nanosecond = *nanosecond};
}

Result<OffsetNumbers> next_offset_numbers(SeqAccess& seq) {
  const auto hours = next_number<std::int8_t>(seq, "offset hours");
  if (!hours) return std::unexpected(hours.error());
  const auto minutes = next_number<std::int8_t>(seq, "offset minutes");
  if (!minutes) return std::unexpected(minutes.error());
  const auto seconds = next_number<std::int8_t>(seq, "offset seconds");
  if (!seconds) return std::unexpected(seconds.error());
  return OffsetNumbers{.hours = *hours, .minutes = *minutes, .seconds = *seconds};
}

Result<Date> to_date(const DateNumbers& numbers) {
  return checked(Date::from_ordinal(numbers.year, numbers.day_of_year));
}

Result<Time> to_time(const TimeNumbers& numbers) {
  return checked(
      Time::from_hms_nano(numbers.hour, numbers.minute, numbers.second, numbers.nanosecond));
}

Result<UtcOffset> to_offset(const OffsetNumbers& numbers) {
  return checked(UtcOffset::from_hms(numbers.hours, numbers.minutes, numbers.seconds));
}

Result<Date> read_date_array(SeqAccess& seq) {
  const auto numbers = next_date_numbers(seq);
  if (!numbers) return std::unexpected(numbers.error());
  return to_date(*numbers);
}

Result<Time> read_time_array(SeqAccess& seq) {
  const auto numbers = next_time_numbers(seq);
  if (!numbers) return std::unexpected(numbers.error());
  return to_time(*numbers);
}

struct LocalNumbers {
  DateNumbers date = {};
  TimeNumbers time = {};
};

Result<LocalNumbers> next_local_numbers(SeqAccess& seq) {
  const auto date = next_date_numbers(seq);
  if (!date) return std::unexpected(date.error());
  const auto time = next_time_numbers(seq);
  if (!time) return std::unexpected(time.error());
  return LocalNumbers{.date = *date, .time = *time};
}

Result<PrimitiveDateTime> to_local(const LocalNumbers& numbers) {
  const auto date = to_date(numbers.date);
  if (!date) return std::unexpected(date.error());
  const auto time = to_time(numbers.time);
  if (!time) return std::unexpected(time.error());
  return PrimitiveDateTime{.date = *date, .time = *time};
}

Result<PrimitiveDateTime> read_primitive_date_time_array(SeqAccess& seq) {
  const auto numbers = next_local_numbers(seq);
  if (!numbers) return std::unexpected(numbers.error());
  return to_local(*numbers);
}

Result<OffsetDateTime> read_offset_date_time_array(SeqAccess& seq) {
  const auto local_numbers = next_local_numbers(seq);
  if (!local_numbers) return std::unexpected(local_numbers.error());
  const auto offset_numbers = next_offset_numbers(seq);
  if (!offset_numbers) return std::unexpected(offset_numbers.error());
  const auto local = to_local(*local_numbers);
  if (!local) return std::unexpected(local.error());
  const auto offset = to_offset(*offset_numbers);
  if (!offset) return std::unexpected(offset.error());
  return OffsetDateTime{.date = local->date, .time = local->time, .offset = *offset};
}

}  // namespace

void Codec<Date>::write(Date value, Sink& sink) { sink.string(text_form(value)); }
Status Codec<Date>::read(Deserializer& de, Date& out) {
  return read_time_value<Date>(de, out, "a `Date`", &parse_date, &read_date_array);
}
TypeExpr Codec<Date>::describe(TypeRegistry& types) { return define_text_alias(types, "Date"); }

void Codec<Time>::write(Time value, Sink& sink) { sink.string(text_form(value)); }
Status Codec<Time>::read(Deserializer& de, Time& out) {
  return read_time_value<Time>(de, out, "a `Time`", &parse_time, &read_time_array);
}
TypeExpr Codec<Time>::describe(TypeRegistry& types) { return define_text_alias(types, "Time"); }

void Codec<PrimitiveDateTime>::write(const PrimitiveDateTime& value, Sink& sink) {
  sink.string(text_form(value));
}
Status Codec<PrimitiveDateTime>::read(Deserializer& de, PrimitiveDateTime& out) {
  return read_time_value<PrimitiveDateTime>(de, out, "a `PrimitiveDateTime`",
                                            &parse_primitive_date_time,
                                            &read_primitive_date_time_array);
}
TypeExpr Codec<PrimitiveDateTime>::describe(TypeRegistry& types) {
  return define_text_alias(types, "PrimitiveDateTime");
}

void Codec<OffsetDateTime>::write(const OffsetDateTime& value, Sink& sink) {
  sink.string(text_form(value));
}
Status Codec<OffsetDateTime>::read(Deserializer& de, OffsetDateTime& out) {
  return read_time_value<OffsetDateTime>(de, out, "an `OffsetDateTime`", &parse_offset_date_time,
                                         &read_offset_date_time_array);
}
TypeExpr Codec<OffsetDateTime>::describe(TypeRegistry& types) {
  return define_text_alias(types, "OffsetDateTime");
}

}  // namespace kelvo::json
