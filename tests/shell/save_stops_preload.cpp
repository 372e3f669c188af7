// Loaded into a child process (LD_PRELOAD), this stops the process at a
// chosen point of a save, where its parent kills it or lets it go on, or
// fails one write as a full disk would. The points are the system's own
// calls, so the program saves as it always does:
//
//   CORVELLE_STOP_WRITING_FILE, CORVELLE_STOP_WRITING_AFTER
//       stop before a write into that file once that many bytes went into it
//   CORVELLE_STOP_SYNCING_FILE
//       stop before that file is flushed to the disk
//   CORVELLE_STOP_TRUNCATING_FILE
//       stop before that file is cut to its length
//   CORVELLE_STOP_UNLINKING_FILE
//       stop before that file is removed
//   CORVELLE_FAIL_WRITING_FILE, CORVELLE_FAIL_WRITING_AFTER
//       the first write into that file after that many bytes fails (ENOSPC)
//
// A file name ending in "*" stands for every name that begins with the rest
// (the files a save keeps beside a program carry numbers in their names).
// Each stop happens once. "Stop" is SIGSTOP: the parent sees the process
// stopped and sends SIGKILL, or SIGCONT.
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
using FdCall = int (*)(int);
using TruncateCall = int (*)(int, off_t);
using UnlinkCall = int (*)(const char*);

// Whether `name` is the file `path` names (a name ending in "*": begins with the rest).
bool NameMatches(const std::string& path, const char* name, size_t length) {
  if (!path.empty() && path.back() == '*')
    return length >= path.size() - 1 &&
           path.compare(0, path.size() - 1, name, path.size() - 1) == 0;
  return path.compare(0, std::string::npos, name, length) == 0;
}

// A file named by the environment and the bytes written into it so far.
struct Watched {
  explicit Watched(const char* fileVariable, const char* afterVariable = nullptr) {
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
    return n > 0 && NameMatches(path, name, static_cast<size_t>(n));
  }
  // Stops the process the first time `fd` is the watched file.
  void StopAt(int fd) {
    if (!done && Is(fd)) {
      done = true;
      ::raise(SIGSTOP);
    }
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

Watched& StopSyncing() {
  static Watched watched("CORVELLE_STOP_SYNCING_FILE");
  return watched;
}

Watched& StopTruncating() {
  static Watched watched("CORVELLE_STOP_TRUNCATING_FILE");
  return watched;
}

template <typename Call>
Call Real(const char* name) {
  return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  static const auto real = Real<WriteCall>("write");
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

extern "C" int fsync(int fd) {
  static const auto real = Real<FdCall>("fsync");
  StopSyncing().StopAt(fd);
  return real(fd);
}

extern "C" int fdatasync(int fd) {
  static const auto real = Real<FdCall>("fdatasync");
  StopSyncing().StopAt(fd);
  return real(fd);
}

extern "C" int ftruncate(int fd, off_t length) {
  static const auto real = Real<TruncateCall>("ftruncate");
  StopTruncating().StopAt(fd);
  return real(fd, length);
}

extern "C" int unlink(const char* name) {
  static const auto real = Real<UnlinkCall>("unlink");
  static const char* stopAt = std::getenv("CORVELLE_STOP_UNLINKING_FILE");
  static std::atomic<bool> done{false};
  if (stopAt && !done && NameMatches(stopAt, name, std::strlen(name))) {
    done = true;
    ::raise(SIGSTOP);
  }
  return real(name);
}
