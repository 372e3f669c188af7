// The program compare from the main window.
#include "shell/main_form_compare.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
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
#include "editing/find_ui/find_ui_support.h"
#include "platform/cp1252_codec.h"
#include "platform/message_service.h"
#include "shell/command_line.h"
#include "shell/command_names.h"
#include "shell/document_text.h"
#include "shell/mdi_child.h"
#include "shell/ncdoc/document_reading.h"
#include "shell/ncdoc/nc_document.h"
#include "shell/settings/reg_data.h"
#include "shell/startup_modes.h"

namespace corvelle {
namespace {

// The name a document goes by in the compare's lists and requests; DocumentText below also accepts
// it in place of the document's path.
QString DocumentName(const TMDIChild* child) { return CompareDocumentName(child); }

}  // namespace

MainFormCompare::MainFormCompare(CompareLaunchServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  setObjectName("MainFormCompare");
  // Pairs each compare command's name with its handler, so that each action the frame holds under
  // that name is connected and enabled.
  const struct {
    const char* name;
    void (MainFormCompare::*handler)();
  } commands[] = {
      {command::mnuACompareAuto, &MainFormCompare::mnuACompareAutoClick},
      {command::mnuACompareManual, &MainFormCompare::mnuACompareManualClick},
  };
  for (const auto& c : commands) {
    QAction* command = services_.frame.Command(c.name);
    connect(command, &QAction::triggered, this, c.handler);
    // Enabled whether or not a document is open: each handler returns by itself when the active
    // document is missing or has one line or fewer.
    command->setEnabled(true);
  }
}

// --- the compare request ----------------------------------------------------------
// The compare window's file dialogs stand over it; in compare mode (-c) the
// main window is never shown.
QWidget* MainFormCompare::DialogParent() {
  QWidget* window = services_.frame.Window();
  // With the main window hidden, as in -c mode, the active top-level window (the compare window)
  // owns the dialog; the hidden main window is the last resort.
  if (window->isVisible()) return window;
  QWidget* active = QApplication::activeWindow();
  return active ? active : window;
}

CompareUiServices MainFormCompare::CompareServices() {
  // Every function set here captures this, so the returned services hold only while this object
  // lives.
  CompareUiServices s;
  s.Window = &services_.frame.Services();
  s.LoadFile = [this](const QString& path) { return ReadProgram(path); };
  // Yields nullopt when no open document matches by path or by name.
  s.DocumentText = [this](const QString& name) -> std::optional<std::string> {
    std::optional<std::string> text;
    // Every document of that name is read; the last one counts.
    for (TMDIChild* child : services_.documents.All()) {
      if (child->Document().Path() == name || DocumentName(child) == name)
        text = child->Document().Text();
    }
    return text;
  };
  s.PrepareOpenDialog = [this](FileDialogRequest& request) {
    // The open filter is the stored one decoded from CP1252; with no settings the dialog has no
    // filter.
    request.filter = services_.run.Settings()
                         ? platform::DecodeCp1252(services_.run.Settings()->GetFilter())
                         : QString();
    request.folder = services_.run.StartDir();
    // Without one: where the program asking is, never the home folder.
    if (request.folder.isEmpty()) request.folder = ProgramFolder();
    // The default-folder button leads back to the start folder, even when the dialog opened in the
    // program's folder.
    request.defaultFolderButton = true;
    request.defaultFolder = services_.run.StartDir();
  };
  s.DialogParent = [this] { return DialogParent(); };
  s.ExitProgram = [this] {
    services_.frame.Close();
    // The main window was never shown in compare mode: closing it does not
    // end the event loop by itself.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  };
  return s;
}

CompareWindowSettings MainFormCompare::CompareSettings() const {
  CompareWindowSettings result;
  // The -nd switch starts the compare window with its differences hidden.
  result.HideDifferences = HasCommandLineSwitch("-nd");
  result.TextMode = services_.run.Modes().TextMode;
  result.CompareMode = services_.run.Modes().CompareMode;
  const DialogPlace* place = services_.tools.SharedDialogPlace();
  // The dialog position is passed only when its left edge is not kNoDialogPlace; otherwise the
  // window keeps its own default.
  if (place->left != kNoDialogPlace) result.DialogPlace = QPoint(place->left, place->top);
  // Without settings, the options, the placement and the comment context stay at their defaults.
  if (const settings::RegData* s = services_.run.Settings()) {
    result.Options = s->GetCompareOptions();
    s->GetCompPos(result.Placement);
    // The comment set is the active document's; end of block the program-wide one.
    result.Context.Nc =
        NcContext(s->GetCommentStarters(services_.documents.Active()), s->GetNullSubstitute());
    result.Context.EobChar = static_cast<char>(s->GetEOBChar(nullptr));
  }
  return result;
}

CompareSide MainFormCompare::CompareSideOf(const QString& name, bool isFile) {
  // All open documents are passed so that a name can be resolved against an open window, not only
  // against a file.
  return CompareSideFor(name, isFile, services_.documents.All());
}

// The compare window keeps its options and rectangle in the settings.
void MainFormCompare::AdoptCompareWindow(TCompare* window) {
  corvelle::AdoptCompareWindow(compare_, window, services_.run.SettingsRecord());
}

void MainFormCompare::OpenCompareWindow() {
  // Reads the names and file flags from compare_, so callers must fill both sides first; the main
  // window is the parent.
  auto* window = new TCompare(services_.frame.Window(), CompareServices());
  AdoptCompareWindow(window);
  window->SetRequest(CompareSideOf(compare_.LeftName, compare_.LeftIsFile),
                     CompareSideOf(compare_.RightName, compare_.RightIsFile), CompareSettings());
  window->show();
}

// --- -c and -ec -------------------------------------------------------------------
bool MainFormCompare::StartCommandLineCompare() {
  SetCheckpoint(10030);
  // -c, -ec and Automatic each return at once while compare_.Window is set, so at most one compare
  // window is opened from here.
  if (compare_.Window) return true;
  compare_.LeftName = CommandLineFileArg(0);
  compare_.RightName = CommandLineFileArg(1);
  // Both sides count as files only when both arguments are given: with one argument, RightName is
  // empty and both flags are false.
  compare_.LeftIsFile = !compare_.LeftName.isEmpty() && !compare_.RightName.isEmpty();
  compare_.RightIsFile = compare_.LeftIsFile;
  TCompare* window =
      corvelle::StartCommandLineCompare(compare_.LeftName, compare_.RightName, CompareSettings(),
                                        CompareServices(), services_.frame.Window());
  // The launcher gave no window: nothing is adopted, and the caller is told to end.
  if (!window) return false;
  AdoptCompareWindow(window);
  return true;
}

void MainFormCompare::ShowCompareWindow(const QString& rightName, const QString& leftName) {
  SetCheckpoint(10031);
  if (compare_.Window) return;
  compare_.LeftName = leftName;
  // Only the names change here; the IsFile flags keep whatever values compare_ already holds. The
  // right side is passed first.
  compare_.RightName = rightName;
  AdoptCompareWindow(corvelle::ShowCompareWindow(
      CompareSideOf(rightName, compare_.RightIsFile), CompareSideOf(leftName, compare_.LeftIsFile),
      CompareSettings(), CompareServices(), services_.frame.Window()));
}

// --- Analysis > Compare > Automatic -----------------------------------------------
QString MainFormCompare::ChooseCompareFile(const QString& title, QWidget* owner) {
  FileDialogRequest request;
  // An empty title takes the translated default text.
  request.title = title.isEmpty() ? TextOr(74, "Select File to Compare Against") : title;
  request.filter = services_.run.Settings()
                       ? platform::DecodeCp1252(services_.run.Settings()->GetFilter())
                       : QString();
  // The dialog starts in the folder of the last Open, else the start folder, else the active
  // program's folder; it can stay empty when all three are empty.
  request.folder =
      services_.lastFolder().isEmpty() ? services_.run.StartDir() : services_.lastFolder();
  if (request.folder.isEmpty()) request.folder = ProgramFolder();
  request.defaultFolderButton = true;
  request.defaultFolder = services_.run.StartDir();
  // Returns the first file chosen, or an empty string when the dialog is cancelled.
  return FileDialogs().RunOpen(owner ? owner : services_.frame.Window(), request)
             ? request.files.value(0)
             : QString();
}

QString MainFormCompare::ProgramFolder() const {
  // The folder of the program being compared (or plotted over).
  const TMDIChild* child = services_.documents.Active();
  // No active document, or an untitled one, gives an empty folder.
  return child && !child->IsUntitled() ? QFileInfo(child->Document().Path()).absolutePath()
                                       : QString();
}

void MainFormCompare::mnuACompareAutoClick() {
  SetCheckpoint(10039);
  if (compare_.Window) return;
  TMDIChild* child = services_.documents.Active();
  // A document of one line or fewer is not compared.
  if (!child || child->LineCount() <= 1) return;
  compare_.LeftName = DocumentName(child);
  compare_.LeftIsFile = false;
  // With a single document there is nothing to pick from, so the right side is a file; with more,
  // the chooser lists every document, the left one included.
  if (services_.documents.All().size() == 1) {
    const QString file = ChooseCompareFile();
    if (file.isEmpty()) return;
    compare_.RightName = file;
    compare_.RightIsFile = true;
  } else {
    QStringList names;
    for (TMDIChild* c : services_.documents.All()) names << DocumentName(c);
    TCompareSelect select(services_.frame.Window(), names, compare_.LeftName, CompareServices());
    if (select.exec() != QDialog::Accepted) return;
    compare_.RightName = select.SelectedName();
    compare_.RightIsFile = select.CompareRightIsFile();
    // A window index is kept only when the right side is an open document, not a file.
    if (!select.CompareRightIsFile()) compare_.RightWindowIndex = select.CompareWindowIndex();
    // Repaints the main window after the chooser closes and before the compare window opens.
    services_.frame.Window()->repaint();
  }
  OpenCompareWindow();
}

// --- manual compare ------------------------------------------------------------------
void MainFormCompare::CreateComparePanel() {
  // Must run at start-up: the manual compare command returns while compare_.Panel is null.
  compare_.Panel = new TManualComparePanel(services_.frame.Window(), CompareServices());
  services_.frame.PlaceBesideDocuments(compare_.Panel);
  connect(compare_.Panel, &TManualComparePanel::manualCompareEnded, this,
          &MainFormCompare::ManualCompareEnded);
}

void MainFormCompare::mnuACompareManualClick() {
  SetCheckpoint(10040);
  TMDIChild* left = services_.documents.Active();
  // Unlike Automatic, there is no test on compare_.Window; the panel must exist instead.
  if (!left || left->LineCount() <= 1 || !compare_.Panel) return;
  const QList<TMDIChild*> children = services_.documents.All();
  TMDIChild* right = nullptr;
  if (children.size() == 1) {
    const QString file = ChooseCompareFile();
    if (file.isEmpty()) return;
    // The chosen file goes into a window of its own, never into the left one.
    right = services_.openToCompare(file);
  } else {
    TCompareMSelect select(
        services_.frame.Window(),
        [&children] {
          QStringList names;
          for (TMDIChild* c : children) names << DocumentName(c);
          return names;
        }(),
        static_cast<int>(children.indexOf(left)), CompareServices());
    if (select.exec() != QDialog::Accepted) return;
    // A selection outside the list leaves right null, and the check below ends the command.
    if (select.SelectedWindow() >= 0 && select.SelectedWindow() < children.size()) {
      right = children[select.SelectedWindow()];
    }
    services_.frame.Window()->repaint();
  }
  // A document cannot be compared with itself. This also covers openToCompare handing back the
  // left window.
  if (!right || right == left) return;
  ShowManualCompare(left, right);
}

void MainFormCompare::ShowManualCompare(TMDIChild* left, TMDIChild* right) {
  compare_.ManualLeft = left;
  compare_.ManualRight = right;
  // Drawing is held off while the windows are restored, minimized and rearranged, so the pair
  // appears in one step.
  services_.frame.Window()->setUpdatesEnabled(false);
  // A maximized document would hand its maximized state on to the next one
  // activated (the left one), covering the pair: every window is restored first.
  for (QMdiSubWindow* sub : services_.documents.Area()->subWindowList()) {
    if (sub->isMaximized()) sub->showNormal();
  }
  // Every document outside the pair is minimized, leaving the two compared side by side.
  for (TMDIChild* child : services_.documents.All()) {
    if (child == left || child == right) continue;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget())) sub->showMinimized();
  }
  settings::RegData* regData = services_.run.WritableSettings();
  CompareContext context;
  // Without writable settings, the end-of-block character keeps CompareContext's default.
  if (regData) context.EobChar = static_cast<char>(regData->GetEOBChar(nullptr));
  compare_.Panel->StartManualCompare(left->Editor(), left->Document().FileType(),
                                     left->Document().LineBreak(), right->Editor(),
                                     right->Document().FileType(), context);
  PlaceCompareSideBySide(services_.documents.Area(), left, right);
  services_.documents.Area()->setActiveSubWindow(
      qobject_cast<QMdiSubWindow*>(left->parentWidget()));
  services_.frame.Window()->setUpdatesEnabled(true);
}

