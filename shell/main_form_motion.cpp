// Reading a document window as motion: the main window's side of the G-code
// and APT CL readers. The readers themselves live in the NC model and know
// nothing of windows; this takes what they need from the document and its
// settings.
#include <Qsci/qsciscintilla.h>

#include "appcore/checkpoint.h"
#include "ncmodel/conv_reader.h"
#include "ncmodel/gcode_reader.h"
#include "platform/busy_cursor.h"
#include "shell/document_text.h"
#include "shell/main_form_analysis.h"
#include "shell/mdi_child.h"

namespace corvelle {

namespace {

// 1-based caret line and selection lines of an editor; -1 where there is none.
struct EditorLines {
  int caret = -1, first = -1, last = -1;
};
EditorLines LinesOf(QsciScintilla* editor) {
  EditorLines lines;
  int line = 0, index = 0;
  editor->getCursorPosition(&line, &index);
  lines.caret = line + 1;
  if (editor->hasSelectedText()) {
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    editor->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    lines.first = lineFrom + 1;
    lines.last = lineTo + 1;
  }
  return lines;
}

}  // namespace

bool MainFormAnalysis::BuildMotionRecords(TMDIChild* document,
                                          std::vector<CorvelleExportRecMemory>& records,
                                          const OffsetMatchTable* offsetTable,
                                          std::uint32_t options, int decimalsAxis,
                                          int decimalsFeed) {
  SetCheckpoint(10088);
  if (!document || !services_.run.Settings()) return false;
  QsciScintilla* editor = document->Editor();

  GCodeReadRequest request;
  request.Text = document->Document().Bytes();
  request.OffsetTable = offsetTable;
  request.Options = options;
  request.DecimalsAxis = decimalsAxis;
  request.DecimalsFeed = decimalsFeed;
  // Only the converter reads in conversion mode; it keeps its user's choice
  // of modal centre words (not modal when it adds 0x200). Every other
  // reading takes a missing centre word as 0.
  request.ModalCentreWords = (options & ReaderOptionBits::ConversionMode) != 0;
  const EditorLines lines = LinesOf(editor);
  request.CaretLine = lines.caret;
  request.SelectionFirstLine = lines.first;
  request.SelectionLastLine = lines.last;

  const NcContext context = document->EditingContext();
  platform::BusyCursor wait;
  const GCodeReadResult result = corvelle::BuildMotionRecords(context, request, records);
  return result == GCodeReadResult::Read || result == GCodeReadResult::AptClRead;
}

bool MainFormAnalysis::BuildConversationalMotionRecords(
    TMDIChild* document, std::vector<CorvelleExportRecMemory>& records, int flags) {
  if (!document || !services_.run.Settings()) return false;
  QsciScintilla* editor = document->Editor();
  ConversationalReadOptions options;
  options.Labels = ConversationalLabelsFromFlags(flags);
  const EditorLines lines = LinesOf(editor);
  options.CaretLine = lines.caret;
  options.SelectionFirstLine = lines.first;
  options.SelectionLastLine = lines.last;
  platform::BusyCursor wait;
  return ReadConversationalProgram(document->Document().Bytes(), document->EditingContext(),
                                   options, records) == ConversationalReadStatus::Ok;
}

}  // namespace corvelle
