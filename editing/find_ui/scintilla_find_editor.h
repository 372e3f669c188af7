#pragma once
// The editing engines' view of a QScintilla document editor. Text crosses as
// the document's own 8-bit bytes; lines and columns count from 1.
#include <string>
#include <string_view>

#include "editing/engines/find_address_word.h"
#include "editing/engines/find_editor.h"

class QsciScintilla;

namespace corvelle {

class ScintillaFindEditor : public FindEditor {
 public:
  explicit ScintillaFindEditor(QsciScintilla* editor) : editor_(editor) {}

  int LineCount() const override;
  std::string LineText(int line) const override;
  TextPos Caret() const override;
  TextPos Anchor() const override;
  void SetCaret(TextPos pos) override;
  void Select(TextPos anchor, TextPos caret) override;
  int TopLine() const override;
  void ReplaceSelection(std::string_view text) override;

 private:
  long PositionOf(TextPos pos) const;
  TextPos PosOf(long position) const;

  QsciScintilla* editor_;
};

// FindAddressWord on a document editor (the document window's search for the
// next tool, feed or speed change calls it with wrapping on, comments read).
int FindAddressWord(QsciScintilla* editor, std::string_view searchText, bool up, bool noWrap,
                    bool ignoreComments, int fileType, const NcContext& context);

// Groups the edits of its lifetime into one undo step of the editor.
class UndoStep {
 public:
  explicit UndoStep(QsciScintilla* editor);
  ~UndoStep();
  UndoStep(const UndoStep&) = delete;
  UndoStep& operator=(const UndoStep&) = delete;

 private:
  QsciScintilla* editor_;
};

}  // namespace corvelle
