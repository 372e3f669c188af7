// The program splitter against a plain model of its rule: streams of tapes
// built at random from the pieces a control punches, each piece's owner
// known as it is built, cut whole, a byte at a time and in random chunks,
// in ASCII and in EIA.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dnc/eia_table.h"
#include "dnc/program_end_scanner.h"

using namespace corvelle::dnc;

namespace {

constexpr int kStreams = 400;
constexpr int kMostTapes = 4;
constexpr int kMostBodyLines = 5;
constexpr int kLongestChunk = 40;

// Where each byte goes, written as the splitter's parts read: the bytes of
// each program in order, "!" after its end mark, "|" before the next.
using Parts = std::string;

// The model. A tape is its leader (punch-on, DEL or NUL leader), its opening
// "%", its blocks, its end mark and the rest of that line, after an end word
// the lines without program words and the closing "%" line, and the blank
// tape, punch-off or end-of-file codes after it: all of that is its
// program, the end mark counted once, right after the mark.
struct PunchedTape {
  std::string before;  // leader and opening "%"
  std::string body;    // blocks up to the mark
  std::string mark;
  std::string after;  // the rest: the ended program's
  Parts Expected() const { return before + body + mark + "!" + after; }
  std::string Bytes() const { return before + body + mark + after; }
};

enum class TapeFraming { OpenedAndClosed, OpenedOnly, ClosedOnly };

class TapeMaker {
 public:
  TapeMaker(std::mt19937& random, bool endWord, bool eia, TapeFraming framing)
      : random_(random), endWord_(endWord), eia_(eia), framing_(framing) {}

