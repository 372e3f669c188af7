#include "calculators/machining/lettering.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "calculators/machining/user_number.h"
#include "ncmodel/nc_chars.h"
#include "ncmodel/number_text.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle {

namespace {

constexpr double kDegToRad = 0.017453293;
constexpr int kCoordinateDecimals = 4;
constexpr double kFullTurn = 360.0;
constexpr std::string_view kGlyphOrigin = "G0 X0 Y0";

// Only spaces are trimmed; an all-space text gives an empty string.
std::string Trimmed(const std::string& text) {
  const auto begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return std::string();
  const auto end = text.find_last_not_of(' ');
  return text.substr(begin, end - begin + 1);
}

// Places after the decimal separator the user typed (the feed is written with
// as many).
int FeedPlaces(const std::string& text, char sep) {
  // The user's separator is swapped for '.' before the places are counted, so "12,50" with ',' is
  // counted as "12.50".
  std::string plain = Trimmed(text);
  std::replace(plain.begin(), plain.end(), sep, '.');
  return DecimalPlacesOf(plain);
}

std::string Word(char letter, double value, int decimals) {
  return letter + PrintfFixed(value, 0, decimals);
}

// Follows the pen in the text's own frame (unrotated, unmirrored, after
// scaling) and records how far right the tool reaches while it is down.
class StrokeReach {
 public:
  // A rapid moves the pen without widening the reach, even if the pen is down.
  void Rapid(double dx, double dy) {
    x_ += dx;
    y_ += dy;
  }
  // Plunging counts the current x, so a dot with no further motion still extends the length.
  void Plunge() {
    down_ = true;
    Reach(x_);
  }
  void Retract() { down_ = false; }
  // A line counts its end x only while the pen is down; its start was already counted when
  // reached.
  void Line(double dx, double dy) {
    x_ += dx;
    y_ += dy;
    if (down_) Reach(x_);
  }
  // An arc by its incremental end and centre; clockwise for G2.
  void Arc(double dx, double dy, double ci, double cj, bool clockwise) {
    const double cx = x_ + ci;
    const double cy = y_ + cj;
    const double r = std::hypot(ci, cj);
    const double a0 = std::atan2(y_ - cy, x_ - cx);
    x_ += dx;
    y_ += dy;
    const double a1 = std::atan2(y_ - cy, x_ - cx);
    // The position advances even with the pen up, so later strokes stay in place.
    if (!down_) return;
    Reach(x_);
    // The arc passes the point of the circle farthest to the right (angle 0)
    // when 0 lies within its sweep; a full circle always does.
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    // The sweep is kept in (0, 2π], so equal start and end angles count as a full circle.
    double sweep = clockwise ? a0 - a1 : a1 - a0;
    while (sweep <= 0.0) sweep += kTwoPi;
    // This is the angular distance from the start to angle 0 in the travel direction. For example,
    // counterclockwise from the bottom (a0 = -π/2) gives π/2, and clockwise from the top (a0 =
    // π/2) also gives π/2.
    double toZero = clockwise ? a0 : -a0;
    while (toZero < 0.0) toZero += kTwoPi;
    while (toZero >= kTwoPi) toZero -= kTwoPi;
    if (toZero <= sweep) Reach(cx + r);
  }
  double Farthest() const { return farthest_; }

 private:
  // farthest_ starts at 0, so the length is never negative.
  void Reach(double x) { farthest_ = std::max(farthest_, x); }
  double x_ = 0.0;
  double y_ = 0.0;
  bool down_ = false;
  double farthest_ = 0.0;
};

// The line is parsed with the target document's comment starters, so whether it counts as a
// comment depends on context.
bool IsComment(const std::string& line, const NcContext& context) {
  ParsedBlockRecord words;
  ParseBlockWords(line, 0, context, words);
  return words.CommentFlag;
}

}  // namespace

// For example, ',' gives "0,1".
std::string DefaultLetteringCutDepth(char sep) { return std::string("0") + sep + "1"; }

