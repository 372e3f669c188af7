#include "calculators/rotate.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "ncmodel/arc_centre_scan.h"
#include "ncmodel/conv_words.h"
#include "ncmodel/nc_chars.h"
#include "ncmodel/nc_word_tests.h"
#include "ncmodel/number_text.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle {

namespace {

// The value last written for an axis; none until one is, and again after the
// machine may have gone elsewhere (tool change, a circle, an unrotated move).
using LastWritten = std::optional<double>;

// Rotation, tolerance and number text shared by both kinds of program.
class Rotation {
 public:
  explicit Rotation(const RotateSettings& s)
      : centreX_(s.centre[0]),
        centreY_(s.centre[1]),
        cos_(std::cos(s.angle * kRotateDegreesToRadians)),
        sin_(std::sin(s.angle * kRotateDegreesToRadians)),
        decimalsAssumed_(s.decimalsAssumed),
        assumedScale_(PowerOfTen(s.decimalsAssumed)),
        decimals_(s.decimalsOut),
        tolerance_(ToleranceOf(Decimals())) {}

  double CentreX() const { return centreX_; }
  double CentreY() const { return centreY_; }

  void Turn(double x, double y, double& rx, double& ry) const {
    rx = x * cos_ - y * sin_;
    ry = x * sin_ + y * cos_;
    if (std::fabs(rx) < kRotateZeroBelow) rx = 0.0;
    if (std::fabs(ry) < kRotateZeroBelow) ry = 0.0;
  }

  // A coordinate as read: `point` whether its text has a '.'. The output
  // decimals rise to those of every coordinate read.
  double Read(double value, bool point, int numberDecimals) {
    const int places = point ? numberDecimals : decimalsAssumed_;
    if (!point) ++assumedRead_;
    if (places > decimals_) {
      decimals_ = places;
      tolerance_ = ToleranceOf(Decimals());
    }
    return point ? value : value / assumedScale_;
  }

  int Decimals() const { return decimals_ < kMaxRotateDecimals ? decimals_ : kMaxRotateDecimals; }
  // Coordinates read without a decimal point (with the assumed decimals).
  int AssumedRead() const { return assumedRead_; }

  // Half a unit of the last written digit, and never below 0.000005.
  double Tolerance() const { return tolerance_; }

  bool Changed(const LastWritten& last, double written) const {
    return !last || std::fabs(written - *last) > Tolerance();
  }

  // An increment that would be written as zero moves nothing. (The degree
  // constant leaves residues such as 2e-7 on a quarter turn.)
  bool Moves(double increment) const { return std::fabs(increment) > Tolerance(); }

  // Appends `prefix` and the number with the output decimals; a number with
  // no decimals keeps a '.'.
  void AppendCoordinate(std::string_view prefix, double value, bool plusSign,
                        std::string& out) const {
    for (const char c : prefix) out.push_back(c);
    const std::size_t from = out.size();
    AppendFixed(value, Decimals(), out, plusSign);
    if (Decimals() == 0) AppendPointIfNone(out, from);
  }

  // The same written from `to` (room for kCoordinateLength characters), for
  // the numbers the quick conversion takes; nullptr for any other.
  static constexpr std::size_t kCoordinateLength = 2 + kQuickFixedLength + 1;
  char* WriteCoordinate(char* to, std::string_view prefix, double value, bool plusSign) const {
    char* number = to + prefix.size();
    char* end = WriteFixedQuick(number, value, Decimals(), plusSign);
    if (end == nullptr) return nullptr;
    for (const char c : prefix) *to++ = c;
    // The quick conversion writes a '.' only with decimals.
    if (Decimals() == 0) *end++ = '.';
    return end;
  }

 private:
  double centreX_, centreY_, cos_, sin_;
  static double ToleranceOf(int decimals) {
    const double eps = 0.5 / PowerOfTen(decimals);
    return eps > 0.000005 ? eps : 0.000005;
  }

