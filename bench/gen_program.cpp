// gen_program --lines N | --size-mb M  [-o FILE]
// Writes a deterministic generated G-code program (to stdout without -o) and
// reports on stderr the time its feed moves take at their programmed feeds
// (sum of length / F), the figure a machining-time estimate must reproduce.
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
  corvelle::bench::GeneratedProgramStats stats;
  const std::string text = corvelle::bench::GenerateProgram(lines, &stats);
  std::fprintf(stderr,
               "gen_program: feed-only time %.3f min (%.0f s) over %.3f of feed moves, "
               "%zu tool changes\n",
               stats.FeedMinutes, stats.FeedMinutes * 60.0, stats.FeedLength, stats.ToolChanges);
  std::FILE* f = out ? std::fopen(out, "wb") : stdout;
  if (!f) {
    std::fprintf(stderr, "gen_program: cannot write %s\n", out);
    return 1;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (out) ok = std::fclose(f) == 0 && ok;
  if (!ok) std::fprintf(stderr, "gen_program: cannot write %s\n", out ? out : "the output");
  return ok ? 0 : 1;
}
