#include "ncmodel/conv_cycles.h"

#include <cmath>

#include "ncmodel/conv_record_fields.h"

namespace corvelle {

namespace {

bool IsSet(double v) { return !IsUnset(v); }

double Sum(double a, double b) { return IsSet(a) && IsSet(b) ? a + b : UnsetValue; }

bool IsDrillingCycle(double n) { return (n >= 200.0 && n <= 208.0) || n == 1.0 || n == 2.0; }

void AppendDrillingCycle(std::vector<CorvelleExportRecMemory>& records, CorvelleExportRecMemory rec,
                         const ConversationalQTable& q, double n, const double position[3]) {
  const double z = position[2];
  const double q200 = q.Get(200);
  const double q201 = q.Get(201);
  const double q203 = q.Get(203);
  const double surface = IsSet(q203) ? q203 : (IsSet(z) && IsSet(q200) ? z - q200 : UnsetValue);
  const double retract = Sum(surface, q.Get(204));
  double plunge = q.Get(202);
  if (IsSet(q201) && std::fabs(q201) < plunge) plunge = std::fabs(q201);

  bool missing = !IsSet(q200) || !IsSet(retract) || !IsSet(q201);
  for (int a = 0; a < 3; ++a) missing = missing || !IsSet(position[a]);

  rec.OffsetNumber = n;
  rec.ContentFlags = 0;
  if (IsSet(retract) && retract != z) {
    CorvelleExportRecMemory up = rec;
    up.Z = retract;
    up.GCodes |= GCodeBits::G1;
    up.Letters |= LetterBits::Of('Z');
    up.ContentFlags = ContentFlagBits::Conversational | ContentFlagBits::ConvCycleRetract;
    up.Index = ++rec.Index;
    records.push_back(up);
  }

  for (int a = 0; a < 3; ++a)
    if (IsSet(position[a])) AxisField(rec, a) = position[a];
  rec.CycleZ = Sum(surface, q201);
  rec.GCodes = GCodeBits::G81to89;
  if (IsSet(surface) && IsSet(q200)) {
    rec.R = surface + q200;
    rec.GCodes |= GCodeBits::G98;
    rec.Letters |= LetterBits::Of('R');
  }
  if (IsSet(q.Get(206))) {
    rec.Feed = q.Get(206);
    rec.Letters |= LetterBits::Of('F');
  }
  if (IsSet(q.Get(211))) {
    rec.P = q.Get(211);
    rec.Letters |= LetterBits::Of('P');
  }
  if (IsSet(plunge)) {
    rec.Q = plunge;
    rec.Letters |= LetterBits::Of('Q');
  }
  if (const std::uint32_t bit = ConversationalCycleBit(n)) rec.BlockFlags = bit;
  rec.Letters |= kAxisBits[0] | kAxisBits[1] | kAxisBits[2];
  if (missing) rec.Errors |= ErrorBits::CycleParameterMissing;
  ++rec.Index;
  records.push_back(rec);

  ++rec.Index;
  rec.GCodes = GCodeBits::G80;
  rec.MCodes = 0;
  rec.Letters = 0;
  rec.BlockFlags = 0;
  rec.ContentFlags = 0;
  rec.Errors = 0;
  records.push_back(rec);
}

// A datum shift puts the program's origin at the given point of the
// workpiece datum (IX: by the given distance from the datum in force); the
// tool stays. It is written as the G92 record that says where the tool then
// stands in the new coordinates, which is what every consumer reads a G92
// as. Where the tool stands is unknown before the first move: the record is
// then marked, as no control can be given that G92.
void AppendDatumShift(std::vector<CorvelleExportRecMemory>& records, CorvelleExportRecMemory rec,
                      ConversationalQTable& q, double position[3], double datum[3]) {
  // The template is the last record, often a move: the shift itself moves
  // nothing, so none of its motion codes or axis letters may stay.
  rec.GCodes = (rec.GCodes & ~GCodeBits::Motion) | GCodeBits::G92;
  for (int a = 0; a < 3; ++a) rec.Letters &= ~(kAxisBits[a] | kIncrementalAxisBits[a]);
  // Q400 is the line of CYCL DEF 7.0, unless the program wrote it itself.
  const double defLine = q.Get(400);
  if (IsSet(defLine) && defLine >= 1.0 && defLine < 2147483647.0)
    rec.Line = static_cast<std::int32_t>(defLine);
  bool any = false;
  for (int a = 0; a < 3; ++a) {
    const double shift = q.Get(401 + a);
    if (!IsSet(shift)) continue;
    any = true;
    const double to = q.Get(404 + a) == 1.0 ? datum[a] + shift : shift;
    if (!IsSet(position[a])) {
      rec.Errors |= ErrorBits::UnreadableValue;
      AxisField(rec, a) = datum[a] - to;
    } else {
      position[a] += datum[a] - to;
      AxisField(rec, a) = position[a];
    }
    datum[a] = to;
    rec.Letters |= kAxisBits[a];
  }
  if (!any) rec.Errors |= ErrorBits::EmptyDatumShift;
  for (int a = 0; a < 3; ++a) q.Clear(404 + a);
  rec.ContentFlags = 0;
  ++rec.Index;
  records.push_back(rec);
}

}  // namespace

std::uint32_t ConversationalCycleBit(double n) {
  if (n == 201.0) return BlockFlagBits::G8x(81);
  if (n == 200.0 || n == 203.0 || n == 205.0 || n == 1.0) return BlockFlagBits::G8x(83);
  if (n == 206.0 || n == 207.0 || n == 2.0) return BlockFlagBits::G8x(84);
  if (n == 202.0) return BlockFlagBits::G8x(85);
  if (n == 208.0) return BlockFlagBits::G8x(86);
  if (n == 204.0) return BlockFlagBits::G8x(87);
  return 0;
}

CorvelleExportRecMemory FreshCycleTemplate() {
  CorvelleExportRecMemory r;
  r.Feed = r.Speed = r.Tool = UnsetValue;
  r.U = r.V = r.W = r.R = UnsetValue;
  r.Subprogram = r.P = r.CycleZ = r.CycleL = r.Q = r.WorkOffset = UnsetValue;
  r.SequenceNumber = UnsetValue;
  r.OffsetNumber = r.RotationCentre1 = r.RotationCentre2 = UnsetValue;
  r.BlockFlags = BlockFlagBits::NoOffsetMatch;
  return r;
}

bool AppendConversationalCycle(std::vector<CorvelleExportRecMemory>& records,
                               CorvelleExportRecMemory templ, ConversationalQTable& q,
                               double cycleNumber, double position[3], double datum[3]) {
  if (IsDrillingCycle(cycleNumber)) {
    AppendDrillingCycle(records, templ, q, cycleNumber, position);
    return true;
  }
  if (cycleNumber == 7.0) {
    AppendDatumShift(records, templ, q, position, datum);
    return true;
  }
  return false;
}

}  // namespace corvelle