  int decimalsAssumed_;
  int assumedRead_ = 0;
  double assumedScale_;
  int decimals_;
  double tolerance_ = 0.0;
};

inline char UpperLetter(std::int32_t letter) {
  return static_cast<char>(AsciiUpper(static_cast<unsigned char>(letter & 0xFF)));
}

inline bool IsCoordinateLetter(char c) { return c == 'X' || c == 'Y' || c == 'I' || c == 'J'; }

// ------------------------------------------------------------------- G-code

class GCodeRotator {
 public:
  GCodeRotator(std::string_view text, const RotateSettings& s, const NcContext& context,
               bool absoluteCentres, Rotation& rotation)
      : text_(text),
        context_(context),
        rotation_(rotation),
        absoluteCentres_(absoluteCentres),
        nonModalCentres_((s.flags & kRotateNonModalCentres) != 0) {
    for (int c = 0; c < 256; ++c) {
      const char letter = UpperLetter(c);
      std::uint8_t kind = letter == 'G'                ? kMotionLetter
                          : letter == 'M'              ? kMiscLetter
                          : letter == 'R'              ? kRadiusLetter
                          : IsCoordinateLetter(letter) ? kCoordinateLetter
                                                       : 0;
      if (static_cast<char>(c) == context.ChangeLetter(0)) kind |= kToolLetter;
      letterKinds_[static_cast<std::size_t>(c)] = kind;
    }
    // The number that opens a block has no letter at all.
    letterKinds_[static_cast<unsigned char>(LeadingNumberWord)] = 0;
  }

  RotateCounts counts;

  void Block(const TextLine& line, bool inRange, std::string& out) {
    const std::string_view block = line.content;
    ParseLineWords(text_, line, context_, words_);
    const Position before{currentX_, currentY_, currentI_, currentJ_};
    const Scan scan = ScanWords(block);
    // Outside comments the tool letter only ever starts a word, so only a
    // block with such a word (or with more words than the tables hold) can
    // change the tool.
    if ((scan.toolWord || words_.WordCount >= kMaxBlockWords) && IsToolChangeLine(context_, block))
      lastX_ = lastY_ = std::nullopt;
    if (!scan.coordinates) {
      AppendLineAsIs(line, out);
      return;
    }
    if (HoldsMachinePositionCode(words_)) {
      // Machine positions and offset data are no point of the path: they
      // stay, and the path's own position is the one before them.
      AppendLineAsIs(line, out);
      if (inRange) ++counts.leftAlone;
      currentX_ = before.x, currentY_ = before.y, currentI_ = before.i, currentJ_ = before.j;
      lastX_ = lastY_ = lastI_ = lastJ_ = std::nullopt;
      return;
    }
    const bool rotate = inRange && !scan.unreadable && !scan.motionUnknown && motion_ >= 0 &&
                        !ExceedsTokenizerLimits(words_);
    if (!rotate) {
      // The words go out as written, so the machine stands where they say.
      AppendLineAsIs(line, out);
      lastX_ = lastY_ = lastI_ = lastJ_ = std::nullopt;
      return;
    }
    BuildCoordinates(scan);
    WriteBlock(line, out);
  }

 private:
  struct Position {
    double x, y, i, j;
  };
  struct Scan {
    double x = 0, y = 0, i = 0, j = 0;  // the block's own values
    bool seenX = false, seenY = false, seenI = false, seenJ = false;
    bool referenceReturn = false;
    bool radiusArc = false;
    bool coordinates = false;    // an X, Y, I or J word
    bool unreadable = false;     // one of them holds no plain number ('#', brackets, ...)
    bool motionUnknown = false;  // one of them came while no motion code was known
    bool toolWord = false;       // a word with the tool letter
  };

