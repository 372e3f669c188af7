#pragma once
// What a document window needs of the program around it. The main window is
// the host; a document window (and every window added later beside it) sees
// only this, never the main window itself.
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

namespace corvelle {

namespace settings {
class RegData;
}
class NcDocument;
class TMDIChild;
class WindowServices;
struct AdjustSession;
struct DialogPlace;

class DocumentHost {
 public:
  virtual ~DocumentHost() = default;

  // --- services and settings ------------------------------------------------------
  // Texts, message boxes and file dialogs.
  virtual const WindowServices& Services() const = 0;
  // The settings record; its per-file-type accessors take the document.
  // nullptr while the program has none (start-up, tear-down).
  virtual settings::RegData* DocumentSettings() const = 0;
  // A language file replaced the built-in texts.
  virtual bool TextsTranslated() const = 0;
  // Start-up modes that change what a document allows: view only (-v), text
  // only (no NC colouring or change search).
  virtual bool ViewOnly() const = 0;
  virtual bool TextOnly() const = 0;
  // The macro library is loaded (a macro run leaves the document unmodified).
  virtual bool MacroLibraryLoaded() const = 0;
  // A macro's run is writing into `document`; `changedBefore`: the document
  // was changed before the run began.
  virtual bool MacroRunWritesInto(const TMDIChild* document, bool* changedBefore) const {
    static_cast<void>(document);
    static_cast<void>(changedBefore);
    return false;
  }
  // Stops that run: none of its lines stay in the document, and the macro
  // dialog closes.
  virtual void StopMacroRunInto(TMDIChild* document) { static_cast<void>(document); }
  // Resequence numbers every block (kept for the run).
  virtual bool NumberEveryBlock() const = 0;
  virtual void SetNumberEveryBlock(bool on) = 0;
  // The place the tool windows and dialogs share; StoreDialogPosition keeps it.
  virtual DialogPlace* SharedDialogPlace() = 0;
  virtual void StoreDialogPosition() = 0;

  // --- the frame: progress, status, title, buttons ---------------------------------
  // < 0 hides the bar, 0 shows it at 0, above 0 moves it (percent).
  virtual void ShowProgress(double value) = 0;
  virtual void SetStatusPanelText(int n, const QString& text) = 0;
  // Font and width of the status panel the path hint is measured against.
  virtual QFont StatusFont() const = 0;
  virtual int PathPanelWidth() const = 0;
  virtual void SetApplicationTitle(const QString& title) = 0;
  virtual void SetSaveEnabled(bool on) = 0;
  virtual void SetNextChangeButtonsEnabled(bool on) = 0;
  virtual void SetGotoMarkEnabled(bool on, bool dropDown) = 0;
  virtual void ShowFileType(int fileType) = 0;
  // The caption of a main-window command (the popup menu repeats them).
  virtual QString CommandCaption(const char* name) const = 0;
  // Size of the area the document windows live in (empty without one).
  virtual QSize DocumentAreaSize() const = 0;

  // --- documents -----------------------------------------------------------------------
  virtual TMDIChild* ActiveChild() const = 0;
  // The document's settings and editor options, the window list.
  virtual void DescribeDocument(TMDIChild* child) = 0;
  virtual void ApplyEditorSettings(TMDIChild* child) = 0;
  virtual void ApplyEditorSettingsToAll() = 0;
  // Save: the document to `path` (safely; every failure shown), and Save As.
  virtual bool SaveDocumentFile(NcDocument& document, const QString& path, bool clearModified) = 0;
  virtual bool SaveFileAs(TMDIChild* window) = 0;
  // The document is closing: a manual compare it takes part in ends.
  virtual void EndManualCompareForChild(TMDIChild* child) = 0;
  // Commands a document's keys and popup reach.
  virtual void FindNextFrom(TMDIChild* child) = 0;
  virtual void ShowFindReplace() = 0;
  virtual void QuickSend() = 0;
  virtual void RunMacroCommand() = 0;
  // Opens `path` in a new window as a related file of `owner` (Open Related).
  virtual void OpenRelatedFileWindow(TMDIChild* owner, const QString& path) {
    (void)owner;
    (void)path;
  }

  // --- the Adjust dialog ---------------------------------------------------------------
  // The values the dialog keeps for the program's run (nullptr: the host
  // keeps none), and the page it is to open on next, handed out once.
  virtual AdjustSession* KeptAdjustValues() { return nullptr; }
  virtual int TakeAdjustStartPage() { return 0; }
};

// A host that reads as null once the host (a QObject) is gone: a handler
// still running while the program closes finds no host instead of a dangling one.
class HostPointer {
 public:
  HostPointer(DocumentHost* host = nullptr)  // NOLINT: converts like a pointer
      : host_(host), object_(dynamic_cast<QObject*>(host)) {}
  DocumentHost* get() const { return object_ ? host_ : nullptr; }
  DocumentHost* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  DocumentHost* host_;
  QPointer<QObject> object_;
};

}  // namespace corvelle
