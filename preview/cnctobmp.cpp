// cnctobmp: writes the preview picture of an NC program from the command line.
//   cnctobmp PROGRAM BMP WIDTH HEIGHT [TYPE] [AX AY AZ]
// Exit code 0 when the picture is written (a picture of part of the program
// says so on standard error), 1 when it is not, 2 for wrong arguments.
#include <malloc.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "preview/faskel.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

bool ReadInt(const char* text, int& out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < -2147483647L || v > 2147483647L)
    return false;
  out = static_cast<int>(v);
  return true;
}

bool ReadDouble(const char* text, double& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtod(text, &end);
  return errno == 0 && end != text && *end == '\0';
}

// Bytes the heap grows by beyond each request, and how much free memory at
// its top is kept rather than handed back.
constexpr int kHeapGrowth = 64 << 20;
constexpr int kHeapKept = 1 << 30;

// The process draws one picture and ends. The GL driver takes and frees the
// memory of every batch of lines it draws; handed back to the system at each
// free, that memory came back as fresh pages, and their first writes took a
// large share of a big program's picture. None is handed back, and the heap
// grows in large steps: pages never written cost nothing.
//
// The software rasteriser starts a thread for every processor when its
// first context is made; for one picture they cost more to start than they
// save (a one-line program took 0.8 s instead of 0.3), so it rasterises on
// the drawing thread unless the user has chosen otherwise.
void SetUpForOnePicture() {
  mallopt(M_TRIM_THRESHOLD, kHeapKept);
  mallopt(M_TOP_PAD, kHeapGrowth);
  setenv("LP_NUM_THREADS", "0", 0);
}

int Usage() {
  std::fprintf(stderr,
               "usage: cnctobmp PROGRAM BMP WIDTH HEIGHT [TYPE] [AX AY AZ]\n"
               "  WIDTH %d..%d, HEIGHT %d..%d pixels\n"
               "  TYPE 0 G-code (default), 2 APT CL, 3 conversational\n"
               "  AX AY AZ view rotation in degrees (default 0 0 0)\n",
               FASKEL_MIN_WIDTH, FASKEL_MAX_WIDTH, FASKEL_MIN_HEIGHT, FASKEL_MAX_HEIGHT);
  return kExitUsage;
}

const char* Explain(int result) {
  switch (result) {
    case FASKEL_NO_MEMORY:
      return "not enough memory to read the program";
    case FASKEL_NO_NC_FILE:
      return "cannot open the program file, or it shrank while it was read";
    case FASKEL_NO_BMP_FILE:
      return "cannot draw or write the picture";
    case FASKEL_BAD_SIZE:
      return "width or height out of range";
    case FASKEL_BAD_ANGLE:
      return "a view angle is not a finite number";
    default:
      return "failed";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6 && argc != 9) return Usage();
  int width = 0, height = 0, type = FASKEL_GCODE;
  double angles[3] = {0.0, 0.0, 0.0};
  if (!ReadInt(argv[3], width) || !ReadInt(argv[4], height)) return Usage();
  if (argc >= 6 && !ReadInt(argv[5], type)) return Usage();
  if (argc == 9)
    for (int a = 0; a < 3; ++a)
      if (!ReadDouble(argv[6 + a], angles[a])) return Usage();
  SetUpForOnePicture();
  const int result = CNCToBMP(argv[1], argv[2], width, height, nullptr, angles, type);
  if (result != FASKEL_OK) {
    std::fprintf(stderr, "cnctobmp: %s: %s (%d)\n", argv[1], Explain(result), result);
    return kExitFailed;
  }
  // The picture is written, but shows the program only in part: said here
  // as the picture says it.
  if (const char* notice = CNCToBMPNotice(); notice[0] != '\0')
    std::fprintf(stderr, "cnctobmp: %s: %s\n", argv[1], notice);
  return kExitOk;
}
