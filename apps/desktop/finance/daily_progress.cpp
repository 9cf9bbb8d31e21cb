/*
 * Computes one day's report from a snapshot and turns an empty result into a refusal that repeats
 * the requested id exactly as it was given.
 */
#include "desktop/finance/daily_progress.hpp"

#include "desktop/app/app.hpp"
#include "desktop/ipc/refusal.hpp"

namespace kelvo::desktop {

Answer<DailyProgress> get_daily_progress(App& app, std::string shoot_day_id) {
  const auto snapshot = app.lock_session()->snapshot();
  if (!snapshot) return std::unexpected(snapshot.error());
  auto progress = daily_progress(*snapshot, shoot_day_id);
  if (!progress) return refuse(NamedRefusal::ShootDayMissing, shoot_day_id);
  return std::move(*progress);
}

}  // namespace kelvo::desktop
