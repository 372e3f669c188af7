#include "shell/mdi_child.h"

#include <Qsci/qsciscintilla.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <new>
#include <utility>

#include "appcore/editor_bytes.h"
#include "appcore/language_table.h"
#include "appcore/window_services.h"
#include "platform/cp1252_codec.h"
#include "platform/message_service.h"
#include "shell/document_host.h"
#include "shell/document_text.h"
#include "shell/ncdoc/document_reading.h"
#include "shell/ncdoc/editor_text.h"
#include "shell/settings/reg_data.h"

namespace corvelle {

// The size the system gives a new document window, also when windows are
// cascaded: three quarters of the frame's client area, so a program shows a
// useful number of blocks.
QSize TMDIChild::sizeHint() const {
  const QSize area = host_ ? host_->DocumentAreaSize() : QSize();
  if (!area.isValid()) return QWidget::sizeHint();
  return QSize(std::max(area.width() * 3 / 4, 350), std::max(area.height() * 3 / 4, 240));
}

settings::RegData* TMDIChild::Settings() const {
  return host_ ? host_->DocumentSettings() : nullptr;
}

const WindowServices& TMDIChild::Services() const {
  return host_ ? host_->Services() : ProgramServices();
}

QString TMDIChild::Caption() const {
  return host_ ? host_->Services().MessageCaption() : QString();
}

TMDIChild::TMDIChild(DocumentHost* host) : text1(new QsciScintilla(this)), host_(host) {
  // The editor shows the document's text from the start: the settings made
  // below (8-bit mode, line ends, tabs) go with that text.
  document_.ShowIn(text1);
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(QFont("System"));
  gutterArrow = QPixmap(12, 12);
  gutterArrow.fill(Qt::transparent);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  text1->setObjectName("text1");
  // The document gave the text 8-bit mode and CR LF line ends; the editor's
  // accessible interface is made for 8-bit text too.
  SetEightBitMode(text1);
  text1->setAutoIndent(false);
  text1->setTabWidth(1);
  text1->setIndentationsUseTabs(true);
  QFont font("Arial");
  font.setPixelSize(16);
  text1->setFont(font);
  text1->setMarginWidth(0, 0);
  text1->setMarginWidth(1, 13);
  text1->setMarginWidth(2, 0);
  // Documents carry no annotations; shown ones would make every loaded
  // document walk all its lines for their heights when it takes its place.
  text1->setAnnotationDisplay(QsciScintilla::AnnotationHidden);
  text1->SendScintilla(QsciScintillaBase::SCI_SETMARGINRIGHT, 0UL, 5L);
  text1->SendScintilla(QsciScintillaBase::SCI_SETCARETSTYLE,
                       static_cast<unsigned long>(QsciScintillaBase::CARETSTYLE_LINE));
  text1->setSelectionBackgroundColor(palette().color(QPalette::Highlight));
  text1->setSelectionForegroundColor(palette().color(QPalette::HighlightedText));
  QuietEditNotifications(text1);
  PrepareNcEditor();
  layout->addWidget(text1);
  text1->installEventFilter(this);
  text1->viewport()->installEventFilter(this);

  CreatePopupMenu();
  if (host_ && host_->TextsTranslated()) TranslatePopupMenu();
  document_.SetModified(false);
  // Scintilla keeps the word characters; the delimiters are the other bytes.
  QByteArray wordChars(256, '\0');
  const long n = text1->SendScintilla(QsciScintillaBase::SCI_GETWORDCHARS, 0UL, wordChars.data());
  wordChars.truncate(static_cast<qsizetype>(n));
  QByteArray delimiters;
  for (int c = 1; c < 256; ++c) {
    if (!wordChars.contains(static_cast<char>(c))) delimiters.append(static_cast<char>(c));
  }
  savedWordDelimiters_ = QString::fromLatin1(delimiters);

  // After every change of text, caret or selection, once the editor is settled.
  connect(text1, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { text1ShowStatus(); });
  connect(text1, &QsciScintilla::modificationChanged, this, [this] { text1ShowStatus(); });
  // Edit notifications stay off for speed; the update notice still says when
  // the content changed, which makes the next DNC send prepare the text again.
  connect(text1, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
    if (updated & QsciScintillaBase::SC_UPDATE_CONTENT) dncChanged_ = true;
  });
  text1->setFocus();
}

TMDIChild::~TMDIChild() = default;

