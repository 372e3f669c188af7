/*
 * Lists character codes and inserts the chosen one at the caret of the active document. The main
 * window supplies callbacks for the active editor and its font name. Every programmatic show
 * clears and refills the list in that font, translates the captions and centres the window. Insert
 * and a double-click both write the chosen character through a guarded write, and a failed write
 * reports out of memory.
 */
#include "editing/find_ui/frmIAscii.h"

#include <Qsci/qsciscintilla.h>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>
#include <utility>

#include "appcore/window_services.h"
#include "editing/engines/ascii_hex.h"
#include "editing/find_ui/find_ui_support.h"
#include "editing/find_ui/scintilla_find_editor.h"

namespace corvelle {

TASCIIForm::TASCIIForm(QWidget* parent, const WindowServices& services)
    : QDialog(parent), services_(services) {
  setObjectName("ASCIIForm");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  setWindowTitle("Insert ASCII Character");
  setProperty("HelpContext", 30);

  asciilist = new QListWidget(this);
  asciilist->setObjectName("asciilist");
  asciilist->setSelectionMode(QAbstractItemView::SingleSelection);
  cmdInsert = new QPushButton("Insert", this);
  cmdInsert->setObjectName("cmdInsert");
  // Neither button becomes the default when it gets focus.
  cmdInsert->setAutoDefault(false);
  cmdClose = new QPushButton("Close", this);
  cmdClose->setObjectName("cmdClose");
  cmdClose->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdInsert);
  buttons->addWidget(cmdClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(asciilist);
  layout->addLayout(buttons);
  resize(260, 360);

  connect(cmdInsert, &QPushButton::clicked, this, &TASCIIForm::cmdInsertClick);
  connect(cmdClose, &QPushButton::clicked, this, &TASCIIForm::cmdCloseClick);
  // A double-click inserts just as the Insert button does.
  connect(asciilist, &QListWidget::itemDoubleClicked, this, &TASCIIForm::cmdInsertClick);
}

void TASCIIForm::SetActiveEditor(std::function<QsciScintilla*()> activeEditor) {
  activeEditor_ = std::move(activeEditor);
}

void TASCIIForm::SetEditorFontName(std::function<QString()> editorFontName) {
  editorFontName_ = std::move(editorFontName);
}

void TASCIIForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show, such as a restore from minimized, keeps the list as it is. Only a show
  // made by the program rebuilds it.
  if (!event->spontaneous()) FormShow();
}

void TASCIIForm::FormShow() {
  // Clearing first keeps repeated shows from stacking duplicate entries.
  asciilist->clear();
  const QString fontName = editorFontName_ ? editorFontName_() : QString();
  // With no callback or an empty name, the list keeps its current font.
  if (!fontName.isEmpty()) {
    QFont font = asciilist->font();
    font.setFamily(fontName);
    asciilist->setFont(font);
  }
  for (const std::string& entry : AsciiListEntries()) asciilist->addItem(ShownText(entry));
  services_.Translate(this, "Insert ASCII Character", 578);
  services_.Translate(cmdInsert, "Insert", 335);
  services_.Translate(cmdClose, "Close", 300);
  // Centres the window on the primary screen's available area, and skips this if there is no
  // screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TASCIIForm::cmdInsertClick() {
  QsciScintilla* editor = activeEditor_ ? activeEditor_() : nullptr;
  const int row = asciilist->currentRow();
  if (editor == nullptr || row < 0) return;
  // Checked here because a guarded write on a read-only document returns false, which would
  // otherwise show the out-of-memory message.
  if (editor->isReadOnly()) return;
  ScintillaFindEditor view(editor, ScintillaFindEditor::Writes::EachGuarded);
  // The list starts at code 1, so row r inserts code r + 1. For example, row 0 inserts code 1 and
  // row 64 inserts code 65. A false result means the write was taken back.
  if (!view.ReplaceSelection(std::string(1, static_cast<char>(row + 1))))
    services_.ShowOutOfMemory();
}

void TASCIIForm::cmdCloseClick() { close(); }

}  // namespace corvelle
