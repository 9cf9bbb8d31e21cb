// A bundle behind one blocking, poisonable mutex: the handle the desktop
// session and the MCP server share, so that both lock the same database.
//
// A holder that fails by throwing while it holds the guard poisons the
// mutex; the bundle may then be half-way through an edit, so from then on
// every lock answers "The active project is unavailable." until the bundle
// is replaced. Safe from any thread; hold a guard for one step of work only.
#pragma once

#include "store/bundle/bundle.hpp"

#include <expected>
#include <mutex>
#include <string>
#include <string_view>

namespace kelvo::store::bundle {

inline constexpr std::string_view project_unavailable = "The active project is unavailable.";

class SharedBundle {
 public:
  explicit SharedBundle(Bundle bundle) : bundle_(std::move(bundle)) {}

  // Exclusive use of the bundle until the guard goes. A guard destroyed by an
  // exception poisons the mutex.
  class Guard {
   public:
    Bundle& operator*() const { return owner_->bundle_; }
    Bundle* operator->() const { return &owner_->bundle_; }
    Guard(Guard&&) noexcept = default;
    Guard& operator=(Guard&&) = delete;
    ~Guard();

   private:
    friend class SharedBundle;
    Guard(SharedBundle& owner, std::unique_lock<std::mutex> lock);
    SharedBundle* owner_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_;  // exceptions in flight when the guard was made
  };

  // The guard, or project_unavailable when poisoned (the mutex is released
  // again before returning).
  [[nodiscard]] std::expected<Guard, std::string> lock();

 private:
  std::mutex mutex_;
  bool poisoned_ = false;  // guarded by mutex_
  Bundle bundle_;
};

}  // namespace kelvo::store::bundle
