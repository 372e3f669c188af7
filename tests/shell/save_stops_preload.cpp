// Loaded into a child process (LD_PRELOAD), this stops the process at a
// chosen point of a save, where its parent kills it, or fails one write as
// a full disk would. The points are the system's own calls, so the program
// saves as it always does:
//
//   CORVELLE_STOP_WRITING_FILE, CORVELLE_STOP_WRITING_AFTER
//       stop before a write into that file once that many bytes went into it
//   CORVELLE_STOP_UNLINKING_FILE
//       stop before that file is removed
//   CORVELLE_FAIL_WRITING_FILE, CORVELLE_FAIL_WRITING_AFTER
//       the first write into that file after that many bytes fails (ENOSPC)
//
// "Stop" is SIGSTOP: the parent sees the process stopped and sends SIGKILL.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using WriteCall = ssize_t (*)(int, const void*, size_t);
using UnlinkCall = int (*)(const char*);

// A file named by the environment and the bytes written into it so far.
struct Watched {
  explicit Watched(const char* fileVariable, const char* afterVariable) {
    const char* file = std::getenv(fileVariable);
    const char* after = afterVariable ? std::getenv(afterVariable) : nullptr;
    if (file) path = file;
    if (after) limit = std::atoll(after);
  }
  bool Is(int fd) const {
    if (path.empty()) return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char name[4096];
    const ssize_t n = ::readlink(link, name, sizeof name - 1);
    return n > 0 && path.compare(0, std::string::npos, name, static_cast<size_t>(n)) == 0;
  }
  std::string path;
  long long limit = 0;
  std::atomic<long long> written{0};
  std::atomic<bool> done{false};
};

Watched& StopWriting() {
  static Watched watched("CORVELLE_STOP_WRITING_FILE", "CORVELLE_STOP_WRITING_AFTER");
  return watched;
}

Watched& FailWriting() {
  static Watched watched("CORVELLE_FAIL_WRITING_FILE", "CORVELLE_FAIL_WRITING_AFTER");
  return watched;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  static const auto real = reinterpret_cast<WriteCall>(::dlsym(RTLD_NEXT, "write"));
  Watched& stop = StopWriting();
  const bool stopping = stop.Is(fd);
  if (stopping && !stop.done && stop.written >= stop.limit) {
    stop.done = true;
    ::raise(SIGSTOP);
  }
  Watched& fail = FailWriting();
  const bool failing = fail.Is(fd);
  if (failing && !fail.done && fail.written >= fail.limit) {
    fail.done = true;
    errno = ENOSPC;
    return -1;
  }
  const ssize_t n = real(fd, bytes, count);
  if (n > 0 && stopping) stop.written += n;
  if (n > 0 && failing) fail.written += n;
  return n;
}

extern "C" int unlink(const char* name) {
  static const auto real = reinterpret_cast<UnlinkCall>(::dlsym(RTLD_NEXT, "unlink"));
  static const char* stopAt = std::getenv("CORVELLE_STOP_UNLINKING_FILE");
  if (stopAt && std::strcmp(stopAt, name) == 0) ::raise(SIGSTOP);
  return real(name);
}
