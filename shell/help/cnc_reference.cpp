/*
 * Shows a rich-text reference file read by help::ReadRtf and rewritten in place by the reference
 * line rules, which also supply the search terms for the search box. On first show it loads the
 * saved place, the keep-on-top flag and the recent searches from the registry store, but only when
 * the reference file exists. It then loads the file and merges the file's terms with the recent
 * ones. A search runs from the document start or just past the caret, wraps round once, and
 * scrolls the match's line to the top. Closing writes the list, the flag and the place back to the
 * store.
 */
#include "shell/help/cnc_reference.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "appcore/window_services.h"
#include "platform/comma_text.h"
#include "platform/cp1252_codec.h"
#include "platform/registry_store.h"
#include "shell/help/desktop_open.h"
#include "shell/help/reference_terms.h"
#include "shell/help/rtf_reader.h"

namespace corvelle {
namespace {

// "L" holds this when the window was never placed.
constexpr int kNoPlace = -12345678;
// The window moves here when its saved top-left point is on no screen.
constexpr int kOffScreenPlace = 50;
constexpr int kClientWidth = 609;
constexpr int kClientHeight = 604;

QString ToQ(const std::string& utf8) { return QString::fromUtf8(utf8); }

// The stored DWORD is turned back into a signed int, so a negative coordinate saved through the
// uint32_t cast in closeEvent comes back negative. For example, x = -10 is stored as 4294967286
// and read as -10.
std::optional<int> ReadInt(const platform::RegistryStore& store, const std::string& key,
                           const char* name) {
  const auto value = store.ReadDword(key, name);
  if (!value) return std::nullopt;
  return static_cast<int>(*value);
}

// The viewer's text becomes `lines`, each run with its weight, slant and size.
void FillViewer(QTextEdit* viewer, const std::vector<help::RtfParagraph>& lines) {
  viewer->clear();
  QTextCursor cursor(viewer->document());
  for (size_t n = 0; n < lines.size(); ++n) {
    // A new block starts only between paragraphs, so N paragraphs give exactly N blocks.
    // LoadSearchTerms depends on this one-to-one match when it reads the blocks back.
    if (n) cursor.insertBlock();
    for (const help::RtfRun& run : lines[n].runs) {
      QTextCharFormat format;
      format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
      format.setFontItalic(run.italic);
      // A run size of zero means no size is set, and the viewer's default applies. Otherwise
      // half-points become points, for example 24 gives 12 pt.
      if (run.halfPoints > 0) format.setFontPointSize(run.halfPoints / 2.0);
      cursor.insertText(ToQ(run.text), format);
    }
  }
  // The caret goes back to the start so that Search Again after a reload searches from the top.
  viewer->moveCursor(QTextCursor::Start);
}

}  // namespace

TCNCRef::TCNCRef(const WindowServices& services, CncReferencePlaces places, QWidget* parent)
    : QWidget(parent, Qt::Tool), services_(services), places_(std::move(places)) {
  setObjectName("CNCRef");
  // Closing deletes the window, so closeEvent is the last place where its state can be saved.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("CNC Reference");
  resize(kClientWidth, kClientHeight);

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  mruEditSearchArg = new QComboBox(this);
  mruEditSearchArg->setObjectName("mruEditSearchArg");
  mruEditSearchArg->setEditable(true);
  // A new search goes to the top of the list (then the recent-search rules apply).
  mruEditSearchArg->setInsertPolicy(QComboBox::InsertAtTop);
  QFont bold = mruEditSearchArg->font();
  bold.setBold(true);
  mruEditSearchArg->setFont(bold);
  top->addWidget(mruEditSearchArg, 1);
  cmdSearchAgain = new QToolButton(this);
  cmdSearchAgain->setObjectName("cmdSearchAgain");
  cmdSearchAgain->setText("Search Again");
  cmdSearchAgain->setToolTip("Search for text");
  top->addWidget(cmdSearchAgain);
  layout->addLayout(top);

  richeditRef = new QTextEdit(this);
  richeditRef->setObjectName("richeditRef");
  richeditRef->setReadOnly(true);
  // The caret shows where a search stopped.
  richeditRef->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  richeditRef->setFrameShape(QFrame::NoFrame);
  richeditRef->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The filter sees key presses sent to the viewer, so Esc is caught there before the viewer
  // handles it.
  richeditRef->installEventFilter(this);
  layout->addWidget(richeditRef, 1);

  auto* bottom = new QHBoxLayout;
  cbOnTop = new QCheckBox("Keep on top", this);
  cbOnTop->setObjectName("cbOnTop");
  bottom->addWidget(cbOnTop);
  bottom->addStretch();
  cmdRefresh = new QToolButton(this);
  cmdRefresh->setObjectName("cmdRefresh");
  cmdRefresh->setText("Refresh");
  cmdRefresh->setToolTip("Reload reference file and refresh search terms");
  bottom->addWidget(cmdRefresh);
  cmdEdit = new QPushButton("Edit", this);
  cmdEdit->setObjectName("cmdEdit");
  cmdEdit->setToolTip("Make changes to the reference file");
  bottom->addWidget(cmdEdit);
  cmdClose = new QPushButton("Close", this);
  cmdClose->setObjectName("cmdClose");
  bottom->addWidget(cmdClose);
  layout->addLayout(bottom);

  // textActivated fires when Enter is pressed in the edit box or an item is picked from the list.
  // Both add a recent search and search from the top.
  connect(mruEditSearchArg, &QComboBox::textActivated, this, [this] { mruEditSearchArgClick(); });
  connect(cmdSearchAgain, &QToolButton::clicked, this, [this] { cmdSearchAgainClick(); });
  connect(cbOnTop, &QCheckBox::clicked, this, [this] { cbOnTopClick(); });
  connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEditClick(); });
  connect(cmdRefresh, &QToolButton::clicked, this, [this] { cmdRefreshClick(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdCloseClick(); });
}

