// The program splitter against a plain model of its rule: streams of tapes
// built at random from a tape's grammar, each piece's owner known as it is
// built, cut whole, a byte at a time and in random chunks, in ASCII and in
// EIA (the end of data given as EIA codes or typed as text), with CR LF, LF
// and CR line ends, and with ":" program numbers where ":" starts no comment.
//
// The number of streams is kStreams; CORVELLE_SPLITTER_STREAMS asks for
// more (a long run once, by hand), CORVELLE_SPLITTER_SEED for another seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dnc/eia_table.h"
#include "dnc/program_end_scanner.h"

using namespace corvelle::dnc;

namespace {

constexpr int kStreams = 1500;
constexpr unsigned kSeed = 20261217;
constexpr int kMostPrograms = 4;
constexpr int kMostBodyLines = 5;
constexpr int kMostSubprograms = 2;
constexpr int kLongestChunk = 40;

// Where each byte goes, written as the splitter's parts read: the bytes of
// each program in order, "!" after its end mark, "|" before the next, "?|"
// before one that follows a piece without the end-of-data mark.
using Parts = std::string;

// How the programs of a stream are framed.
enum class Framing {
  OpenedAndClosed,  // "%" ... "%" every program, "%" / "%" between them
  OpenedOnly,       // "%" before every program, none after
  ClosedOnly,       // "%" after every program, none before
  BackToBack,       // one punch of several programs: "%" at its two ends only
};

enum class LineEnd { CrLf, Lf, Cr };

struct StreamKind {
  QByteArray end;  // the machine's end of data: "%", "M30" or "M2"
  bool eia;
  Framing framing;
  LineEnd lineEnd;
  bool typedEnd = false;      // EIA: the end of data typed as text, not given as codes
  bool colonNumbers = false;  // ":" starts no comment: programs may be numbered ":1001"
};

// The comment starters as shipped, and without ":".
constexpr std::string_view kShippedStarters = kProgramCommentStarters;
constexpr std::string_view kStartersWithoutColon = "(%;@[";

// Builds a stream and, beside it, what the splitter is to make of it. Text is
// written with "\n" line ends and given the stream's own at the end.
class TapeMaker {
 public:
  TapeMaker(std::mt19937& random, const StreamKind& kind) : random_(random), kind_(kind) {}

  void Make(int programs) {
    endWord_ = kind_.end != "%";
    for (int i = 0; i < programs; ++i) Program(i, i == programs - 1);
  }
  const std::string& Stream() const { return stream_; }
  const Parts& Expected() const { return expected_; }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool Ascii() const { return !kind_.eia; }
  bool Closed() const {
    return kind_.framing == Framing::OpenedAndClosed || kind_.framing == Framing::ClosedOnly;
  }
  // Bytes of the program being made.
  void Own(const std::string& bytes) {
    stream_ += bytes;
    expected_ += bytes;
  }
  void Cut(bool endedWhole) { expected_ += endedWhole ? "|" : "?|"; }

