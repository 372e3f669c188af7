#pragma once
// The generated program of the DNC benchmarks, with its CR LF line breaks and
// the same text with LF breaks (real CAM output on Linux). Each size is
// generated once.
#include <algorithm>
#include <cstddef>
#include <map>
#include <string>

#include "bench_support.h"

namespace corvelle::bench {

inline const std::string& ProgramCrLf(std::size_t lines) {
  static std::map<std::size_t, std::string> texts;
  auto it = texts.find(lines);
  if (it == texts.end()) it = texts.emplace(lines, LoadBenchProgram(lines)).first;
  return it->second;
}

inline const std::string& ProgramLf(std::size_t lines) {
  static std::map<std::size_t, std::string> texts;
  auto it = texts.find(lines);
  if (it == texts.end()) {
    std::string lf = ProgramCrLf(lines);
    lf.erase(std::remove(lf.begin(), lf.end(), '\r'), lf.end());
    it = texts.emplace(lines, std::move(lf)).first;
  }
  return it->second;
}

}  // namespace corvelle::bench
