#include "heap_peak.hpp"

#include <malloc.h>
#include <pugixml.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};

void counted(void* block) {
  const std::size_t now = held.fetch_add(malloc_usable_size(block)) + malloc_usable_size(block);
  std::size_t top = peak.load();
  while (now > top && !peak.compare_exchange_weak(top, now)) {
  }
}

void released(void* block) {
  held.fetch_sub(malloc_usable_size(block));
  std::free(block);
}

void* counted_xml_block(std::size_t size) {
  void* block = std::malloc(size);
  if (block != nullptr) counted(block);
  return block;
}

void released_xml_block(void* block) {
  if (block != nullptr) released(block);
}

// The Final Draft reader's document tree lives in pugixml's own blocks.
[[maybe_unused]] const bool xml_counted =
    (pugi::set_memory_management_functions(counted_xml_block, released_xml_block), true);

}  // namespace

// libstdc++ routes the array and nothrow forms through these.
void* operator new(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  counted(block);
  return block;
}

void operator delete(void* block) noexcept {
  if (block != nullptr) released(block);
}

void operator delete(void* block, std::size_t) noexcept { ::operator delete(block); }

namespace kelvo::bench {

std::size_t heap_peak_bytes(const std::function<void()>& step) {
  const std::size_t before = held.load();
  peak.store(before);
  const sqlite3_int64 sqlite_before = sqlite3_memory_used();
  sqlite3_memory_highwater(1);
  step();
  const auto sqlite_peak = static_cast<std::size_t>(
      std::max<sqlite3_int64>(0, sqlite3_memory_highwater(1) - sqlite_before));
  return peak.load() - before + sqlite_peak;
}

}  // namespace kelvo::bench