  void Program(int i, bool last) {
    const bool first = i == 0;
    if (!first) Between();
    const int lead = ChooseLeader(first);
    // A subprogram that is a tape of its own (ends with M99, no end word);
    // right after a "%" that a program number follows directly it would
    // be the program before's subprogram, not a tape of its own.
    const bool afterOpenTape =
        kind_.framing == Framing::OpenedOnly && !first && !openingTaken_ && lead == 0;
    const bool subTape =
        endWord_ && kind_.framing != Framing::BackToBack && !afterOpenTape && Pick(5) == 0;
    Leader(lead);
    const bool opened = kind_.framing == Framing::OpenedAndClosed ||
                        (kind_.framing == Framing::OpenedOnly && !openingTaken_) ||
                        (kind_.framing == Framing::BackToBack && first);
    openingTaken_ = false;
    if (opened) Own("%\n");
    Own(Number((subTape ? 2000 : 1000) + i) + "\n");
    for (int n = Pick(kMostBodyLines + 1); n > 0; --n) Own(Block());
    bool closedOnEndLine = false;  // "M30 %"
    if (subTape) {
      Own("M99\n");
      endedWhole_ = false;
    } else {
      // A "%" machine's end mark may lose its line end before the next
      // tape's "%" too.
      glued_ = !endWord_ && !last && kind_.framing == Framing::OpenedAndClosed && Pick(4) == 0;
      EndOfProgram(&closedOnEndLine);
      endedWhole_ = true;
      if (glued_) return;
    }
    bool subprograms = false;
    if (endWord_ && !subTape && !closedOnEndLine) {
      for (int n = Pick(kMostSubprograms + 1); n > 0; --n) {
        Own(Subprogram());
        subprograms = true;
      }
    }
    // The tape's closing "%" (a "%" machine's is its end mark), and what
    // it leaves after it.
    const bool closes = endWord_ && (Closed() || (kind_.framing == Framing::BackToBack && last));
    // Its line end lost before the next tape's "%" ("%%").
    glued_ = closes && !closedOnEndLine && !last && kind_.framing == Framing::OpenedAndClosed &&
             Pick(4) == 0;
    if (glued_) {
      Own("%");
      return;
    }
    if (closes && !closedOnEndLine) Own("%\n");
    if (closes || closedOnEndLine || !endWord_) Tail();
    // A tape opened by "%" and not closed: after a subprogram (its own, or
    // one after the end word), or after a program not opened by "%" itself,
    // the next "%" closes this tape, unless a punch-on or leader opens the
    // next.
    if (kind_.framing == Framing::OpenedOnly && !last && (subprograms || subTape || !opened)) {
      nextLeader_ = Ascii() ? Pick(3) : 0;
      if (nextLeader_ == 0) {
        Own("%\n");
        openingTaken_ = true;
      }
    }
  }

  // What lies between the last program and the next one.
  void Between() {
    if (glued_) {
      Cut(endedWhole_);
      nextLeader_ = 0;
      return;
    }
    // A comment line between closed tapes is a piece of its own.
    if (kind_.framing == Framing::OpenedAndClosed && Ascii() && Pick(4) == 0) {
      Cut(endedWhole_);
      Own(Pick(2) == 0 ? "(NEXT PART - 100% CHECKED)\n" : "; NEXT M30 100%\n");
      nextLeader_ = 1 + Pick(2);  // a punch-on or leader opens the tape after it
      Cut(false);
      return;
    }
    Cut(endedWhole_);
  }

  // Punch-on or a DEL leader opens any tape in ASCII; NULs lead the first.
  int ChooseLeader(bool first) {
    if (nextLeader_ >= 0) return std::exchange(nextLeader_, -1);
    if (kind_.framing == Framing::BackToBack && !first) return 0;
    return Ascii() ? Pick(first ? 4 : 3) : (first ? Pick(2) * 3 : 0);
  }
  void Leader(int lead) {
    if (lead == 1) Own("\x12");
    if (lead == 2) Own(std::string(4, '\x7F'));
    if (lead == 3) Own(std::string(5, '\0'));
  }

  // The end word (or, for a "%" machine, a last block and the "%").
  void EndOfProgram(bool* closedOnEndLine) {
    if (!endWord_) {
      if (Pick(2) == 0) Own("N9990 M30\n");
      Own("%");
      expected_ += '!';
      if (!glued_) Own("\n");
      return;
    }
    Own(Pick(2) == 0 ? "N9990 " : "");
    Own(kind_.end.toStdString());
    expected_ += '!';
    if (Ascii()) {
      const char* rests[] = {"", " (100% DONE)", " ; END OF PART 100%", " (M30 M2)", " %"};
      const int rest = Pick(Closed() ? 5 : 4);
      Own(rests[rest]);
      *closedOnEndLine = rest == 4;
    }
    Own("\n");
    if (Ascii() && !*closedOnEndLine) {
      const char* lines[] = {"(END OF PART)\n", "; M30 AGAIN 100%\n", "\n", "@ DONE M2 50%\n"};
      for (int n = Pick(3); n > 0; --n) Own(lines[Pick(4)]);
    }
  }

