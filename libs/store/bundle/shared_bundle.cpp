#include "store/bundle/shared_bundle.hpp"

#include <exception>

namespace kelvo::store::bundle {

SharedBundle::Guard::Guard(SharedBundle& owner, std::unique_lock<std::mutex> lock)
    : owner_(&owner), lock_(std::move(lock)), exceptions_(std::uncaught_exceptions()) {}

SharedBundle::Guard::~Guard() {
  if (lock_.owns_lock() && std::uncaught_exceptions() > exceptions_) owner_->poisoned_ = true;
}

std::expected<SharedBundle::Guard, std::string> SharedBundle::lock() {
  std::unique_lock lock(mutex_);
  if (poisoned_) return std::unexpected(std::string(project_unavailable));
  return Guard(*this, std::move(lock));
}

}  // namespace kelvo::store::bundle
