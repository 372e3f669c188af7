#pragma once
// Outputs compared with what an earlier build produced, byte for byte: small
// outputs against files kept beside the tests, large ones (pictures, the
// generated program's outputs) against a manifest of hashes. With
// CORVELLE_WRITE_GOLDEN=1 in the environment every comparison writes what it
// got instead and fails, so that the written files are read before they are
// committed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace corvelle::testing::golden {

inline bool WriteRequested() { return std::getenv("CORVELLE_WRITE_GOLDEN") != nullptr; }

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Lines cut after each LF, the breaks kept so that a lost CR shows.
inline std::vector<std::string> LinesKeepingBreaks(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

inline std::string Visible(const std::string& line) {
  std::string out;
  for (const char ch : line) {
    if (ch == '\r')
      out += "\\r";
    else if (ch == '\n')
      out += "\\n";
    else
      out += ch;
  }
  return out;
}

// A line diff by longest common subsequence: "-" expected only, "+" actual
// only, with two lines of context about each change. Texts longer than
// kMaxDiffLines show their first differing line instead: the table would
// not fit in memory.
inline constexpr std::size_t kMaxDiffLines = 4000;

inline std::string FirstDifference(const std::string& expected, const std::string& actual) {
  const auto a = LinesKeepingBreaks(expected);
  const auto b = LinesKeepingBreaks(actual);
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  std::ostringstream out;
  out << "first difference at line " << i + 1 << " (expected " << a.size() << " lines, got "
      << b.size() << ")\n";
  out << "- " << (i < a.size() ? Visible(a[i]) : std::string("<end>")) << '\n';
  out << "+ " << (i < b.size() ? Visible(b[i]) : std::string("<end>")) << '\n';
  return out.str();
}

inline std::string ReadableDiff(const std::string& expected, const std::string& actual) {
  const auto a = LinesKeepingBreaks(expected);
  const auto b = LinesKeepingBreaks(actual);
  if (a.size() > kMaxDiffLines || b.size() > kMaxDiffLines)
    return FirstDifference(expected, actual);
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t j = m; j-- > 0;)
      lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
  struct Op {
    char Mark;
    std::size_t Line;  // 1-based in the file the mark names (expected for ' ')
    std::string Text;
  };
  std::vector<Op> ops;
  std::size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && a[i] == b[j]) {
      ops.push_back({' ', i + 1, a[i]});
      ++i, ++j;
    } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
      ops.push_back({'-', i + 1, a[i]});
      ++i;
    } else {
      ops.push_back({'+', j + 1, b[j]});
      ++j;
    }
  }
  constexpr std::size_t kContext = 2;
  std::ostringstream out;
  out << "--- expected\n+++ actual\n";
  std::size_t shownUpTo = 0;
  for (std::size_t k = 0; k < ops.size(); ++k) {
    if (ops[k].Mark == ' ') continue;
    const std::size_t from = std::max(shownUpTo, k >= kContext ? k - kContext : 0);
    if (from > shownUpTo || shownUpTo == 0) out << "@@\n";
    for (std::size_t c = from; c < k; ++c)
      out << "  " << ops[c].Line << ": " << Visible(ops[c].Text) << '\n';
    out << ops[k].Mark << ' ' << ops[k].Line << ": " << Visible(ops[k].Text) << '\n';
    std::size_t last = k;
    for (std::size_t c = k + 1; c < ops.size() && c <= last + kContext; ++c) {
      if (ops[c].Mark != ' ') last = c;
      out << (ops[c].Mark == ' ' ? ' ' : ops[c].Mark) << ' ' << ops[c].Line << ": "
          << Visible(ops[c].Text) << '\n';
      k = c;
    }
    shownUpTo = k + 1;
  }
  return out.str();
}

// The output against the file at `path`; in write mode the file is written.
inline void ExpectMatchesFile(const std::string& path, const std::string& actual) {
  if (WriteRequested()) {
    WriteBytes(path, actual);
    ADD_FAILURE() << "written " << path << ": read it before committing";
    return;
  }
  std::ifstream probe(path, std::ios::binary);
  ASSERT_TRUE(probe.good()) << "missing expected output " << path;
  const std::string expected = ReadBytes(path);
  EXPECT_TRUE(actual == expected) << path << " differs:\n" << ReadableDiff(expected, actual);
}

