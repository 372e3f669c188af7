#pragma once
// File > Print: the Print Options dialog. It chooses the printer, the
// orientation, the heading, the lines, the margin, the font and the
// highlighting; Print stores the choices and prints, Preview shows the pages
// as they will print.
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

#include "shell/print_job.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPrinter;
class QPushButton;
class QRadioButton;

namespace corvelle {

class DocumentHost;
class TMDIChild;

// What the dialog asks of the program around it.
struct PrintCommands {
  // Draws one page of a document (the main window's page renderer).
  std::function<void(TMDIChild*, QPainter&, const PrintPageCall&)> RenderPage;
  // Prints a job page by page, with progress and Cancel Print.
  std::function<PrintOutcome(TMDIChild*, QPrinter&, const PrintJob&, QString*)> Print;
};

// The dialog's current choices, as printing and the preview read them.
struct PrintSetup {
  int Options = 0;  // the print options word
  QString Heading;  // as typed, without the date
  std::optional<double> Margin;
  PrintFontChoice Font;
  PrintLineRange Lines;
};

class TSelPrinter : public QDialog {
  Q_OBJECT
 public:
  TSelPrinter(QWidget* owner, DocumentHost* host, PrintCommands commands);
  ~TSelPrinter() override;

  void FormShow();
  // Makes the device settings those of list entry `index` (read again only
  // when the entry changed).
  void LoadPrinterDevMode(int index);
  void cmdOKClick();
  void cmdPPreviewClick();
  void cmdDPropertiesClick();
  void cmdAssignFontClick();

  // The choices as they stand (nothing stored).
  PrintSetup CurrentSetup() const;
  // The listed printer with the chosen orientation.
  QPrinter& ListedPrinter();
  TMDIChild* Document() const;
  // Text `number` of the language table, else `english`.
  QString Text(int number, const QString& english) const;
  const PrintCommands& Commands() const { return commands_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr, *GroupBox4 = nullptr,
            *GroupBox5 = nullptr, *GroupBox6 = nullptr;
  QLineEdit* txtHeading = nullptr;
  QCheckBox *cbPageNumbers = nullptr, *cbDateTime = nullptr;
  QRadioButton *optPortrait = nullptr, *optLandscape = nullptr;
  QRadioButton *optAll = nullptr, *optSelected = nullptr;
  QLabel* lblLeftMargin = nullptr;
  QLineEdit* txtLeftMargin = nullptr;
  QRadioButton *optEditorFont = nullptr, *optAssignedFont = nullptr;
  QPushButton* cmdAssignFont = nullptr;
  QRadioButton *optPHighlightNone = nullptr, *optPHighlightColor = nullptr,
               *optPHighlightBold = nullptr;
  QComboBox* listPrinter = nullptr;
  QPushButton *cmdPPreview = nullptr, *cmdDProperties = nullptr, *cmdCancel = nullptr,
              *cmdOK = nullptr;

  void TranslateCaptions();
  int OptionWord() const;
  // The PDF's name: asked for, starting beside the program. Empty: cancelled.
  QString AskPdfName();

  DocumentHost* host_;
  PrintCommands commands_;
  QStringList printers_;
  std::unique_ptr<QPrinter> printer_;
  int loadedIndex_ = -1;
  bool shown_ = false;
};

}  // namespace corvelle