  Scan ScanWords(std::string_view block) {
    Scan s;
    touchedCount_ = 0;
    // A comment is the last word; it is never looked at.
    const int last = words_.CommentFlag ? words_.WordCount - 1 : words_.WordCount;
    for (int k = 1; k <= last; ++k) {
      // Most words (N, Z, F, ...) matter to nothing here: one look-up tells.
      const std::uint8_t kind = letterKinds_[static_cast<unsigned char>(words_.WordLetter[k])];
      if (kind == 0) continue;
      if ((kind & kToolLetter) != 0) s.toolWord = true;
      const char letter = UpperLetter(words_.WordLetter[k]);
      const std::int32_t flags = words_.WordFlags[k];
      // G and M words count only with a number right after the letter.
      const bool number = (flags & (HashValue | NoNumberFollows)) == 0;
      const double value = words_.WordValue[k];
      if ((kind & kMotionLetter) != 0) {
        if (!number) continue;
        if (value == 18.0 || value == 19.0) counts.planeSeen = 1;
        if (value == 90.0) incremental_ = false;
        if (value == 91.0) incremental_ = true;
        if (value == 28.0 || value == 30.0) {
          motion_ = -1;
          s.referenceReturn = true;
        }
        if (value == 0.0 || value == 1.0 || value == 2.0 || value == 3.0) {
          motion_ = static_cast<int>(value);
        }
      } else if ((kind & kMiscLetter) != 0) {
        if (number && (value == 2.0 || value == 30.0)) incremental_ = false;
      } else if ((kind & kRadiusLetter) != 0) {
        s.radiusArc = true;
        const auto at = static_cast<std::uint32_t>(words_.WordOffset[k]);
        touched_[touchedCount_++] = Touched{'R', at, at};
      } else if ((kind & kCoordinateLetter) != 0) {
        s.coordinates = true;
        const WordSpan span = SpanOfWord(block, words_, k);
        touched_[touchedCount_++] = Touched{letter, static_cast<std::uint32_t>(span.start),
                                            static_cast<std::uint32_t>(span.end)};
        if (!number || !span.plainNumber) {
          s.unreadable = true;
          continue;
        }
        if (motion_ < 0) s.motionUnknown = true;
        if (k > 1 && (flags & BlankBefore) != 0) blankStyle_ = true;
        const double v = rotation_.Read(value, (flags & DecimalPointSeen) != 0, span.decimals);
        ReadCoordinate(letter, v, s);
      }
    }
    // Centres that are not modal are 0 in an arc block without them.
    if ((motion_ == 2 || motion_ == 3) && nonModalCentres_) {
      if (!s.seenI) s.i = currentI_ = 0.0;
      if (!s.seenJ) s.j = currentJ_ = 0.0;
    }
    return s;
  }

  void ReadCoordinate(char letter, double v, Scan& s) {
    const bool centresAsPositions = absoluteCentres_ && !incremental_;
    switch (letter) {
      case 'X':
        s.x = v;
        s.seenX = true;
        currentX_ = incremental_ ? currentX_ + v : v - rotation_.CentreX();
        break;
      case 'Y':
        s.y = v;
        s.seenY = true;
        currentY_ = incremental_ ? currentY_ + v : v - rotation_.CentreY();
        break;
      case 'I':
        s.i = v;
        s.seenI = true;
        usedCentres_ = true;
        currentI_ =
            incremental_ ? currentI_ + v : (centresAsPositions ? v - rotation_.CentreX() : v);
        break;
      default:
        s.j = v;
        s.seenJ = true;
        usedCentres_ = true;
        currentJ_ =
            incremental_ ? currentJ_ + v : (centresAsPositions ? v - rotation_.CentreY() : v);
        break;
    }
  }

  // Decides the rotated words of the block (pending_).
  void BuildCoordinates(const Scan& s) {
    pendingCount_ = 0;
    auto add = [&](char letter, double value) {
      pending_[pendingCount_++] = Pending{letter, value};
      ++counts.changedCount;
    };

    double rx, ry;
    if (incremental_) {
      rotation_.Turn(s.x, s.y, rx, ry);
    } else {
      rotation_.Turn(currentX_, currentY_, rx, ry);
      rx += rotation_.CentreX();
      ry += rotation_.CentreY();
    }
    const bool writeX = (incremental_ ? rotation_.Moves(rx) : rotation_.Changed(lastX_, rx)) ||
                        (s.referenceReturn && s.seenX);
    const bool writeY = (incremental_ ? rotation_.Moves(ry) : rotation_.Changed(lastY_, ry)) ||
                        (s.referenceReturn && s.seenY);

    bool writeI = false, writeJ = false;
    double ri = 0.0, rj = 0.0;
    const bool centresAsPositions = absoluteCentres_ && !incremental_;
    if ((motion_ == 2 || motion_ == 3) && !s.radiusArc && usedCentres_) {
      if (incremental_) {
        rotation_.Turn(s.i, s.j, ri, rj);
      } else {
        rotation_.Turn(currentI_, currentJ_, ri, rj);
      }
      if (centresAsPositions) {
        ri += rotation_.CentreX();
        rj += rotation_.CentreY();
      }
      const double eps = rotation_.Tolerance();
      if (std::fabs(ri) < eps) ri = 0.0;
      if (std::fabs(rj) < eps) rj = 0.0;
      writeI =
          (incremental_ ? rotation_.Moves(ri) : rotation_.Changed(lastI_, ri)) || nonModalCentres_;
      writeJ =
          (incremental_ ? rotation_.Moves(rj) : rotation_.Changed(lastJ_, rj)) || nonModalCentres_;
      // An arc keeps its centre when nothing else of it would be written.
      if (!writeX && !writeY && !writeI && !writeJ) writeI = writeJ = true;
    }

    if (writeX) {
      add('X', rx);
      lastX_ = rx;
    }
    if (writeY) {
      add('Y', ry);
      lastY_ = ry;
    }
    if (writeI) {
      add('I', ri);
      lastI_ = ri;
    }
    if (writeJ) {
      add('J', rj);
      lastJ_ = rj;
    }
    // After a move by increments the machine's position is their sum, which
    // no written value shows: the next absolute block writes both axes.
    if (incremental_) lastX_ = lastY_ = std::nullopt;
  }

