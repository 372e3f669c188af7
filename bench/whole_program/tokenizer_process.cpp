// bench_tokenizer_process FILE: a whole process that splits every block of
// a program into words, reading the file as `wc -l` does: piece by piece
// through one buffer. Measured from outside against `wc -l` on the same
// file.
#include <cstdio>

#include "tokenizer_work.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_tokenizer_process FILE\n");
    return 2;
  }
  const corvelle::bench::TokenizedCounts counts = corvelle::bench::TokenizeFile(argv[1]);
  if (!counts.Read) {
    std::fprintf(stderr, "bench_tokenizer_process: cannot read %s\n", argv[1]);
    return 1;
  }
  std::printf("blocks %zu words %zu\n", counts.Blocks, counts.Words);
  return 0;
}
