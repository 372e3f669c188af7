// The exports of the preview library.
#include <chrono>
#include <cstddef>
#include <mutex>
#include <new>
#include <string>

#include "preview/faskel.h"
#include "preview/preview_entry.h"

namespace {

// One picture at a time: the readers share their tokenizer tables.
std::timed_mutex& CallLock() {
  static std::timed_mutex lock;
  return lock;
}

// How often a call waiting for its turn looks whether it is still wanted.
constexpr std::chrono::milliseconds kStopLook{20};

// The notice of the calling thread's last picture. A plain array: a thread
// that ends frees nothing here, and the text outlives every call but the
// thread's next.
constexpr std::size_t kNoticeBytes = 512;
thread_local char lastNotice[kNoticeBytes] = "";

void KeepNotice(const std::string& notice) {
  const std::size_t n = notice.size() < kNoticeBytes - 1 ? notice.size() : kNoticeBytes - 1;
  notice.copy(lastNotice, n);
  lastNotice[n] = '\0';
}

int Draw(const char* ncFile, const char* bmpFile, int width, int height, const uint32_t* colours,
         const double* angles, int type, const int* stop) {
  lastNotice[0] = '\0';
  // The caller sets *stop from another thread while the picture is drawn.
  const auto stopped = [stop] {
    return stop != nullptr && __atomic_load_n(stop, __ATOMIC_ACQUIRE);
  };
  std::unique_lock<std::timed_mutex> turn(CallLock(), std::defer_lock);
  while (!turn.try_lock_for(kStopLook))
    if (stopped()) return FASKEL_STOPPED;
  try {
    std::string notice;
    const int result = corvelle::preview::MakePicture(
        ncFile, bmpFile, width, height, colours, angles, type, &notice, corvelle::kWorkBudgetBytes,
        stop != nullptr ? std::function<bool()>(stopped) : std::function<bool()>());
    if (result == FASKEL_OK) KeepNotice(notice);
    return result;
  } catch (const std::bad_alloc&) {
    return FASKEL_NO_MEMORY;
  } catch (...) {
    // Nothing may cross the C boundary.
    return FASKEL_NO_BMP_FILE;
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int CNCToBMP(const char* ncFile,
                                                               const char* bmpFile, int width,
                                                               int height, const uint32_t* colours,
                                                               const double* angles, int type) {
  return Draw(ncFile, bmpFile, width, height, colours, angles, type, nullptr);
}

extern "C" __attribute__((visibility("default"))) int CNCToBMPStoppable(
    const char* ncFile, const char* bmpFile, int width, int height, const uint32_t* colours,
    const double* angles, int type, const int* stop) {
  return Draw(ncFile, bmpFile, width, height, colours, angles, type, stop);
}

extern "C" __attribute__((visibility("default"))) const char* CNCToBMPNotice(void) {
  return lastNotice;
}
