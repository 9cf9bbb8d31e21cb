// The names inside the production bible and which records get a member:
// numbers in member paths, the day folders, the receipt member names and
// the overhead plans that print a DP packet. Pure functions over their
// arguments; safe from any thread.
#pragma once

#include "core/snapshot/project_snapshot.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::desktop::finance::bible {

// `number` in decimal with at least three digits: "001", "042", "1234".
[[nodiscard]] std::string padded(std::uint64_t number);

// The folder of each of `days` (in schedule order): "days/" and the padded
// day number. A number already taken by an earlier day gets "-2", "-3" ...
// in schedule order ("days/001", "days/001-2"), so two days of one number
// still make two folders.
[[nodiscard]] std::vector<std::string> day_folders(
    const std::vector<std::pair<std::string_view, const ShootDay*>>& days);

// The portable member name of a receipt recorded as `filename`: its first
// 100 characters (Unicode scalar values; an ill-formed byte counts as one),
// each kept when it is an ASCII letter or digit, "-", "." or "_" and
// otherwise replaced by one "_"; dots at either end removed; "receipt" when
// nothing is left.
[[nodiscard]] std::string receipt_member_name(std::string_view filename);

// The overhead plans that print, in stored order: those whose scene exists
// and is marked omitted neither by its status nor in its screenplay.
[[nodiscard]] std::vector<std::pair<std::string_view, const Overhead*>> printable_overheads(
    const ProjectSnapshot& snapshot);

}  // namespace kelvo::desktop::finance::bible
