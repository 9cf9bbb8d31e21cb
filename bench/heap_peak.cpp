#include "heap_peak.hpp"

#include <malloc.h>
#include <pugixml.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Counting runs only while a step is measured, so every other timed row
// allocates at malloc's own cost. A block made before and freed within the
// step counts against it, so what is held may fall below zero.
std::atomic<bool> measuring{false};
std::atomic<std::int64_t> held{0};
std::atomic<std::int64_t> peak{0};

std::int64_t size_of(void* block) { return static_cast<std::int64_t>(malloc_usable_size(block)); }

void counted(void* block) {
  if (!measuring.load(std::memory_order_relaxed)) return;
  const std::int64_t size = size_of(block);
  const std::int64_t now = held.fetch_add(size) + size;
  std::int64_t top = peak.load();
  while (now > top && !peak.compare_exchange_weak(top, now)) {
  }
}

void released(void* block) {
  if (measuring.load(std::memory_order_relaxed)) held.fetch_sub(size_of(block));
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
  held.store(0);
  peak.store(0);
  const sqlite3_int64 sqlite_before = sqlite3_memory_used();
  sqlite3_memory_highwater(1);
  measuring.store(true);
  step();
  measuring.store(false);
  const auto sqlite_peak = static_cast<std::size_t>(
      std::max<sqlite3_int64>(0, sqlite3_memory_highwater(1) - sqlite_before));
  return static_cast<std::size_t>(peak.load()) + sqlite_peak;
}

std::int64_t heap_kept_bytes(const std::function<void()>& step) {
  held.store(0);
  const sqlite3_int64 sqlite_before = sqlite3_memory_used();
  measuring.store(true);
  step();
  measuring.store(false);
  return held.load() + (sqlite3_memory_used() - sqlite_before);
}

}  // namespace kelvo::bench
