// The main window makes its file commands and its parts, each with the
// services it uses and the few requests it makes of the window or of
// another part.
#include <QFileInfo>

#include "editing/compare_ui/compare_ui_services.h"
#include "editing/find_ui/frmFindRep.h"
#include "shell/file_commands.h"
#include "shell/main_form.h"
#include "shell/main_form_host.h"
#include "shell/main_form_parts.h"
#include "shell/main_form_services.h"
#include "shell/mdi_child.h"

namespace corvelle {
namespace {

// A file Search for Files found: read-only when it is so or already open.
void OpenFoundFile(TMainForm& form, const QString& path) {
  const bool readOnly = TMainForm::HasReadOnlyAttribute(path) || form.IsFileOpenInChild(path);
  form.OpenFileInChild(path, readOnly);
  form.UpdateRecentFilesMenu(path);
}

// A program to compare, in a window of its own: read-only when it cannot be
// written or is open already. The active document afterwards.
TMDIChild* OpenToCompare(TMainForm& form, const QString& path) {
  const bool readOnly = !QFileInfo(path).isWritable() || form.IsFileOpenInChild(path);
  form.NoLongerReuseFirstWindow();
  form.OpenFileInChild(path, readOnly);
  form.UpdateRecentFilesMenu(path);
  return form.ActiveChild();
}

// A file the backplot chose: its window when it is open, else read-only in
// a window of its own, never in the base one; null when it did not open.
TMDIChild* OpenReadOnly(TMainForm& form, const QString& path) {
  // A program already open is plotted from its window, not read again.
  for (TMDIChild* child : form.Children())
    if (child->Document().Path() == path) return child;
  form.NoLongerReuseFirstWindow();
  const QList<TMDIChild*> before = form.Children();
  form.OpenFileInChild(path, true);
  TMDIChild* opened = form.ActiveChild();
  if (opened == nullptr || before.contains(opened)) return nullptr;
  form.UpdateRecentFilesMenu(path);
  return opened;
}

}  // namespace

void TMainForm::MakeParts() {
  MainFormParts& parts = *parts_;
  const MainFrame& frame = partServices_->frame;
  const RunSettings& run = partServices_->run;
  const ToolPlaces& tools = partServices_->tools;
  const DocumentList& documents = partServices_->documents;
  const auto saveDocumentFile = [this](NcDocument& document, const QString& path,
                                       bool clearModified) {
    return files_->SaveDocumentFile(document, path, clearModified);
  };
  const auto newDocument = [this] { mnuFNewClick(); };

  files_ = std::make_unique<FileCommands>(FileCommandsServices{
      frame, run, documents, [this] { NoLongerReuseFirstWindow(); },
      [this] { return LastOpenFolder(); }, [this] { return NewChild(); },
      [this](TMDIChild* child) { ApplyEditorSettings(child); },
      [this](TMDIChild* child) { DescribeDocument(child); },
      [this](const QString& title) { SetApplicationTitle(title); },
      [this](bool on) { SetSaveEnabled(on); }, [this](int fileType) { ShowFileType(fileType); },
      [this](const QString& name) { ShowMissingFile(name); }});

  // The bars come first: some commands are bar buttons.
  parts.bars = std::make_unique<MainFormBars>(BarsServices{frame, run}, this);
  parts.help = std::make_unique<MainFormHelp>(HelpServices{frame, run, tools}, this);
  parts.search = std::make_unique<MainFormSearch>(
      SearchServices{frame, run, tools, documents,
                     [this](const QString& path) { OpenFoundFile(*this, path); }},
      this);
  parts.editTools =
      std::make_unique<MainFormEditTools>(EditToolsServices{frame, run, tools, documents}, this);
  parts.commands = std::make_unique<MainFormCommands>(
      CommandsServices{frame, run, tools, documents,
                       [this](const char* name, bool dropDown) {
                         parts_->editTools->SetMarkDropDown(name, dropDown);
                       }},
      this);
  parts.calculators = std::make_unique<MainFormCalculators>(
      CalculatorsServices{frame, run, tools, documents,
                          [this] { parts_->commands->mnuGTransformClick(); }},
      this);
  parts.macro = std::make_unique<MainFormMacro>(MacroServices{frame, documents, newDocument}, this);
  parts.compare = std::make_unique<MainFormCompare>(
      CompareLaunchServices{frame, run, tools, documents, [this] { return LastOpenFolder(); },
                            [this](const QString& path) { return OpenToCompare(*this, path); }},
      this);
  parts.print = std::make_unique<MainFormPrint>(
      PrintServices{frame, run, documents, [this](double value) { ShowProgress(value); },
                    host_.get()},
      this);
  parts.sendTo = std::make_unique<MainFormSendTo>(
      SendToServices{frame, run, documents,
                     [this](TMDIChild* window) { return files_->SaveFileAs(window); },
                     saveDocumentFile},
      this);
  parts.options = std::make_unique<MainFormOptions>(
      OptionsServices{frame, run, tools, documents,
                      [this] { return parts_->help->ReferenceFile(); },
                      [this] { ApplyEditorSettingsToAll(); },
                      [this](int options) { parts_->bars->ApplyBarOptions(options); },
                      [this] { parts_->sendTo->RebuildSendTo(); }},
      this);
  parts.analysis = std::make_unique<MainFormAnalysis>(
      AnalysisServices{frame, run, tools, documents, newDocument, saveDocumentFile,
                       [this](const QString& path) { return OpenReadOnly(*this, path); },
                       [this](TMDIChild* document) { parts_->commands->mnuWListClick(document); },
                       [this](QWidget* owner, const QString& title) {
                         return parts_->compare->ChooseCompareFile(title, owner);
                       },
                       [this] { return parts_->compare->State().LeftName; },
                       [this] { return parts_->compare->CompareServices(); },
                       [this](const QString& text) { SetStatusPanelText(0, text); },
                       [this](const QString& text) {
                         if (TfindReplace* find = parts_->search->FindReplaceWindow())
                           find->SetFindText(text);
                       }},
      this);
  parts.related = std::make_unique<MainFormRelated>(
      RelatedServices{
          frame, run, documents,
          [this](const QString& path, const OpenHow& how) { files_->OpenDocument(path, how); }},
      this);
}

}  // namespace corvelle
