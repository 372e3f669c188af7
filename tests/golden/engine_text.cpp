/*
 * Turns the results of the backplot, the preview and the analysis pass into plain text, one
 * labelled line per fact, so that two runs can be compared as text. Every number goes through
 * Number with six decimals, and every printf-style line goes through Format, which appends in
 * place to one output string. BackplotText and PreviewPathText only read state the caller has
 * already built. AnalysisText runs the scan itself and then three estimate passes that share one
 * record cache. The order of lines is fixed by the code, so moving a line changes the text for
 * every input.
 */
#include "engine_text.h"

#include <cfloat>
#include <cstdarg>
#include <cstdio>

namespace corvelle::testing::golden {
namespace {

// Six decimals; "-" for a value left unset (the largest double).
void Number(std::string& out, double v) {
  // Both signs of the largest double count as unset. DBL_MAX prints " -" and -DBL_MAX prints "
  // -max", so neither reaches the six-decimal form.
  if (v == DBL_MAX || v == -DBL_MAX) {
    out += v > 0 ? " -" : " -max";
    return;
  }
  char buffer[48];
  // Each value gets one leading space, so 1.5 appends " 1.500000" and -0.25 appends " -0.250000";
  // the caller adds the label and the line break.
  std::snprintf(buffer, sizeof buffer, " %.6f", v);
  out += buffer;
}

void Format(std::string& out, const char* format, ...) {
  // The second list is copied before the first is used, because a va_list that vsnprintf has
  // consumed cannot be read again.
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  // This first pass only measures. With a null buffer and size 0, vsnprintf writes nothing and
  // returns the length the text needs, not counting the terminating NUL.
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  const std::size_t at = out.size();
  // This makes room for the text plus the NUL that vsnprintf writes, directly in the string's
  // storage. For "tool %d" with 12 the size is 7, so 8 bytes are added and the NUL is removed
  // below.
  out.resize(at + static_cast<std::size_t>(size) + 1);
  std::vsnprintf(out.data() + at, static_cast<std::size_t>(size) + 1, format, again);
  va_end(again);
  // Drops the NUL so that the string ends with the formatted text and the next append follows it
  // directly.
  out.pop_back();
}

// Builds one labelled line: the label, then count values each through Number, then LF. For
// example, "min" with {0, 1, DBL_MAX} gives "min 0.000000 1.000000 -".
void Numbers(std::string& out, const char* label, const double* v, int count) {
  out += label;
  for (int i = 0; i < count; ++i) Number(out, v[i]);
  out += '\n';
}

}  // namespace

// Writes header lines first, then extents, the tool list, stops and the step index, and last one
// line per path point, always in that order.
std::string BackplotText(const backplot::BackplotPath& p) {
  std::string out;
  Format(out, "status %s\n", p.Data().BuildStatusText.c_str());
  Format(out, "steps %d points %zu missing-decimals %d y %d uv %d file-type %d has-size %d\n",
         p.Data().StepCount, p.Data().Path.size(), p.Data().MissingDecimals, p.Data().YSeen,
         p.Data().UVSeen, p.Data().BuildFileType, p.Data().PathHasSize);
  Numbers(out, "min", p.Data().PathMin, 3);
  Numbers(out, "max", p.Data().PathMax, 3);
  Numbers(out, "rapids-min", p.Data().ExtentsWithRapids.Min, 3);
  Numbers(out, "rapids-max", p.Data().ExtentsWithRapids.Max, 3);
  Numbers(out, "feeds-min", p.Data().ExtentsWithoutRapids.Min, 3);
  Numbers(out, "feeds-max", p.Data().ExtentsWithoutRapids.Max, 3);
  // Each tool entry and each optional stop gets a line of its own, in the order the path holds
  // them.
  for (const backplot::ToolListEntry& t : p.Data().ToolList)
    Format(out, "tool %d %d %d %s\n", t.FirstPoint, t.EndStep, t.Line, t.Text.c_str());
  for (const backplot::OpStopEntry& s : p.Data().OpStops)
    Format(out, "stop %d %d\n", s.Step, s.Line);
  out += "step-index";
  // All step indexes share one line after the label, each with a leading space.
  for (const int i : p.Data().StepIndex) Format(out, " %d", i);
  out += '\n';
  for (std::size_t i = 0; i < p.Data().Path.size(); ++i) {
    const backplot::PointValues c = p.Data().Path.Values(i);
    // Flags are printed as eight zero-padded hex digits so that every bit keeps its column; marks
    // and emphasis are printed as plain hex.
    Format(out, "%d %d %08x %x %x", c.Line, c.Step, c.Flags, c.Marks, c.Emphasis);
    // Nine values in a fixed order; unset ones print "-" through Number.
    for (const double v : {c.X, c.Y, c.Z, c.U, c.V, c.W, c.Tool, c.Feed, c.Speed}) Number(out, v);
    out += '\n';
  }
  return out;
}

// Same layout as BackplotText, but for the preview state. The view box's six bounds go on one line
// after rotation and pan.
std::string PreviewPathText(const preview::PreviewState& s) {
  std::string out;
  Format(out, "work %s\n", s.workMessage.c_str());
  Format(out, "points %zu extents-set %d y %d lathe %d\n", s.points.size(), s.extentsSet,
         s.yWordSeen, s.lathe);
  Numbers(out, "min", s.extents.min, 3);
  Numbers(out, "max", s.extents.max, 3);
  Numbers(out, "rotation", s.rotation, 3);
  Numbers(out, "pan", s.pan, 3);
  const double box[6] = {s.view.left, s.view.right, s.view.bottom,
                         s.view.top,  s.view.nearZ, s.view.farZ};
  Numbers(out, "view", box, 6);
  for (const preview::PreviewPoint& p : s.points) {
    Format(out, "%d %d %08x", p.line, p.step, p.flags);
    for (const double v : {p.x, p.y, p.z, p.tool, p.feed, p.speed}) Number(out, v);
    out += '\n';
  }
  return out;
}

std::string AnalysisText(std::string_view text, const NcContext& context,
                         std::string_view badCharacters) {
  using namespace analysis;
  // Unlike the other two functions, this one runs the scan itself from the text and the context.
  const ProgramScan scan = ScanProgram(text, context);
  std::string out;
  Format(out, "letters %s decimal-point %d out-of-range %d arcs %d undetermined %d lathe %d\n",
         scan.Letters.c_str(), scan.DecimalPointMode, scan.OutOfRange, scan.HasArcs,
         scan.UndeterminedArcs, scan.Lathe);
  // Prints a table of min/max rows. It is used for the scan's rows and again for each estimate
  // pass's rows, under different titles.
  const auto rows = [&out](const char* title, const std::vector<MinMaxRow>& table) {
    for (const MinMaxRow& r : table)
      Format(out, "%s %c [%s] [%s] red %d %d lines %d %d\n", title, r.Letter, r.MinText.c_str(),
             r.MaxText.c_str(), r.MinRed, r.MaxRed, r.MinLine, r.MaxLine);
  };
  rows("row", scan.Rows);
  for (const std::string& m : scan.MemoBeforeCharTest) Format(out, "memo %s\n", m.c_str());
  if (scan.G28Line) Format(out, "g28 %s\n", scan.G28Line->c_str());
  // The bad characters are trimmed before the character test, and each line it returns becomes its
  // own char-test line.
  for (const std::string& l : CharacterTestLines(scan, TrimmedCharacterList(badCharacters)))
    Format(out, "char-test %s\n", l.c_str());
  Format(out, "facts %d %zu [%s] [%s] [%s] [%s]\n", scan.Facts.Blocks, scan.Facts.Bytes,
         scan.Facts.BlocksText.c_str(), scan.Facts.BytesText.c_str(), scan.Facts.FeetText.c_str(),
         scan.Facts.MetersText.c_str());
  Format(out, "tool-changes %d\n", scan.Tools.Count);
  for (const ToolData& t : scan.Tools.Entries)
    Format(out, "tool %d [%s] [%s] [%s]\n", t.Block, t.Seqno.c_str(), t.ToolRef.c_str(),
           t.Offsets.c_str());

  // The window's first estimate, then each Recalc button.
  RecordCache cache;
  // The modes run in this fixed order, and the one cache declared above is passed to every pass.
  for (const int mode : {RecalcFollowsProgram, RecalcMill, RecalcLathe}) {
    EstimateRequest request;
    request.RecalcMode = mode;
    const EstimatePass pass = RunEstimate(scan, text, context, request, cache);
    const EstimateResult& e = pass.Estimate;
    Format(out, "estimate %d ran %d rpm-unreadable %d lathe %d errors %u bad-feed-line %d\n", mode,
           e.Ran, e.MaxRPMUnreadable, e.LatheEstimate, e.Errors, e.BadFeedLine);
    const EstimateTotals& t = e.Totals;
    const double totals[8] = {t.RapidDistance, t.RapidTime, t.LinearDistance, t.LinearTime,
                              t.ArcDistance,   t.ArcTime,   t.CycleTime,      t.ToolChangeTime};
    Numbers(out, "totals", totals, 8);
    const double speeds[3] = {e.MaxRPM, e.Speeds.Low, e.Speeds.High};
    Numbers(out, "speeds", speeds, 3);
    const TimePageTexts& l = e.Labels;
    // Twenty labels, each in brackets so that an empty label still gives a line; their order here
    // is the order of the lines.
    for (const std::string* label :
         {&l.lblRapidDistOut,    &l.lblLinearDistOut,     &l.lblArcDistOut,
          &l.lblRapidTimeOut,    &l.lblLinearTimeOut,     &l.lblArcTimeOut,
          &l.lblCycTimeOut,      &l.lblTCTimeOut,         &l.lblTCOut,
          &l.lblTotalTimeOut,    &l.lblRapidDistOutLathe, &l.lblLinearDistOutLathe,
          &l.lblArcDistOutLathe, &l.lblRapidTimeOutLathe, &l.lblLinearTimeOutLathe,
          &l.lblArcTimeOutLathe, &l.lblTCOutLathe,        &l.lblTCOutDescLathe,
          &l.lblTimeEstOut,      &l.lblSpeedRangeOut})
      Format(out, "label [%s]\n", label->c_str());
    // The time errors are printed only when they are set, so otherwise their lines are absent
    // rather than empty.
    if (e.TimeError) Format(out, "time-error %s\n", e.TimeError->c_str());
    if (e.TimeErrorLathe) Format(out, "time-error-lathe %s\n", e.TimeErrorLathe->c_str());
    Format(out, "empty %d %d %d disable-recalc %d\n", e.EmptyRapidUpm, e.EmptyRapidUpmLathe,
           e.EmptyTCTimeLathe, e.DisableRecalcTime);
    Format(out, "work %s\n", pass.WorkMessage.c_str());
    rows("estimate-row", pass.Rows);
  }
  return out;
}

}  // namespace corvelle::testing::golden
