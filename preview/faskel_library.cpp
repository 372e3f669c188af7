// The one export of the preview library.
#include <mutex>
#include <new>

#include "preview/faskel.h"
#include "preview/preview_entry.h"

namespace {

// One picture at a time: the readers share their tokenizer tables.
std::mutex& CallLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int CNCToBMP(const char* ncFile,
                                                               const char* bmpFile, int width,
                                                               int height, const uint32_t* colours,
                                                               const double* angles, int type) {
  std::lock_guard<std::mutex> guard(CallLock());
  try {
    return corvelle::preview::MakePicture(ncFile, bmpFile, width, height, colours, angles, type);
  } catch (const std::bad_alloc&) {
    return FASKEL_NO_MEMORY;
  } catch (...) {
    // Nothing may cross the C boundary.
    return FASKEL_NO_BMP_FILE;
  }
}
