/*
 * Turns a table's description into a select list and a matching tree of nodes, then lets the JSON
 * codec read a result row through that tree as if it were JSON text. read_layout builds the list
 * and the tree together, so a node's column number is its place in the list. read_node picks the
 * deserializer for a node's kind and hands it to the codec's seed; objects and variants come back
 * to read_node for their members. The deserializers hold references to the node, the row and the
 * current cell, so they must not outlive the read_node call that made them.
 */
#include "store/rows/row_reader.hpp"

#include "core/json/text_reader.hpp"
#include "core/text/utf8.hpp"
#include "store/rows/table.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <optional>
#include <span>

namespace kelvo::store::rows {

namespace {

using Kind = ReadNode::Kind;
using sqlite::Cell;

// ------------------------------------------------------------------ layout

std::string_view select_expression(const Column& column) {
  // A column may have a read expression and no column name, as the project's id does, so the
  // expression is looked at first.
  return column.read.empty() ? column.column : column.read;
}

Kind kind_of(Conversion conversion) {
  switch (conversion) {
    case Conversion::Flag:
      return Kind::Flag;
    case Conversion::Json:
    case Conversion::JsonOrNull:
    case Conversion::Whole:
      return Kind::Json;
    case Conversion::Variant:
      return Kind::Variant;
    case Conversion::Value:
      // Leaves the switch, which has no default, so that a compiler that checks enum switches can
      // point out a conversion added later and not handled here.
      break;
  }
  return Kind::Value;
}

// The keys under `prefix` (empty, or a path ending in '.'), grouped in the
// order they first appear. A key that is a column's whole field reads that
// column (a variant's also the fields under it); any other groups the
// fields under it as an object. Each column read takes the next place of
// `selected`.
std::vector<ReadNode> members_under(std::span<const Column> columns, std::string_view prefix,
                                    std::vector<std::string_view>& selected) {
  std::vector<ReadNode> out;
  // With the fields "id", "kind" and "kind.Note.text", the top level gets the nodes id and kind;
  // the third field yields the key "kind" again and is skipped. If kind is a variant, the call for
  // "kind." then finds "Note", which has no column of its own and becomes an object holding text.
  // The places taken are id 0, kind 1 and text 2.
  for (const Column& column : columns) {
    if (!column.field.starts_with(prefix)) continue;
    const std::string_view rest = column.field.substr(prefix.size());
    const std::string_view key = rest.substr(0, rest.find('.'));
    if (std::ranges::any_of(out, [&](const ReadNode& node) { return node.key == key; })) continue;
    const std::string_view path = column.field.substr(0, prefix.size() + key.size());
    // Searches all the columns, not just those from here on, so a variant's naming column may be
    // listed after the columns of its fields.
    const auto own = std::ranges::find(columns, path, &Column::field);
    // Serves as a prefix to match against and nothing more. The keys kept in the nodes are views
    // into the columns' own field text, so a layout must not outlive the text of the table's
    // description.
    const std::string nested = fmt::format("{}.", path);
    if (own == columns.end()) {
      out.push_back(ReadNode{
          .key = key, .kind = Kind::Object, .members = members_under(columns, nested, selected)});
      continue;
    }
    ReadNode node{
        .key = key, .kind = kind_of(own->conversion), .column = static_cast<int>(selected.size())};
    // The node took its number from the size before this push, and the push must come before the
    // members are laid out. The other way round, the first member would take the place this node
    // points at.
    selected.push_back(select_expression(*own));
    if (node.kind == Kind::Variant) node.members = members_under(columns, nested, selected);
    out.push_back(std::move(node));
  }
  return out;
}

// ---------------------------------------------------------------- reading

json::Error blob_refused() { return json::custom_error("JSON cannot hold BLOB values"); }

// A text that is not UTF-8 is refused with the JSON reader's own words.
json::Status visit_text(std::string_view text, json::Visitor& visitor) {
  // SQLite does not check that a TEXT value is valid UTF-8, so malformed bytes can reach this
  // point and are stopped before a visitor sees them.
  if (!text::is_valid_utf8(text)) {
    return std::unexpected(json::custom_error("invalid unicode code point"));
  }
  return visitor.visit_str(text);
}

// What the cell's value is, as refusals name it; a Blob is refused before.
json::Unexpected found_in(const Cell& cell) {
  switch (cell.kind) {
    case Cell::Kind::Integer:
      // Split by sign in the same way as ValueReader visits integers. The cast below then meets
      // only values from 0 up and loses nothing.
      if (cell.integer < 0) return json::Unexpected::signed_integer(cell.integer);
      return json::Unexpected::unsigned_integer(static_cast<std::uint64_t>(cell.integer));
    case Cell::Kind::Real:
      return json::Unexpected::floating(cell.real);
    case Cell::Kind::Text:
      return json::Unexpected::string(cell.text);
    case Cell::Kind::Null:
    case Cell::Kind::Blob:
      break;
  }
  return json::Unexpected::of(json::Unexpected::Kind::Null);
}

json::Status refuse(const json::Unexpected& found, const json::Visitor& visitor) {
  return std::unexpected(json::invalid_type(found, visitor.expecting()));
}

// A variant named by a bare text: a unit variant.
class NameAccess final : public json::EnumAccess {
 public:
  explicit NameAccess(std::string_view name) : name_(name) {}
  json::Status variant(json::Visitor& identifier) override { return visit_text(name_, identifier); }
  json::Status unit_variant() override { return {}; }
  // A bare name carries no content, so asking it for a newtype or struct variant is refused with
  // "unit variant" as what was found.
  json::Status newtype_variant(json::Seed&) override { return refuse_as("newtype variant"); }
  json::Status struct_variant(json::Visitor&) override { return refuse_as("struct variant"); }

