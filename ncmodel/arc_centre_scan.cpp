#include "ncmodel/arc_centre_scan.h"

#include <cfloat>
#include <cmath>

#include "ncmodel/arc_geometry.h"
#include "ncmodel/block_lines.h"
#include "ncmodel/nc_chars.h"
#include "ncmodel/parse_block_words.h"

namespace corvelle {

namespace {

// One scan serves both questions; `classify` adds the radius words and the
// line lists.
struct ArcScan {
  bool classify = false;
  bool diameter = false;
  bool modalCentres = false;
  std::vector<int>* zeroList = nullptr;
  std::vector<int>* longList = nullptr;

  double mode = DBL_MAX;  // unset
  bool incremental = false;
  int plane = 17;
  ArcPoint pos;
  ArcPoint arcStart;
  ArcPoint centre;  // the centre words as the absolute reading takes them (I halved)
  ArcPoint offset;  // the centre words as the relative reading takes them
  double radius = 0.0;
  // A drilling or turning cycle is in force: its blocks are no arcs, and its
  // R word is no radius, whatever motion mode the cycle was started in.
  bool cycle = false;
  int score = 0;
  int comparisons = 0;
  // G90.1 or G91.1 in force: the arcs' reading is named, not to be guessed.
  bool named = false;
  bool centreWords = false;
  bool radiusWords = false;

  bool IsArcMode() const { return (mode == 2.0 || mode == 3.0) && !cycle; }

  // Absolute centres win a comparison only where the relative reading fails
  // and the absolute one fits: an arc whose start lies on its own axis line
  // (G1 X50 Y0, G2 X50 Y30 I0 J15: (0, 15) is as far from both ends as
  // (50, 15)) tells nothing.
  void Compare() {
    switch (JudgeCentreWords(arcStart, pos, centre, offset, plane)) {
      case CentreWordReading::Relative:
      case CentreWordReading::Neither:  // cannot be an absolute centre
        ++score;
        break;
      case CentreWordReading::Absolute:
        --score;
        break;
      default:
        break;
    }
    ++comparisons;
  }

  // Returns false when the whole scan must end.
  bool Block(const ParsedBlockRecord& pb, int line) {
    bool counts = false;
    bool radiusInBlock = false;
    bool given[3] = {false, false, false};  // I, J, K in this block
    for (int w = 1; w <= pb.WordCount; ++w) {
      const int letter = AsciiUpper(pb.WordLetter[w]);
      const double v = pb.WordValue[w];
      switch (letter) {
        case 'G':
          if (v <= 3.0) {
            mode = v;
            counts = true;
          }
          if (v >= 70.0 && v <= 89.0 && v != 80.0) cycle = true;
          if (v <= 3.0 || v == 80.0) cycle = false;
          if (CentreReadingNamedBy(v) != NamedCentreReading::None) named = true;
          if (v == 90.0) incremental = false;
          if (v == 91.0) incremental = true;
          if (v >= 17.0 && v <= 19.0) plane = static_cast<int>(v);
          break;
        case 'X': {
          const double x = diameter ? v / 2.0 : v;
          pos.X = incremental ? pos.X + x : x;
          counts = true;
          break;
        }
        case 'Y':
          pos.Y = incremental ? pos.Y + v : v;
          counts = true;
          break;
        case 'Z':
          // In a cycle Z is the depth of the holes, not where the tool stands.
          if (!cycle) pos.Z = incremental ? pos.Z + v : v;
          counts = true;
          break;
        case 'I':
        case 'J':
        case 'K':
          if (IsArcMode()) {
            // A centre word is a true value where X is a diameter.
            if (letter == 'I') centre.X = v;
            if (letter == 'J') centre.Y = v;
            if (letter == 'K') centre.Z = v;
            offset[letter - 'I'] = v;
            given[letter - 'I'] = true;
            centreWords = true;
            counts = true;
          }
          break;
        case 'R':
        case 'L':
          if (IsArcMode()) radiusInBlock = true;
          if (classify && IsArcMode()) {
            radius = v;
            radiusWords = true;
            // "CR=5": the radius is the value of the '=' word behind.
            if (radius == 0.0 && w > 1 && w < pb.WordCount &&
                AsciiUpper(pb.WordLetter[w - 1]) == 'C' && pb.WordLetter[w + 1] == '=')
              radius = pb.WordValue[w + 1];
            if (radius == 0.0 && zeroList != nullptr) {
              if (zeroList->size() >= kArcLineListLimit) {
                w = pb.WordCount;  // skip the rest of this block's words
                break;
              }
              zeroList->push_back(line);
            }
          }
          break;
        default:
          break;
      }
    }
    if (!counts) return true;
    if (mode == DBL_MAX) mode = 1.0;
    if (IsArcMode()) {
      if (!modalCentres) {
        // A centre word left out is 0, as the reader takes it.
        for (int a = 0; a < 3; ++a)
          if (!given[a]) centre[a] = offset[a] = 0.0;
      }
      if (!classify) {
        // An arc given by its radius has no centre to judge; comparing the
        // centre words of an earlier arc with it would only add noise.
        if (!radiusInBlock && !named) Compare();
      } else if (!radiusWords) {
        if (comparisons <= 25 && !named) Compare();
      } else if (radius != 0.0 && longList != nullptr) {
        if (longList->size() >= kArcLineListLimit) return false;
        const PlaneAxes ax = AxesOfPlane(plane);
        const double da = pos[ax.First] - arcStart[ax.First];
        const double db = pos[ax.Second] - arcStart[ax.Second];
        if (std::hypot(da, db) - std::fabs(2.0 * radius) > 1e-7) longList->push_back(line);
      }
      arcStart = pos;
    } else if (mode <= 1.0 || cycle) {
      arcStart = pos;
    }
    return true;
  }

  void Run(std::string_view text, const NcContext& context, bool readTail) {
    if (diameter) plane = 18;
    ParsedBlockRecord pb;
    ForEachBlock(text, readTail, [&](std::string_view block, std::size_t line) {
      if (!classify && comparisons > 15) return false;
      ParseBlockWords(text, OffsetIn(text, block), context, pb);
      return Block(pb, static_cast<int>(line));
    });
  }
};

}  // namespace

int DetectArcCenterMode(std::string_view text, bool diameter, const NcContext& context,
                        bool readTail, bool modalCentreWords) {
  ArcScan scan;
  scan.diameter = diameter;
  scan.modalCentres = modalCentreWords;
  scan.Run(text, context, readTail);
  if (!scan.centreWords) return ArcCentresNone;
  return scan.score < 0 ? ArcCentresAbsolute : ArcCentresRelative;
}

int ClassifyArcCenters(std::string_view text, bool diameter, const NcContext& context,
                       std::vector<int>* zeroRadiusLines, std::vector<int>* longChordLines,
                       bool readTail, bool modalCentreWords) {
  if (zeroRadiusLines) zeroRadiusLines->clear();
  if (longChordLines) longChordLines->clear();
  ArcScan scan;
  scan.classify = true;
  scan.diameter = diameter;
  scan.modalCentres = modalCentreWords;
  scan.zeroList = zeroRadiusLines;
  scan.longList = longChordLines;
  scan.Run(text, context, readTail);
  int bits = 0;
  if (scan.centreWords) {
    bits |= ArcCentreClass::CentreWords;
    if (scan.score < 0) bits |= ArcCentreClass::Absolute;
    if (scan.score > 0) bits |= ArcCentreClass::Relative;
  }
  if (scan.radiusWords) bits |= ArcCentreClass::RadiusWords;
  return bits;
}

}  // namespace corvelle
