#include "core/time/iso_date.hpp"

#include <cstdint>
#include <string>

namespace kelvo {
namespace {

constexpr std::size_t iso_date_length = 10;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::uint32_t digits(std::string_view text) {
  std::uint32_t value = 0;
  for (const char c : text) value = value * 10 + static_cast<std::uint32_t>(c - '0');
  return value;
}

}  // namespace

std::optional<Date> parse_iso_date(std::string_view text) {
  if (text.size() != iso_date_length) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool separator = i == 4 || i == 7;
    if (separator ? text[i] != '-' : !is_digit(text[i])) return std::nullopt;
  }
  const auto date = Date::from_calendar(static_cast<std::int32_t>(digits(text.substr(0, 4))),
                                        digits(text.substr(5, 2)), digits(text.substr(8, 2)));
  if (!date) return std::nullopt;
  return *date;
}

}  // namespace kelvo

namespace kelvo::json {
namespace {

constexpr std::string_view expectation = "a date in the form YYYY-MM-DD";

class IsoDateVisitor final : public Visitor {
 public:
  explicit IsoDateVisitor(Date& out) : out_(out) {}
  [[nodiscard]] std::string expecting() const override { return std::string(expectation); }
  Status visit_str(std::string_view value) override {
    const auto date = parse_iso_date(value);
    if (!date) return std::unexpected(invalid_value(Unexpected::string(value), expectation));
    out_ = *date;
    return {};
  }

 private:
  Date& out_;
};

}  // namespace

void IsoDateCodec::write(Date value, Sink& sink) { sink.string(text_form(value)); }

Status IsoDateCodec::read(Deserializer& de, Date& out) {
  IsoDateVisitor visitor(out);
  return de.deserialize_str(visitor);
}

TypeExpr IsoDateCodec::describe(TypeRegistry&) { return string_type(); }

}  // namespace kelvo::json
