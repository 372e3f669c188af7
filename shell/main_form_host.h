#pragma once
// The main window as its document windows and its file commands see it: it
// answers their two host interfaces from the services the window made for
// its parts, and by asking the window or the part that owns what is asked.
// It keeps the little the documents share for the run (the Resequence choice).
#include <QObject>

#include "shell/document_host.h"
#include "shell/file_commands_host.h"

namespace corvelle {

class TMainForm;
struct MainFormParts;
struct MainFormServices;

class MainFormHost : public QObject, public DocumentHost, public FileCommandsHost {
  Q_OBJECT
 public:
  MainFormHost(TMainForm& form, MainFormParts& parts, const MainFormServices& services);

  // --- asked by both ---------------------------------------------------------------------
  const WindowServices& Services() const override;
  settings::RegData* Settings() const override;
  void SetApplicationTitle(const QString& title) override;
  void SetSaveEnabled(bool on) override;
  void ShowFileType(int fileType) override;
  void DescribeDocument(TMDIChild* child) override;
  void ApplyEditorSettings(TMDIChild* child) override;

  // --- FileCommandsHost ----------------------------------------------------------------------
  const StartupModes& Startup() const override;
  void NoLongerReuseFirstWindow() override;
  QString LastFolder() const override;
  QString StartFolder() const override;
  QWidget* Window() override;
  QAction* Command(const char* name) const override;
  QMenu* Menu(const char* name) const override;
  void ShowMissingFile(const QString& name) override;
  QMdiArea* DocumentArea() const override;
  TMDIChild* ActiveDocument() const override;
  QList<TMDIChild*> Documents() const override;
  TMDIChild* NewDocumentWindow() override;

  // --- DocumentHost ----------------------------------------------------------------------------
  settings::RegData* DocumentSettings() const override { return Settings(); }
  bool TextsTranslated() const override;
  bool ViewOnly() const override;
  bool TextOnly() const override;
  bool MacroLibraryLoaded() const override;
  bool NumberEveryBlock() const override { return numberEveryBlock_; }
  void SetNumberEveryBlock(bool on) override { numberEveryBlock_ = on; }
  DialogPlace* SharedDialogPlace() override;
  void StoreDialogPosition() override;
  void ShowProgress(double value) override;
  void SetStatusPanelText(int n, const QString& text) override;
  QFont StatusFont() const override;
  int PathPanelWidth() const override;
  void SetNextChangeButtonsEnabled(bool on) override;
  void SetGotoMarkEnabled(bool on, bool dropDown) override;
  QString CommandCaption(const char* name) const override;
  QSize DocumentAreaSize() const override;
  TMDIChild* ActiveChild() const override { return ActiveDocument(); }
  void DetectFileType(TMDIChild* child) override;
  void ApplyEditorSettingsToAll() override;
  bool SaveDocumentFile(NcDocument& document, const QString& path, bool clearModified) override;
  bool SaveFileAs(TMDIChild* window) override;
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
  const MainFormServices& services_;
  // Resequence numbers every block (the dialog's choice, kept for the run).
  bool numberEveryBlock_ = false;
};

}  // namespace corvelle
