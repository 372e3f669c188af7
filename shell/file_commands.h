#pragma once
// The File menu's commands over documents and their files: New, Open, the
// recent files, Insert, Save and Save As, and the opening of a file in a
// document window that start-up, the second start and the tools share. The
// main window keeps the menu handlers' names and calls in here; this sees
// the main window only through the services it is given.
#include <QList>
#include <QString>
#include <functional>
#include <vector>

#include "platform/message_service.h"
#include "shell/disk_stamp.h"
#include "shell/main_form_services.h"
#include "shell/recent_files.h"

class QAction;

namespace corvelle {

class NcDocument;
class TMDIChild;
namespace platform {
class SaveLock;
struct KeptCopy;
}  // namespace platform

// What the file commands use: the window (the owner of the file dialogs,
// its File menu and commands), the settings and the modes of the run (view
// and restricted modes offer no Save As, Insert or recent files; the empty
// first window may take the next file), the documents.
struct FileCommandsServices {
  const MainFrame& frame;
  const RunSettings& run;
  const DocumentList& documents;
  // The next file opened gets a window of its own.
  std::function<void()> noLongerReuseFirstWindow;
  // The folder the last Open or Insert chose (empty when none); the Open and
  // Insert dialogs start there, else in the settings' start folder.
  std::function<QString()> lastFolder;
  // A new document window in the area, not shown yet; the editor settings of
  // a document's option set; the window list and the document's settings
  // description.
  std::function<TMDIChild*()> newDocumentWindow;
  std::function<void(TMDIChild* child)> applyEditorSettings;
  std::function<void(TMDIChild* child)> describeDocument;
  // The frame around the active document: title, Save item, file-type list.
  std::function<void(const QString& title)> setApplicationTitle;
  std::function<void(bool on)> setSaveEnabled;
  std::function<void(int fileType)> showFileType;
  // "File not found: " and the name, as every open says it.
  std::function<void(const QString& name)> showMissingFile;
};

// How a document arrives in its window (see FileCommands::OpenDocument).
struct OpenHow {
  bool readOnly = false;
  // Read as a text file whatever the run's mode and the file's type.
  bool plainText = false;
  // The window it goes into (the first window at start); null: the empty
  // first window while the run still reuses it, else a new one.
  TMDIChild* into = nullptr;
  // Open Related: the program whose related file it is. The file gets a new
  // window captioned with its whole path.
  TMDIChild* relatedTo = nullptr;
  // Put after the caption (view mode says so).
  QString captionNote;
};

// What the open of a file decided about the text a cut save kept beside it.
struct KeptCopyChoice {
  QString readFrom;  // the kept text to show instead of the file's ("" for the file's)
  DiskStamp asked;   // the copy the user was asked about (none when not asked)
};

class FileCommands {
 public:
  explicit FileCommands(FileCommandsServices services) : services_(std::move(services)) {}

  // --- opening (file_commands.cpp) ---------------------------------------------------
  // File > New: an untitled document ("Untitled:" and its number).
  void New();
  // File > Open: the dialog, then each chosen file that can be read.
  void Open();
  // The one way a file becomes a document in a window, whoever asks (File >
  // Open, the recent files, the command line and a second start's names,
  // the first window at start, Open Related, the tools): the window chosen,
  // the file read (the document decides its type, the NUL notice is given),
  // then its caption, an unmodified text with no undo history, its entry in
  // the window list, and the window active with the keyboard in its text.
  // Lets no events run itself (a large file's progress does). On a read
  // failure (reported by the window's loader) a window made for the file is
  // closed again and a reused one keeps its caption: no window is left that
  // names a file it does not hold. The document's window, or null.
  TMDIChild* OpenDocument(const QString& path, const OpenHow& how);
  // Opens `path` in a document window: the empty first window while the run
  // still reuses it, else a new one. `plainText` opens it as a text file
  // whatever the run's mode.
  // False when the file did not open.
  bool OpenFileInChild(const QString& path, bool readOnly, bool plainText = false);
  // True when a document window shows exactly `path` (file names are case
  // sensitive here).
  bool IsFileOpenInChild(const QString& path) const;
  // True when `name` is a file that can be read; otherwise says why (missing,
  // a folder, or the system's reason) and returns false.
  bool CanReadOrSay(const QString& name);
  // The name made absolute against the working folder, cleaned.
  static QString AbsoluteName(const QString& name);
  // The File menu drops down: its document items follow the active document.
  void RefreshFileMenu();

