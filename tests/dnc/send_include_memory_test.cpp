// How much memory send preparation holds while it expands INCLUDE files: a
// program that names one large file many times must not keep a copy per
// statement. Every allocation of this test program is counted, so the
// program has a file of its own.
#include <gtest/gtest.h>
#include <malloc.h>

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cstdlib>
#include <new>

#include "dnc/send_preparation.h"

namespace {

std::atomic<int64_t> liveBytes{0};
std::atomic<int64_t> peakBytes{0};

void Count(int64_t delta) {
  const int64_t now = liveBytes.fetch_add(delta) + delta;
  int64_t peak = peakBytes.load();
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  Count(static_cast<int64_t>(malloc_usable_size(p)));
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  Count(-static_cast<int64_t>(malloc_usable_size(p)));
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using namespace corvelle::dnc;

constexpr int kStatements = 12;
constexpr int64_t kIncludedBytes = 8 * 1024 * 1024;

TEST(SendIncludeMemory, OneLargeFileNamedTwelveTimesIsNotHeldTwelveTimes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  {
    QFile big(dir.filePath("big.nc"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    const QByteArray line("N10 G01 X12.345 Y67.89 F500\n");
    for (int64_t n = 0; n < kIncludedBytes; n += line.size()) big.write(line);
  }
  std::string program;
  for (int i = 0; i < kStatements; ++i) program += "(*INCLUDE big.nc)\n";
  MEntry m;
  m.Eob = 2;
  m.ProcessIncludes = true;
  FileIncludeResolver resolver(dir.path());
  SendPreparationInput input;
  input.text = program;
  input.machine = &m;
  input.includes = &resolver;
  input.tempFolder = dir.path();
  DncTransfer transfer;

  const int64_t before = liveBytes.load();
  peakBytes.store(before);
  const SendPreparationResult result = PrepareSendFile(input, transfer);
  const int64_t held = peakBytes.load() - before;

  ASSERT_TRUE(result.ok) << result.error;
  const int64_t fileBytes = QFile(dir.filePath("big.nc")).size();
  EXPECT_EQ(result.count, kStatements * fileBytes);
  // Less than one copy of the file, let alone twelve.
  EXPECT_LT(held, fileBytes) << "bytes held at the peak: " << held;
  QFile::remove(QString::fromStdString(transfer.DncTempFile));
}

}  // namespace
