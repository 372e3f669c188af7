#pragma once
// "Convert CNC Program Types and Formats": picks the output format for the
// active document, shows the notice, runs the conversion engine and hands
// the result to a new document, or passes the document to the outside
// post-processor. The decisions live in the conversion engine; this file
// only shows them.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/conversion_cases.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace corvelle::analysis {

class PostProcessorRun;

// The new document a conversion writes into.
class ConvertedDocument : public TextSink {
 public:
  // Everything written so far, as the document holds it (valid until the
  // next change).
  virtual std::string_view Text() = 0;
  // Puts the check's notes in among the written lines; memory running out
  // throws std::bad_alloc and leaves the text as it was.
  virtual void AddNotes(const std::vector<OutputNote>& notes) = 0;
  // The whole output is in: the document is left modified, with nothing to undo.
  virtual void Finish() = 0;
  // The output did not come in whole (no memory, or the user stopped it):
  // the document goes, with what it holds, so that no part of a program is
  // left looking like the whole of it.
  virtual void Discard() = 0;
};

// What the dialog needs of the source document and the program around it.
class ConvertHost {
 public:
  virtual ~ConvertHost() = default;
  // The source document: whole text, context (file type included) and the
  // name the output's header quotes.
  virtual std::string_view Text() const = 0;
  virtual NcContext Context() const = 0;
  virtual std::string SourceName() const = 0;
  // The six stored values; slots 3 and 4 follow the source document's set.
  virtual ConversionSettings ReadSettings() const = 0;
  virtual void WriteSettings(const ConversionSettings& values) = 0;
  virtual bool NoticeInhibited() const = 0;
  virtual void InhibitNotice() = 0;
  // The outside post-processor program; empty when none is set.
  virtual QString PostProcessorProgram() const = 0;
  // Writes the source text to `path` leaving its modified mark as it is.
  virtual bool SaveSourceTo(const QString& path) = 0;
  // A new untitled document of the given file type whose text arrives in
  // pieces through the sink (each ending at a line break), outside the undo
  // history; Finish ends it. `expectedBytes` is about what the output will
  // hold, room the document may take at once. Null when no document could
  // be made.
  virtual std::unique_ptr<ConvertedDocument> CreateDocument(int fileType,
                                                            std::size_t expectedBytes) = 0;
  virtual std::optional<QString> TranslatedText(int) const { return std::nullopt; }
  virtual void ShowError(const QString& caption, const QString& text) = 0;
  // "Insufficient memory to perform this operation", as the program says it.
  virtual void ShowOutOfMemory() = 0;
  // Where the post-processor's temporary files go.
  virtual QString TempFolder() const = 0;
  // The check of the conversion just made said `summary`: the new
  // document's status shows it, and a search for `findText` from the top
  // of the new document lands on the first block it names.
  virtual void ShowCheckSummary(const QString& summary, const QString& findText) = 0;
};

// The arc-centre options of G-code input and output.
class TConvertOptions : public QDialog {
  Q_OBJECT

 public:
  // Shows the arc-centre options of `settings`.
  TConvertOptions(const ConvertHost& host, const ConversionSettings& settings, QWidget* parent);
  // The settings it was opened with, the arc-centre options as they are shown.
  ConversionSettings Values() const;

 private:
  ConversionSettings settings_;
  QComboBox* listArcOverride = nullptr;
  QCheckBox* cbIJKNotModalIn = nullptr;
  QCheckBox* cbIJKNotModalOut = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdCancel = nullptr;
};

// The notice shown before a conversion until the user turns it off.
class TDisclaim : public QDialog {
  Q_OBJECT

 public:
  TDisclaim(const QString& info, const QString& noShow, QWidget* parent);
  // The user asked not to see the notice again.
  bool NoShowAgain() const;

 private:
  QLabel* lblInfo = nullptr;
  QCheckBox* optNoShow = nullptr;
  QPushButton* cmdClose = nullptr;
};

// The chooser of the post-processor's configuration.
class TSelectQuenlorCfg : public QDialog {
  Q_OBJECT

 public:
  TSelectQuenlorCfg(const QStringList& names, QWidget* parent);
  // The configuration chosen; empty until one is.
  const QString& ChosenCfgName() const { return chosenCfgName_; }

 private:
  void Choose();

  QString chosenCfgName_;
  QListWidget* listBoxCfgFiles = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
};

// The wait for the post-processor: hourglass and a Cancel that ends it.
class TPostProcessorWait : public QDialog {
  Q_OBJECT

 public:
  TPostProcessorWait(PostProcessorRun& run, QWidget* parent);
  ~TPostProcessorWait() override;

 private:
  QPushButton* cmdCancel = nullptr;
};

class TConvert : public QDialog {
  Q_OBJECT

 public:
  TConvert(ConvertHost& host, QWidget* parent);

  static constexpr unsigned kGreyedItemColour = 0xC0C0C0;  // silver

  // Every conversion checks its output; only a measurement that sets the
  // check's cost beside the conversion's turns it off.
  void SetCheckForMeasurement(bool check) { check_ = check; }

  void cmdProcessClick();
  void cmdOptionsClick();
  void comboOutputFormatCloseUp();

 protected:
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowInputFormat();
  // Runs the conversion into a new document with a progress that can stop
  // it; false when it did not end whole (the new document is then gone).
  // `check` receives what its check said.
  bool Convert(int kind, ConversionCheckResult& check);
  void RunPostProcessor();
  QString Tr(int number, const std::string& english) const;

  ConvertHost& host_;
  ConversionDialogTexts texts_;
  ConversionTexts writerTexts_;
  CheckTexts checkTexts_;
  bool check_ = true;
  ConversionSettings settings_;
  int fileType_ = 0;

  QLabel* lblAssumedInputFormat = nullptr;
  QComboBox* comboOutputFormat = nullptr;
  QLabel* lblDAss = nullptr;
  QLineEdit* txtDAss = nullptr;
  QLabel* lblDOut = nullptr;
  QLineEdit* txtDOut = nullptr;
  QCheckBox* ckComments = nullptr;
  // What the check of the last conversion said, while the dialog stays
  // open to say it.
  QLabel* lblCheckSummary = nullptr;
  QPushButton* cmdOptions = nullptr;
  QPushButton* cmdProcess = nullptr;
  QPushButton* cmdCancel = nullptr;
};

}  // namespace corvelle::analysis
