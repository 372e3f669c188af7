#pragma once
// The G and M codes a motion record says, as the words a G-code block would
// hold: a bit of its sets, the work offset of the 54..59 bit, the cycle of
// its cycle bits, an APT CL AUXFUN or PREFUN number. The writers ask a
// record of an APT CL or conversational program for them where they ask a
// G-code block for its words, and so does the account of the words.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "ncmodel/motion_record.h"

namespace corvelle::analysis {

namespace record_codes {

struct CodeBit {
  std::uint32_t Bit;
  double Value;
};

inline constexpr CodeBit kGCodes[] = {
    {GCodeBits::G0, 0},   {GCodeBits::G1, 1},   {GCodeBits::G2, 2},   {GCodeBits::G3, 3},
    {GCodeBits::G4, 4},   {GCodeBits::G10, 10}, {GCodeBits::G17, 17}, {GCodeBits::G18, 18},
    {GCodeBits::G19, 19}, {GCodeBits::G40, 40}, {GCodeBits::G41, 41}, {GCodeBits::G42, 42},
    {GCodeBits::G43, 43}, {GCodeBits::G44, 44}, {GCodeBits::G49, 49}, {GCodeBits::G52, 52},
    {GCodeBits::G53, 53}, {GCodeBits::G80, 80}, {GCodeBits::G90, 90}, {GCodeBits::G91, 91},
    {GCodeBits::G92, 92}, {GCodeBits::G98, 98}, {GCodeBits::G99, 99}, {GCodeBits::G28, 28},
    {GCodeBits::G94, 94}, {GCodeBits::G95, 95}, {GCodeBits::G96, 96}, {GCodeBits::G97, 97},
};
inline constexpr CodeBit kGCodes2[] = {
    {GCode2Bits::G20, 20}, {GCode2Bits::G21, 21}, {GCode2Bits::G30, 30},
    {GCode2Bits::G93, 93}, {GCode2Bits::G68, 68}, {GCode2Bits::G69, 69},
};
inline constexpr CodeBit kMCodes[] = {
    {MCodeBits::M0, 0},   {MCodeBits::M1, 1},   {MCodeBits::M2, 2},     {MCodeBits::M3, 3},
    {MCodeBits::M4, 4},   {MCodeBits::M5, 5},   {MCodeBits::M6, 6},     {MCodeBits::M7, 7},
    {MCodeBits::M8, 8},   {MCodeBits::M9, 9},   {MCodeBits::M19, 19},   {MCodeBits::M20, 20},
    {MCodeBits::M25, 25}, {MCodeBits::M26, 26}, {MCodeBits::M30, 30},   {MCodeBits::M98, 98},
    {MCodeBits::M99, 99}, {MCodeBits::M97, 97}, {MCodeBits::M198, 198}, {MCodeBits::M13, 13},
    {MCodeBits::M14, 14},
};

// The code of each bit of a set, by bit number (-1: a bit that names none).
struct CodesByBit {
  double Value[32];
  std::uint32_t Named = 0;  // the bits that name a code
  template <std::size_t N>
  constexpr explicit CodesByBit(const CodeBit (&bits)[N]) : Value() {
    for (double& v : Value) v = -1;
    for (const CodeBit& c : bits) {
      Value[std::countr_zero(c.Bit)] = c.Value;
      Named |= c.Bit;
    }
  }
};
inline constexpr CodesByBit kGByBit{kGCodes};
inline constexpr CodesByBit kG2ByBit{kGCodes2};
inline constexpr CodesByBit kMByBit{kMCodes};

template <class Code>
void EachSetBit(std::uint32_t bits, const CodesByBit& codes, char letter, Code& code) {
  for (bits &= codes.Named; bits != 0; bits &= bits - 1)
    code(letter, codes.Value[std::countr_zero(bits)]);
}

// The first n in first..last whose bit is set, or UnsetValue.
inline double FirstOf(std::uint32_t flags, int first, int last, std::uint32_t (*bit)(int)) {
  for (int n = first; n <= last; ++n)
    if (flags & bit(n)) return n;
  return UnsetValue;
}

}  // namespace record_codes

// Calls `code(letter, value)` for each G and M code of `r` ('G' or 'M').
// A machine frame (APT ORIGIN/ FIXTUR, OFF: the 54..59 bit with G53) is its
// G53 alone; an APT PULBOR's G79 stands with the 81..89 bit.
template <class Code>
void ForEachRecordCode(const CorvelleExportRecMemory& r, Code&& code) {
  using namespace record_codes;
  EachSetBit(r.GCodes, kGByBit, 'G', code);
  EachSetBit(r.GCodes2, kG2ByBit, 'G', code);
  EachSetBit(r.MCodes, kMByBit, 'M', code);
  if ((r.GCodes & GCodeBits::G54to59) && !(r.GCodes & GCodeBits::G53) && !IsUnset(r.WorkOffset))
    code('G', r.WorkOffset);
  if (r.GCodes & GCodeBits::G70to79) {
    const double cycle = FirstOf(r.BlockFlags, 70, 79, BlockFlagBits::G7x);
    if (!IsUnset(cycle)) code('G', cycle);
  }
  if (r.GCodes & GCodeBits::G81to89) {
    double cycle = FirstOf(r.BlockFlags, 81, 89, BlockFlagBits::G8x);
    if (IsUnset(cycle)) cycle = FirstOf(r.BlockFlags, 79, 79, BlockFlagBits::G7x);
    if (!IsUnset(cycle)) code('G', cycle);
  }
  // (With the conversational mark the low content bits name a record kind.)
  if (r.ContentFlags & ContentFlagBits::Conversational) return;
  if ((r.ContentFlags & ContentFlagBits::AuxFunction) && !IsUnset(r.OffsetNumber))
    code('M', r.OffsetNumber);
  if ((r.ContentFlags & ContentFlagBits::PrepFunction) && !IsUnset(r.OffsetNumber))
    code('G', r.OffsetNumber);
}

}  // namespace corvelle::analysis
