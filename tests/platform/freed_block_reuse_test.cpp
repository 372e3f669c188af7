// Once a long line is shown the heap keeps large freed blocks, unless the
// caller set the C library's thresholds himself. Each case runs in a process
// of its own: the thresholds hold for the whole process.
#include "platform/freed_block_reuse.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "child_process_report.h"

namespace {

constexpr char kReportTo[] = "CORVELLE_TEST_FREED_BLOCKS_REPORT";
// A block as large as the layout of a line of some 600 KB.
constexpr std::size_t kBlockBytes = 4u << 20;

// Run only as the child of the test below: says where a large block comes
// from once the heap was told to keep such blocks.
TEST(FreedBlockReuseChild, Report) {
  const char* to = std::getenv(kReportTo);
  if (!to) GTEST_SKIP() << "run by FreedBlockReuse only";
  corvelle::platform::KeepLargeFreedBlocks();
  const std::size_t mappedBefore = mallinfo2().hblks;
  const std::unique_ptr<char[]> block(new char[kBlockBytes]);
  block[0] = 1;
  std::ofstream(to) << (mallinfo2().hblks > mappedBefore ? "mapped afresh" : "from the heap");
}

struct Case {
  const char* variable;  // nullptr: the caller sets nothing
  const char* value;
  const char* expected;
};

TEST(FreedBlockReuse, LargeBlocksComeFromTheHeapUnlessTheCallerChoseOtherwise) {
  const Case cases[] = {
      {nullptr, nullptr, "from the heap"},
      {"MALLOC_MMAP_THRESHOLD_", "131072", "mapped afresh"},
      {"GLIBC_TUNABLES", "glibc.malloc.mmap_threshold=131072", "mapped afresh"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> said =
        corvelle::test::RunChildReport("FreedBlockReuseChild.Report", kReportTo, [&c] {
          unsetenv("MALLOC_MMAP_THRESHOLD_");
          unsetenv("MALLOC_TRIM_THRESHOLD_");
          unsetenv("GLIBC_TUNABLES");
          if (c.variable) setenv(c.variable, c.value, 1);
        });
    ASSERT_TRUE(said.has_value());
    EXPECT_EQ(*said, c.expected) << (c.variable ? c.variable : "no setting of the caller's");
  }
}

}  // namespace