// 64-bit FNV-1a.
inline std::uint64_t Fnv1a64(const char* data, std::size_t size) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::size_t i = 0; i < size; ++i) {
    h ^= static_cast<unsigned char>(data[i]);
    h *= 0x100000001b3ull;
  }
  return h;
}

// A large output as the manifest keeps it: its size, the hash of the whole,
// and the hash of every block of kHashBlockBytes, so that a mismatch can name
// the first block that differs and the line it starts in.
inline constexpr std::size_t kHashBlockBytes = 64 * 1024;

struct HashedOutput {
  std::size_t Size = 0;
  std::uint64_t Whole = 0;
  std::vector<std::uint64_t> Blocks;
  bool operator==(const HashedOutput&) const = default;
};

inline HashedOutput HashOf(const std::string& bytes) {
  HashedOutput h;
  h.Size = bytes.size();
  h.Whole = Fnv1a64(bytes.data(), bytes.size());
  for (std::size_t at = 0; at < bytes.size(); at += kHashBlockBytes)
    h.Blocks.push_back(Fnv1a64(bytes.data() + at, std::min(kHashBlockBytes, bytes.size() - at)));
  return h;
}

inline std::string Hex(std::uint64_t v) {
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(v));
  return buffer;
}

// One line a key: "key size whole block block ...".
inline std::string ManifestLine(const std::string& key, const HashedOutput& h) {
  std::string line = key + ' ' + std::to_string(h.Size) + ' ' + Hex(h.Whole);
  for (const std::uint64_t b : h.Blocks) line += ' ' + Hex(b);
  return line;
}

inline std::map<std::string, HashedOutput> ReadManifest(const std::string& path) {
  std::map<std::string, HashedOutput> entries;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string key, hex;
    HashedOutput h;
    fields >> key >> h.Size >> hex;
    h.Whole = std::stoull(hex, nullptr, 16);
    while (fields >> hex) h.Blocks.push_back(std::stoull(hex, nullptr, 16));
    entries[key] = h;
  }
  return entries;
}

// Where two hashed outputs part: the first block whose hash differs, and the
// line of `actual` that block starts in.
inline std::string HashDifference(const HashedOutput& expected, const HashedOutput& actual,
                                  const std::string& actualBytes) {
  std::ostringstream out;
  out << "expected " << expected.Size << " bytes, got " << actual.Size;
  std::size_t block = 0;
  while (block < expected.Blocks.size() && block < actual.Blocks.size() &&
         expected.Blocks[block] == actual.Blocks[block])
    ++block;
  const std::size_t offset = std::min(block * kHashBlockBytes, actualBytes.size());
  const std::size_t line =
      1 + std::count(actualBytes.begin(), actualBytes.begin() + static_cast<long>(offset), '\n');
  out << "; first differing block starts at byte " << offset << " (line " << line
      << " of the output)";
  return out.str();
}

// The hashes of large outputs kept in one manifest file. In write mode an
// entry is replaced and the file rewritten at once.
class HashManifest {
 public:
  explicit HashManifest(std::string path) : path_(std::move(path)) {
    entries_ = ReadManifest(path_);
  }

  void ExpectMatches(const std::string& key, const std::string& actualBytes) {
    const HashedOutput actual = HashOf(actualBytes);
    if (WriteRequested()) {
      entries_[key] = actual;
      Save();
      ADD_FAILURE() << "written " << key << " into " << path_;
      return;
    }
    const auto found = entries_.find(key);
    ASSERT_TRUE(found != entries_.end()) << "no entry " << key << " in " << path_;
    EXPECT_TRUE(found->second == actual)
        << key << " differs: " << HashDifference(found->second, actual, actualBytes);
  }

 private:
  void Save() const {
    std::string text =
        "# Hashes of large outputs: key, size, FNV-1a 64 of the whole, of each 64 KiB block.\n";
    for (const auto& [key, h] : entries_) text += ManifestLine(key, h) + '\n';
    WriteBytes(path_, text);
  }

  std::string path_;
  std::map<std::string, HashedOutput> entries_;
};

}  // namespace corvelle::testing::golden
