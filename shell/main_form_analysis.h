#pragma once
// The main window's side of the program analyses on the active document:
// Analysis > General (the "General Analysis" window), Analysis > Backplot
// (the backplot window, and the backplot-only run of "-b"), Action >
// Conversions, and the reading of a document window as motion that the
// readers of the NC model do. The window is reached through the services it is given.
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "shell/main_form_services.h"

namespace corvelle {

class BackplotWiring;
class NcDocument;
class TMDIChild;
struct CompareUiServices;
struct CorvelleExportRecMemory;
struct OffsetMatchTable;

// What the analyses use: the window, the settings and modes (a
// backplot-only run ends with its window), the tool windows and their place,
// the documents.
struct AnalysisServices {
  const MainFrame& frame;
  const RunSettings& run;
  const ToolPlaces& tools;
  const DocumentList& documents;
  // File > New: the new document becomes the active one.
  std::function<void()> newDocument;
  // Writes the document to `path` (every failure shown); with clearModified
  // the document counts as saved afterwards.
  std::function<bool(NcDocument& document, const QString& path, bool clearModified)>
      saveDocumentFile;
  // Opens `path` read-only in a document window of its own and puts it on
  // the recent files; null when it did not open.
  std::function<TMDIChild*(const QString& path)> openReadOnly;
  // Brings a document to the front.
  std::function<void(TMDIChild* document)> activate;
  // The compare's choice of a program file (under `title`), its chooser's
  // left name and its services: the backplot's overplot asks the same way.
  std::function<QString(QWidget* owner, const QString& title)> chooseProgramFile;
  std::function<QString()> compareLeftName;
  std::function<CompareUiServices()> compareServices;
  // The status bar's text panel shows `text` (a conversion's summary).
  std::function<void(const QString& text)> showStatusText;
  // The Find window's text becomes `text`: Find Next in the document in
  // front finds it from the caret on.
  std::function<void(const QString& text)> setFindText;
};

class WindowServices;

// Text 73 "Insufficient memory to perform this operation" with the program's
// caption: a command that ran out of memory and changed nothing.
void ShowInsufficientMemory(const WindowServices& services);

class MainFormAnalysis : public QObject {
  Q_OBJECT
 public:
  // Connects the analysis commands.
  MainFormAnalysis(AnalysisServices services, QObject* parent);
  ~MainFormAnalysis() override;

  void mnuAGeneralClick();
  void mnuGConvertClick();
  void mnuABPlotClick();
  // Opens the backplot window on the active document unless one is open.
  void OpenBackplot();
  // -b: the backplot window alone, once the main window has been hidden.
  void StartBackplotOnly();

  // Reads `document` as motion and appends one record per block (subprograms
  // expanded) to `records`; G-code and APT CL documents. `options` are the
  // reader options (ReaderOptionBits). False when statements had to be
  // skipped (their records carry error bits and the rest was still read) or
  // when memory ran out (the records read until then stay).
  bool BuildMotionRecords(TMDIChild* document, std::vector<CorvelleExportRecMemory>& records,
                          const OffsetMatchTable* offsetTable, std::uint32_t options,
                          int decimalsAxis, int decimalsFeed);
  // Reads a conversational document (label calls and repeats followed; with
  // `flags` 1 labels stay as marker records). False when the reading stopped
  // at the repeat limit.
  bool BuildConversationalMotionRecords(TMDIChild* document,
                                        std::vector<CorvelleExportRecMemory>& records, int flags);

 private:
  AnalysisServices services_;
  std::unique_ptr<BackplotWiring> backplot_;
  bool openingBackplot_ = false;  // the display answers before the window opens
};

}  // namespace corvelle
