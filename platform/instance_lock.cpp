#include "platform/instance_lock.h"

namespace corvelle::platform {

InstanceLock::InstanceLock(const QString& path) : lock_(path) {
  // Probe and listen take well under a second; a lock older than this belongs
  // to a start that hung.
  lock_.setStaleLockTime(15000);
}

bool InstanceLock::Acquire(int timeoutMs) { return lock_.tryLock(timeoutMs); }

void InstanceLock::Release() {
  if (lock_.isLocked()) lock_.unlock();
}

}  // namespace corvelle::platform
