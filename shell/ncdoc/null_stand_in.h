#pragma once
// The NUL stand-in: a NUL byte of a file is shown in the editor as the
// stand-in character and written back as NUL. Bytes that were the stand-in
// character in the file itself are marked when the file is read, so that
// saving writes them back as they were instead of turning them into NULs.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class QsciScintilla;

namespace corvelle {

// Bytes [begin, end) of a document.
struct ByteRun {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool operator==(const ByteRun&) const = default;
};

// Appends the runs of `standIn` bytes of `bytes`, which stand at `offset` in
// the document, to `runs`; a run that continues the last one joins it.
void FindStandInRuns(std::string_view bytes, std::size_t offset, char standIn,
                     std::vector<ByteRun>& runs);

// Turns every `standIn` byte of `bytes` into NUL, except those in `kept`
// (ascending, not overlapping). Returns how many were turned.
std::size_t StandInsToNuls(std::string& bytes, char standIn, const std::vector<ByteRun>& kept);

// Marks `runs` of the editor's document as stand-in bytes of the file (an
// invisible indicator, which moves with the text as it is edited).
void MarkFileStandIns(QsciScintilla* editor, const std::vector<ByteRun>& runs);
// Makes the marks invisible in an editor that shows the document.
void HideFileStandIns(QsciScintilla* view);
// The marked runs, ascending.
std::vector<ByteRun> FileStandIns(const QsciScintilla* editor);

}  // namespace corvelle
