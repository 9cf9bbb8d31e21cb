/*
 * Cuts a budget view into smaller views that can be compiled one after another and still read as a
 * single document. budget_parts puts the top sheet first, then runs of account lines, then runs of
 * dated quantities, and each part carries flags saying which titles and totals it should print.
 * print_budget counts the table rows with budget_rows and hands the count to compile_long together
 * with a callback that builds the parts on demand.
 */
#include "pdf/project/finance/budget_parts.hpp"

#include <algorithm>
#include <numeric>

namespace kelvo::pdf::budget {
namespace {

// Rows besides the lines: the top sheet's header and closing rows, an
// account table's header and total.
constexpr std::size_t top_sheet_extra_rows = 4;
constexpr std::size_t account_extra_rows = 2;

// Lines [first, last) of account `account`.
struct Piece {
  // Index into the view's accounts; first and last index that account's lines. An account without
  // lines gives first == last == 0.
  std::size_t account = 0;
  std::size_t first = 0;
  std::size_t last = 0;
};

// Copies what parts have in common, including the grand total and contingency, and leaves accounts
// and dated rows empty for the caller to fill. The flags in part decide what the copy stands for.
View empty_like(const View& view, Part part) {
  return {.production = view.production,
          .currency = view.currency,
          .revision = view.revision,
          .accounts = {},
          .dated = {},
          .total = view.total,
          .contingency = view.contingency,
          .part = part};
}

// The top sheet is one part whatever the row limit, so it both opens and closes.
View top_sheet(const View& view) {
  View part = empty_like(
      view,
      {.top_sheet = true, .lines = false, .detail_title = false, .opens = true, .closes = true});
  part.accounts = view.accounts;
  // Clears the lines in the copy only. The account amounts stay, since those are what the top
  // sheet prints.
  for (Account& account : part.accounts) account.lines.clear();
  return part;
}

// Works in three steps: cut accounts into pieces of at most limit lines, let pack group
// neighbouring pieces into runs, then build one view per run. With a limit of 40, accounts of 10,
// 70 and 5 lines give the pieces 0–10, 0–40, 40–70 and 0–5. limit must be at least 1, or the
// cutting loop would never advance.
void add_detail(const View& view, std::size_t limit, std::vector<View>& parts) {
  std::vector<Piece> pieces;
  for (std::size_t a = 0; a < view.accounts.size(); ++a) {
    const std::size_t lines = view.accounts[a].lines.size();
    // The first == 0 test gives an account without lines its one empty piece, so its title and
    // total are still printed.
    for (std::size_t first = 0; first == 0 || first < lines; first += limit)
      pieces.push_back({.account = a, .first = first, .last = std::min(lines, first + limit)});
  }
  std::vector<std::size_t> rows;
  // Each piece is charged for the header and total rows besides its lines, so the pieces above
  // weigh 12, 42, 32 and 7 rows.
  for (const Piece& piece : pieces) rows.push_back(piece.last - piece.first + account_extra_rows);
  bool first_run = true;
  // Each run is a half-open range of piece indexes and must not be empty, as pieces[last - 1] is
  // read.
  for (const auto& [first, last] : pack(rows, limit)) {
    const Piece& opening = pieces[first];
    const Piece& closing = pieces[last - 1];
    View& part = parts.emplace_back(
        empty_like(view, {.top_sheet = false,
                          .lines = true,
                          .detail_title = first_run,
                          .opens = opening.first == 0,
                          .closes = closing.last == view.accounts[closing.account].lines.size()}));
    first_run = false;
    for (std::size_t p = first; p < last; ++p) {
      const Account& whole = view.accounts[pieces[p].account];
      // A piece keeps the amounts of the whole account, not of its own lines, so the total printed
      // after the last piece is the full one.
      part.accounts.push_back(
          {.code = whole.code,
           .name = whole.name,
           .amounts = whole.amounts,
           .lines = {whole.lines.begin() + static_cast<std::ptrdiff_t>(pieces[p].first),
                     whole.lines.begin() + static_cast<std::ptrdiff_t>(pieces[p].last)}});
    }
  }
}

// Ninety quantities at a limit of 40 become 0–40, 40–80 and 80–90; the first opens and the last
// closes. An empty list adds no part.
void add_dated(const View& view, std::size_t limit, std::vector<View>& parts) {
  for (std::size_t first = 0; first < view.dated.size(); first += limit) {
    const std::size_t last = std::min(view.dated.size(), first + limit);
    View& part = parts.emplace_back(empty_like(view, {.top_sheet = false,
                                                      .lines = false,
                                                      .detail_title = false,
                                                      .opens = first == 0,
                                                      .closes = last == view.dated.size()}));
    part.dated.assign(view.dated.begin() + static_cast<std::ptrdiff_t>(first),
                      view.dated.begin() + static_cast<std::ptrdiff_t>(last));
  }
}

}  // namespace

std::size_t budget_rows(const View& view) {
  const std::size_t lines =
      std::accumulate(view.accounts.begin(), view.accounts.end(), std::size_t{0},
                      [](std::size_t sum, const Account& account) {
                        return sum + account.lines.size() + account_extra_rows;
                      });
  // One top sheet row per account plus its four extra rows, then the detail, then the dates. Three
  // accounts with 85 lines and 90 dates make 3 + 4 + (85 + 6) + 90 = 188.
  return view.accounts.size() + top_sheet_extra_rows + lines + view.dated.size();
}

std::vector<View> budget_parts(const View& view, const PartLimits& limits) {
  // Raises a limit of zero to one, because both cutting loops step by this value.
  const std::size_t limit = std::max<std::size_t>(limits.rows_per_part, 1);
  std::vector<View> parts{top_sheet(view)};
  // An empty budget gets no detail part, and pack is never asked to group an empty list.
  if (!view.accounts.empty()) add_detail(view, limit, parts);
  add_dated(view, limit, parts);
  return parts;
}

std::expected<Bytes, PdfError> print_budget(TemplateKind kind, const View& view,
                                            const PrintOptions& options, const PartLimits& limits) {
  // The row count is taken before any part exists, and the parts are built only if compile_long
  // calls the lambda. It captures view and limits by reference, so it must not be kept beyond this
  // call.
  return compile_long(kind, view,
                      {.name = "budget",
                       .rows = budget_rows(view),
                       .narrow = "print fewer budget lines with shoot and prep dates"},
                      options, limits, [&] { return budget_parts(view, limits); });
}

}  // namespace kelvo::pdf::budget
