// The reader is a small state machine over the bytes:
//
//   record start --(skip CR/LF: empty lines)--> field start
//   field start --'"'--> quoted --'"' not followed by '"'--> after quote
//   field start --other--> unquoted
//   unquoted / after quote --','--> field start
//   unquoted / after quote --CR, LF, end--> record done
//   quoted --end of input--> UnclosedQuote
//
// Bytes after a closing quote belong to the same field ("ab"c reads abc), as
// spreadsheet programs read them. Line breaks inside quotes are field data
// and still count as lines.
#include "parsers/text/csv.hpp"

#include "core/text/utf8.hpp"
#include "core/text/white_space.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace kelvo::parsers::csv {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;  // clang 16 deduces no aggregate without it

}  // namespace

std::string to_string(const CsvError& error) {
  return std::visit(
      Overloaded{
          [](const UnequalLengths& e) {
            return fmt::format(
                "CSV error: record {} (line: {}, byte: {}): found record with {} fields, but the "
                "previous record has {} fields",
                e.position.record, e.position.line, e.position.byte, e.found, e.expected);
          },
          [](const InvalidUtf8& e) {
            return fmt::format(
                "CSV parse error: record {} (line {}, field: {}, byte: {}): invalid utf-8: invalid "
                "UTF-8 in field {} near byte index {}",
                e.position.record, e.position.line, e.field, e.position.byte, e.field,
                e.valid_up_to);
          },
          [](const UnclosedQuote& e) {
            return fmt::format(
                "CSV parse error: record {} (line {}, byte: {}): a quoted field is not closed "
                "before the end of the file",
                e.position.record, e.position.line, e.position.byte);
          },
      },
      error);
}

Reader::Reader(std::string_view bytes, std::size_t field_limit)
    : bytes_(bytes), field_limit_(field_limit) {
  if (bytes_.starts_with(byte_order_mark)) at_ = byte_order_mark.size();
}

void Reader::take_line_end() {
  if (bytes_[at_] == '\r' && at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '\n') ++at_;
  ++at_;
  ++line_;
}

void Reader::skip_line_ends() {
  while (!at_end() && is_line_end(bytes_[at_])) take_line_end();
}

std::string* Reader::start_field(Record& record) {
  const std::size_t index = record.field_count++;
  if (index >= field_limit_) return nullptr;
  if (record.fields.size() <= index) record.fields.emplace_back();
  return &record.fields[index];
}

std::expected<bool, CsvError> Reader::next(Record& record) {
  skip_line_ends();
  record.field_count = 0;
  if (at_end()) {
    record.fields.clear();
    return false;
  }
  record.position = {.record = records_++, .line = line_, .byte = at_};
  while (true) {
    std::string* field = start_field(record);
    if (field != nullptr) field->clear();
    const auto append = [&](std::string_view run) {
      if (field != nullptr) field->append(run);
    };
    if (!at_end() && bytes_[at_] == '"') {
      ++at_;
      while (true) {
        const std::size_t quote = bytes_.find('"', at_);
        const std::size_t stop = quote == std::string_view::npos ? bytes_.size() : quote;
        const std::string_view run = bytes_.substr(at_, stop - at_);
        append(run);
        // Line breaks inside the quotes still count, LF and lone CR alike.
        for (std::size_t i = 0; i < run.size(); ++i) {
          if (run[i] == '\n' || (run[i] == '\r' && (i + 1 == run.size() || run[i + 1] != '\n'))) {
            ++line_;
          }
        }
        if (quote == std::string_view::npos) {
          at_ = bytes_.size();
          record.fields.resize(std::min(record.field_count, field_limit_));
          return std::unexpected(UnclosedQuote{record.position});
        }
        at_ = quote + 1;
        if (at_end() || bytes_[at_] != '"') break;
        append("\"");
        ++at_;
      }
    }
    // A plain loop: find_first_of looks each byte up in the set with a call.
    std::size_t stop = at_;
    while (stop < bytes_.size() && bytes_[stop] != ',' && !is_line_end(bytes_[stop])) ++stop;
    append(bytes_.substr(at_, stop - at_));
    at_ = stop;
    if (at_end()) break;
    if (bytes_[at_] == ',') {
      ++at_;
      continue;
    }
    take_line_end();
    break;
  }
  record.fields.resize(std::min(record.field_count, field_limit_));
  return true;
}

std::expected<void, CsvError> check_utf8(const Record& record) {
  for (std::size_t i = 0; i < record.fields.size(); ++i) {
    if (const auto bad = kelvo::text::invalid_utf8_at(record.fields[i])) {
      return std::unexpected(
          InvalidUtf8{.position = record.position, .field = i, .valid_up_to = *bad});
    }
  }
  return {};
}

void trim_fields(Record& record) {
  for (std::string& field : record.fields) {
    const std::string_view trimmed = kelvo::text::trim_white_space(field);
    if (trimmed.size() == field.size()) continue;
    field = std::string(trimmed);
  }
}

}  // namespace kelvo::parsers::csv