  // Appends the rotated words, separated as the program separates its words.
  void WriteCoordinates(std::string& out) const {
    // Gathered first and appended in one piece.
    char text[4 * (1 + Rotation::kCoordinateLength)];
    char* to = text;
    for (int i = 0; i < pendingCount_; ++i) {
      if (i > 0 && blankStyle_) *to++ = ' ';
      const char prefix[1] = {pending_[i].letter};
      const std::string_view letter(prefix, 1);
      if (char* end = rotation_.WriteCoordinate(to, letter, pending_[i].value, false)) {
        to = end;
        continue;
      }
      out.append(text, static_cast<std::size_t>(to - text));
      to = text;
      rotation_.AppendCoordinate(letter, pending_[i].value, false, out);
    }
    out.append(text, static_cast<std::size_t>(to - text));
  }

  // The block with the rotated words in place of its first coordinate word.
  void WriteBlock(const TextLine& line, std::string& out) {
    const std::string_view block = line.content;
    LineSplicer splicer(block, out);
    bool placed = false;
    for (int t = 0; t < touchedCount_; ++t) {
      const Touched& touched = touched_[t];
      if (touched.letter == 'R') {
        // The radius stays; the coordinates go in front of it when it comes first.
        if (placed) continue;
        placed = true;
        if (pendingCount_ == 0) continue;
        WriteCoordinates(splicer.Replace(touched.start, touched.start));
        if (blankStyle_) out.push_back(' ');
      } else {
        if (!placed && pendingCount_ > 0) {
          WriteCoordinates(splicer.Replace(touched.start, touched.end));
        } else {
          DropWord(block, touched.start, touched.end, splicer);
        }
        placed = true;
      }
    }
    splicer.Finish(line.ending);
  }

  // What a word's address byte means to the scan.
  enum : std::uint8_t {
    kToolLetter = 0x01,  // the tool change letter (as written, case and all)
    kMotionLetter = 0x02,
    kMiscLetter = 0x04,
    kRadiusLetter = 0x08,
    kCoordinateLetter = 0x10,  // X, Y, I, J
  };
  std::array<std::uint8_t, 256> letterKinds_{};

  const std::string_view text_;
  const NcContext& context_;
  Rotation& rotation_;
  const bool absoluteCentres_;
  const bool nonModalCentres_;

  bool incremental_ = false;
  int motion_ = -1;  // G0..G3, -1 unknown
  // Absolute positions are held relative to the centre of rotation.
  double currentX_ = 0, currentY_ = 0, currentI_ = 0, currentJ_ = 0;
  LastWritten lastX_, lastY_, lastI_, lastJ_;
  bool blankStyle_ = false;   // the program separates its words by blanks
  bool usedCentres_ = false;  // an I or J word was met

