/*
 * A tool window that walks a folder for files matching the masks, optionally keeping only those
 * holding a text, and lists each file's name, folder, type, date and size. cmdScanClick runs the
 * finder to the end inside the click, and the finder calls back FileFound, ShowFolder and Idle.
 * Idle, at most every 50 ms, moves the batched rows into the list and runs pending events, so Stop
 * and the preview stay responsive. Pictures are requested from a PreviewWorker whose Ready signal
 * arrives in PreviewReady. On close, the folder, options and masks go to storeChoices.
 */
#include "shell/frmFileSearch1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>

#include "appcore/window_services.h"
#include "platform/cp1252_codec.h"
#include "shell/file_preview.h"
#include "shell/found_file_fields.h"
#include "shell/preview_worker.h"

namespace corvelle {
namespace {

constexpr int kClientWidth = 610;
constexpr int kClientHeight = 491;
constexpr int kPanelSize = 200;
constexpr int kFillerColumn = 5;
// Events run at least this often (milliseconds) while a search walks.
constexpr qint64 kIdleSliceMs = 50;
const QColor kCrossColour(0xC0, 0xC0, 0xC0);

// One timer, started on first use, against which cmdScanClick and Idle measure the slices.
QElapsedTimer& Clock() {
  static QElapsedTimer clock = [] {
    QElapsedTimer c;
    c.start();
    return c;
  }();
  return clock;
}

}  // namespace

TsearchInFiles1::TsearchInFiles1(QWidget* owner, const WindowServices& services,
                                 FileSearchEnvironment environment)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint),
      services_(services),
      environment_(std::move(environment)) {
  setProperty("HelpContext", 75);  // F1: the search for files help page
  setObjectName("searchInFiles1");
  // Closing deletes the window, so the destructor's stop and clean-up run on every close.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Search for Files");
  setFixedSize(kClientWidth, kClientHeight);
  preview_ = new PreviewWorker(environment_.previewLibrary, this);
  connect(preview_, &PreviewWorker::Ready, this, &TsearchInFiles1::PreviewReady);
  BuildControls();
  FormCreate();
}

TsearchInFiles1::~TsearchInFiles1() {
  finder_.Stop();
  // Rows still batched in found_ were never handed to the list, so the list will not delete them.
  qDeleteAll(found_);
}

