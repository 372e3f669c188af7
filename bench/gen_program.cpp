// gen_program --lines N | --size-mb M  [-o FILE]
// Writes a deterministic generated G-code program (to stdout without -o).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gen_program_lib.h"

int main(int argc, char** argv) {
  std::size_t lines = 1000000;
  const char* out = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--lines") && i + 1 < argc) {
      lines = std::strtoull(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--size-mb") && i + 1 < argc) {
      // About 32 bytes a line.
      lines = static_cast<std::size_t>(std::strtod(argv[++i], nullptr) * 1024 * 1024 / 32);
    } else if (!std::strcmp(argv[i], "-o") && i + 1 < argc) {
      out = argv[++i];
    } else {
      std::fprintf(stderr, "usage: gen_program [--lines N | --size-mb M] [-o FILE]\n");
      return 2;
    }
  }
  if (out) {
    if (!corvelle::bench::WriteProgram(out, lines)) {
      std::fprintf(stderr, "gen_program: cannot write %s\n", out);
      return 1;
    }
    return 0;
  }
  const std::string text = corvelle::bench::GenerateProgram(lines);
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
