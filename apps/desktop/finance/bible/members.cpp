/*
 * Works in single passes over the arguments and keeps nothing between calls, so equal input gives
 * equal names. day_folders formats its numbers through padded, and receipt_member_name filters
 * each decoded character through portable. printable_overheads hands back ids and pointers into
 * the snapshot, not copies, so the snapshot must outlive its result.
 */
#include "desktop/finance/bible/members.hpp"

#include "core/json/json.hpp"
#include "core/text/utf8.hpp"

#include <fmt/format.h>

#include <cstddef>
#include <map>

namespace kelvo::desktop::finance::bible {
namespace {

constexpr std::size_t receipt_name_characters = 100;
constexpr std::string_view empty_receipt_name = "receipt";

bool portable(char32_t character) {
  return (character >= U'a' && character <= U'z') || (character >= U'A' && character <= U'Z') ||
         (character >= U'0' && character <= U'9') || character == U'-' || character == U'.' ||
         character == U'_';
}

}  // namespace

std::string padded(std::uint64_t number) { return fmt::format("{:03}", number); }

std::vector<std::string> day_folders(
    const std::vector<std::pair<std::string_view, const ShootDay*>>& days) {
  std::map<std::uint32_t, std::uint32_t> seen;  // day number -> folders made for it
  std::vector<std::string> folders;
  folders.reserve(days.size());
  for (const auto& [id, day] : days) {
    // A number not seen yet starts at zero, so its first day counts 1 and gets no suffix; days 1,
    // 1, 2, 1 count 1, 2, 1, 3.
    const std::uint32_t repeat = ++seen[day->day_num];
    std::string folder = "days/" + padded(day->day_num);
    if (repeat > 1) folder += fmt::format("-{}", repeat);
    folders.push_back(std::move(folder));
  }
  return folders;
}

std::string receipt_member_name(std::string_view filename) {
  std::string name;
  std::size_t at = 0;
  // `count` limits characters while `at` walks bytes, so a two-byte letter uses up one of the
  // hundred.
  for (std::size_t count = 0; count < receipt_name_characters && at < filename.size(); ++count) {
    const text::Decoded decoded = text::decode_at(filename, at);
    name += portable(decoded.character) ? static_cast<char>(decoded.character) : '_';
    at += decoded.length;
  }
  // Trimming follows the cut, so a dot that the cut leaves at the end goes too. An empty name also
  // ends up here as npos.
  const std::size_t first = name.find_first_not_of('.');
  if (first == std::string::npos) return std::string(empty_receipt_name);
  const std::size_t last = name.find_last_not_of('.');
  return name.substr(first, last - first + 1);
}

std::vector<std::pair<std::string_view, const Overhead*>> printable_overheads(
    const ProjectSnapshot& snapshot) {
  std::vector<std::pair<std::string_view, const Overhead*>> kept;
  for (const auto& [id, overhead] : snapshot.overheads) {
    const Scene* scene = json::find_keyed<Scene>(snapshot.scenes, overhead.scene_id);
    if (scene != nullptr && scene->is_active()) kept.emplace_back(id, &overhead);
  }
  return kept;
}

}  // namespace kelvo::desktop::finance::bible
