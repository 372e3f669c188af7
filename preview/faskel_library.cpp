// The exports of the preview library.
#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>
#include <string>

#include "preview/faskel.h"
#include "preview/preview_entry.h"

namespace {

// One picture at a time: the readers share their tokenizer tables.
std::mutex& CallLock() {
  static std::mutex lock;
  return lock;
}

// The notice of the calling thread's last picture. A plain array: a thread
// that ends frees nothing here, and the text outlives every call but the
// thread's next.
constexpr std::size_t kNoticeBytes = 512;
thread_local char lastNotice[kNoticeBytes] = "";

// Counts the stops asked for; the picture being drawn ends when the count
// moves on from where it stood when its drawing began.
std::atomic<unsigned> stops{0};

void KeepNotice(const std::string& notice) {
  const std::size_t n = notice.size() < kNoticeBytes - 1 ? notice.size() : kNoticeBytes - 1;
  notice.copy(lastNotice, n);
  lastNotice[n] = '\0';
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int CNCToBMP(const char* ncFile,
                                                               const char* bmpFile, int width,
                                                               int height, const uint32_t* colours,
                                                               const double* angles, int type) {
  lastNotice[0] = '\0';
  std::lock_guard<std::mutex> guard(CallLock());
  // A stop asked for from here on ends this picture, and only this one.
  const unsigned drawing = stops.load();
  const auto stopped = [drawing] { return stops.load() != drawing; };
  try {
    std::string notice;
    const int result =
        corvelle::preview::MakePicture(ncFile, bmpFile, width, height, colours, angles, type,
                                       &notice, corvelle::kWorkBudgetBytes, stopped);
    if (result == FASKEL_OK) KeepNotice(notice);
    return result;
  } catch (const std::bad_alloc&) {
    return FASKEL_NO_MEMORY;
  } catch (...) {
    // Nothing may cross the C boundary.
    return FASKEL_NO_BMP_FILE;
  }
}

extern "C" __attribute__((visibility("default"))) const char* CNCToBMPNotice(void) {
  return lastNotice;
}

extern "C" __attribute__((visibility("default"))) void CNCToBMPStop(void) { ++stops; }
