#include "ncmodel/nc_context.h"

#include <cstddef>

namespace corvelle {

namespace {

// Gives each distinct high half of the bytes in `isMember` a bit of its own
// from `nextBit` on, so that the low and high entries of a byte share a bit
// only for members. False when the bits run out.
template <typename IsMember>
bool AddNibbleSet(ByteClassNibbles& t, IsMember isMember, int& nextBit, std::uint8_t& bits) {
  for (int high = 0; high < 16; ++high) {
    std::uint8_t bit = 0;
    for (int low = 0; low < 16; ++low) {
      if (!isMember(high * 16 + low)) continue;
      if (bit == 0) {
        if (nextBit >= 8) return false;
        bit = static_cast<std::uint8_t>(1u << nextBit++);
        t.High[static_cast<std::size_t>(high)] |= bit;
        bits |= bit;
      }
      t.Low[static_cast<std::size_t>(low)] |= bit;
    }
  }
  return true;
}

// The tokenizer's byte classing takes 256-bit byte shuffles (AVX2) and
// bit counts and shifts (BMI1, BMI2).
bool ProcessorClassesBytesAtOnce() {
  static const bool yes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2");
  }();
  return yes;
}

ByteClassNibbles BuildClassNibbles(const std::array<NcCharClass, 256>& classes,
                                   bool numberCharsPlain) {
  ByteClassNibbles t;
  auto isStop = [&](int c) {
    return classes[static_cast<std::size_t>(c)] == NcCharClass::BlockEnd ||
           classes[static_cast<std::size_t>(c)] == NcCharClass::CommentStart;
  };
  auto isSkip = [&](int c) {
    return classes[static_cast<std::size_t>(c)] == NcCharClass::NullSubstitute;
  };
  int nextBit = 0;
  if (!AddNibbleSet(t, isStop, nextBit, t.StopBits) ||
      !AddNibbleSet(t, isSkip, nextBit, t.SkipBits))
    return {};
  // Read every byte back through the tables: they must give the classes.
  for (int c = 0; c < 256; ++c) {
    const std::uint8_t shared = t.Low[c & 15] & t.High[c >> 4];
    const bool stop = (shared & t.StopBits) != 0;
    const bool skip = (shared & t.SkipBits) != 0;
    if (stop != isStop(c) || skip != isSkip(c)) return {};
    // A number may stand after TAB, VT or FF: those must start words.
    if (skip && (c == '\t' || c == '\v' || c == '\f')) return {};
  }
  t.Usable = numberCharsPlain && ProcessorClassesBytesAtOnce();
  return t;
}

}  // namespace

NcContext::NcContext() : NcContext(kDefaultCommentStarters) {}

NcContext::NcContext(std::string_view commentStarters, char nullSubstitute)
    : nullSubstitute_(nullSubstitute) {
  SetCommentStarters(commentStarters);
}

void NcContext::SetCommentStarters(std::string_view set) {
  commentStarters_.assign(set);
  commentStart_.fill(false);
  for (char c : set) commentStart_[static_cast<unsigned char>(c)] = true;
  RebuildClasses();
}

void NcContext::SetNullSubstitute(char c) {
  nullSubstitute_ = c;
  RebuildClasses();
}

void NcContext::RebuildClasses() {
  // Order matters: a blank is a blank and the NUL substitute is skipped even
  // when either is listed as a comment start; a comment start wins over a
  // number character ('-' or '.' may be comment starts on some controls).
  for (int i = 0; i < 256; ++i) {
    const auto c = static_cast<unsigned char>(i);
    NcCharClass k = NcCharClass::Other;
    if (c == '\r' || c == '\n' || c == '\0') {
      k = NcCharClass::BlockEnd;
    } else if (c == ' ') {
      k = NcCharClass::Blank;
    } else if (c == static_cast<unsigned char>(nullSubstitute_)) {
      k = NcCharClass::NullSubstitute;
    } else if (commentStart_[c]) {
      k = NcCharClass::CommentStart;
    } else if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') {
      k = NcCharClass::Number;
    }
    charClass_[c] = k;
  }
  numberCharsPlain_ = true;
  for (char c : std::string_view("0123456789+-."))
    if (charClass_[static_cast<unsigned char>(c)] != NcCharClass::Number) numberCharsPlain_ = false;
  nibbles_ = BuildClassNibbles(charClass_, numberCharsPlain_);
}

}  // namespace corvelle