void TsearchInFiles1::BuildControls() {
  lblStartDir = new QLabel("Starting Directory:", this);
  lblStartDir->setObjectName("lblStartDir");
  lblStartDir->setGeometry(8, 8, 300, 16);
  comboSearchDir = new QComboBox(this);
  comboSearchDir->setObjectName("comboSearchDir");
  comboSearchDir->setEditable(true);
  // Folders typed by the user are not added to the drop-down.
  comboSearchDir->setInsertPolicy(QComboBox::NoInsert);
  comboSearchDir->addItems({QDir::rootPath(), QDir::homePath()});
  comboSearchDir->setGeometry(8, 26, 360, 24);
  cmdBrowse = new QPushButton("...", this);
  cmdBrowse->setObjectName("cmdBrowse");
  cmdBrowse->setGeometry(372, 26, 26, 24);
  connect(cmdBrowse, &QPushButton::clicked, this, [this] {
    const QString folder =
        QFileDialog::getExistingDirectory(this, lblStartDir->text(), comboSearchDir->currentText());
    // A cancelled dialog returns an empty folder and leaves the text as it was.
    if (!folder.isEmpty()) comboSearchDir->setEditText(folder);
  });
  optSubDirs = new QCheckBox("Search subdirectories", this);
  optSubDirs->setObjectName("optSubDirs");
  optSubDirs->setChecked(true);
  optSubDirs->setGeometry(8, 54, 300, 20);
  lblFileMask = new QLabel("File mask:", this);
  lblFileMask->setObjectName("lblFileMask");
  lblFileMask->setGeometry(8, 80, 300, 16);
  txtFileMask = new QLineEdit("*.nc;*.ncd", this);
  txtFileMask->setObjectName("txtFileMask");
  txtFileMask->setToolTip("Separate masks with a semi-colon (;)");
  txtFileMask->setGeometry(8, 98, 390, 22);
  lblCharStringDesc = new QLabel("Character string to search for:", this);
  lblCharStringDesc->setObjectName("lblCharStringDesc");
  lblCharStringDesc->setGeometry(8, 126, 300, 16);
  txtCharString = new QLineEdit(this);
  txtCharString->setObjectName("txtCharString");
  txtCharString->setGeometry(8, 144, 390, 22);
  // Enter starts a search, but never a second one inside a running search.
  for (QLineEdit* edit : {txtFileMask, txtCharString})
    connect(edit, &QLineEdit::returnPressed, this, [this] {
      if (!Searching()) cmdScanClick();
    });
  optIgnoreCase = new QCheckBox("Ignore character case", this);
  optIgnoreCase->setObjectName("optIgnoreCase");
  optIgnoreCase->setGeometry(8, 170, 300, 20);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setLineWidth(1);
  Panel1->setAutoFillBackground(true);
  QPalette white = Panel1->palette();
  white.setColor(QPalette::Window, Qt::white);
  Panel1->setPalette(white);
  // Placed at the top right: x = 610 - 200 - 4 = 406.
  Panel1->setGeometry(kClientWidth - kPanelSize - 4, 4, kPanelSize, kPanelSize);
  Image1 = new QLabel(Panel1);
  Image1->setObjectName("Image1");
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Pictures are made at the size of this contents rectangle, both blank ones and requested ones.
  Image1->setGeometry(Panel1->contentsRect());
  cbPreview = new QCheckBox("Preview file", this);
  cbPreview->setObjectName("cbPreview");
  // Enabled by cmdScanClick only when a search found at least one file.
  cbPreview->setEnabled(false);
  cbPreview->setGeometry(kClientWidth - kPanelSize - 4, 208, kPanelSize, 20);
  connect(cbPreview, &QCheckBox::clicked, this, &TsearchInFiles1::cbPreviewClick);

  listFiles = new QTreeWidget(this);
  listFiles->setObjectName("listFiles");
  listFiles->setGeometry(4, 232, kClientWidth - 8, 200);
  // The sixth column holds no data; showEvent sizes it to the scroll bar's width.
  listFiles->setColumnCount(6);
  listFiles->setHeaderLabels({"File Name", "Directory", "Type", "Date", "Size", ""});
  listFiles->setRootIsDecorated(false);
  listFiles->setUniformRowHeights(true);
  listFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
  listFiles->setAllColumnsShowFocus(true);
  const int widths[] = {164, 185, 35, 125, 70, 17};
  for (int i = 0; i < 6; ++i) listFiles->setColumnWidth(i, widths[i]);
  listFiles->headerItem()->setTextAlignment(kColumnSize, Qt::AlignRight | Qt::AlignVCenter);
  QHeaderView* header = listFiles->header();
  // Lets the filler column and narrow columns be set below the style's default minimum.
  header->setMinimumSectionSize(1);
  header->setStretchLastSection(false);
  header->setSectionsClickable(true);
  connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
    // Clicks on the filler column, or during a search, leave the order alone.
    if (column >= kFillerColumn || Searching()) return;
    QHeaderView* h = listFiles->header();
    // A second click on the column sorted ascending reverses it; any other click sorts ascending.
    const Qt::SortOrder order =
        h->sortIndicatorSection() == column && h->sortIndicatorOrder() == Qt::AscendingOrder
            ? Qt::DescendingOrder
            : Qt::AscendingOrder;
    h->setSortIndicatorShown(true);
    listFiles->sortItems(column, order);
  });
  connect(listFiles, &QTreeWidget::itemSelectionChanged, this, &TsearchInFiles1::listFilesClick);
  connect(listFiles, &QTreeWidget::itemDoubleClicked, this, &TsearchInFiles1::listFilesDblClick);
  listFiles->installEventFilter(this);

  cmdStop = new QPushButton("Stop Search", this);
  cmdStop->setObjectName("cmdStop");
  cmdStop->setEnabled(false);
  cmdStop->setGeometry(300, 438, 100, 26);
  connect(cmdStop, &QPushButton::clicked, this, &TsearchInFiles1::cmdStopClick);
  cmdScan = new QPushButton("Search", this);
  cmdScan->setObjectName("cmdScan");
  cmdScan->setGeometry(404, 438, 100, 26);
  // Search is the window's default button (Enter in its fields searches,
  // see eventFilter): it is drawn as one.
  cmdScan->setDefault(true);
  connect(cmdScan, &QPushButton::clicked, this, &TsearchInFiles1::cmdScanClick);
  cmdClose = new QPushButton("Close", this);
  cmdClose->setObjectName("cmdClose");
  cmdClose->setGeometry(508, 438, 98, 26);
  connect(cmdClose, &QPushButton::clicked, this, &TsearchInFiles1::cmdCloseClick);
  statusBar = new QLabel(this);
  statusBar->setObjectName("statusBar");
  statusBar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Along the window's bottom edge: y = 491 - 22 = 469.
  statusBar->setGeometry(2, kClientHeight - 22, kClientWidth - 4, 20);
}