  ParsedBlockRecord words_;
  // The words the rewritten block changes, in order: R, X, Y, I, J.
  struct Touched {
    char letter;
    std::uint32_t start, end;  // the word (R: where the coordinates go)
  };
  Touched touched_[kParsedBlockSlots];
  int touchedCount_ = 0;
  // The rotated words to write: X, Y, I, J as far as they changed.
  struct Pending {
    char letter;
    double value;
  };
  Pending pending_[4];
  int pendingCount_ = 0;
};

// ----------------------------------------------------------- conversational

class ConversationalRotator {
 public:
  ConversationalRotator(const NcContext& context, Rotation& rotation)
      : context_(context), rotation_(rotation) {}

  RotateCounts counts;

  void Line(const TextLine& text, bool inRange, std::string& out) {
    const std::string_view line = text.content;
    if (IsCommentOnlyBlock(line, FileTypeConversational, "")) {
      AppendLineAsIs(text, out);
      return;
    }
    // A tool call needs the word TOOL.
    if ((line.find('T') != std::string_view::npos || line.find('t') != std::string_view::npos) &&
        IsToolChangeLine(context_, line))
      lastX_ = lastY_ = std::nullopt;
    coordinateWords_.clear();
    bool motion = false;
    bool centreLine = false;
    bool allIncremental = true;
    double ownX = 0.0, ownY = 0.0;
    for (LineWord at = NextWordAfterBlanks(line, 0); at.begin < line.size();
         at = NextWordAfterBlanks(line, at.end)) {
      const std::string_view word = line.substr(at.begin, at.end - at.begin);
      if (word.front() == ';') break;  // the rest of the line is comment
      if (!motion) {
        // The contour words are one or two letters, starting with C or L.
        const char opening =
            static_cast<char>(AsciiUpper(static_cast<unsigned char>(word.front())));
        if (word.size() > 2 || (opening != 'C' && opening != 'L')) continue;
        const bool circle = TokenIs(word, "C") || TokenIs(word, "CR") || TokenIs(word, "CC");
        if (!circle && !TokenIs(word, "L")) continue;
        motion = true;
        if (circle) lastX_ = lastY_ = std::nullopt;
        centreLine = TokenIs(word, "CC");
        continue;
      }
      // X, Y, IX or IY in any case: the first character tells most words apart.
      const char first = static_cast<char>(AsciiUpper(static_cast<unsigned char>(word.front())));
      if (first != 'X' && first != 'Y' && first != 'I') continue;
      ConversationalWord w;
      int decimals = 0;
      if (!ReadConversationalWord(word, w, decimals) || w.LetterCount != 1 || !w.LettersFirst ||
          (w.Letter != 'X' && w.Letter != 'Y'))
        continue;
      coordinateWords_.push_back(at);
      const double v = rotation_.Read(w.Value, w.HasDecimalPoint, decimals);
      allIncremental = allIncremental && w.Incremental;
      const bool x = w.Letter == 'X';
      (x ? ownX : ownY) = v;
      double& target = centreLine ? (x ? centreX_ : centreY_) : (x ? currentX_ : currentY_);
      target = w.Incremental ? target + v : v - (x ? rotation_.CentreX() : rotation_.CentreY());
    }
    if (coordinateWords_.empty()) {
      AppendLineAsIs(text, out);
      return;
    }
    if (!inRange) {
      AppendLineAsIs(text, out);
      lastX_ = lastY_ = std::nullopt;
      return;
    }

    // A line of increments only is rotated as a vector; any absolute word
    // makes it an absolute position.
    double rx, ry;
    if (allIncremental) {
      rotation_.Turn(ownX, ownY, rx, ry);
    } else {
      rotation_.Turn(centreLine ? centreX_ : currentX_, centreLine ? centreY_ : currentY_, rx, ry);
      rx += rotation_.CentreX();
      ry += rotation_.CentreY();
    }
    coordinates_.clear();
    const bool writeX = allIncremental ? rotation_.Moves(rx) : rotation_.Changed(lastX_, rx);
    const bool writeY = allIncremental ? rotation_.Moves(ry) : rotation_.Changed(lastY_, ry);
    if (writeX) {
      AppendCoordinate(allIncremental ? "IX" : "X", rx);
      ++counts.changedCount;
      lastX_ = rx;
    }
    if (writeY) {
      if (!coordinates_.empty()) coordinates_.push_back(' ');
      AppendCoordinate(allIncremental ? "IY" : "Y", ry);
      ++counts.changedCount;
      lastY_ = ry;
    }
    if (centreLine || allIncremental) lastX_ = lastY_ = std::nullopt;

    LineSplicer splicer(line, out);
    for (std::size_t c = 0; c < coordinateWords_.size(); ++c) {
      const LineWord& lw = coordinateWords_[c];
      if (c == 0 && !coordinates_.empty()) {
        splicer.Replace(lw.begin, lw.end).append(coordinates_);
      } else {
        DropWord(line, lw.begin, lw.end, splicer);
      }
    }
    splicer.Finish();
    // A rewritten conversational line ends with a blank after its last word.
    if (out.empty() || out.back() != ' ') out.push_back(' ');
    AppendLineEnding(text, out);
  }