std::string TMDIChild::GetEditorText() const { return document_.Text(); }
bool TMDIChild::SetEditorText(const std::string& bytes) {
  // Undone whole when memory runs out: the text before stays as it was.
  if (document_.SetText(bytes)) return true;
  ShowOutOfMemoryForEdit();
  return false;
}
bool TMDIChild::IsModified() const { return document_.IsModified(); }
void TMDIChild::SetModified(bool modified) {
  document_.SetModified(modified);
  text1ShowStatus();
}
void TMDIChild::ResetUndoBuffer() { document_.ClearUndo(); }
int TMDIChild::LineCount() const { return document_.LineCount(); }

void TMDIChild::SetRelated(bool related, TMDIChild* owner) {
  relatedWindow_ = related;
  relatedOwner_ = owner;
}

// --- loading ----------------------------------------------------------------------
LoadOptions TMDIChild::CurrentLoadOptions(bool plainText) {
  LoadOptions options =
      ncdoc::DocumentReadOptions(Settings(), plainText || (host_ && host_->TextOnly()));
  if (host_) options.progress = [this](double v) { host_->ShowProgress(v); };
  return options;
}

namespace {

// Counts a read in progress for as long as it runs, however it ends.
class LoadingScope {
 public:
  explicit LoadingScope(int& count) : count_(count) { ++count_; }
  ~LoadingScope() { --count_; }
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;

 private:
  int& count_;
};

}  // namespace

bool TMDIChild::LoadFile(const QString& path, bool readOnly, bool plainText,
                         const QString& readFrom) {
  const bool wasReadOnly = document_.IsReadOnly();
  document_.SetReadOnly(readOnly);
  document_.SetLocked(host_ && host_->ViewOnly());
  if (host_) host_->SetSaveEnabled(!readOnly);
  SetApplicationTitleFromCaption();

  const LoadOptions options = CurrentLoadOptions(plainText);

  // Stamped before the read: a file written while it is read counts as
  // changed, so the next save asks.
  const DiskStamp stamp = DiskStamp::Of(path);
  NcDocument::LoadOutcome loaded;
  {
    const LoadingScope scope(loading_);
    loaded = document_.Load(path, options, readFrom);
  }
  if (!loaded.loaded) {
    msgText_ = Services().Text(90, "Unable to read file");
    Services().ShowMessage(Caption(), msgText_, platform::MessageIcon::Warning);
    // The text before is still here: it is edited and saved as it was.
    document_.SetReadOnly(wasReadOnly);
    if (host_) host_->SetSaveEnabled(!wasReadOnly);
    return false;
  }
  fileStamp_ = stamp;
  if (host_) {
    host_->DescribeDocument(this);
    host_->ApplyEditorSettings(this);
  }
  UpdatePathHint();
  ShowLoadedFileType();
  if (loaded.foundNul) {
    msgText_ = ncdoc::NulReadNotice(Services(), options);
    if (ncdoc::ShowsReadNotices(Settings()))
      Services().ShowMessage(Caption(), msgText_, platform::MessageIcon::None);
  }
  ResetUndoBuffer();
  return true;
}

void TMDIChild::InsertFile(const QString& path) {
  if (IsLoading() || document_.RefusesEdits()) return;
  bool ok = false;
  try {
    const LoadingScope scope(loading_);
    ok = document_.InsertFile(path, CurrentLoadOptions());
  } catch (const std::bad_alloc&) {
    // Around the insert itself (which takes back what it wrote): its options
    // could not be made.
    Services().ShowMessage(QString(), "Insufficient memory to read file",
                           platform::MessageIcon::None);
  }
  if (!ok) {
    msgText_ = Services().Text(90, "Unable to read file");
    Services().ShowMessage(Caption(), msgText_, platform::MessageIcon::Warning);
  }
}

// --- saving -----------------------------------------------------------------------
bool TMDIChild::SaveDocument() {
  if (!host_ || IsLoading()) return false;
  if (document_.IsReadOnly() || IsUntitled()) return host_->SaveFileAs(this);
  return host_->SaveDocumentFile(document_, document_.Path(), true);
}

// --- title and main-window controls ----------------------------------------------
void TMDIChild::SetApplicationTitleFromCaption() {
  if (!host_) return;
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  const bool maximized = sub && sub->isMaximized();
  host_->SetApplicationTitle(maximized ? Caption() + " - " + windowTitle() : Caption());
}

void TMDIChild::FormShow() {
  if (host_) host_->SetSaveEnabled(!document_.IsReadOnly());
  text1->SendScintilla(QsciScintillaBase::SCI_SETCARETWIDTH, 2UL);
}

void TMDIChild::FormActivate() {
  SetApplicationTitleFromCaption();
  if (!host_) return;
  host_->SetSaveEnabled(!document_.IsReadOnly());
  host_->SetNextChangeButtonsEnabled(!host_->TextOnly() &&
                                     (document_.FileType() == 0 || document_.FileType() == 3));
  UpdateMarkButtons();
  host_->ShowFileType(document_.FileType());
}

