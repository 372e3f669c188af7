#pragma once
// The main window as its document windows see it: it answers their host
// interface from the services the window made for its parts, and by asking
// the window or the part that owns what is asked.
// It keeps the little the documents share for the run (the Resequence choice).
#include <QObject>

#include "shell/document_host.h"

namespace corvelle {

class TMainForm;
struct MainFormParts;
struct MainFormServices;

class MainFormHost : public QObject, public DocumentHost {
  Q_OBJECT
 public:
  MainFormHost(TMainForm& form, MainFormParts& parts, const MainFormServices& services);

  // --- services and settings ---------------------------------------------------------
  const WindowServices& Services() const override;
  settings::RegData* DocumentSettings() const override;
  bool TextsTranslated() const override;
  bool ViewOnly() const override;
  bool TextOnly() const override;
  bool MacroLibraryLoaded() const override;
  bool MacroRunWritesInto(const TMDIChild* document, bool* changedBefore) const override;
  void StopMacroRunInto(TMDIChild* document) override;
  bool NumberEveryBlock() const override { return numberEveryBlock_; }
  void SetNumberEveryBlock(bool on) override { numberEveryBlock_ = on; }
  DialogPlace* SharedDialogPlace() override;
  void StoreDialogPosition() override;

  // --- the frame -------------------------------------------------------------------------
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

  // --- documents -------------------------------------------------------------------------
  TMDIChild* ActiveChild() const override;
  void DescribeDocument(TMDIChild* child) override;
  void ApplyEditorSettings(TMDIChild* child) override;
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
