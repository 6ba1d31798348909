/*
 * Records in a suspending routine's promise what it waits for; Scene::RunRoutines polls that to
 * decide when to resume it.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace engine {

void routine_detail::MarkSuspended(Routine::promise_type& p, RoutineWait wait) {
  p.wait = wait;
  p.suspendFrame = Time::FrameCount();
}

void WaitForSeconds::await_suspend(Routine::HandleType h) const {
  routine_detail::MarkSuspended(h.promise(), RoutineWait::Seconds);
  // Absolute deadline: waiting 0.5 at game time 10 gives 10.5.
  h.promise().until = Time::GameTime() + seconds;
}

void WaitUntil::await_suspend(Routine::HandleType h) const {
  routine_detail::MarkSuspended(h.promise(), RoutineWait::Condition);
  h.promise().condition = condition;
}

}  // namespace engine
