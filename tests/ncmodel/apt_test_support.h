#pragma once
// Shared helpers of the APT CL reader tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "ncmodel/apt_cl_reader.h"

namespace corvelle::apt_test {

using Rec = CorvelleExportRecMemory;

struct Reading {
  std::vector<Rec> records;
  AptReadStatus status;
};

// Lines joined by CR LF, as the document windows hand their text over.
template <typename Lines>
std::string ProgramOf(const Lines& lines) {
  std::string text;
  bool first = true;
  for (std::string_view l : lines) {
    if (!first) text += "\r\n";
    text += l;
    first = false;
  }
  return text;
}

inline std::string Program(std::initializer_list<std::string_view> lines) {
  return ProgramOf(lines);
}

inline Reading Read(std::string_view text, bool keepPrint = false) {
  Reading r;
  AptReaderOptions options;
  options.KeepPrint = keepPrint;
  r.status = ReadAptClProgram(text, NcContext(), options, r.records);
  return r;
}

inline Reading Read(std::initializer_list<std::string_view> lines, bool keepPrint = false) {
  return Read(Program(lines), keepPrint);
}

// Letters bits of the upper-case letters in `s`.
constexpr std::uint32_t L(std::string_view s) {
  std::uint32_t bits = 0;
  for (char c : s) bits |= LetterBits::Of(c);
  return bits;
}

// A table case: a program, and what its last record (or, with `at`, the
// record at that index) must hold. kAny leaves a word unchecked.
inline constexpr std::uint32_t kAny = 0xFFFFFFFFu;

struct FieldValue {
  double Rec::*field;
  double value;
  const char* name;
};
#define APT_FIELD(f, v) \
  ::corvelle::apt_test::FieldValue { &::corvelle::CorvelleExportRecMemory::f, (v), #f }

struct RecordCase {
  const char* name;
  std::vector<std::string_view> lines;
  std::size_t records;  // records the program appends
  bool keepPrint = false;
  int at = -1;  // record checked; -1: the last
  std::uint32_t letters = kAny;
  std::uint32_t gcodes = kAny;
  std::uint32_t gcodes2 = kAny;
  std::uint32_t mcodes = kAny;
  std::uint32_t content = kAny;
  std::uint32_t errors = kAny;
  std::uint32_t blockFlags = kAny;
  std::vector<FieldValue> values{};
  int line = 0;  // 0: unchecked
};

inline void CheckCase(const RecordCase& c) {
  SCOPED_TRACE(c.name);
  const Reading r = Read(ProgramOf(c.lines), c.keepPrint);
  ASSERT_EQ(r.records.size(), c.records);
  if (c.records == 0) return;
  const Rec& rec = r.records[c.at < 0 ? r.records.size() - 1 : static_cast<std::size_t>(c.at)];
  const auto word = [](const char* what, std::uint32_t expected, std::uint32_t actual) {
    if (expected != kAny) {
      EXPECT_EQ(actual, expected) << what << std::hex << " 0x" << actual;
    }
  };
  word("Letters", c.letters, rec.Letters);
  word("GCodes", c.gcodes, rec.GCodes);
  word("GCodes2", c.gcodes2, rec.GCodes2);
  word("MCodes", c.mcodes, rec.MCodes);
  word("ContentFlags", c.content, rec.ContentFlags);
  word("Errors", c.errors, rec.Errors);
  word("BlockFlags", c.blockFlags, rec.BlockFlags);
  for (const FieldValue& v : c.values) EXPECT_EQ(rec.*(v.field), v.value) << v.name;
  if (c.line != 0) {
    EXPECT_EQ(rec.Line, c.line);
  }
}

}  // namespace corvelle::apt_test