std::optional<char> LetteringKey(char key, StrokeFont& font) {
  // Backspace is let through before the font is consulted.
  if (key == kBackspaceKey) return key;
  if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
  // An empty glyph means the font has nothing for the key, so the key is dropped.
  if (font.BuildStrokeFont(key).empty()) return std::nullopt;
  return key;
}

LetteringResult ComputeLettering(const LetteringBoxes& boxes, char sep, const NcContext& context,
                                 StrokeFont& font) {
  LetteringResult result;
  const bool mirror = boxes.mirror;
  double spacing = UserNumberOr(boxes.spacing, sep, 0.0);
  const double height = UserNumberOr(boxes.height, sep, 0.0);
  const double depth = UserNumberOr(boxes.cutDepth, sep, 0.0);
  const double cutFeed = UserNumberOr(boxes.cutFeed, sep, 0.0);
  const double plungeFeed = UserNumberOr(boxes.plungeFeed, sep, 0.0);
  double angle = UserNumberOr(boxes.angle, sep, 0.0);
  // The unmirrored value is kept because the length is measured in the text's own, unmirrored
  // frame.
  const double unmirroredSpacing = spacing;
  if (mirror) spacing = -spacing;
  // One full turn is taken off and the box text is updated, e.g. 450 becomes 90.
  if (angle >= kFullTurn) {
    angle -= kFullTurn;
    result.angleText = ShowShortest(angle, sep);
  }
  if (angle != 0.0) angle *= kDegToRad;
  // Any height, depth or feed not above 0 returns with no lines and no lengthText.
  if (!(height > 0.0 && depth > 0.0 && cutFeed > 0.0 && plungeFeed > 0.0)) return result;

  int feedDecimals = std::max(FeedPlaces(boxes.cutFeed, sep), FeedPlaces(boxes.plungeFeed, sep));
  // Feeds are always written with at least one decimal place, e.g. "8" and "15" give one place.
  if (feedDecimals == 0) feedDecimals = 1;

  std::string joined;
  for (char c : boxes.letters) joined += font.BuildStrokeFont(c);

  // G91 makes every following move incremental, which is why spacing and rotation can act on each
  // move's deltas alone.
  result.lines.push_back("G91");
  const double cosA = std::cos(angle);
  const double sinA = std::sin(angle);
  // Starting at -1 forces the first G word out; after that a G word is written only when it
  // changes.
  int currentG = -1;
  // The glyph's own modal G (before mirroring), for the text length.
  int glyphModalG = 0;
  bool firstOrigin = true;
  StrokeReach reach;
  ParsedBlockRecord words;
  // A coordinate word scaled to the letter height (`glyph`, for the text
  // length), then mirrored where it must be (`kept`, what is written).
  const auto Scaled = [height](char letter, double v, bool flip, double& glyph, double& kept,
                               std::string& out) {
    glyph = height * v;
    kept = flip ? -glyph : glyph;
    out += Word(letter, kept, kCoordinateDecimals);
  };
  // Writes the pair (a, b) turned by the text angle; parts that are 0 are
  // left out.
  const auto AppendRotated = [&](char la, char lb, double a, double b, std::string& out) {
    const double ra = a * cosA - b * sinA;
    const double rb = a * sinA + b * cosA;
    if (ra != 0.0) out += Word(la, ra, kCoordinateDecimals);
    if (rb != 0.0) out += Word(lb, rb, kCoordinateDecimals);
  };

  std::size_t pos = 0;
  while (pos < joined.size()) {
    std::size_t eol = joined.find("\r\n", pos);
    if (eol == std::string::npos) eol = joined.size();
    const std::string_view line(joined.data() + pos, eol - pos);
    // Skipping two characters passes the CRLF; past the last line pos exceeds the size and the
    // loop ends.
    pos = eol + 2;

    double keptX = 0.0, keptY = 0.0, keptZ = 0.0, keptI = 0.0, keptJ = 0.0, keptF = 0.0;
    // The same move unmirrored, for the text length.
    double glyphX = 0.0, glyphY = 0.0, glyphI = 0.0, glyphJ = 0.0;
    // A line without a G word keeps the last glyph G for the reach tracker.
    int glyphG = glyphModalG;
    bool hasZ = false, plunge = false;
    std::string out;
    ParseBlockWords(line, 0, context, words);
    // A line starting with '(' that the context does not treat as a comment leaves out empty and
    // is dropped.
    const bool header = !line.empty() && line.front() == '(';
    if (words.CommentFlag) {
      out = "(";
      out += words.CommentText;
    } else if (!header) {
      for (int k = 1; k <= words.WordCount; ++k) {
        const double v = words.WordValue[k];
        switch (AsciiUpper(words.WordLetter[k])) {
          case 'G': {
            int g = static_cast<int>(v);
            glyphG = glyphModalG = g;
            // Mirroring reverses arc direction: 5 - 2 = 3 and 5 - 3 = 2.
            if (mirror && (g == 2 || g == 3)) g = 5 - g;
            if (g != currentG) {
              currentG = g;
              out += Word('G', currentG, 0);
            }
            break;
          }
          case 'X':
            Scaled('X', v, mirror, glyphX, keptX, out);
            break;
          case 'Y':
            Scaled('Y', v, false, glyphY, keptY, out);
            break;
          case 'Z':
            hasZ = true;
            // Only Z-1 is a plunge; any other Z value is written as a retract to +depth.
            plunge = v == -1.0;
            keptZ = plunge ? -depth : depth;
            out += Word('Z', keptZ, kCoordinateDecimals);
            break;
          case 'I':
            Scaled('I', v, mirror, glyphI, keptI, out);
            break;
          case 'J':
            Scaled('J', v, false, glyphJ, keptJ, out);
            break;
          case 'F':
            // Any F code other than 1 or 2 is written as F0.
            keptF = v == 1.0 ? plungeFeed : (v == 2.0 ? cutFeed : 0.0);
            out += Word('F', keptF, feedDecimals);
            break;
          default:
            break;
        }
      }
    }

    // The first origin line is dropped. Later ones become a spacing move, or nothing when spacing
    // is 0. glyphX and glyphY are reset so the reach tracker sees only that move.
    if (line == kGlyphOrigin) {
      out.clear();
      glyphX = glyphY = 0.0;
      if (firstOrigin) {
        firstOrigin = false;
      } else if (spacing != 0.0) {
        out = "G0" + Word('X', spacing, kCoordinateDecimals) + Word('Y', 0.0, kCoordinateDecimals);
        keptX = spacing;
        keptY = 0.0;
        glyphX = unmirroredSpacing;
      }
    }

    // A line with Z only changes the pen state in the tracker; any X or Y on it is not followed.
    if (hasZ) {
      if (plunge)
        reach.Plunge();
      else
        reach.Retract();
    } else if (glyphG == 2 || glyphG == 3) {
      reach.Arc(glyphX, glyphY, glyphI, glyphJ, glyphG == 2);
    } else if (glyphG == 0) {
      reach.Rapid(glyphX, glyphY);
    } else {
      reach.Line(glyphX, glyphY);
    }

    // The rotated line is rebuilt from the kept values, which already carry scaling and mirroring.
    // Comment lines and empty lines pass unchanged.
    if (angle != 0.0 && !out.empty() && !IsComment(out, context)) {
      std::string rotated;
      // currentG stands for the G word written on this line, because a G word is emitted only when
      // it changes.
      if (out.find('G') != std::string::npos) rotated += Word('G', currentG, 0);
      AppendRotated('X', 'Y', keptX, keptY, rotated);
      if (out.find('Z') != std::string::npos) rotated += Word('Z', keptZ, kCoordinateDecimals);
      if (currentG == 2 || currentG == 3) AppendRotated('I', 'J', keptI, keptJ, rotated);
      if (out.find('F') != std::string::npos) rotated += Word('F', keptF, feedDecimals);
      out = std::move(rotated);
    }
    if (!out.empty()) result.lines.push_back(std::move(out));
  }

  // The length is the farthest reach in the unrotated frame, so a rotated text reports the same
  // length.
  result.length = reach.Farthest();
  result.lengthText = PrintfFixed(result.length, 0, kCoordinateDecimals);
  return result;
}

}  // namespace corvelle