 private:
  // A signed coordinate word into coordinates_.
  void AppendCoordinate(std::string_view prefix, double value) {
    char text[Rotation::kCoordinateLength];
    if (const char* end = rotation_.WriteCoordinate(text, prefix, value, true))
      coordinates_.append(text, static_cast<std::size_t>(end - text));
    else
      rotation_.AppendCoordinate(prefix, value, true, coordinates_);
  }

  const NcContext& context_;
  Rotation& rotation_;
  // Absolute positions are held relative to the centre of rotation.
  double currentX_ = 0, currentY_ = 0, centreX_ = 0, centreY_ = 0;
  LastWritten lastX_, lastY_;
  std::vector<LineWord> coordinateWords_;
  std::string coordinates_;
};

}  // namespace

RotateCounts WriteRotateText(int fileType, std::string_view text, const RotateSettings& settings,
                             const NcContext& context, std::string& out,
                             const ProgressCallback& progress) {
  const bool conversational = fileType == FileTypeConversational;
  NcContext documentContext = context;
  documentContext.SetFileType(conversational ? FileTypeConversational : FileTypeGCode);
  Rotation rotation(settings);
  out.reserve(out.size() + text.size() + text.size() / 4 + 2);
  auto inRange = [&](int number) {
    return number >= settings.lines.first && number <= settings.lines.last;
  };
  if (conversational) {
    ConversationalRotator rotator(documentContext, rotation);
    ForEachNumberedLine(text, progress, [&](const TextLine& line, int number) {
      rotator.Line(line, inRange(number), out);
    });
    rotator.counts.assumedRead = rotation.AssumedRead();
    return rotator.counts;
  }
  // Whether I and J are absolute positions: judged from the first arcs, so
  // that the program is read through once only.
  const bool absoluteCentres =
      DetectArcCenterMode(text, false, documentContext, true) == ArcCentresAbsolute;
  GCodeRotator rotator(text, settings, documentContext, absoluteCentres, rotation);
  ForEachNumberedLine(text, progress, [&](const TextLine& line, int number) {
    rotator.Block(line, inRange(number), out);
  });
  rotator.counts.assumedRead = rotation.AssumedRead();
  return rotator.counts;
}

void WriteRotateWorkfile(WorkfileResult& result, int fileType, std::string_view text, double angle,
                         const std::array<double, 2>& centre, int fromLine, int toLine,
                         int& changedCount, int& planeSeen, int decimalsAssumed, int decimalsOut,
                         int flags, const NcContext& context, const CalculatorRun& run,
                         int* leftAlone, int* assumedRead) {
  changedCount = 0;
  planeSeen = 0;
  if (leftAlone) *leftAlone = 0;
  if (assumedRead) *assumedRead = 0;
  RotateSettings settings;
  settings.angle = angle;
  settings.centre = centre;
  settings.lines = CalculatorLines(fromLine, toLine);
  settings.decimalsAssumed = decimalsAssumed;
  settings.decimalsOut = decimalsOut;
  settings.flags = flags;
  RotateCounts counts;
  result = RunCalculatorWorkfile(
      text,
      [&](std::string_view in, std::string& out) {
        counts = WriteRotateText(fileType, in, settings, context, out, run.progress);
      },
      run);
  if (result.Replaced()) {
    changedCount = counts.changedCount;
    planeSeen = counts.planeSeen;
    if (leftAlone) *leftAlone = counts.leftAlone;
    if (assumedRead) *assumedRead = counts.assumedRead;
  }
}

}  // namespace corvelle