 private:
  static json::Status refuse_as(std::string_view expected) {
    return std::unexpected(
        json::invalid_type(json::Unexpected::of(json::Unexpected::Kind::UnitVariant), expected));
  }
  std::string_view name_;
};

// A deserializer that refuses every kind it does not override, naming what
// found() says is there.
class Refusing : public json::Deserializer {
 public:
  json::Status deserialize_bool(json::Visitor& visitor) override { return refused(visitor); }
  json::Status deserialize_number(json::Visitor& visitor) override { return refused(visitor); }
  json::Status deserialize_str(json::Visitor& visitor) override { return refused(visitor); }
  json::Status deserialize_unit(json::Visitor& visitor) override { return refused(visitor); }
  json::Status deserialize_seq(json::Visitor& visitor) override { return refused(visitor); }
  json::Status deserialize_map(json::Visitor& visitor) override { return refused(visitor); }
  json::Status deserialize_struct(json::Visitor& visitor) override { return refused(visitor); }
  json::Status deserialize_enum(json::Visitor& visitor) override { return refused(visitor); }
  // True means null, as the overrides below show. FlagReader keeps this answer, so a NULL flag is
  // not reported as null but goes on to be read as false.
  json::Result<bool> deserialize_option() override { return false; }
  // A cell is not a stream: passing over its value needs no skipping, and even a BLOB in an
  // ignored column raises no refusal.
  json::Status deserialize_ignored_any() override { return {}; }

 protected:
  [[nodiscard]] virtual json::Unexpected found() const = 0;
  [[nodiscard]] json::Status refused(const json::Visitor& visitor) const {
    return refuse(found(), visitor);
  }
};

// One plain column: NULL is null, a number a number, a text a string or a
// variant's bare name.
class ValueReader final : public Refusing {
 public:
  explicit ValueReader(const Cell& cell) : cell_(cell) {}

  json::Status deserialize_any(json::Visitor& visitor) override {
    switch (cell_.kind) {
      case Cell::Kind::Null:
        return visitor.visit_unit();
      case Cell::Kind::Integer:
        if (cell_.integer < 0) return visitor.visit_i64(cell_.integer);
        return visitor.visit_u64(static_cast<std::uint64_t>(cell_.integer));
      case Cell::Kind::Real:
        return visitor.visit_f64(cell_.real);
      case Cell::Kind::Text:
        return visit_text(cell_.text, visitor);
      case Cell::Kind::Blob:
        break;
    }
    return std::unexpected(blob_refused());
  }
  json::Status deserialize_number(json::Visitor& visitor) override {
    const bool number = cell_.kind == Cell::Kind::Integer || cell_.kind == Cell::Kind::Real;
    // No conversion between kinds takes place: a text cell '12' asked for as a number is refused
    // as a string, not parsed.
    return number ? deserialize_any(visitor) : checked(visitor);
  }
  json::Status deserialize_str(json::Visitor& visitor) override {
    return cell_.kind == Cell::Kind::Text ? deserialize_any(visitor) : checked(visitor);
  }
  json::Status deserialize_unit(json::Visitor& visitor) override {
    return cell_.kind == Cell::Kind::Null ? deserialize_any(visitor) : checked(visitor);
  }
  // A plain column has no boolean form, so even an integer 1 is refused here. A boolean field
  // needs Conversion::Flag, as is_global_saved has in the people table.
  json::Status deserialize_bool(json::Visitor& visitor) override { return checked(visitor); }
  json::Status deserialize_seq(json::Visitor& visitor) override { return checked(visitor); }
  json::Status deserialize_map(json::Visitor& visitor) override { return checked(visitor); }
  json::Status deserialize_struct(json::Visitor& visitor) override { return checked(visitor); }
  json::Status deserialize_enum(json::Visitor& visitor) override {
    if (cell_.kind != Cell::Kind::Text) return checked(visitor);
    NameAccess access(cell_.text);
    return visitor.visit_enum(access);
  }
  json::Result<bool> deserialize_option() override { return cell_.kind == Cell::Kind::Null; }