void TCNCRef::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // shown_ makes FormShow run only once. SetOnTop calls show() again, and without this the file
  // and the search list would be reloaded.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TCNCRef::FormShow() {
  referenceFilePath_ = places_.referenceFile;
  referenceKey_ = places_.settingsKey + "\\CNCRef";
  services_.Translate(cmdClose, "Close", 300);
  services_.Translate(cmdEdit, "Edit", 345);
  services_.Translate(cbOnTop, "Keep on top", 851);
  services_.Translate(this, "CNC Reference", 1350);
  // A translated tooltip replaces the English one only when the translation is not empty.
  if (const QString t = services_.TranslatedText(1351); !t.isEmpty()) cmdRefresh->setToolTip(t);
  if (const QString t = services_.TranslatedText(1352); !t.isEmpty()) cmdEdit->setToolTip(t);
  if (const QString t = services_.TranslatedText(1353); !t.isEmpty()) cmdSearchAgain->setToolTip(t);

  bool onTop = false;
  // Without the reference file, the saved place, flag and searches are never read. onTop stays
  // false, and LoadFile shows the not-found notice.
  if (QFileInfo(referenceFilePath_).isFile()) {
    platform::RegistryStore store(places_.storeFile);
    store.Load();
    if (store.KeyExists(referenceKey_)) {
      // When "L" is missing, kNoPlace is used and the window is not moved. When only "T" is
      // missing, the current y is kept.
      const int left = ReadInt(store, referenceKey_, "L").value_or(kNoPlace);
      if (left != kNoPlace) {
        const int top = ReadInt(store, referenceKey_, "T").value_or(y());
        move(left, top);
        // A place on a monitor that is gone comes back on screen.
        if (!QGuiApplication::screenAt(QPoint(left, top))) move(kOffScreenPlace, kOffScreenPlace);
      }
      onTop = store.ReadDword(referenceKey_, "OnTop").value_or(0) != 0;
      // "MRU" is comma text whose entries are stored in CP1252. Each entry is decoded and kept as
      // a UTF-8 std::string.
      const std::string mru = store.ReadString(referenceKey_, "MRU").value_or(std::string());
      if (!mru.empty()) {
        std::vector<std::string> list;
        for (const std::string& entry : platform::SplitCommaText(mru))
          list.push_back(platform::DecodeCp1252(entry).toStdString());
        // The stored searches must be in the box before LoadSearchTerms(true), which reads them
        // through CurrentList and merges them with the file's terms.
        SetSearchList(list);
      }
    }
    LoadFile();
    LoadSearchTerms(true);
    // The edit text starts as the first item in the list; with no items it is cleared.
    if (mruEditSearchArg->count() > 0)
      mruEditSearchArg->setEditText(mruEditSearchArg->itemText(0));
    else
      mruEditSearchArg->clearEditText();
  } else {
    LoadFile();
  }
  if (onTop) {
    cbOnTop->setChecked(true);
    SetOnTop(true);
  }
}

