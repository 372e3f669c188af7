#pragma once
// Records built by hand for the path tests: every value field unset (the
// largest double) unless a test sets it.
#include <cfloat>
#include <string>
#include <vector>

#include "backplot/path_model.h"
#include "ncmodel/motion_record.h"

namespace corvelle::backplot {

// Every point of the path with all its values, in path order.
inline std::vector<PointValues> AllValues(const PathPoints& path) {
  std::vector<PointValues> all;
  all.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) all.push_back(path.Values(i));
  return all;
}

// The path a G-code program builds with the default settings.
inline BackplotPath BuiltFromGCode(const std::string& text) {
  NcContext context;
  context.SetFileType(FileTypeGCode);
  ToolpathDocument doc{text, &context};
  ToolpathRequest request;
  request.Document = &doc;
  BackplotPath model;
  model.BuildToolpath(request, BackplotSettings{});
  return model;
}

namespace testing {

using Rec = CorvelleExportRecMemory;

inline Rec UnsetRecord(int line) {
  Rec r;
  r.Line = line;
  r.BlockFlags = BlockFlagBits::NoOffsetMatch;
  double* fields[] = {&r.SequenceNumber,
                      &r.Feed,
                      &r.Speed,
                      &r.Tool,
                      &r.U,
                      &r.V,
                      &r.W,
                      &r.R,
                      &r.Subprogram,
                      &r.P,
                      &r.CycleZ,
                      &r.CycleL,
                      &r.Q,
                      &r.WorkOffset,
                      &r.OffsetNumber,
                      &r.RotationCentre1,
                      &r.RotationCentre2};
  for (double* f : fields) *f = DBL_MAX;
  return r;
}

// A block at (x, y, z) with the given G bits and the letters it names.
inline Rec Move(int line, std::uint32_t gcodes, double x, double y, double z, const char* letters) {
  Rec r = UnsetRecord(line);
  r.GCodes = gcodes;
  r.X = x;
  r.Y = y;
  r.Z = z;
  for (const char* c = letters; *c; ++c) r.Letters |= LetterBits::Of(*c);
  return r;
}

inline int CountFlags(const PathPoints& path, std::uint32_t bits) {
  int n = 0;
  for (const CoordVal& p : path)
    if ((p.Flags & bits) == bits) ++n;
  return n;
}

}  // namespace testing
}  // namespace corvelle::backplot
