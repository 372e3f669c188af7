/*
 * Connects the backplot window to the main window's documents, settings and messages through the
 * callbacks held in Access. Create reloads a private copy of the settings file into registry_, and
 * Stores hands that copy to the window together with the file-type section in force.
 * BackplotDestroyed later copies the window's key from that copy into a freshly loaded file, and
 * saves the section set when Stores found a section. Fill hands a document's bytes, caret and
 * selection to the backplot's record and keeps the document's context in context_ for the build.
 * WatchForChanges and ChangedSinceWatched tell the window whether the plotted program was edited
 * since it was read.
 */
#include "shell/backplot_wiring.h"

#include <Qsci/qsciscintilla.h>

#include "appcore/window_services.h"
#include "backplot/ui/backplot_window.h"
#include "editing/compare_ui/compare_chooser.h"
#include "shell/command_line.h"
#include "shell/compare_launcher.h"
#include "shell/mdi_child.h"
#include "shell/settings/reg_data.h"

namespace corvelle {

// The change watch's lambda captures this; cutting the connection here keeps a late change report
// from reaching a destroyed object.
BackplotWiring::~BackplotWiring() { QObject::disconnect(watch_); }

backplot::TBPlot* BackplotWiring::Create(QWidget* owner) {
  settings::RegData* s = access_.Settings();
  // The store is cleared and reloaded for each new window, so it holds what is in the file now;
  // with no settings it stays empty.
  registry_.Clear();
  if (s != nullptr) {
    registry_.SetFilePath(s->StoreFile());
    registry_.Load();
  }
  // Reset so that BackplotDestroyed saves the file-type sets only when this window's Stores call
  // found a section.
  sectionUsed_ = false;
  return new backplot::TBPlot(*this, owner);
}

bool BackplotWiring::ActiveDocument(backplot::BackplotDocument* d) {
  TMDIChild* child = access_.ActiveChild();
  return child != nullptr && Fill(child, 0, d);
}

bool BackplotWiring::Fill(TMDIChild* child, int slot, backplot::BackplotDocument* d) {
  // Any slot but 1 uses context_[0]; the overplot's second document reads into context_[1], so the
  // two documents' contexts do not overwrite each other.
  const std::size_t i = slot == 1 ? 1 : 0;
  // The document's own bytes, not a copy of a whole program: the build
  // reads them under a progress that keeps every other window from input,
  // and nothing else writes into an open document meanwhile.
  context_[i] = child->EditingContext();
  d->Document.Text = child->Document().Bytes();
  d->Document.Context = &context_[i];
  if (QsciScintilla* editor = child->Editor()) {
    int line = 0, index = 0;
    editor->getCursorPosition(&line, &index);
    d->Document.CaretLine = line + 1;
    int l1 = -1, i1 = -1, l2 = -1, i2 = -1;
    editor->getSelection(&l1, &i1, &l2, &i2);
    // A negative first line means there is no selection, and the record's selection fields are
    // then left as they were.
    if (l1 >= 0) {
      d->Document.SelectionFirstLine = l1 + 1;
      d->Document.SelectionLastLine = l2 + 1;
    }
  }
  d->FilePath = child->Document().Path().toStdString();
  d->Extension = child->Document().Extension().toStdString();
  return true;
}

QObject* BackplotWiring::ActiveDocumentWindow() { return access_.ActiveChild(); }

bool BackplotWiring::DocumentOf(QObject* window, int slot, backplot::BackplotDocument* d) {
  auto* child = qobject_cast<TMDIChild*>(window);
  // Only a document that is still open (a closing one may linger a moment).
  if (child == nullptr || !access_.Children().contains(child)) return false;
  return Fill(child, slot, d);
}

QObject* BackplotWiring::ChooseOverplotDocument(QWidget* owner, std::string* name) {
  const QPointer<TMDIChild> base = access_.ActiveChild();
  if (!base) return nullptr;
  QString file;
  QPointer<TMDIChild> chosen;
  QString chosenName;
  const QList<TMDIChild*> children = access_.Children();
  // The choice is the compare's, asked for what it is here.
  const QString title = QStringLiteral("Select Program to Plot Over This One");
  // With only one document open there is no other window to pick, so a file is asked for straight
  // away; an empty answer, including when no file-dialog callback is set, ends the choice.
  if (children.size() == 1) {
    if (access_.ChooseProgramFile) file = access_.ChooseProgramFile(owner, title);
    if (file.isEmpty()) return nullptr;
  } else {
    // listed runs parallel to names, so the index the chooser returns maps to a window, and a
    // window closed while the dialog was open reads as null.
    QList<QPointer<TMDIChild>> listed;
    QStringList names;
    for (TMDIChild* c : children) {
      listed << c;
      names << CompareDocumentName(c);
    }
    TCompareSelect select(
        owner, names, access_.CompareLeftName ? access_.CompareLeftName() : QString(),
        access_.CompareServices ? access_.CompareServices() : CompareUiServices{});
    select.setWindowTitle(title);
    select.SetFileTitle(title);
    if (select.exec() != QDialog::Accepted) return nullptr;
    if (select.CompareRightIsFile()) {
      file = select.SelectedName();
    } else if (select.CompareWindowIndex() >= 0 && select.CompareWindowIndex() < listed.size()) {
      chosen = listed[select.CompareWindowIndex()];
      if (chosen) {
        std::string untitled;
        // An untitled document is named by the translated text for Untitled, or by the English
        // word when no translation is given.
        chosenName = chosen->IsUntitled()
                         ? (TranslatedText(backplot::WindowTexts::Untitled, &untitled)
                                ? QString::fromStdString(untitled)
                                : QStringLiteral("Untitled"))
                         : chosen->Document().Path();
      }
    }
  }
  // A file picked by either route opens read-only in a new document window, which becomes the
  // overplot document under the file's path.
  if (!file.isEmpty() && access_.OpenReadOnly) {
    chosen = access_.OpenReadOnly(file);
    chosenName = file;
  }
  // The chosen window must still be one of the open documents; a failed open or a window closed
  // meanwhile gives null.
  if (!chosen || !access_.Children().contains(chosen.data())) return nullptr;
  // Brings the document the overplot started from back to the front, since the chooser and the
  // newly opened file may have changed the active window.
  if (base && access_.Activate) access_.Activate(base);
  *name = chosenName.toStdString();
  return chosen.data();
}

backplot::SettingsStores BackplotWiring::Stores() {
  backplot::SettingsStores stores;
  stores.Registry = &registry_;
  settings::RegData* s = access_.Settings();
  if (s == nullptr) return stores;
  // Without settings, the window gets only the private store, with no key and no section.
  stores.RegistryKey = s->GetRegistryKey();
  if (TMDIChild* child = access_.ActiveChild()) {
    // The document window itself serves as its settings identity; a section found for it sets
    // sectionUsed_, so the section set is saved when the window goes.
    const settings::DocumentId id = child;
    stores.FileTypeSection = s->FileTypeSets().InForce(id);
    if (stores.FileTypeSection != nullptr) sectionUsed_ = true;
  }
  return stores;
}

bool BackplotWiring::TranslatedText(int number, std::string* text) {
  if (access_.Services == nullptr) return false;
  const QString t = access_.Services->TranslatedText(number);
  // An empty translation counts as none, and the caller keeps its own text.
  if (t.isEmpty()) return false;
  *text = t.toStdString();
  return true;
}

std::array<int, 4> BackplotWiring::PlotPos() {
  // kPlotPosNone in the first slot marks that no position is known; it is what the window gets
  // when there are no settings.
  std::array<int, 4> pos{backplot::kPlotPosNone, 0, 0, 0};
  if (settings::RegData* s = access_.Settings()) s->GetPlotPos(pos.data());
  return pos;
}

void BackplotWiring::SetPlotPos(const std::array<int, 4>& pos) {
  if (settings::RegData* s = access_.Settings()) s->SetPlotPos(pos.data());
}

void BackplotWiring::ShowInformation(QWidget* owner, const std::string& text) {
  if (access_.Services == nullptr) return;
  // Only the information message carries the main window's caption; errors and plain messages are
  // shown with an empty caption.
  access_.Services->ShowMessageOver(owner, access_.Services->MessageCaption(),
                                    QString::fromStdString(text),
                                    platform::MessageIcon::Information);
}

void BackplotWiring::ShowError(QWidget* owner, const std::string& text) {
  if (access_.Services == nullptr) return;
  access_.Services->ShowMessageOver(owner, QString(), QString::fromStdString(text),
                                    platform::MessageIcon::Error);
}

void BackplotWiring::ShowMessage(QWidget* owner, const std::string& text) {
  if (access_.Services == nullptr) return;
  access_.Services->ShowMessageOver(owner, QString(), QString::fromStdString(text),
                                    platform::MessageIcon::None);
}

bool BackplotWiring::HasCommandLineSwitch(const std::string& name) {
  return corvelle::HasCommandLineSwitch(QString::fromStdString(name));
}

void BackplotWiring::ClearBackplotMark() {
  // Whichever document shows the mark, not only the active one.
  for (TMDIChild* child : access_.Children())
    if (child->ArrowVisible()) child->SetMarginArrow(false, child->ArrowLine());
}

// The Editor() test lets every caller of OpenProgram use child->Editor() without its own null
// check.
TMDIChild* BackplotWiring::OpenProgram(QObject* program) const {
  auto* child = qobject_cast<TMDIChild*>(program);
  // Only a document that is still open (a closing one may linger a moment).
  if (child == nullptr || child->Editor() == nullptr || !access_.Children().contains(child))
    return nullptr;
  return child;
}

void BackplotWiring::WatchForChanges(QObject* program) {
  // Ends any earlier watch before starting another, so only one program is watched at a time;
  // watched_ and the flag are reset even when program is not an open document.
  QObject::disconnect(watch_);
  watched_ = program;
  watchedChanged_ = false;
  TMDIChild* child = OpenProgram(program);
  if (child == nullptr) return;
  // The editor reports each change before it is made (its reports after a
  // change are kept quiet for speed), typed or written, undone or redone.
  constexpr int kTextChanges =
      QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE |
      QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT;
  watch_ = QObject::connect(child->Editor(), &QsciScintillaBase::SCN_MODIFIED, child,
                            [this](int, int type, const char*, int, int, int, int, int, int, int) {
                              // Reports without a text change pass and the watch stays on; the
                              // first text change sets the flag and disconnects, so later edits
                              // cost nothing.
                              if ((type & kTextChanges) == 0) return;
                              watchedChanged_ = true;
                              QObject::disconnect(watch_);
                            });
}

bool BackplotWiring::ChangedSinceWatched(QObject* program) {
  // Null, a program other than the one watched, or a watched window since destroyed (watched_ then
  // reads null) all count as changed.
  return program == nullptr || program != watched_.data() || watchedChanged_;
}

// The block mark of the replay and the pick, on the program plotted.
bool BackplotWiring::EditorLines(QObject* program, int* lineCount, int* topLine) {
  TMDIChild* child = OpenProgram(program);
  if (child == nullptr) return false;
  *lineCount = child->Editor()->lines();
  *topLine = child->Editor()->firstVisibleLine() + 1;
  return true;
}

void BackplotWiring::SetEditorTopLine(QObject* program, int line) {
  if (TMDIChild* child = OpenProgram(program)) child->Editor()->setFirstVisibleLine(line - 1);
}

void BackplotWiring::SetEditorCaret(QObject* program, int line) {
  if (TMDIChild* child = OpenProgram(program)) child->Editor()->setCursorPosition(line - 1, 0);
}

void BackplotWiring::SetBackplotMark(QObject* program, bool on, int line) {
  if (TMDIChild* child = OpenProgram(program)) child->SetMarginArrow(on, line);
}

std::string BackplotWiring::EditorLineText(QObject* program, int line) {
  TMDIChild* child = OpenProgram(program);
  // A line below 1 or a program no longer open gives empty text; LineBytes takes the 0-based line.
  if (child == nullptr || line < 1) return {};
  return std::string(child->Document().LineBytes(line - 1));
}

void BackplotWiring::BackplotDestroyed() {
  // The window's values go into the file as it is now: other windows may
  // have written theirs meanwhile.
  settings::RegData* s = access_.Settings();
  if (s != nullptr) {
    // The window's own values live under the Backplot subkey of the settings key.
    const std::string key = s->GetRegistryKey() + "\\Backplot";
    platform::RegistryStore fresh(s->StoreFile());
    fresh.Load();
    // Only that subkey is copied into the fresh file, value by value, so keys other windows saved
    // since Create are kept; when registry_ has no such key, the file is not saved at all.
    if (registry_.KeyExists(key)) {
      fresh.CreateKey(key);
      for (const std::string& name : registry_.ValueNames(key))
        if (const auto value = registry_.ReadValue(key, name)) fresh.WriteValue(key, name, *value);
      fresh.Save();
    }
    if (sectionUsed_) s->FileTypeSets().Save();
  }
  // Called after the stores are written, and also when there are no settings.
  if (access_.Destroyed) access_.Destroyed();
}

}  // namespace corvelle
