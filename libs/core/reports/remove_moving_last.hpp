// Removal from lists whose order means nothing and whose positions an index
// keeps: the last entry moves into the gap, so only that one entry's
// position changes. Pure; the caller owns the lists and the index.
#pragma once

#include <cstddef>
#include <utility>

namespace kelvo::reports {

// Removes the entry at `position` of `list` and of each of `in_step`, lists
// of the same size whose entries at one position belong together. When the
// last entry moved into the gap, `moved(position)` is called afterwards so
// the index can record its new place.
template <class Moved, class List, class... InStep>
void remove_moving_last(std::size_t position, Moved&& moved, List& list, InStep&... in_step) {
  if (position + 1 != list.size()) {
    list[position] = std::move(list.back());
    ((in_step[position] = std::move(in_step.back())), ...);
    std::forward<Moved>(moved)(position);
  }
  list.pop_back();
  (in_step.pop_back(), ...);
}

}  // namespace kelvo::reports
