// The program compare from the main window: the compare request, the three
// ways of opening the compare window (-c, -ec and Analysis > Compare >
// Automatic), and the manual compare with its panel along the left edge.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "appcore/checkpoint.h"
#include "appcore/file_dialogs.h"
#include "appcore/language_table.h"
#include "appcore/window_services.h"
#include "editing/compare_ui/compare_chooser.h"
#include "editing/compare_ui/compare_launchers.h"
#include "editing/compare_ui/compare_window.h"
#include "editing/compare_ui/manual_compare_chooser.h"
#include "editing/compare_ui/manual_compare_panel.h"
#include "platform/cp1252_codec.h"
#include "platform/message_service.h"
#include "shell/command_line.h"
#include "shell/document_text.h"
#include "shell/file_loading.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell/ncdoc/file_type_detection.h"

namespace corvelle {
namespace {

QString DocumentName(const TMDIChild* child) { return CompareLauncher::DocumentName(child); }

}  // namespace

// --- the compare request ----------------------------------------------------------
// The compare window's file dialogs stand over it; in compare mode (-c) the
// main window is never shown.
QWidget* TMainForm::DialogParent() {
  if (isVisible()) return this;
  QWidget* active = QApplication::activeWindow();
  return active ? active : this;
}

CompareUiServices TMainForm::CompareServices() {
  CompareUiServices s;
  s.Window = &Services();
  s.LoadFile = [this](const QString& path) -> std::optional<LoadedProgram> {
    // Read as a document is read (NUL stand-in, odd line ends), through an
    // editor that is never shown.
    QsciScintilla scratch;
    SetEightBitMode(&scratch);
    LoadOptions options;
    if (Settings()) options.nullSubstitute = Settings()->GetNullSubstitute();
    LoadResult result;
    if (!LoadDocumentIntoEditor(&scratch, path, options, &result)) {
      return std::nullopt;
    }
    LoadedProgram program;
    program.Text = std::string(EditorBytes(&scratch));
    program.FileType = GuessProgramType(program.Text);
    if (result.foundNul && Settings() && (Settings()->GetWarnInfo() & 1)) {
      MessageText = TextOr(50, "Null characters are represented by ") +
                    platform::DecodeCp1252(std::string(1, options.nullSubstitute));
      platform::ShowMessage(Services().MessageCaption(), MessageText, platform::MessageIcon::None);
    }
    return program;
  };
  s.DocumentText = [this](const QString& name) -> std::optional<std::string> {
    std::optional<std::string> text;
    // Every document of that name is read; the last one counts.
    for (TMDIChild* child : Children()) {
      if (child->Document().Path() == name || DocumentName(child) == name)
        text = child->Document().Text();
    }
    return text;
  };
  s.PrepareOpenDialog = [this](FileDialogRequest& request) {
    request.filter = Settings() ? platform::DecodeCp1252(Settings()->GetFilter()) : QString();
    request.folder = settings_.StartDir();
    request.defaultFolderButton = true;
    request.defaultFolder = settings_.StartDir();
  };
  s.DialogParent = [this] { return DialogParent(); };
  s.ExitProgram = [this] {
    mnuFExitClick();
    // The main window was never shown in compare mode: closing it does not
    // end the event loop by itself.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  };
  return s;
}

CompareWindowSettings TMainForm::CompareSettings() const {
  CompareWindowSettings settings;
  settings.HideDifferences = HasCommandLineSwitch("-nd");
  settings.TextMode = startup_.TextMode;
  settings.CompareMode = startup_.CompareMode;
  if (DialogPosition.left != kNoDialogPlace)
    settings.DialogPlace = QPoint(DialogPosition.left, DialogPosition.top);
  if (Settings()) {
    settings.Options = Settings()->GetCompareOptions();
    Settings()->GetCompPos(settings.Placement);
    // The comment set is the active document's; end of block the program-wide one.
    settings.Context.Nc =
        NcContext(Settings()->GetCommentStarters(ActiveChild()), Settings()->GetNullSubstitute());
    settings.Context.EobChar = static_cast<char>(Settings()->GetEOBChar(nullptr));
  }
  return settings;
}

CompareSide TMainForm::CompareSideOf(const QString& name, bool isFile) {
  return CompareLauncher::SideOf(name, isFile, Children());
}

// The compare window keeps its options and rectangle in the settings.
void TMainForm::AdoptCompareWindow(TCompare* window) { compare_.Adopt(window, settings_.Record()); }

void TMainForm::OpenCompareWindow() {
  auto* window = new TCompare(this, CompareServices());
  AdoptCompareWindow(window);
  window->SetRequest(CompareSideOf(compare_.LeftName, compare_.LeftIsFile),
                     CompareSideOf(compare_.RightName, compare_.RightIsFile), CompareSettings());
  window->show();
}

// --- -c and -ec -------------------------------------------------------------------
void TMainForm::StartCommandLineCompare() {
  SetCheckpoint(10030);
  if (compare_.Window) return;
  compare_.LeftName = CommandLineFileArg(0);
  compare_.RightName = CommandLineFileArg(1);
  compare_.LeftIsFile = !compare_.LeftName.isEmpty() && !compare_.RightName.isEmpty();
  compare_.RightIsFile = compare_.LeftIsFile;
  TCompare* window = corvelle::StartCommandLineCompare(compare_.LeftName, compare_.RightName,
                                                       CompareSettings(), CompareServices(), this);
  // Only one name: the error has been shown, and the program ends.
  if (!window) {
    RequestTerminate();
    return;
  }
  AdoptCompareWindow(window);
}

void TMainForm::ShowCompareWindow(const QString& rightName, const QString& leftName) {
  SetCheckpoint(10031);
  if (compare_.Window) return;
  compare_.LeftName = leftName;
  compare_.RightName = rightName;
  AdoptCompareWindow(corvelle::ShowCompareWindow(CompareSideOf(rightName, compare_.RightIsFile),
                                                 CompareSideOf(leftName, compare_.LeftIsFile),
                                                 CompareSettings(), CompareServices(), this));
}

// --- Analysis > Compare > Automatic -----------------------------------------------
QString TMainForm::ChooseCompareFile(const QString& title) {
  FileDialogRequest request;
  MessageText = title.isEmpty() ? TextOr(74, "Select File to Compare Against") : title;
  request.title = MessageText;
  request.filter = Settings() ? platform::DecodeCp1252(Settings()->GetFilter()) : QString();
  request.folder = LastFolder.isEmpty() ? settings_.StartDir() : LastFolder;
  request.defaultFolderButton = true;
  request.defaultFolder = settings_.StartDir();
  return FileDialogs().RunOpen(this, request) ? request.files.value(0) : QString();
}

void TMainForm::mnuACompareAutoClick() {
  SetCheckpoint(10039);
  if (compare_.Window) return;
  TMDIChild* child = ActiveChild();
  if (!child || child->LineCount() <= 1) return;
  compare_.LeftName = DocumentName(child);
  compare_.LeftIsFile = false;
  if (Children().size() == 1) {
    const QString file = ChooseCompareFile();
    if (file.isEmpty()) return;
    compare_.RightName = file;
    compare_.RightIsFile = true;
  } else {
    QStringList names;
    for (TMDIChild* c : Children()) names << DocumentName(c);
    TCompareSelect select(this, names, compare_.LeftName, CompareServices());
    if (select.exec() != QDialog::Accepted) return;
    compare_.RightName = select.SelectedName;
    compare_.RightIsFile = select.CompareRightIsFile;
    if (!select.CompareRightIsFile) compare_.RightWindowIndex = select.CompareWindowIndex;
    repaint();
  }
  OpenCompareWindow();
}

// --- manual compare ------------------------------------------------------------------
void TMainForm::CreateComparePanel() {
  compare_.Panel = new TManualComparePanel(this, CompareServices());
  // The panel stands along the frame's left edge, beside the documents.
  auto* client = new QWidget(this);
  client->setObjectName("MainClient");
  auto* layout = new QHBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  QWidget* area = takeCentralWidget();
  layout->addWidget(compare_.Panel);
  if (area) layout->addWidget(area, 1);
  setCentralWidget(client);
  connect(compare_.Panel, &TManualComparePanel::manualCompareEnded, this,
          &TMainForm::ManualCompareEnded);
}

void TMainForm::mnuACompareManualClick() {
  SetCheckpoint(10040);
  TMDIChild* left = ActiveChild();
  if (!left || left->LineCount() <= 1 || !compare_.Panel) return;
  const QList<TMDIChild*> children = Children();
  TMDIChild* right = nullptr;
  if (children.size() == 1) {
    const QString file = ChooseCompareFile();
    if (file.isEmpty()) return;
    const QFileInfo info(file);
    const bool readOnly = !info.isWritable() || IsFileOpenInChild(file);
    // The chosen file goes into a window of its own, never into the left one.
    startup_.ReuseFirstWindow = false;
    OpenFileInChild(file, readOnly);
    UpdateRecentFilesMenu(file);
    right = ActiveChild();
  } else {
    TCompareMSelect select(
        this,
        [&children] {
          QStringList names;
          for (TMDIChild* c : children) names << DocumentName(c);
          return names;
        }(),
        static_cast<int>(children.indexOf(left)), CompareServices());
    if (select.exec() != QDialog::Accepted) return;
    if (select.SelectedWindow >= 0 && select.SelectedWindow < children.size()) {
      right = children[select.SelectedWindow];
    }
    repaint();
  }
  if (!right || right == left) return;
  ShowManualCompare(left, right);
}

void TMainForm::ShowManualCompare(TMDIChild* left, TMDIChild* right) {
  compare_.ManualLeft = left;
  compare_.ManualRight = right;
  setUpdatesEnabled(false);
  // A maximized document would hand its maximized state on to the next one
  // activated (the left one), covering the pair: every window is restored first.
  for (QMdiSubWindow* sub : MdiArea()->subWindowList()) {
    if (sub->isMaximized()) sub->showNormal();
  }
  for (TMDIChild* child : Children()) {
    if (child == left || child == right) continue;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget())) sub->showMinimized();
  }
  settings::RegData* regData = Settings();
  CompareContext context;
  if (regData) context.EobChar = static_cast<char>(regData->GetEOBChar(nullptr));
  compare_.Panel->StartManualCompare(left->Editor(), left->Document().FileType(),
                                     left->Document().LineBreak(), right->Editor(),
                                     right->Document().FileType(), context);
  CompareLauncher::PlaceSideBySide(MdiArea(), left, right);
  MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(left->parentWidget()));
  setUpdatesEnabled(true);
}

void TMainForm::ManualCompareEnded() {
  compare_.ManualLeft = nullptr;
  compare_.ManualRight = nullptr;
  // A closing document is still in the frame now: tile once it has gone.
  QMetaObject::invokeMethod(this, &TMainForm::mnuWTileVClick, Qt::QueuedConnection);
}

void TMainForm::EndManualCompareForChild(TMDIChild* child) {
  if (compare_.Panel && child) compare_.Panel->EndManualCompareForEditor(child->Editor());
}

// --- the type of a program read from a file ------------------------------------------
// A file read for a compare has no window of its own: its type is guessed from
// its first lines, as for a newly opened document (text mode makes it text).
int TMainForm::GuessProgramType(const std::string& text) const {
  return startup_.TextMode ? FileTypeText : ncdoc::DetectFileContents(text);
}

}  // namespace corvelle
