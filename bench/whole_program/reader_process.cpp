// bench_reader_process FILE: a whole process that reads a G-code program
// through the reader's record sink, as small as such a process can be: the
// file mapped, not copied, the records counted and dropped. Measured from
// outside against rs274 reading the same file.
#include <cstdio>

#include "platform/mapped_file/mapped_file.h"
#include "reader_work.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_reader_process FILE\n");
    return 2;
  }
  corvelle::platform::MappedFile file;
  if (file.Open(argv[1]) != corvelle::platform::MapResult::Mapped) {
    std::fprintf(stderr, "bench_reader_process: cannot read %s\n", argv[1]);
    return 1;
  }
  std::printf("records %zu\n", corvelle::bench::ReadThroughCountingSink(file.View()));
  return 0;
}
