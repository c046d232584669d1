#include "frontend/common/wall_pacing.h"

namespace frontend {

void WallPacing::AfterTimeStep(machine::Nanos now) {
  if (!started_ || turbo_) return;
  // The wall clock is looked at now and then only; the host sleeps when
  // virtual time is ahead.
  if (now - last_check_ < kCheckEvery) return;
  last_check_ = now;
  const int64_t ahead = (wall_origin_ + now) - wall_();
  if (ahead > kSlack) sleep_(ahead);
}

void WallPacing::Start(machine::Nanos now) {
  if (started_) return;
  started_ = true;
  Resume(now);
}

void WallPacing::Resume(machine::Nanos now) { wall_origin_ = wall_() - now; }

void WallPacing::SetTurbo(bool on, machine::Nanos now) {
  turbo_ = on;
  Resume(now);
}

}  // namespace frontend