  // A program number: O1000, or :1000 where ":" starts no comment.
  std::string Number(int n) {
    return (kind_.colonNumbers && Pick(2) == 0 ? ":" : "O") + std::to_string(n);
  }

  // A subprogram after the end word, by O number or by label.
  std::string Subprogram() {
    std::string sub = Pick(2) == 0 ? Number(3000 + Pick(900)) + "\n"
                                   : "N" + std::to_string(100 + 10 * Pick(50)) + " G1 X2.\n";
    for (int n = Pick(3); n > 0; --n) sub += Block();
    sub += Pick(2) == 0 ? "M99\n" : "M99 P10\n";
    if (Ascii() && Pick(3) == 0) sub += "(RETURN 100%)\n";
    return sub;
  }

  // Blank tape, punch-off, end of file after a tape.
  void Tail() {
    const int tail = Pick(5);
    if (tail == 1) Own(std::string(6, '\0'));
    if (tail == 2 && Ascii()) Own("\x14");
    if (tail == 3 && Ascii()) Own("\x1A");
    if (tail == 4) Own("\n");
  }

  // A block with no mark a control would read, but marks in comments of
  // every starter and inside longer words.
  std::string Block() {
    const char* ascii[] = {"N10 G1 X1.5 Y-2.\n",
                           "N20 M300 S2\n",
                           "(FINISH PASS - FEED 100%)\n",
                           "N30 G0 Z5 ; RETRACT M30 100%\n",
                           "N40 X1 (M30 M99) Y2\n",
                           "; STEPOVER 40%\n",
                           "N50 G2 X3 (ARC %\n",
                           "N60 M3 S1000\n",
                           "N70 X2 : NOTE M2 50%\n",
                           "N80 Y3 @ 10% M99\n",
                           "N90 Z1 [ 5% M30\n",
                           "N110 G1 X11.077 Y11. F200 %FEED 100\n",
                           "N120 M98 P3000\n"};
    const char* eia[] = {"N10 G1 X1.5 Y-2.\n", "N20 M300 S2\n", "N30 M3 S1000\n", "N40 X-3. Z+1\n",
                         "N50 M98 P3000\n"};
    if (!Ascii()) return eia[Pick(5)];
    // Where ":" starts no comment, "N70 X2 : NOTE M2 50%" ends an M2 program.
    constexpr int kColonComment = 8;
    int pick = Pick(kind_.colonNumbers ? 12 : 13);
    if (kind_.colonNumbers && pick >= kColonComment) ++pick;
    return ascii[pick];
  }