bool TCNCRef::LoadFile() {
  richeditRef->clear();
  QFile file(referenceFilePath_);
  if (!file.open(QIODevice::ReadOnly)) {
    // The viewer's first line stays empty, the notice below it.
    richeditRef->setPlainText("\n" + services_.Text(1354, "Reference file not found"));
    return false;
  }
  const QByteArray bytes = file.readAll();
  // The whole file is read as raw bytes and handed to the reader in one piece.
  std::vector<help::RtfParagraph> lines = help::ReadRtf({bytes.constData(), size_t(bytes.size())});
  FillViewer(richeditRef, lines);
  return true;
}

std::vector<std::string> TCNCRef::CurrentList() const {
  std::vector<std::string> list;
  for (int n = 0; n < mruEditSearchArg->count(); ++n)
    list.push_back(mruEditSearchArg->itemText(n).toStdString());
  return list;
}

QStringList TCNCRef::SearchList() const {
  QStringList list;
  for (int n = 0; n < mruEditSearchArg->count(); ++n) list << mruEditSearchArg->itemText(n);
  return list;
}

void TCNCRef::SetSearchList(const std::vector<std::string>& list) {
  // The typed text survives the rebuild. QSignalBlocker keeps clear and addItem from firing the
  // box's signals while the list is rebuilt.
  const QString text = mruEditSearchArg->currentText();
  const QSignalBlocker block(mruEditSearchArg);
  mruEditSearchArg->clear();
  for (const std::string& entry : list) mruEditSearchArg->addItem(ToQ(entry));
  mruEditSearchArg->setEditText(text);
}

void TCNCRef::LoadSearchTerms(bool keepRecent) {
  // The viewer's lines back as paragraphs, with their formats, so the rules
  // can rewrite them in place.
  QTextDocument* document = richeditRef->document();
  std::vector<help::RtfParagraph> lines;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    help::RtfParagraph line;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      // A weight of Bold or more counts as bold. The point size is doubled back to half-points,
      // for example 12 pt gives 24; a size that was never set reads as 0, which FillViewer again
      // leaves unset.
      line.runs.push_back({fragment.text().toStdString(), format.fontWeight() >= QFont::Bold,
                           format.fontItalic(), int(format.fontPointSize() * 2)});
    }
    lines.push_back(std::move(line));
  }
  // The file's own terms are never dropped from the list by recent searches.
  std::vector<help::RtfParagraph> copy = lines;
  // The rules run twice. They run first on a copy with no recent list, only to collect the file's
  // own terms, and then on the real lines with the recent searches.
  fileTerms_ = help::ApplyReferenceLineRules(copy, {});
  const std::vector<std::string> list =
      help::ApplyReferenceLineRules(lines, keepRecent ? CurrentList() : std::vector<std::string>{});
  FillViewer(richeditRef, lines);
  SetSearchList(list);
  // The search box is disabled when there is nothing to list.
  mruEditSearchArg->setEnabled(!list.empty());
}

bool TCNCRef::FindFrom(int position) {
  const QString text = mruEditSearchArg->currentText();
  if (text.isEmpty()) return false;
  // This is QTextDocument::find with its default flags, a plain-text search that ignores case. A
  // null cursor means no match at or after position.
  const QTextCursor found = richeditRef->document()->find(text, position);
  if (found.isNull()) return false;
  richeditRef->setFocus();
  // The caret is placed at the start of the match with nothing selected, and Search Again uses
  // that position.
  QTextCursor caret(richeditRef->document());
  caret.setPosition(found.selectionStart());
  richeditRef->setTextCursor(caret);
  // The match's line becomes the first line shown.
  const QTextBlock block = caret.block();
  const QTextLayout* layout = block.layout();
  const QTextLine line = layout->lineForTextPosition(caret.positionInBlock());
  // The top of the block plus the line's offset inside it, both in document pixels, so a wrapped
  // paragraph scrolls to the line that holds the match.
  const qreal top = richeditRef->document()->documentLayout()->blockBoundingRect(block).top() +
                    (line.isValid() ? line.y() : 0);
  richeditRef->verticalScrollBar()->setValue(int(top));
  return true;
}

