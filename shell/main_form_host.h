#pragma once
// The main window as its document windows and its parts see it: one object
// answers every host interface (each part sees only its own), by asking the
// window or the part that owns what is asked. It keeps the little the
// documents share for the run (the Resequence choice).
#include <QObject>

#include "shell/document_host.h"
#include "shell/file_commands_host.h"
#include "shell/main_form_analysis.h"
#include "shell/main_form_bars.h"
#include "shell/main_form_calculators.h"
#include "shell/main_form_commands.h"
#include "shell/main_form_compare.h"
#include "shell/main_form_edit_tools.h"
#include "shell/main_form_help.h"
#include "shell/main_form_macro.h"
#include "shell/main_form_options.h"
#include "shell/main_form_print.h"
#include "shell/main_form_related.h"
#include "shell/main_form_search.h"
#include "shell/main_form_send_to.h"

namespace corvelle {

class SettingsWiring;
class TMainForm;
struct MainFormParts;

class MainFormHost : public QObject,
                     public DocumentHost,
                     public FileCommandsHost,
                     public BarsHost,
                     public CommandsHost,
                     public SearchHost,
                     public EditToolsHost,
                     public CalculatorsHost,
                     public MacroHost,
                     public CompareHost,
                     public PrintHost,
                     public SendToHost,
                     public HelpHost,
                     public OptionsHost,
                     public AnalysisHost,
                     public RelatedHost {
  Q_OBJECT
 public:
  // The window's own state it answers from: the settings, the tool windows,
  // the dialogs' shared place and whether a language file was read.
  MainFormHost(TMainForm& form, MainFormParts& parts, SettingsWiring& settings, ToolWindows& tools,
               DialogPlace& dialogPlace, const bool& textsTranslated);

  // --- the window and what every part may ask ----------------------------------------
  QWidget* Window() override;
  QMainWindow* Frame() override;
  const WindowServices& Services() const override;
  settings::RegData* Settings() const override;
  std::shared_ptr<settings::RegData> SettingsRecord() const override;
  const StartupModes& Modes() const override;
  bool ViewMode() const override;
  bool TextMode() const override;
  bool TextsTranslated() const override;
  ToolWindows& Tools() override;
  QAction* Command(const char* name) const override;
  QMenu* Menu(const char* name) const override;
  void AddCommand(QAction* command) override;
  int ToolbarOptions() const override;
  int RelatedOptions() const override;
  QString StartDir() const override;
  QString StartFolder() const override { return StartDir(); }
  QString LastFolder() const override;
  DialogPlace* SharedDialogPlace() override;
  void StoreDialogPosition() override;
  QMdiArea* DocumentArea() const override;
  TMDIChild* ActiveDocument() const override;
  QList<TMDIChild*> Documents() const override;
  DocumentHost* DocumentWindowHost() override { return this; }

  // --- what the parts ask of one another -------------------------------------------------
  bool HexWindowOpen() const override;
  void SetMarkDropDown(const char* name, bool dropDown) override;
  void RunTransform() override;
  void Activate(TMDIChild* document) override;
  QString ReferenceFile() const override;
  void ApplyBarOptions(int toolbarOptions) override;
  void RebuildSendTo() override;
  QString ChooseProgramFile(const QString& title) override;
  QString CompareLeftName() const override;
  CompareUiServices CompareServices() override;

  // --- documents and files -----------------------------------------------------------------
  void NewDocument() override;
  TMDIChild* NewDocumentWindow() override;
  void OpenFoundFile(const QString& path) override;
  TMDIChild* OpenToCompare(const QString& path) override;
  TMDIChild* OpenReadOnly(const QString& path) override;
  const StartupModes& Startup() const override;
  void NoLongerReuseFirstWindow() override;
  void ShowMissingFile(const QString& name) override;
  bool SaveDocumentFile(NcDocument& document, const QString& path, bool clearModified) override;
  bool SaveFileAs(TMDIChild* window) override;
  void PlaceBesideDocuments(QWidget* panel) override;
  void TileVertically() override;
  void CloseWindow() override;
  void ExitProgram() override;

  // --- DocumentHost ----------------------------------------------------------------------------
  settings::RegData* DocumentSettings() const override { return Settings(); }
  bool ViewOnly() const override { return ViewMode(); }
  bool TextOnly() const override { return TextMode(); }
  bool MacroLibraryLoaded() const override;
  bool NumberEveryBlock() const override { return numberEveryBlock_; }
  void SetNumberEveryBlock(bool on) override { numberEveryBlock_ = on; }
  void ShowProgress(double value) override;
  void SetStatusPanelText(int n, const QString& text) override;
  QFont StatusFont() const override;
  int PathPanelWidth() const override;
  void SetApplicationTitle(const QString& title) override;
  void SetSaveEnabled(bool on) override;
  void SetNextChangeButtonsEnabled(bool on) override;
  void SetGotoMarkEnabled(bool on, bool dropDown) override;
  void ShowFileType(int fileType) override;
  QString CommandCaption(const char* name) const override;
  QSize DocumentAreaSize() const override;
  TMDIChild* ActiveChild() const override { return ActiveDocument(); }
  void DescribeDocument(TMDIChild* child) override;
  void ApplyEditorSettings(TMDIChild* child) override;
  void ApplyEditorSettingsToAll() override;
  void EndManualCompareForChild(TMDIChild* child) override;
  void FindNextFrom(TMDIChild* child) override;
  void ShowFindReplace() override;
  void QuickSend() override;
  void RunMacroCommand() override;
  void OpenRelatedFileWindow(TMDIChild* owner, const QString& path) override;
  AdjustSession* KeptAdjustValues() override;
  int TakeAdjustStartPage() override;

 private:
  TMainForm& form_;
  MainFormParts& parts_;
  SettingsWiring& settings_;
  ToolWindows& tools_;
  DialogPlace& dialogPlace_;
  const bool& textsTranslated_;
  // Resequence numbers every block (the dialog's choice, kept for the run).
  bool numberEveryBlock_ = false;
};

}  // namespace corvelle
