// Commands of the A/V script, the project assets and the lookbook boards.
// Plain values, safe from any thread.
#pragma once

#include "core/assets/project_asset.hpp"
#include "core/av/av_script.hpp"
#include "core/boards/board.hpp"
#include "core/commands/command_traits.hpp"
#include "core/commands/set_record.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelvo::command {

// Built in code by the asset import only; never taken from the interface.
using SetAsset = SetRecord<ProjectAsset>;
using SetBoard = SetRecord<Board>;

struct SetBoardItem {
  std::string board_id = {};
  std::string item_id = {};
  std::optional<BoardItem> value = {};  // none removes the item
  friend bool operator==(const SetBoardItem&, const SetBoardItem&) = default;
};

struct UpsertAvRow {
  std::string id = {};
  AvRow row = {};
  friend bool operator==(const UpsertAvRow&, const UpsertAvRow&) = default;
};

struct DeleteAvRow {
  std::string id = {};
  friend bool operator==(const DeleteAvRow&, const DeleteAvRow&) = default;
};

struct ReorderAvRows {
  std::string scene_id = {};
  std::vector<std::string> row_ids = {};
  friend bool operator==(const ReorderAvRows&, const ReorderAvRows&) = default;
};

struct CreateShotFromAvRow {
  std::string row_id = {};
  std::string shot_id = {};
  friend bool operator==(const CreateShotFromAvRow&, const CreateShotFromAvRow&) = default;
};

// What the executor must know of each command (command_traits.hpp).
// A removed asset may still be a payment's receipt.
template <>
struct Traits<SetAsset> : Declare<Handler::Own, Money::OnRemoval, Schedule::No> {};
template <>
struct Traits<SetBoard> : Declare<Handler::Own, Money::No, Schedule::No> {};
template <>
struct Traits<SetBoardItem> : Declare<Handler::Own, Money::No, Schedule::No> {};
template <>
struct Traits<UpsertAvRow> : Declare<Handler::Own, Money::No, Schedule::No> {};
template <>
struct Traits<DeleteAvRow> : Declare<Handler::Own, Money::No, Schedule::No> {};
template <>
struct Traits<ReorderAvRows> : Declare<Handler::Own, Money::No, Schedule::No> {};
// Writes the new shot through a derived SetShot.
template <>
struct Traits<CreateShotFromAvRow> : Declare<Handler::Own, Money::Yes, Schedule::No> {};

// Who may send each command (command_traits.hpp).
// Assets come in through the project asset import command alone.
template <>
struct Sender<SetAsset> : LocalOnly<Refusal::UseAssetImport> {};
template <>
struct Sender<SetBoard> : Interface<> {};
template <>
struct Sender<SetBoardItem> : Interface<> {};
template <>
struct Sender<UpsertAvRow> : Interface<> {};
template <>
struct Sender<DeleteAvRow> : Interface<> {};
template <>
struct Sender<ReorderAvRows> : Interface<> {};
template <>
struct Sender<CreateShotFromAvRow> : Interface<> {};

}  // namespace kelvo::command

template <>
struct kelvo::json::Describe<kelvo::command::SetBoardItem> {
  static constexpr auto fields = std::tuple{
      field("board_id", &command::SetBoardItem::board_id),
      field("item_id", &command::SetBoardItem::item_id),
      field("value", &command::SetBoardItem::value),
  };
};

template <>
struct kelvo::json::Describe<kelvo::command::UpsertAvRow> {
  static constexpr auto fields = std::tuple{
      field("id", &command::UpsertAvRow::id),
      field("row", &command::UpsertAvRow::row),
  };
};

template <>
struct kelvo::json::Describe<kelvo::command::DeleteAvRow> {
  static constexpr bool singular_length = true;
  static constexpr auto fields = std::tuple{field("id", &command::DeleteAvRow::id)};
};

template <>
struct kelvo::json::Describe<kelvo::command::ReorderAvRows> {
  static constexpr auto fields = std::tuple{
      field("scene_id", &command::ReorderAvRows::scene_id),
      field("row_ids", &command::ReorderAvRows::row_ids),
  };
};

template <>
struct kelvo::json::Describe<kelvo::command::CreateShotFromAvRow> {
  static constexpr auto fields = std::tuple{
      field("row_id", &command::CreateShotFromAvRow::row_id),
      field("shot_id", &command::CreateShotFromAvRow::shot_id),
  };
};