void TCNCRef::mruEditSearchArgClick() {
  const QString text = mruEditSearchArg->currentText();
  if (!text.isEmpty()) {
    std::vector<std::string> list = CurrentList();
    // AddRecentSearch updates the list with fileTerms_, whose entries are never pushed out by
    // recent searches. The search then always starts at the top of the document.
    help::AddRecentSearch(list, text.toStdString(), fileTerms_);
    SetSearchList(list);
    mruEditSearchArg->setEnabled(true);
  }
  FindFrom(0);
}

void TCNCRef::cmdSearchAgainClick() {
  // The search starts one past the caret so the match at the caret is not found again. For
  // example, with the caret at 120 it searches from 121, and with no later match it wraps round to
  // 0.
  if (!FindFrom(richeditRef->textCursor().position() + 1)) FindFrom(0);
}

void TCNCRef::cbOnTopClick() { SetOnTop(cbOnTop->isChecked()); }

void TCNCRef::SetOnTop(bool on) {
  // Returning when the flag already matches avoids the hide and show that changing it causes.
  if (on == bool(windowFlags() & Qt::WindowStaysOnTopHint)) return;
  const QPoint place = pos();
  const bool visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, on);
  // Changing the flag hides the window; it comes back where it was.
  move(place);
  if (visible) show();
}

void TCNCRef::cmdEditClick() {
  // Desktop() returns the installed opener, so tests can see the edit request without starting a
  // program.
  if (!Desktop().Open(QUrl::fromLocalFile(referenceFilePath_))) {
    services_.ShowMessage(services_.MessageCaption(),
                          "No program could be started to edit " + referenceFilePath_ +
                              ". Set up a default application for rich text files.",
                          platform::MessageIcon::Error);
  }
}

void TCNCRef::cmdRefreshClick() {
  LoadFile();
  LoadSearchTerms(false);
}

int TCNCRef::FirstVisibleLine() const {
  // The first line whose bottom lies below the top of the view.
  const int top = richeditRef->verticalScrollBar()->value();
  const QAbstractTextDocumentLayout* layout = richeditRef->document()->documentLayout();
  for (QTextBlock block = richeditRef->document()->begin(); block.isValid(); block = block.next())
    if (layout->blockBoundingRect(block).bottom() > top) return block.blockNumber();
  return 0;
}

int TCNCRef::CaretLine() const { return richeditRef->textCursor().blockNumber(); }

bool TCNCRef::eventFilter(QObject* watched, QEvent* event) {
  if (watched == richeditRef && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    cmdCloseClick();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TCNCRef::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    cmdCloseClick();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TCNCRef::closeEvent(QCloseEvent* event) {
  platform::RegistryStore store(places_.storeFile);
  // The store is loaded before writing so that its other keys are saved back with it.
  store.Load();
  store.WriteString(
      referenceKey_, "MRU",
      platform::EncodeCp1252(QString::fromStdString(help::JoinCommaText(CurrentList()))));
  store.WriteDword(referenceKey_, "OnTop", cbOnTop->isChecked() ? 1 : 0);
  // Coordinates are stored as unsigned DWORDs; ReadInt turns them back into signed ints.
  store.WriteDword(referenceKey_, "L", static_cast<uint32_t>(x()));
  store.WriteDword(referenceKey_, "T", static_cast<uint32_t>(y()));
  QString error;
  if (!store.Save(&error)) {
    services_.ShowMessage(services_.MessageCaption(), "Cannot write the settings: " + error,
                          platform::MessageIcon::Warning);
  }
  // The window closes even when saving fails; the user only gets a warning.
  event->accept();
}

}  // namespace corvelle
