// The heap of a big program: the one restart that puts the C library's heap
// on large memory pages, and one heap for all threads.
#include "platform/large_heap_pages.h"

#include <malloc.h>
#include <sys/prctl.h>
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

constexpr char kDeleted[] = " (deleted)";

// The program's file as the kernel knows it, " (deleted)" behind it when it
// was replaced or removed since the start (a rebuild); empty when unknown.
std::string ExeLink() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

bool Replaced(const std::string& link) {
  const std::size_t n = sizeof kDeleted - 1;
  return link.size() >= n && link.compare(link.size() - n, n, kDeleted) == 0;
}

// The process keeps the program's name (ps, top, pidof, task managers),
// however it was started again: the kernel names it after the file given to
// exec, which may have been /proc/self/exe.
void KeepProgramName() {
  std::string file = ExeLink();
  if (Replaced(file)) file.resize(file.size() - (sizeof kDeleted - 1));
  if (file.empty()) return;
  const std::string name = file.substr(file.rfind('/') + 1);
  prctl(PR_SET_NAME, name.c_str(), 0, 0, 0);
}

}  // namespace

void StartWithBigProgramHeap() {
  if (const char* kept = std::getenv(kCallersTunables)) {
    KeepProgramName();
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
  // Started again from its own file, the process keeps its name; from
  // /proc/self/exe (the file replaced meanwhile) it names itself again.
  const std::string file = ExeLink();
  execv(file.empty() || Replaced(file) ? "/proc/self/exe" : file.c_str(), argv.data());
  PutBackCallersTunables(kept);  // no new start: go on as we are
}

}  // namespace corvelle::platform
