#pragma once

#include <QLockFile>
#include <QString>

namespace corvelle::platform {

// Held from the probe for a running instance until this instance listens (or
// has decided not to), so that two starts at once see each other.
class InstanceLock {
 public:
  explicit InstanceLock(const QString& path);
  // Waits up to timeoutMs; a lock left by a dead process is taken over.
  bool Acquire(int timeoutMs);
  void Release();

 private:
  QLockFile lock_;
};

}  // namespace corvelle::platform