  PunchedTape Make(int number, bool first) {
    PunchedTape t;
    // Leaders: a punch-on or a DEL leader opens any tape; an EIA tape has
    // only NULs (its DEL is blank tape after the one before).
    const int lead = Pick(first ? 4 : 3);
    if (eia_) {
      if (lead == 1 && first) t.before += std::string(3, '\0');
    } else if (lead == 1) {
      t.before += '\x12';
    } else if (lead == 2) {
      t.before += std::string(4, '\x7F');
    } else if (lead == 3) {
      t.before += std::string(5, '\0');
    }
    const bool opened = !endWord_ || framing_ != TapeFraming::ClosedOnly;
    if (opened) t.before += "%\r\n";
    t.body = "O" + std::to_string(1000 + number) + "\r\n";
    for (int n = Pick(kMostBodyLines + 1); n > 0; --n) t.body += Block();
    if (endWord_) {
      t.body += Pick(2) == 0 ? "N9990 " : "";
      t.mark = "M30";
      if (!eia_) {
        const char* rests[] = {"", " (100% DONE)", " ; END OF PART 100%", " (M30)"};
        t.after += rests[Pick(4)];
      }
      t.after += "\r\n";
      if (!eia_) {
        const char* lines[] = {"(END OF PART)\r\n", "; M30 AGAIN 100%\r\n", "\r\n"};
        for (int n = Pick(3); n > 0; --n) t.after += lines[Pick(3)];
      }
      if (framing_ != TapeFraming::OpenedOnly) t.after += "%\r\n";
    } else {
      t.mark = "%";
      t.after += "\r\n";
    }
    // Blank tape, punch-off, end of file.
    const int tail = Pick(4);
    if (tail == 1) t.after += std::string(6, '\0');
    if (tail == 2 && !eia_) t.after += "\x14";
    if (tail == 3 && !eia_) t.after += "\x1A";
    return t;
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  // A block with no mark a control would read, but marks in comments and
  // inside longer words.
  std::string Block() {
    const char* ascii[] = {"N10 G1 X1.5 Y-2.\r\n",          "N20 M300 S2\r\n",
                           "(FINISH PASS - FEED 100%)\r\n", "N30 G0 Z5 ; RETRACT M30 100%\r\n",
                           "N40 X1 (M30) Y2\r\n",           "; STEPOVER 40%\r\n",
                           "N50 G2 X3 (ARC %\r\n",          "N60 M3 S1000\r\n"};
    const char* eia[] = {"N10 G1 X1.5 Y-2.\r\n", "N20 M300 S2\r\n", "N30 M3 S1000\r\n",
                         "N40 X-3. Z+1\r\n"};
    return eia_ ? eia[Pick(4)] : ascii[Pick(8)];
  }

  std::mt19937& random_;
  bool endWord_, eia_;
  TapeFraming framing_;
};

// The splitter's parts, written as a Parts; `chunks` gives the sizes the
// stream comes in (cycled), 0 meaning all at once.
Parts SplitIn(const QByteArray& sequence, const QByteArray& stream, bool eia,
              const std::vector<int>& chunks) {
  ProgramSplitter split;
  split.Reset(sequence, eia);
  Parts out;
  const auto take = [&out](const std::vector<ProgramSplitter::Part>& parts) {
    for (const auto& part : parts) {
      if (part.kind == ProgramSplitter::Part::Kind::Data) out += part.bytes.toStdString();
      if (part.kind == ProgramSplitter::Part::Kind::EndMark) out += '!';
      if (part.kind == ProgramSplitter::Part::Kind::Next) out += part.endedWhole ? "|" : "?|";
    }
  };
  qsizetype at = 0;
  for (size_t k = 0; at < stream.size(); ++k) {
    const int size = chunks.empty() ? 0 : chunks[k % chunks.size()];
    const qsizetype n = size == 0 ? stream.size() - at : size;
    take(split.Take(stream.mid(at, n)));
    at += n;
  }
  take(split.Quiet());
  return out;
}

// ASCII text as EIA codes (a line end one end-of-block code), and back.
QByteArray TapeToEia(const std::string& text) {
  EiaTable send{};
  BuildEiaTable(kEiaSend, send);
  QByteArray out;
  for (const char c : text) {
    if (c == '\r') continue;
    out += c == '\0' ? c : static_cast<char>(send[static_cast<uint8_t>(c)]);
  }
  return out;
}
Parts PartsFromEia(const Parts& cut) {
  EiaTable receive{};
  BuildEiaTable(kEiaReceive, receive);
  Parts out;
  for (const char c : cut) {
    const auto u = static_cast<uint8_t>(c);
    if (c == '!' || c == '|' || c == '\0')
      out += c;
    else
      out += u == kEiaEndOfBlock ? '\n' : static_cast<char>(receive[u]);
  }
  return out;
}
Parts PartsWithoutCr(Parts cut) {
  std::erase(cut, '\r');
  return cut;
}

TEST(ProgramSplitterProperty, EveryStreamIsCutAsItsTapesWereMade) {
  std::mt19937 random(20261217);
  const TapeFraming framings[] = {TapeFraming::OpenedAndClosed, TapeFraming::OpenedOnly,
                                  TapeFraming::ClosedOnly};
  for (int s = 0; s < kStreams; ++s) {
    const bool eia = s % 4 == 3;
    const bool endWord = s % 2 == 0;
    const TapeFraming framing = framings[(s / 2) % 3];
    TapeMaker maker(random, endWord, eia, framing);
    std::string stream;
    Parts expected;
    const int tapes = 1 + static_cast<int>(random() % kMostTapes);
    for (int i = 0; i < tapes; ++i) {
      const PunchedTape tape = maker.Make(i, i == 0);
      stream += tape.Bytes();
      expected += (i == 0 ? "" : "|") + tape.Expected();
    }
    std::vector<int> chunks;
    for (int k = 0; k < 16; ++k) chunks.push_back(1 + static_cast<int>(random() % kLongestChunk));
    const QByteArray sequence = endWord ? "M30" : "%";
    const QByteArray bytes = eia ? TapeToEia(stream) : QByteArray::fromStdString(stream);
    const QByteArray mark = eia ? TapeToEia(sequence.toStdString()) : sequence;
    const Parts want = eia ? PartsWithoutCr(expected) : expected;
    const auto read = [&](const std::vector<int>& sizes) {
      const Parts cut = SplitIn(mark, bytes, eia, sizes);
      return eia ? PartsFromEia(cut) : cut;
    };
    SCOPED_TRACE(::testing::Message() << "stream " << s << (eia ? " EIA" : " ASCII") << ": "
                                      << ::testing::PrintToString(stream));
    EXPECT_EQ(read({}), want) << "whole";
    EXPECT_EQ(read({1}), want) << "a byte at a time";
    EXPECT_EQ(read(chunks), want) << "in chunks";
    if (HasFailure()) return;
  }
}

}  // namespace