 private:
  [[nodiscard]] json::Unexpected found() const override { return found_in(cell_); }
  [[nodiscard]] json::Status checked(const json::Visitor& visitor) const {
    // Tested before refused(), because found_in would describe a BLOB as null and give a
    // misleading message.
    if (cell_.kind == Cell::Kind::Blob) return std::unexpected(blob_refused());
    return refused(visitor);
  }

  // Refers to the cell held by the caller, which must stay alive while the codec reads.
  const Cell& cell_;
};

// A 0/1 column read as a boolean, as SQLite tells true from false.
class FlagReader final : public Refusing {
 public:
  explicit FlagReader(const Cell& cell) : cell_(cell) {}

  json::Status deserialize_any(json::Visitor& visitor) override {
    switch (cell_.kind) {
      case Cell::Kind::Null:
        return visitor.visit_bool(false);
      case Cell::Kind::Integer:
        // Any number but 0 is true, so 2 and -1 read as true.
        return visitor.visit_bool(cell_.integer != 0);
      case Cell::Kind::Real:
        return visitor.visit_bool(cell_.real != 0);
      case Cell::Kind::Text:
        return refused(visitor);
      case Cell::Kind::Blob:
        break;
    }
    return std::unexpected(blob_refused());
  }
  json::Status deserialize_bool(json::Visitor& visitor) override {
    return deserialize_any(visitor);
  }

 private:
  [[nodiscard]] json::Unexpected found() const override {
    // A text is named as the string it is. A number is named as the boolean it stands for, so a
    // flag of 1 asked for as a string is refused as a boolean.
    if (cell_.kind == Cell::Kind::Text) return found_in(cell_);
    return json::Unexpected::boolean(cell_.kind == Cell::Kind::Integer ? cell_.integer != 0
                                                                       : cell_.real != 0);
  }

  const Cell& cell_;
};

// Hands out the members in layout order, including those whose column is NULL. next_key steps
// forward and next_value reads the member whose key was given last, so a next_key that returned a
// key must come before next_value; without one, the index would fall before the first member.
class ObjectAccess final : public json::MapAccess {
 public:
  ObjectAccess(std::span<const ReadNode> members, const sqlite::Statement& row, int first)
      : members_(members), row_(row), first_(first) {}

  json::Result<std::optional<std::string_view>> next_key() override {
    if (next_ == members_.size()) return std::nullopt;
    return std::optional<std::string_view>(members_[next_++].key);
  }
  json::Status next_value(json::Seed& seed) override {
    // The same first_ goes down to every depth, because column numbers count from the start of the
    // whole layout and not from the enclosing object.
    return read_node(members_[next_ - 1], row_, first_, seed);
  }

 private:
  std::span<const ReadNode> members_;
  const sqlite::Statement& row_;
  int first_;
  std::size_t next_ = 0;
};

// The keys of an object, each read from its own column.
class ObjectReader final : public Refusing {
 public:
  ObjectReader(std::span<const ReadNode> members, const sqlite::Statement& row, int first)
      : members_(members), row_(row), first_(first) {}

  json::Status deserialize_any(json::Visitor& visitor) override {
    // The position lives in this local access and not in the reader, so each call starts again at
    // the first member.
    ObjectAccess access(members_, row_, first_);
    return visitor.visit_map(access);
  }
  json::Status deserialize_map(json::Visitor& visitor) override { return deserialize_any(visitor); }
  json::Status deserialize_struct(json::Visitor& visitor) override {
    return deserialize_any(visitor);
  }

 private:
  [[nodiscard]] json::Unexpected found() const override {
    return json::Unexpected::of(json::Unexpected::Kind::Map);
  }