void TsearchInFiles1::FormCreate() {
  services_.Translate(lblFileMask, lblFileMask->text(), 1150);
  services_.Translate(optIgnoreCase, optIgnoreCase->text(), 1152);
  services_.Translate(lblCharStringDesc, lblCharStringDesc->text(), 1153);
  services_.Translate(lblStartDir, lblStartDir->text(), 270);
  services_.Translate(optSubDirs, optSubDirs->text(), 1154);
  services_.Translate(cmdStop, cmdStop->text(), 1155);
  services_.Translate(cmdClose, cmdClose->text(), 300);
  services_.Translate(cbPreview, cbPreview->text(), 1159);
  services_.Translate(cmdScan, cmdScan->text(), 1166);
  // Only the five data columns get texts, each replaced only when a translation is found.
  const int headerTexts[] = {157, 1160, 1161, 1162, 1163};
  for (int i = 0; i < 5; ++i) {
    const QString text = services_.TranslatedText(headerTexts[i]);
    if (!text.isEmpty()) listFiles->headerItem()->setText(i, text);
  }
  SetStatus(services_.TranslatedText(1007));

  // The finder reports each entry, each folder it enters, and its idle moments back to this
  // window.
  finder_.ReportTo([this](TFileFinder&, const QString& name, const QString& folder,
                          const QFileInfo& record) { FileFound(name, folder, record); },
                   [this](TFileFinder&, const QString& folder) { ShowFolder(folder); },
                   [this] { Idle(); });

  comboSearchDir->setEditText(environment_.startFolder);
  optSubDirs->setChecked(environment_.options & kSearchSubfolders);
  optIgnoreCase->setChecked(environment_.options & kSearchIgnoreCase);
  txtFileMask->setText(environment_.masks);
  // Starts with a blank white picture until a preview is drawn.
  FillPicture(false);
}

void TsearchInFiles1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first show centres the window and fits the columns; later shows keep where the user
  // put it.
  if (shown_) return;
  shown_ = true;
  if (const QScreen* screen = this->screen())
    move(screen->availableGeometry().center() - rect().center());
  const QString caption = services_.TranslatedText(1164);
  if (!caption.isEmpty()) setWindowTitle(caption);
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  listFiles->setColumnWidth(kFillerColumn, scrollBar + 1);
  FitDateAndSizeColumns();
}

void TsearchInFiles1::FitDateAndSizeColumns() {
  // The widest date of this locale's form (its longest month name, two-digit
  // day and hour) and the widest size, measured as the list draws them.
  QString widestDate;
  for (int month = 1; month <= 12; ++month) {
    // The 28th at 22:58:58 gives a two-digit day and hour, so for each month the widest text its
    // name can produce is measured.
    const QString date = FormatFileDate(QDateTime(QDate(2000, month, 28), QTime(22, 58, 58)));
    if (listFiles->fontMetrics().horizontalAdvance(date) >
        listFiles->fontMetrics().horizontalAdvance(widestDate))
      widestDate = date;
  }
  // A temporary row, so resizeColumnToContents sees the widest texts; deleting it removes it from
  // the list again.
  auto* sample = new QTreeWidgetItem;
  sample->setText(kColumnDate, widestDate);
  // Ten digits, the full kSizeFieldWidth.
  sample->setText(kColumnSize, FormatFileSize(qint64{9999999999}));
  listFiles->insertTopLevelItem(0, sample);
  // The folder column, which shortens its paths anyway, gives up the room.
  for (const int column : {kColumnDate, kColumnSize}) {
    const int before = listFiles->columnWidth(column);
    listFiles->resizeColumnToContents(column);
    // If the date column grows from 125 to 140, more is 15 and the folder column shrinks from 185
    // to 170.
    const int more = listFiles->columnWidth(column) - before;
    if (more <= 0) {
      listFiles->setColumnWidth(column, before);
      continue;
    }
    listFiles->setColumnWidth(kColumnFolder, listFiles->columnWidth(kColumnFolder) - more);
  }
  delete sample;
}

