/*
 * Hands every caller the same queue, built on the first call.
 */
#include "platform/core/worker_tasks.h"

namespace pf {

MainThreadQueue& worker_tasks() {
  static MainThreadQueue queue;
  return queue;
}

}  // namespace pf