  // --- recent files and Insert File (file_commands.cpp) ---------------------------
  // Puts `name` (when not empty) first in the recent files and rebuilds their items.
  void UpdateRecentFiles(const QString& name);
  void OpenRecentEntry(int position);
  void OpenRecentFile(const QString& path);
  void Insert();
  QList<QAction*> RecentFileItems() const { return recent_.Items(); }

  // --- saving (file_commands_save.cpp) ---------------------------------------------
  // Writes `document` to `path` through the document (temporary file, flush,
  // rename; ".bak" copy when the settings ask; NUL stand-ins back to NUL)
  // after the free space of a removable device and the folder's write access
  // are tested. Every failure is shown; the old file stays and the document
  // stays modified. With `clearModified` a written document counts as saved.
  // The file's save lock is taken first and held to the end: another save
  // of the file running now refuses this one, and one that comes after
  // finds this one's text. A document's own window asks before writing over
  // a change on disk, and clears the whole texts cut saves kept of the file
  // (asking about each one its user was not asked about at the open).
  bool SaveDocumentFile(NcDocument& document, const QString& path, bool clearModified);
  // Save As for one window; true when the document was written.
  bool SaveFileAs(TMDIChild* window);
  // File > Save and File > Save As on the active document; the caret stays.
  void Save();
  void SaveAs();

  // The filter index last chosen in Open or Insert; Save As starts on it.
  int OpenFilterIndex() const { return openFilterIndex_; }
  // The text of the last message these commands showed.
  const QString& LastMessage() const { return message_; }

 private:
  // The titled program the user was in last before `window` (by the order
  // the windows were last active in); null when there is none.
  const TMDIChild* LastTitledBefore(const TMDIChild* window) const;
  // The document window that shows `document` (null for one without a window).
  TMDIChild* WindowOf(const NcDocument& document) const;
  // A document window other than `window` that has `path` open, or null.
  TMDIChild* OtherWindowOn(const QString& path, const TMDIChild* window) const;
  // True unless `path` changed on disk since `window` read or saved it and
  // the user, asked, does not want it written over.
  bool MayWriteOver(const TMDIChild* window, const QString& path);
  // Says so and returns true when another save holds `lock` (of `path`).
  bool RefusedWhileAnotherSaves(const platform::SaveLock& lock, const QString& path);
  // SaveDocumentFile under the save's lock, taken before anything was asked.
  bool SaveLocked(NcDocument& document, const QString& path, bool clearModified,
                  platform::SaveLock& lock);
  // The whole text a save of `path` cut short kept beside it, when there is
  // such a copy: the user is told (whether the file changed since) and asked
  // whether to open it (file_commands_kept.cpp).
  KeptCopyChoice KeptCopyToOpen(const QString& path);
  // The kept copies of `path` (any of its names) into `copies`; true when
  // each may go with `window`'s save: the user was asked about it at the
  // open, or is asked now and wants the save.
  bool KeptCopiesMayGo(const TMDIChild* window, const QString& path,
                       std::vector<platform::KeptCopy>& copies);
  bool CheckDiskSpace(const QString& path, qint64 textLength);
  bool IsFolderWritable(const QString& path);
  void Say(const QString& text, platform::MessageIcon icon);

  FileCommandsServices services_;
  RecentFiles recent_;
  int openFilterIndex_ = 1;
  // Save As asked about overwriting the file it now writes.
  bool overwriteConfirmed_ = false;
  QString message_;
};

}  // namespace corvelle