void TsearchInFiles1::SetStatus(const QString& text) {
  statusText_ = text;
  // Long paths lose their middle; the full text stays in statusText_ and the tooltip.
  statusBar->setText(statusBar->fontMetrics().elidedText(text, Qt::ElideMiddle,
                                                         statusBar->contentsRect().width()));
  statusBar->setToolTip(text);
}

void TsearchInFiles1::Idle() {
  const qint64 now = Clock().elapsed();
  // Calls closer together than 50 ms do nothing; cmdScanClick resets lastIdle_ when a search
  // starts.
  if (now - lastIdle_ < kIdleSliceMs) return;
  lastIdle_ = now;
  ShowFound();
  // Lets clicks reach cmdStopClick while Execute is still running; a second search is kept out by
  // the Searching() checks.
  QCoreApplication::processEvents();
}

void TsearchInFiles1::ShowFound() {
  if (found_.isEmpty()) return;
  listFiles->addTopLevelItems(found_);
  found_.clear();
}

void TsearchInFiles1::ShowFolder(const QString& folder) { SetStatus(folder); }

void TsearchInFiles1::cmdScanClick() {
  if (Searching()) return;
  cmdScan->setEnabled(false);
  cmdClose->setEnabled(false);
  cmdStop->setEnabled(true);
  // A new search empties the list and drops any picture still being drawn for an old row.
  listFiles->clear();
  preview_->Cancel();
  listFiles->header()->setSortIndicatorShown(false);
  cbPreview->setEnabled(false);
  finder_.SearchFor(ParseFileMasks(txtFileMask->text()), comboSearchDir->currentText(),
                    optSubDirs->isChecked());
  lastIdle_ = Clock().elapsed();
  // Returns only when the walk ends or Stop is pressed; every callback runs inside it.
  finder_.Execute();
  // The last batch, found since the final slice, is added here.
  ShowFound();
  cmdScan->setEnabled(true);
  cmdClose->setEnabled(true);
  cmdStop->setEnabled(false);
  SetStatus(services_.Text(1156, "Files found = ") +
            QString::number(listFiles->topLevelItemCount()));
  cbPreview->setEnabled(listFiles->topLevelItemCount() > 0);
}

void TsearchInFiles1::cmdStopClick() { finder_.Stop(); }

void TsearchInFiles1::cmdCloseClick() { close(); }

void TsearchInFiles1::FileFound(const QString& name, const QString& folder,
                                const QFileInfo& record) {
  // Folders reported by the finder are never listed.
  if (record.isDir()) return;
  const QString path = folder + name;
  const QString wanted = txtCharString->text();
  if (!wanted.isEmpty()) {
    // The typed text is turned into Windows-1252 bytes so it can be compared with the file's raw
    // bytes.
    const std::string needle = platform::EncodeCp1252(wanted);
    const TextInFile found =
        FileContainsText(path, needle, optIgnoreCase->isChecked(), [this] { Idle(); });
    if (found == TextInFile::CannotRead) {
      // A file that cannot be read is reported and left out of the list.
      services_.ShowMessage(services_.MessageCaption(), "Failed:" + path,
                            platform::MessageIcon::Error);
      return;
    }
    if (found == TextInFile::NotFound) return;
  }
  auto* item = new QTreeWidgetItem;
  item->setText(kColumnName, name);
  item->setText(kColumnFolder, folder);
  item->setText(kColumnType, FileTypeColumn(name));
  item->setText(kColumnDate, FormatFileDate(record.lastModified()));
  item->setText(kColumnSize, FormatFileSize(record.size()));
  item->setTextAlignment(kColumnSize, Qt::AlignRight | Qt::AlignVCenter);
  // Added in batches, once per slice: the list lays itself out again after
  // each insertion, which would make a long search quadratic.
  found_.append(item);
}

