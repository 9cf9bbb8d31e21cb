#include "store/rows/column_values.hpp"

#include "store/rows/table.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace kelvo::store::rows {

namespace {

using Kind = ColumnValue::Kind;

ColumnValue text_value(std::string text) {
  return ColumnValue{.kind = Kind::Text, .text = std::move(text)};
}

// Follows the record's JSON form key by key. A value at a column's field is
// kept, a value on the way to one is walked into, and any other is passed
// over whole.
class Capture final : public json::Sink {
 public:
  explicit Capture(std::span<const Column> columns) : columns_(columns), values_(columns.size()) {}

  void null() override {
    scalar([] { return ColumnValue{.kind = Kind::Null}; }, [](json::Sink& sink) { sink.null(); });
  }
  void boolean(bool value) override {
    scalar([value] { return ColumnValue{.kind = Kind::Integer, .integer = value ? 1 : 0}; },
           [value](json::Sink& sink) { sink.boolean(value); });
  }
  void u64(std::uint64_t value) override {
    // SQLite reads a JSON integer beyond its range as a REAL.
    const ColumnValue plain =
        value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
            ? ColumnValue{.kind = Kind::Real, .real = static_cast<double>(value)}
            : ColumnValue{.kind = Kind::Integer, .integer = static_cast<std::int64_t>(value)};
    scalar([&plain] { return plain; }, [value](json::Sink& sink) { sink.u64(value); });
  }
  void i64(std::int64_t value) override {
    scalar([value] { return ColumnValue{.kind = Kind::Integer, .integer = value}; },
           [value](json::Sink& sink) { sink.i64(value); });
  }
  void f64(double value) override {
    // The JSON text has null for a number that is not finite.
    const ColumnValue plain = std::isfinite(value) ? ColumnValue{.kind = Kind::Real, .real = value}
                                                   : ColumnValue{.kind = Kind::Null};
    scalar([&plain] { return plain; }, [value](json::Sink& sink) { sink.f64(value); });
  }
  void string(std::string_view value) override {
    scalar([value] { return text_value(std::string(value)); },
           [value](json::Sink& sink) { sink.string(value); });
  }
  void begin_array() override { open(false); }
  void end_array() override { close(false); }
  void begin_object() override { open(true); }
  void end_object() override { close(true); }
  void key(std::string_view name) override {
    if (skipping_ > 0) return;
    if (capturing_ > 0) {
      text_.key(name);
      return;
    }
    if (naming_variant_) {
      values_[target_] = text_value(std::string(name));
      naming_variant_ = false;
    }
    path_.resize(bases_.back());
    if (!path_.empty()) path_ += '.';
    path_ += name;
  }

  [[nodiscard]] std::vector<ColumnValue> take() { return std::move(values_); }

 private:
  static bool written(const Column& column) { return column.use != Use::Read; }

  // The column whose field is the path of the value that starts next. A
  // record's fields mostly come in its columns' order, so the look starts
  // after the last column found.
  [[nodiscard]] std::optional<std::size_t> column_here() {
    const std::size_t count = columns_.size();
    for (std::size_t step = 0; step < count; ++step) {
      const std::size_t i = (after_ + step) % count;
      if (written(columns_[i]) && columns_[i].field == path_) {
        after_ = i + 1;
        return i;
      }
    }
    return std::nullopt;
  }
  // Whether a column's field lies under that path.
  [[nodiscard]] bool column_under() const {
    return std::ranges::any_of(columns_, [this](const Column& column) {
      if (!written(column)) return false;
      if (path_.empty()) return !column.field.empty();
      return column.field.size() > path_.size() && column.field.starts_with(path_) &&
             column.field[path_.size()] == '.';
    });
  }

  // `plain` makes the value a plain column keeps, only when one does; a
  // text inside a JSON column is not copied for nothing.
  template <class Plain, class Emit>
  void scalar(Plain plain, Emit emit) {
    if (skipping_ > 0) return;
    if (capturing_ > 0) {
      emit(text_);
      return;
    }
    const auto here = column_here();
    if (!here) return;
    switch (columns_[*here].conversion) {
      case Conversion::Value:
      case Conversion::Flag:
      case Conversion::Variant:
        values_[*here] = plain();
        return;
      case Conversion::JsonOrNull:
        if (ColumnValue value = plain(); value.kind == Kind::Null) {
          values_[*here] = std::move(value);
          return;
        }
        break;
      case Conversion::Json:
      case Conversion::Whole:
        break;
    }
    json::TextWriter text;
    emit(text);
    values_[*here] = text_value(text.take());
  }

  void open(bool object) {
    if (skipping_ > 0) {
      ++skipping_;
      return;
    }
    if (capturing_ > 0) {
      ++capturing_;
      object ? text_.begin_object() : text_.begin_array();
      return;
    }
    if (const auto here = column_here()) {
      target_ = *here;
      if (object && columns_[*here].conversion == Conversion::Variant) {
        naming_variant_ = true;  // its one key names the variant
        bases_.push_back(path_.size());
        return;
      }
      // Any other column keeps a container as its JSON text.
      capturing_ = 1;
      text_ = json::TextWriter();
      object ? text_.begin_object() : text_.begin_array();
      return;
    }
    if (object && column_under()) {
      bases_.push_back(path_.size());
      return;
    }
    skipping_ = 1;
  }

  void close(bool object) {
    if (skipping_ > 0) {
      --skipping_;
      return;
    }
    if (capturing_ > 0) {
      object ? text_.end_object() : text_.end_array();
      if (--capturing_ == 0) values_[target_] = text_value(text_.take());
      return;
    }
    path_.resize(bases_.back());
    bases_.pop_back();
  }

  std::span<const Column> columns_;
  std::vector<ColumnValue> values_;
  std::string path_;                // the key path of the value that starts next
  std::vector<std::size_t> bases_;  // the path's length at each object walked into
  std::size_t skipping_ = 0;        // depth within a value no column holds
  std::size_t capturing_ = 0;       // depth within a value kept as JSON text
  json::TextWriter text_;           // that value's text
  std::size_t target_ = 0;          // the column it, or a variant's name, belongs to
  std::size_t after_ = 0;           // the column after the last one found
  bool naming_variant_ = false;     // the next key names column target_'s variant
};

}  // namespace

Status bind(sqlite::Statement& statement, int index, const ColumnValue& value, bool kept) {
  switch (value.kind) {
    case Kind::Integer:
      return statement.bind(index, value.integer);
    case Kind::Real:
      return statement.bind(index, value.real);
    case Kind::Text:
      return kept ? statement.bind_kept(index, value.text)
                  : statement.bind(index, std::string_view(value.text));
    case Kind::Absent:
    case Kind::Null:
      break;
  }
  return statement.bind(index, nullptr);
}

std::vector<ColumnValue> capture_columns(std::span<const Column> columns,
                                         const std::function<void(json::Sink&)>& write) {
  Capture capture(columns);
  write(capture);
  return capture.take();
}

}  // namespace kelvo::store::rows
