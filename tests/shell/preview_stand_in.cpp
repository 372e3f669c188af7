// A stand-in for the preview library whose pictures take as long as the test
// wants: like the real library it serialises its calls, and each call waits
// until the test releases it. The picture is one colour: red for a program
// whose name holds "circle", blue for any other.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

std::mutex callLock;  // one picture at a time, as in the real library
std::mutex stateLock;
std::condition_variable changed;
int started = 0;
int finished = 0;
int released = 0;

void Put16(std::vector<unsigned char>& b, std::uint16_t v) {
  b.push_back(v & 0xFF);
  b.push_back(v >> 8);
}
void Put32(std::vector<unsigned char>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}

bool WriteBmp(const char* path, int width, int height, bool red) {
  const int row = (width * 3 + 3) / 4 * 4;
  std::vector<unsigned char> b;
  b.push_back('B');
  b.push_back('M');
  Put32(b, 54 + row * height);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, width);
  Put32(b, height);
  Put16(b, 1);
  Put16(b, 24);
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      b.push_back(red ? 0 : 255);  // blue
      b.push_back(0);              // green
      b.push_back(red ? 255 : 0);  // red
    }
    for (int p = width * 3; p < row; ++p) b.push_back(0);
  }
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int CNCToBMP(const char* ncFile,
                                                               const char* bmpFile, int width,
                                                               int height, const std::uint32_t*,
                                                               const double*, int) {
  const std::lock_guard<std::mutex> call(callLock);
  std::unique_lock<std::mutex> state(stateLock);
  const int number = ++started;
  changed.notify_all();
  // Never for ever: a test that fails to release its draws still ends.
  changed.wait_for(state, std::chrono::seconds(30), [number] { return released >= number; });
  state.unlock();
  const bool ok = WriteBmp(bmpFile, width, height, std::strstr(ncFile, "circle") != nullptr);
  state.lock();
  ++finished;
  changed.notify_all();
  return ok ? 0 : -3;
}

extern "C" __attribute__((visibility("default"))) int PreviewStandInStarted() {
  const std::lock_guard<std::mutex> state(stateLock);
  return started;
}

extern "C" __attribute__((visibility("default"))) int PreviewStandInFinished() {
  const std::lock_guard<std::mutex> state(stateLock);
  return finished;
}

// Lets the next `n` calls (waiting or still to come) finish.
extern "C" __attribute__((visibility("default"))) void PreviewStandInRelease(int n) {
  const std::lock_guard<std::mutex> state(stateLock);
  released += n;
  changed.notify_all();
}