QString TsearchInFiles1::GetListColumn(const QTreeWidgetItem* item, int n) {
  // A null row gives empty text, so FullPath of no row is empty.
  return item ? item->text(n) : QString();
}

QString TsearchInFiles1::FullPath(const QTreeWidgetItem* item) {
  return GetListColumn(item, kColumnFolder) + GetListColumn(item, kColumnName);
}

void TsearchInFiles1::listFilesClick() {
  QTreeWidgetItem* item = listFiles->currentItem();
  // itemSelectionChanged fires on deselection too; only a selected current row updates the status
  // and preview.
  if (!item || !item->isSelected()) return;
  SetStatus(FullPath(item));
  if (cbPreview->isChecked()) ShowPreview();
}

void TsearchInFiles1::listFilesDblClick() {
  // Every selected row is opened, and nothing is opened when no openFile handler was given.
  for (QTreeWidgetItem* item : listFiles->selectedItems())
    if (environment_.openFile) environment_.openFile(FullPath(item));
}

bool TsearchInFiles1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == listFiles && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      listFilesDblClick();
      // The key is consumed here, so Return in the list opens files and goes no further.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TsearchInFiles1::cbPreviewClick() {
  if (cbPreview->isChecked()) {
    ShowPreview();
  } else {
    // Unticking drops any pending drawing and blanks the panel.
    preview_->Cancel();
    FillPicture(false);
  }
}

// A program's picture is drawn by the worker: a heavy program never holds
// up the list, and a click on another file replaces the picture asked for.
void TsearchInFiles1::ShowPreview() {
  QTreeWidgetItem* item = listFiles->currentItem();
  if (!item) return;
  const QString path = FullPath(item);
  // The guess reads the file on this thread. Only three languages are drawn; any other result,
  // unreadable included, gets a crossed-out picture.
  const int type = DetectFileTypeByKeywords(path);
  if (type == kPreviewGCode || type == kPreviewAptCl || type == kPreviewConversational) {
    preview_->Request(path, type, Panel1->contentsRect().size());
    return;
  }
  preview_->Cancel();
  FillPicture(true);
}

bool TsearchInFiles1::PreviewDrawing() const { return preview_->Busy(); }

void TsearchInFiles1::PreviewReady(const PreviewOutcome& outcome) {
  // A result that arrives after preview was unticked is dropped.
  if (!cbPreview->isChecked()) return;
  if (outcome.picture.result == PreviewPicture::Drawn)
    SetPicture(outcome.picture.image);
  else if (outcome.picture.result == PreviewPicture::LibraryMissing)
    SetStatus(services_.Text(1157, "Could not find preview routine"));
}

void TsearchInFiles1::SetPicture(const QImage& image) {
  picture_ = image;
  Image1->setPixmap(QPixmap::fromImage(picture_));
}

void TsearchInFiles1::FillPicture(bool crossed) {
  // White, at the panel's inner size, so it fills Image1 exactly.
  QImage image(Panel1->contentsRect().size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  if (crossed) {
    QPainter painter(&image);
    painter.setPen(kCrossColour);
    const int w = image.width(), h = image.height();
    // Two diagonals from corner to corner mark a file that cannot be previewed.
    painter.drawLine(0, 0, w, h);
    painter.drawLine(0, h, w, 0);
  }
  SetPicture(image);
}

void TsearchInFiles1::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Escape goes through the same path as the Close button.
    cmdCloseClick();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TsearchInFiles1::closeEvent(QCloseEvent* event) {
  // When FormCloseQuery refuses, the close is ignored and nothing is stored.
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

void TsearchInFiles1::FormClose() {
  // The two check boxes are packed into the option bits that FormCreate reads back from
  // environment_.options.
  const int options = (optSubDirs->isChecked() ? kSearchSubfolders : 0) |
                      (optIgnoreCase->isChecked() ? kSearchIgnoreCase : 0);
  if (environment_.storeChoices)
    environment_.storeChoices(comboSearchDir->currentText(), options, txtFileMask->text());
}

}  // namespace corvelle