  std::span<const ReadNode> members_;
  const sqlite::Statement& row_;
  int first_;
};

// A variant with fields reads them from their columns; one without is its
// bare name.
class VariantAccess final : public json::EnumAccess {
 public:
  VariantAccess(const ReadNode& node, std::string_view name, const sqlite::Statement& row,
                int first)
      : node_(node), name_(name), row_(row), first_(first) {}

  json::Status variant(json::Visitor& identifier) override { return visit_text(name_, identifier); }
  json::Status unit_variant() override { return {}; }
  json::Status newtype_variant(json::Seed& content) override {
    return NameAccess(name_).newtype_variant(content);
  }
  json::Status struct_variant(json::Visitor& fields) override {
    // Looks among the variants that have columns of their own and reads just the one the text
    // names; columns belonging to the other variants are not looked at. A name without such
    // columns gets the refusal a bare name gives.
    const auto variant = std::ranges::find(node_.members, name_, &ReadNode::key);
    if (variant == node_.members.end()) return NameAccess(name_).struct_variant(fields);
    ObjectReader reader(variant->members, row_, first_);
    return reader.deserialize_struct(fields);
  }

 private:
  const ReadNode& node_;
  std::string_view name_;
  const sqlite::Statement& row_;
  int first_;
};

// An enumeration whose variant one column names; NULL there is null.
class VariantReader final : public Refusing {
 public:
  VariantReader(const ReadNode& node, const Cell& name, const sqlite::Statement& row, int first)
      : node_(node), name_(name), row_(row), first_(first) {}

  // The name and the fields lie in separate columns and are joined only in deserialize_enum, so a
  // read that does not ask for an enumeration is refused.
  json::Status deserialize_any(json::Visitor& visitor) override { return refused(visitor); }
  json::Status deserialize_enum(json::Visitor& visitor) override {
    // Without a text there is no variant to look up. ValueReader supplies the refusal: a BLOB gets
    // its own message, and NULL or a number is named as what it is.
    if (name_.kind != Cell::Kind::Text) return ValueReader(name_).deserialize_enum(visitor);
    VariantAccess access(node_, name_.text, row_, first_);
    return visitor.visit_enum(access);
  }
  json::Result<bool> deserialize_option() override { return name_.kind == Cell::Kind::Null; }

 private:
  [[nodiscard]] json::Unexpected found() const override { return found_in(name_); }

  const ReadNode& node_;
  const Cell& name_;
  const sqlite::Statement& row_;
  int first_;
};

}  // namespace

ReadLayout read_layout(const Table& table) {
  std::vector<std::string_view> selected;
  ReadLayout out;
  // A whole-record column wins over all others: it becomes the single entry of the select list, at
  // place 0, which is the node's default column. Only tables without one are laid out field by
  // field.
  const auto whole = std::ranges::find(table.columns, Conversion::Whole, &Column::conversion);
  if (whole != table.columns.end()) {
    selected.push_back(select_expression(*whole));
    out.record = ReadNode{.kind = Kind::Json};
  } else {
    out.record =
        ReadNode{.kind = Kind::Object, .members = members_under(table.columns, "", selected)};
  }
  // Must follow the layout, which fills the list. For the project table the text is "id, title,
  // prodco, region_preset, active_rev_id, settings_json", with places 0 to 5.
  out.columns = fmt::format("{}", fmt::join(selected, ", "));
  return out;
}

json::Status read_node(const ReadNode& node, const sqlite::Statement& row, int first,
                       json::Seed& seed) {
  // Handled before any cell is fetched, because an object has no column: its number stays 0 and
  // would point at some other value.
  if (node.kind == Kind::Object) {
    ObjectReader reader(node.members, row, first);
    return seed.deserialize(reader);
  }
  const Cell cell = row.cell(first + node.column);
  switch (node.kind) {
    case Kind::Json:
      // Only a text is parsed as JSON. NULL, a number or a BLOB leaves the switch for the
      // ValueReader at the end, which gives null, the plain number or the BLOB refusal.
      if (cell.kind == Cell::Kind::Text) {
        json::TextReader reader(cell.text);
        // A failure in the record itself is returned first; the reader's check of the end of the
        // text runs after a value was read successfully.
        if (auto read = seed.deserialize(reader); !read) return read;
        return reader.end();
      }
      break;
    case Kind::Flag: {
      FlagReader reader(cell);
      return seed.deserialize(reader);
    }
    case Kind::Variant: {
      VariantReader reader(node, cell, row, first);
      return seed.deserialize(reader);
    }
    case Kind::Value:
    case Kind::Object:
      break;
  }
  ValueReader reader(cell);
  return seed.deserialize(reader);
}

}  // namespace kelvo::store::rows