void TMDIChild::FormDeactivate() {
  if (!host_) return;
  host_->SetApplicationTitle(Caption());
  host_->SetSaveEnabled(false);
}

void TMDIChild::FormResize() { SetApplicationTitleFromCaption(); }

void TMDIChild::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormShow();
}

void TMDIChild::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

// --- closing ----------------------------------------------------------------------
bool TMDIChild::FormCloseQuery(CloseAsking asking, bool* noToAll) {
  // A program still being read cannot be closed half-way.
  if (IsLoading()) return false;
  if (Settings()) {
    settings::RegData& settings = *Settings();
    const std::string extension = platform::EncodeCp1252(document_.Extension());
    if (settings.GetUseEBO() && !extension.empty() &&
        settings.FileTypeSets().IsActiveFileType(extension)) {
      settings.FileTypeSets().Ini().WriteInteger(extension, "FContents", document_.FileType());
    }
  }
  if (!IsModified()) return true;
  platform::MessageButton answer = platform::kNo;
  if (asking != CloseAsking::NoToAllGiven) {
    msgText_ = (IsUntitled() ? windowTitle() : document_.Path()) + "\n\n" +
               Services().Text(91, "File has been changed. Do you want to save it?");
    int buttons = platform::kYes | platform::kNo | platform::kCancel;
    if (asking == CloseAsking::OneOfSeveral) buttons |= platform::kNoToAll;
    answer = Services().ShowMessage(Caption(), msgText_, platform::MessageIcon::Warning, buttons,
                                    platform::kCancel);
  }
  if (answer == platform::kNoToAll) {
    if (noToAll) *noToAll = true;
    answer = platform::kNo;
  }
  if (answer == platform::kYes) {
    const bool saved = SaveDocument();
    QCoreApplication::processEvents();
    // A save that failed or was cancelled must not lose the changes.
    return saved;
  }
  if (answer == platform::kNo) {
    if (host_ && host_->MacroLibraryLoaded()) {
      document_.SetModified(false);
      modifiedClearedForClose_ = true;
    }
    return true;
  }
  return false;
}

void TMDIChild::FormClose() {
  if (!host_) return;
  host_->SetApplicationTitle(Caption());
  host_->EndManualCompareForChild(this);
}

bool TMDIChild::AskToClose(CloseAsking asking, bool* noToAll) {
  modifiedClearedForClose_ = false;
  closeAgreed_ = FormCloseQuery(asking, noToAll);
  return closeAgreed_;
}

void TMDIChild::WithdrawCloseAnswer() {
  closeAgreed_ = false;
  // The window stays open: its unsaved edits must still be asked about later.
  if (std::exchange(modifiedClearedForClose_, false)) SetModified(true);
}

void TMDIChild::closeEvent(QCloseEvent* event) {
  const bool agreed = std::exchange(closeAgreed_, false);
  if (!agreed && !FormCloseQuery()) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

// --- status -----------------------------------------------------------------------
void TMDIChild::text1ShowStatus() {
  int line = 0, column = 0;
  ncdoc::EditorCaretLineIndex(text1, &line, &column);  // not counted along a long line
  // The caret behind a final line break stands after the last block: the
  // count stays what it is, and the line never goes past it.
  const int blocks = ncdoc::EditorBlockCount(text1);
  statusText_ = QString::number(std::min(line + 1, std::max(blocks, 1))) + "/" +
                QString::number(blocks) + "  : " + QString::number(column + 1);
  if (host_ && host_->ActiveChild() == this) host_->SetStatusPanelText(1, statusText_);
  QString caption = windowTitle();
  if (IsModified() && !caption.endsWith('*')) {
    setWindowTitle(caption + " *");
  } else if (!IsModified() && caption.endsWith('*')) {
    caption.chop(2);
    setWindowTitle(caption);
  }
}

// --- window list and hint ---------------------------------------------------------
void TMDIChild::UpdateWindowListCaption() {
  // The frame's entry for this window shows its caption.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->setWindowTitle(windowTitle());
}

void TMDIChild::UpdatePathHint() {
  const QString& path = document_.Path();
  if (IsUntitled() || path.isEmpty() || !host_) return;
  const QFontMetrics metrics(host_->StatusFont());
  const int mean = metrics.horizontalAdvance(path) / static_cast<int>(path.size());
  if (mean == 0) return;
  const int width = host_->PathPanelWidth();
  setToolTip(ShortenPath(path, width / mean - 10));
}

}  // namespace corvelle
