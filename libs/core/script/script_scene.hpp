// The screenplay of one scene: its header data and its paragraphs, with the
// revision marks inside them; and `Script`, a whole screenplay as one JSON
// text (read only, the built-in sample is stored so).
//
// Positions inside a scene count blocks from 0 in `blocks` order and
// characters as Unicode scalar values of a block's text, half-open.
// Plain values, safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"
#include "core/json/record.hpp"
#include "core/script/eighths.hpp"
#include "core/script/enums.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

struct RevisionSpan {
  std::uint32_t start = 0;  // first character of the revised stretch
  std::uint32_t end = 0;    // the character after it
  std::string color = {};
  friend bool operator==(const RevisionSpan&, const RevisionSpan&) = default;
};

struct ScriptBlock {
  BlockKind kind = BlockKind::Action;
  std::string text = {};
  std::optional<ScriptPageStart> page_start = {};
  std::vector<RevisionSpan> revisions = {};  // in the order they were recorded
  friend bool operator==(const ScriptBlock&, const ScriptBlock&) = default;
};

struct ScriptScene {
  std::optional<std::string> number = {};  // as printed; none for a scene without one
  std::string heading = {};
  InteriorExterior int_ext = InteriorExterior::Unspecified;
  std::string location = {};  // the set, without the prefix and the time of day
  TimeOfDay time_of_day = TimeOfDay::Unspecified;
  PageLength length = {};
  bool omitted = false;
  std::optional<std::string> revision_color = {};
  std::vector<ScriptBlock> blocks = {};

  // The scene's heading paragraph: the first block when it is a Heading,
  // otherwise none (a Heading further down never counts).
  [[nodiscard]] const ScriptBlock* heading_block() const;

  friend bool operator==(const ScriptScene&, const ScriptScene&) = default;
};

struct Script {
  std::vector<ScriptScene> scenes = {};
  std::vector<std::string> cast = {};  // character names as the cues write them
  friend bool operator==(const Script&, const Script&) = default;
};

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::RevisionSpan> {
  static constexpr std::string_view name = "RevisionSpan";
  static constexpr std::string_view module = "kelvo_core::script";
  static constexpr std::string_view doc = " Half-open Unicode scalar range within a paragraph.";
  static constexpr auto fields = std::tuple{
      field("start", &RevisionSpan::start),
      field("end", &RevisionSpan::end),
      field("color", &RevisionSpan::color),
  };
};

template <>
struct kelvo::json::Describe<kelvo::ScriptBlock> {
  static constexpr std::string_view name = "ScriptBlock";
  static constexpr std::string_view module = "kelvo_core::script";
  static constexpr auto fields = std::tuple{
      field("kind", &ScriptBlock::kind),
      field("text", &ScriptBlock::text),
      field("page_start", &ScriptBlock::page_start).with_default(),
      field("revisions", &ScriptBlock::revisions).with_default(),
  };
};

template <>
struct kelvo::json::Describe<kelvo::ScriptScene> {
  static constexpr std::string_view name = "ScriptScene";
  static constexpr std::string_view module = "kelvo_core::script";
  static constexpr auto fields = std::tuple{
      field("number", &ScriptScene::number),
      field("heading", &ScriptScene::heading),
      field("int_ext", &ScriptScene::int_ext),
      field("location", &ScriptScene::location),
      field("time_of_day", &ScriptScene::time_of_day),
      field("length", &ScriptScene::length),
      field("omitted", &ScriptScene::omitted),
      field("revision_color", &ScriptScene::revision_color),
      field("blocks", &ScriptScene::blocks),
  };
};

template <>
struct kelvo::json::Describe<kelvo::Script> {
  static constexpr std::string_view name = "Script";
  static constexpr std::string_view module = "kelvo_core::script";
  static constexpr auto fields = std::tuple{
      field("scenes", &Script::scenes),
      field("cast", &Script::cast),
  };
};
