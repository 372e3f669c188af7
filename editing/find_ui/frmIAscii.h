#pragma once
// The Insert ASCII Character window: the character codes 1 to 255 with their
// hexadecimal and decimal values and names; the chosen character goes to the
// caret of the active document. Freed when closed (the main window holds it
// in a QPointer, which then reads null).
#include <QDialog>
#include <functional>

#include "appcore/window_services.h"

class QListWidget;
class QPushButton;
class QsciScintilla;

namespace corvelle {

class TASCIIForm : public QDialog {
  Q_OBJECT
 public:
  explicit TASCIIForm(QWidget* parent = nullptr,
                      const WindowServices& services = ProgramServices());

  // The active document window's editor, or null; and the font name of its
  // editor (for the list, so the characters look as in the document).
  void SetActiveEditor(std::function<QsciScintilla*()> activeEditor);
  void SetEditorFontName(std::function<QString()> editorFontName);

  void cmdInsertClick();
  void cmdCloseClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Controls, named as the handlers know them.
  QListWidget* asciilist = nullptr;
  QPushButton* cmdInsert = nullptr;
  QPushButton* cmdClose = nullptr;

  const WindowServices& services_;
  std::function<QsciScintilla*()> activeEditor_;
  std::function<QString()> editorFontName_;
  void FormShow();
};

}  // namespace corvelle
