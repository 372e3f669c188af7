// The editor starts a big program on large heap pages and one heap: the new start runs with
// the C library told so, and what the editor later hands to the programs it
// runs is the environment its caller gave it.
#include "platform/large_heap_pages.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_process_report.h"

namespace {

using corvelle::platform::StartWithBigProgramHeap;

constexpr char kReportTo[] = "CORVELLE_TEST_LARGE_PAGES_REPORT";
constexpr char kTunables[] = "GLIBC_TUNABLES";
constexpr char kHeapPagesOn[] = "glibc.malloc.hugetlb=1";
constexpr char kUnset[] = "(unset)";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether the process image was started with the heap on large pages. The C
// library cuts GLIBC_TUNABLES into its parts where it reads them, so the
// started environment is searched as a whole.
bool StartedOnLargePages() {
  return ReadAll("/proc/self/environ").find(kHeapPagesOn) != std::string::npos;
}

// The heaps the C library keeps once a few threads have each taken and
// given back memory of their own, as malloc_info lists them.
std::string HeapsAfterThreadsAllocate() {
  constexpr int kThreads = 4;
  constexpr std::size_t kScratchBytes = 1 << 20;
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([] {
      std::vector<char> scratch(kScratchBytes, 1);
      std::vector<char>().swap(scratch);
    });
  for (std::thread& t : threads) t.join();
  char* text = nullptr;
  std::size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  malloc_info(0, out);
  std::fclose(out);
  const std::string info(text, size);
  std::free(text);
  int heaps = 0;
  for (std::size_t at = info.find("<heap nr="); at != std::string::npos;
       at = info.find("<heap nr=", at + 1))
    ++heaps;
  return heaps == 1 ? "one heap" : std::to_string(heaps) + " heaps";
}

// Run only as the child of the test below: starts on large pages, then says
// what it runs with and what it would hand on.
TEST(LargeHeapPagesChild, Report) {
  const char* to = std::getenv(kReportTo);
  if (!to) GTEST_SKIP() << "run by LargeHeapPages only";
  StartWithBigProgramHeap();
  const char* handedOn = std::getenv(kTunables);
  const bool leftOver = std::getenv("CORVELLE_CALLERS_GLIBC_TUNABLES") != nullptr;
  std::ofstream(to) << (StartedOnLargePages() ? "large pages" : "small pages") << '\n'
                    << (handedOn ? handedOn : kUnset) << '\n'
                    << (leftOver ? "restart's own variable left behind" : "") << '\n'
                    << HeapsAfterThreadsAllocate() << '\n';
}

struct Case {
  const char* callers;  // nullptr: the caller sets none
  const char* pages;
  const char* heaps;
};

TEST(LargeHeapPages, TheProgramRunsOnLargePagesAndHandsOnItsCallersEnvironment) {
  const std::string kernel = ReadAll("/sys/kernel/mm/transparent_hugepage/enabled");
  if (kernel.empty() || kernel.find("[never]") != std::string::npos)
    GTEST_SKIP() << "large pages are off in this kernel";
  const Case cases[] = {
      {nullptr, "large pages", "one heap"},
      // The caller's own choices stand, and no restart is made for pages.
      {"glibc.malloc.arena_max=2", "large pages", "2 heaps"},
      {"glibc.malloc.hugetlb=0", "small pages", "one heap"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> said =
        corvelle::test::RunChildReport("LargeHeapPagesChild.Report", kReportTo, [&c] {
          if (c.callers)
            setenv(kTunables, c.callers, 1);
          else
            unsetenv(kTunables);
        });
    ASSERT_TRUE(said.has_value());
    const std::string handedOn = c.callers ? c.callers : kUnset;
    EXPECT_EQ(*said, std::string(c.pages) + '\n' + handedOn + "\n\n" + c.heaps + '\n')
        << "caller's GLIBC_TUNABLES: " << handedOn;
  }
}

}  // namespace
