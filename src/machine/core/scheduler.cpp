/*
 * Keeps pending events in two maps that must change together: the queue, ordered by time and then
 * id, and an index from id to time, from which Cancel rebuilds the queue key.
 */
#include "machine/core/scheduler.h"

#include <cassert>

namespace machine {

Scheduler::EventId Scheduler::ScheduleAt(Nanos at, std::function<void()> action) {
  if (at < now_) at = now_;
  EventId id = next_id_++;
  queue_.emplace(Key{at, id}, std::move(action));
  when_.emplace(id, at);
  return id;
}

void Scheduler::Cancel(EventId id) {
  auto it = when_.find(id);
  if (it == when_.end()) return;
  queue_.erase(Key{it->second, id});
  when_.erase(it);
}

bool Scheduler::Pending(EventId id) const { return when_.count(id) != 0; }

Nanos Scheduler::NextEventTime() const {
  return queue_.empty() ? kNever : queue_.begin()->first.at;
}

bool Scheduler::RunNextUntil(Nanos limit) {
  if (queue_.empty()) return false;
  auto it = queue_.begin();
  if (it->first.at > limit) return false;
  if (it->first.at > now_) now_ = it->first.at;
  // The action is moved out and both entries are erased before it runs, so it can schedule or
  // cancel events freely.
  auto action = std::move(it->second);
  when_.erase(it->first.id);
  queue_.erase(it);
  action();
  return true;
}

void Scheduler::SetNow(Nanos t) {
  assert(t <= NextEventTime() || queue_.empty());
  if (t > now_) now_ = t;
}

}  // namespace machine