  std::mt19937& random_;
  StreamKind kind_;
  bool endWord_ = false;
  bool endedWhole_ = true;     // the last program had its end of data
  bool openingTaken_ = false;  // the "%" before the next program closed the last
  bool glued_ = false;         // the last closing "%" has no line end
  int nextLeader_ = -1;        // the next tape's leader, when chosen already
  std::string stream_;
  Parts expected_;
};

// The splitter's parts, written as a Parts; `chunks` gives the sizes the
// stream comes in (cycled), 0 meaning all at once.
Parts SplitIn(const QByteArray& sequence, const QByteArray& stream, bool eia,
              std::string_view starters, const std::vector<int>& chunks) {
  ProgramSplitter split;
  split.Reset(sequence, eia, starters);
  Parts out;
  const auto take = [&out](const std::vector<ProgramSplitter::Part>& parts) {
    for (const auto& part : parts) {
      if (part.kind == ProgramSplitter::Part::Kind::Data) out += part.bytes.toStdString();
      if (part.kind == ProgramSplitter::Part::Kind::EndMark) out += '!';
      if (part.kind == ProgramSplitter::Part::Kind::Next) {
        // The bytes that begin the next program after all move past the cut.
        const std::string moved = out.substr(out.size() - static_cast<size_t>(part.moved));
        out.resize(out.size() - moved.size());
        out += (part.endedWhole ? "|" : "?|") + moved;
      }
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

// Text with "\n" line ends given the stream's own (EIA: the end-of-block
// code, after the translation).
std::string WithLineEnds(const std::string& text, LineEnd lineEnd) {
  std::string out;
  for (const char c : text) {
    if (c != '\n' || lineEnd == LineEnd::Lf)
      out += c;
    else
      out += lineEnd == LineEnd::Cr ? "\r" : "\r\n";
  }
  return out;
}

// ASCII text as EIA codes (a line end one end-of-block code), and back.
QByteArray TapeToEia(const std::string& text) {
  EiaTable send{};
  BuildEiaTable(kEiaSend, send);
  QByteArray out;
  for (const char c : text) out += c == '\0' ? c : static_cast<char>(send[static_cast<uint8_t>(c)]);
  return out;
}
Parts PartsFromEia(const Parts& cut) {
  EiaTable receive{};
  BuildEiaTable(kEiaReceive, receive);
  Parts out;
  for (const char c : cut) {
    const auto u = static_cast<uint8_t>(c);
    if (c == '!' || c == '|' || c == '?' || c == '\0')
      out += c;
    else
      out += u == kEiaEndOfBlock ? '\n' : static_cast<char>(receive[u]);
  }
  return out;
}

int FromEnvironment(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value ? std::atoi(value) : fallback;
}

TEST(ProgramSplitterProperty, EveryStreamIsCutAsItsTapesWereMade) {
  const int streams = FromEnvironment("CORVELLE_SPLITTER_STREAMS", kStreams);
  std::mt19937 random(static_cast<unsigned>(FromEnvironment("CORVELLE_SPLITTER_SEED", kSeed)));
  const QByteArray ends[] = {"%", "M30", "M2"};
  const Framing framings[] = {Framing::OpenedAndClosed, Framing::OpenedOnly, Framing::ClosedOnly,
                              Framing::BackToBack};
  const LineEnd lineEnds[] = {LineEnd::CrLf, LineEnd::Lf, LineEnd::Cr};
  for (int s = 0; s < streams; ++s) {
    StreamKind kind;
    kind.end = ends[s % 3];
    kind.eia = (s / 3) % 4 == 3;
    // A "%" machine's programs are separated by their "%".
    kind.framing = kind.end == "%" ? framings[(s / 12) % 2 == 0 ? 0 : 2] : framings[(s / 12) % 4];
    kind.lineEnd = kind.eia ? LineEnd::Lf : lineEnds[(s / 48) % 3];
    kind.typedEnd = kind.eia && (s / 48) % 2 == 1;
    kind.colonNumbers = !kind.eia && (s / 144) % 2 == 1;
    TapeMaker maker(random, kind);
    maker.Make(1 + static_cast<int>(random() % kMostPrograms));
    std::vector<int> chunks;
    for (int k = 0; k < 16; ++k) chunks.push_back(1 + static_cast<int>(random() % kLongestChunk));
    const std::string stream = WithLineEnds(maker.Stream(), kind.lineEnd);
    const QByteArray bytes = kind.eia ? TapeToEia(stream) : QByteArray::fromStdString(stream);
    const QByteArray mark =
        kind.eia && !kind.typedEnd ? TapeToEia(kind.end.toStdString()) : kind.end;
    const std::string_view starters = kind.colonNumbers ? kStartersWithoutColon : kShippedStarters;
    const Parts want = kind.eia ? maker.Expected() : WithLineEnds(maker.Expected(), kind.lineEnd);
    const auto read = [&](const std::vector<int>& sizes) {
      const Parts cut = SplitIn(mark, bytes, kind.eia, starters, sizes);
      return kind.eia ? PartsFromEia(cut) : cut;
    };
    SCOPED_TRACE(::testing::Message()
                 << "stream " << s << " ends " << kind.end.constData()
                 << (kind.eia ? " EIA" : " ASCII") << (kind.typedEnd ? " typed" : "")
                 << (kind.colonNumbers ? " with : numbers" : "") << ": "
                 << ::testing::PrintToString(stream));
    EXPECT_EQ(read({}), want) << "whole";
    EXPECT_EQ(read({1}), want) << "a byte at a time";
    EXPECT_EQ(read(chunks), want) << "in chunks";
    if (HasFailure()) return;
  }
}

}  // namespace
