// The heap of a big program: the one restart that puts the C library's heap
// on large memory pages, and one heap for all threads.
#include "platform/large_heap_pages.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace corvelle::platform {

namespace {

constexpr char kTunables[] = "GLIBC_TUNABLES";
constexpr char kHeapPages[] = "glibc.malloc.hugetlb";
constexpr char kHeapPagesOn[] = "glibc.malloc.hugetlb=1";
constexpr char kHeaps[] = "glibc.malloc.arena_max";
// Set for the second start: "-" when the caller had no GLIBC_TUNABLES, else
// "=" and the caller's value.
constexpr char kCallersTunables[] = "CORVELLE_CALLERS_GLIBC_TUNABLES";
constexpr char kKernelSetting[] = "/sys/kernel/mm/transparent_hugepage/enabled";

std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutBackCallersTunables(const std::string& kept) {
  if (kept.empty() || kept[0] != '=')
    unsetenv(kTunables);
  else
    setenv(kTunables, kept.c_str() + 1, 1);
  unsetenv(kCallersTunables);
}

// Every thread takes its memory from the main heap, unless the caller chose
// how many heaps there are himself.
void OneHeapUnlessChosen(const std::string& callersTunables) {
  if (callersTunables.find(kHeaps) == std::string::npos) mallopt(M_ARENA_MAX, 1);
}

}  // namespace

void StartWithBigProgramHeap() {
  if (const char* kept = std::getenv(kCallersTunables)) {
    OneHeapUnlessChosen(kept[0] == '=' ? kept + 1 : "");
    PutBackCallersTunables(kept);
    return;
  }
  const char* callers = std::getenv(kTunables);
  const std::string given = callers ? callers : "";
  OneHeapUnlessChosen(given);
  const std::string kernel = ReadAll(kKernelSetting);
  // "always" gives the heap large pages without the C library's word;
  // only "madvise" needs it, and so the start again.
  if (kernel.find("[madvise]") == std::string::npos) return;
  if (given.find(kHeapPages) != std::string::npos) return;

  // The command line as the kernel has it, arguments with any bytes.
  const std::string line = ReadAll("/proc/self/cmdline");
  std::vector<std::string> words;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t end = line.find('\0', at);
    words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  if (words.empty()) return;
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  const std::string kept = callers ? "=" + given : "-";
  setenv(kCallersTunables, kept.c_str(), 1);
  setenv(kTunables, given.empty() ? kHeapPagesOn : (given + ":" + kHeapPagesOn).c_str(), 1);
  execv("/proc/self/exe", argv.data());
  PutBackCallersTunables(kept);  // no new start: go on as we are
}

}  // namespace corvelle::platform
