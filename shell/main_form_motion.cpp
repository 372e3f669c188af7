// Reading a document window as motion: the main window's side of the G-code
// and APT CL readers. The readers themselves live in the NC model and know
// nothing of windows; this takes what they need from the document and its
// settings.
#include <Qsci/qsciscintilla.h>

#include "ncmodel/gcode_reader.h"
#include "shell/appcore/checkpoint.h"
#include "shell/document_context.h"
#include "shell/document_text.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"

namespace corvelle {

bool TMainForm::BuildMotionRecords(TMDIChild* document,
                                   std::vector<CorvelleExportRecMemory>& records,
                                   const OffsetMatchTable* offsetTable, std::uint32_t options,
                                   int decimalsAxis, int decimalsFeed) {
  SetCheckpoint(10088);
  if (!document || !Settings) return false;
  QsciScintilla* editor = document->text1;

  GCodeReadRequest request;
  request.Text = EditorBytes(editor);
  request.OffsetTable = offsetTable;
  request.Options = options;
  request.DecimalsAxis = decimalsAxis;
  request.DecimalsFeed = decimalsFeed;
  int line = 0, index = 0;
  editor->getCursorPosition(&line, &index);
  request.CaretLine = line + 1;
  if (editor->hasSelectedText()) {
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    editor->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    request.SelectionFirstLine = lineFrom + 1;
    request.SelectionLastLine = lineTo + 1;
  }

  const NcContext context = DocumentNcContext(*document, *Settings);
  records.reserve(records.size() + static_cast<std::size_t>(editor->lines()));
  SetHourglassCursor();
  GCodeReadResult result = GCodeReadResult::Read;
  try {
    result = corvelle::BuildMotionRecords(context, request, records);
  } catch (...) {
    RestoreDefaultCursor();
    throw;
  }
  RestoreDefaultCursor();
  return result != GCodeReadResult::AptClIncomplete;
}

}  // namespace corvelle
