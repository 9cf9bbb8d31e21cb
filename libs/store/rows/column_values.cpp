#include "store/rows/column_values.hpp"

#include "store/rows/table.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace kelvo::store::rows {

namespace {

using Kind = ColumnValue::Kind;

ColumnValue text_value(std::string text) {
  return ColumnValue{.kind = Kind::Text, .text = std::move(text)};
}

bool written(const Column& column) { return column.use != Use::Read; }

// Whether a column keeps a value as it is, rather than its JSON text.
bool holds_plain_value(Conversion conversion) {
  switch (conversion) {
    case Conversion::Value:
    case Conversion::Flag:
    case Conversion::Variant:
      return true;
    case Conversion::Json:
    case Conversion::JsonOrNull:
    case Conversion::Whole:
      break;
  }
  return false;
}

// Whether a written column's field lies under `path`, a field of the record
// or, when empty, the record itself.
bool column_lies_under(const Column& column, std::string_view path) {
  if (!written(column)) return false;
  if (path.empty()) return !column.field.empty();
  return column.field.size() > path.size() && column.field.starts_with(path) &&
         column.field[path.size()] == '.';
}

}  // namespace

ColumnCapture::ColumnCapture(std::span<const Column> columns, std::vector<ColumnValue>& values)
    : columns_(columns), values_(values) {}

void ColumnCapture::null() {
  scalar([] { return ColumnValue{.kind = Kind::Null}; }, [](json::Sink& sink) { sink.null(); });
}

void ColumnCapture::boolean(bool value) {
  scalar([value] { return ColumnValue{.kind = Kind::Integer, .integer = value ? 1 : 0}; },
         [value](json::Sink& sink) { sink.boolean(value); });
}

void ColumnCapture::u64(std::uint64_t value) {
  // SQLite reads a JSON integer beyond its range as a REAL.
  const ColumnValue plain =
      value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
          ? ColumnValue{.kind = Kind::Real, .real = static_cast<double>(value)}
          : ColumnValue{.kind = Kind::Integer, .integer = static_cast<std::int64_t>(value)};
  scalar([&plain] { return plain; }, [value](json::Sink& sink) { sink.u64(value); });
}

void ColumnCapture::i64(std::int64_t value) {
  scalar([value] { return ColumnValue{.kind = Kind::Integer, .integer = value}; },
         [value](json::Sink& sink) { sink.i64(value); });
}

void ColumnCapture::f64(double value) {
  // The JSON text has null for a number that is not finite.
  const ColumnValue plain = std::isfinite(value) ? ColumnValue{.kind = Kind::Real, .real = value}
                                                 : ColumnValue{.kind = Kind::Null};
  scalar([&plain] { return plain; }, [value](json::Sink& sink) { sink.f64(value); });
}

void ColumnCapture::string(std::string_view value) {
  scalar([value] { return text_value(std::string(value)); },
         [value](json::Sink& sink) { sink.string(value); });
}

void ColumnCapture::key(std::string_view name) {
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

bool ColumnCapture::holds_whole() const {
  return std::ranges::any_of(
      columns_, [](const Column& column) { return written(column) && column.field.empty(); });
}

FieldTarget field_target(std::span<const Column> columns, std::string_view key) {
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].field != key || !written(columns[i])) continue;
    return FieldTarget{.kind = FieldTarget::Kind::Column,
                       .column = i,
                       .plain = holds_plain_value(columns[i].conversion)};
  }
  const bool under = std::ranges::any_of(
      columns, [key](const Column& column) { return column_lies_under(column, key); });
  return FieldTarget{.kind = under ? FieldTarget::Kind::Under : FieldTarget::Kind::Nowhere};
}

bool same_targets(std::span<const Column> a, std::span<const Column> b) {
  return std::ranges::equal(a, b, [](const Column& x, const Column& y) {
    return x.field.data() == y.field.data() && x.field.size() == y.field.size() &&
           written(x) == written(y) && x.conversion == y.conversion;
  });
}

void ColumnCapture::field_key(std::string_view key, const FieldTarget& target) {
  this->key(key);
  if (target.kind == FieldTarget::Kind::Column) known_ = target.column;
}

void ColumnCapture::open_record() {
  if (record_open_) return;
  record_open_ = true;
  // As begin_object at the top, without its look for a column holding the
  // whole record, which none does here.
  assert(!holds_whole());
  bases_.push_back(0);
}

// The column whose field is `path`, unless field_key named it. A record's
// fields mostly come in its columns' order, so the look starts after the
// last column found.
std::optional<std::size_t> ColumnCapture::column_here(std::string_view path) {
  if (known_) return std::exchange(known_, std::nullopt);
  const auto found = [&](std::size_t from, std::size_t to) -> std::optional<std::size_t> {
    for (std::size_t i = from; i < to; ++i) {
      if (columns_[i].field == path && written(columns_[i])) {
        after_ = i + 1;
        return i;
      }
    }
    return std::nullopt;
  };
  const std::size_t start = after_;
  if (const auto here = found(start, columns_.size())) return here;
  return found(0, std::min(start, columns_.size()));
}

// Whether a column's field lies under the path of the value that starts next.
bool ColumnCapture::column_under() const {
  return std::ranges::any_of(
      columns_, [this](const Column& column) { return column_lies_under(column, path_); });
}

// `plain` makes the value a plain column keeps, only when one does; a
// text inside a JSON column is not copied for nothing.
template <class Plain, class Emit>
void ColumnCapture::scalar(Plain plain, Emit emit) {
  if (skipping_ > 0) return;
  if (capturing_ > 0) {
    emit(text_);
    return;
  }
  const auto here = column_here(path_);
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

void ColumnCapture::open(bool object) {
  if (skipping_ > 0) {
    ++skipping_;
    return;
  }
  if (capturing_ > 0) {
    ++capturing_;
    object ? text_.begin_object() : text_.begin_array();
    return;
  }
  if (const auto here = column_here(path_)) {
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

void ColumnCapture::close(bool object) {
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

Status bind(sqlite::Statement& statement, int index, const ColumnValue& value, bool kept) {
  switch (value.kind) {
    case Kind::Integer:
      return statement.bind(index, value.integer);
    case Kind::Real:
      return statement.bind(index, value.real);
    case Kind::Text:
      return kept ? statement.bind_kept(index, value.text_view())
                  : statement.bind(index, value.text_view());
    case Kind::Absent:
    case Kind::Null:
      break;
  }
  return statement.bind(index, nullptr);
}

}  // namespace kelvo::store::rows
