/*
 * Finds the runs of one byte value in a file's text, turns that value back into NUL on saving
 * except inside recorded runs, and records those runs in the editor as a hidden indicator.
 * FindStandInRuns can be fed the file in consecutive chunks with growing offsets. MarkFileStandIns
 * puts the runs on the editor, and FileStandIns reads them back, ascending and moved by any edits.
 * StandInsToNuls takes that list to decide which bytes stay as they are. Indicator 27 is shared by
 * the three editor calls.
 */
#include "shell/ncdoc/null_stand_in.h"

#include <Qsci/qsciscintilla.h>

#include <cstring>

namespace corvelle {

namespace {

using Sci = QsciScintillaBase;
// A container indicator of its own, drawn as nothing.
constexpr unsigned long kFileStandInIndicator = 27;

}  // namespace

void FindStandInRuns(std::string_view bytes, std::size_t offset, char standIn,
                     std::vector<ByteRun>& runs) {
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  for (const char* p = begin; p < end;) {
    // memchr jumps to the next matching byte, so a chunk without any costs one scan.
    const void* hit = std::memchr(p, standIn, static_cast<std::size_t>(end - p));
    if (hit == nullptr) return;
    const char* q = static_cast<const char*>(hit);
    const char* stop = q;
    while (stop < end && *stop == standIn) ++stop;
    const std::size_t from = offset + static_cast<std::size_t>(q - begin);
    const std::size_t to = offset + static_cast<std::size_t>(stop - begin);
    // Joins runs across chunks: runs {10,12} and a new run at 12..15 become {10,15}.
    if (!runs.empty() && runs.back().end == from)
      runs.back().end = to;
    else
      runs.push_back(ByteRun{from, to});
    // Resumes after the run, so one call never splits a run in two.
    p = stop;
  }
}

std::size_t StandInsToNuls(std::string& bytes, char standIn, const std::vector<ByteRun>& kept) {
  std::size_t turned = 0;
  auto run = kept.begin();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != standIn) continue;
    while (run != kept.end() && run->end <= i) ++run;
    // Inside [begin, end) of a kept run: the byte was this value in the file itself.
    if (run != kept.end() && run->begin <= i) continue;
    bytes[i] = '\0';
    ++turned;
  }
  return turned;
}

void HideFileStandIns(QsciScintilla* view) {
  view->SendScintilla(Sci::SCI_INDICSETSTYLE, kFileStandInIndicator,
                      static_cast<long>(Sci::INDIC_HIDDEN));
}

void MarkFileStandIns(QsciScintilla* editor, const std::vector<ByteRun>& runs) {
  // Without runs the indicator's style is left untouched.
  if (runs.empty()) return;
  HideFileStandIns(editor);
  editor->SendScintilla(Sci::SCI_SETINDICATORCURRENT, kFileStandInIndicator);
  // FileStandIns treats any nonzero value as a mark.
  editor->SendScintilla(Sci::SCI_SETINDICATORVALUE, 1UL);
  for (const ByteRun& r : runs)
    editor->SendScintilla(Sci::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(r.begin),
                          static_cast<long>(r.end - r.begin));
}

std::vector<ByteRun> FileStandIns(const QsciScintilla* editor) {
  std::vector<ByteRun> runs;
  const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
  long position = 0;
  while (position < length) {
    // SCI_INDICATOREND gives the end of the range around `position` that has one indicator value,
    // so marked and unmarked ranges alternate.
    const long end = editor->SendScintilla(Sci::SCI_INDICATOREND, kFileStandInIndicator,
                                           static_cast<long>(position));
    // No progress means the end of the indicator's ranges; this stops the loop.
    if (end <= position) break;
    if (editor->SendScintilla(Sci::SCI_INDICATORVALUEAT, kFileStandInIndicator, position) != 0)
      runs.push_back(ByteRun{static_cast<std::size_t>(position), static_cast<std::size_t>(end)});
    position = end;
  }
  return runs;
}

}  // namespace corvelle