void MainFormCompare::ManualCompareEnded() {
  // Clears the pair at once, but the tiling runs later from the event loop.
  compare_.ManualLeft = nullptr;
  compare_.ManualRight = nullptr;
  // A closing document is still in the frame now: tile once it has gone.
  QMetaObject::invokeMethod(
      this, [this] { services_.documents.TileVertically(); }, Qt::QueuedConnection);
}

void MainFormCompare::EndManualCompareForChild(TMDIChild* child) {
  // Does nothing when the panel was never created or no document is given.
  if (compare_.Panel && child) compare_.Panel->EndManualCompareForEditor(child->Editor());
}

// --- a program read from a file ----------------------------------------------------
// A file compared has no window of its own: it is read as a document, which
// gives the text and the type a document window opening it would have.
std::optional<LoadedProgram> MainFormCompare::ReadProgram(const QString& path) {
  NcDocument document;
  // Uses the same read options a document window would use, taken from the settings and the text
  // mode.
  const LoadOptions options =
      ncdoc::DocumentReadOptions(services_.run.Settings(), services_.run.Modes().TextMode);
  const NcDocument::LoadOutcome read = document.Load(path, options);
  // A file that fails to load gives nullopt, leaving the caller to report it.
  if (!read.loaded) return std::nullopt;
  // The NUL notice is shown only when the file held a NUL byte and the settings allow read
  // notices. The text is still returned.
  if (read.foundNul && ncdoc::ShowsReadNotices(services_.run.Settings()))
    services_.frame.Services().ShowMessage(
        services_.frame.Services().MessageCaption(),
        ncdoc::NulReadNotice(services_.frame.Services(), options), platform::MessageIcon::None);
  // Only the text and the file type are kept; the NcDocument itself is discarded on return.
  return LoadedProgram{document.Text(), document.FileType()};
}

}  // namespace corvelle
