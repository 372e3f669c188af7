/*
 * Gives every QsciScintilla an accessible interface that answers text, selection and geometry
 * queries straight from byte positions, through a factory installed once at application start.
 * Reads go through Send, which answers 0 once the editor is gone, and offsets are clamped into the
 * document's length. The interface listens to SCN_UPDATEUI and, only while an assistive client is
 * active, turns content and selection updates into Qt accessibility events. It uses the caret seen
 * at the previous update to tell what was typed.
 */
#include "appcore/editor_accessibility.h"

#include <Qsci/qsciscintilla.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <string_view>

#include "appcore/editor_bytes.h"
#include "platform/cp1252_codec.h"

namespace corvelle {
namespace {

using Sci = QsciScintillaBase;

// The editor's interface: offsets are byte positions of the document.
class EditorAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit EditorAccessible(QsciScintilla* editor)
      : QAccessibleWidget(editor, QAccessible::EditableText), editor_(editor) {
    // Screen readers follow the caret through these events; they are built
    // only while a reader listens, and from byte positions alone.
    updates_ = QObject::connect(editor, &QsciScintillaBase::SCN_UPDATEUI, editor,
                                [this](int updated) { Report(updated); });
  }
  // The connection's context is the editor, not this interface, so without this the lambda could
  // call into a destroyed interface while the editor lives on.
  ~EditorAccessible() override { QObject::disconnect(updates_); }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // Text queries reach this object only through this cast; every other interface kind goes to
    // the widget base.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    // Both flags are derived from the widget's read-only flag at each query, so they never
    // disagree.
    s.editable = !Editor()->isReadOnly();
    s.readOnly = Editor()->isReadOnly();
    s.multiLine = true;
    s.selectableText = true;
    return s;
  }

  // The document's text would be a copy of the whole program: screen readers
  // read it through the text interface, piece by piece.
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return QString();
    return QAccessibleWidget::text(t);
  }

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    // Only one selection, index 0, exists; any other index leaves both offsets at 0.
    if (selectionIndex != 0) return;
    const long start = Send(Sci::SCI_GETSELECTIONSTART);
    const long end = Send(Sci::SCI_GETSELECTIONEND);
    // An empty selection is reported as 0..0, not as the caret position.
    if (start == end) return;
    *startOffset = static_cast<int>(start);
    *endOffset = static_cast<int>(end);
  }
  int selectionCount() const override {
    // Agrees with selection(): 1 only when start and end differ.
    return Send(Sci::SCI_GETSELECTIONSTART) == Send(Sci::SCI_GETSELECTIONEND) ? 0 : 1;
  }
  void addSelection(int startOffset, int endOffset) override {
    // With a single selection, adding one replaces the current one.
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex != 0) return;
    const long caret = Send(Sci::SCI_GETCURRENTPOS);
    // Collapses the selection onto the caret, so the caret does not move.
    Editor()->SendScintilla(Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(caret));
  }
  void setSelection(int selectionIndex, int startOffset, int endOffset) override {
    if (selectionIndex != 0) return;
    // Anchor at the start and caret at the end, both clamped to 0..length.
    Editor()->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(Clamp(startOffset)),
                            Clamp(endOffset));
  }

  int cursorPosition() const override { return static_cast<int>(Send(Sci::SCI_GETCURRENTPOS)); }
  void setCursorPosition(int position) override {
    Editor()->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(Clamp(position)));
  }

  QString text(int startOffset, int endOffset) const override {
    const long begin = Clamp(startOffset);
    // An end below the start yields an empty range: text(10, 4) gives begin 10, end 10, and an
    // empty string.
    const long end = std::max(begin, Clamp(endOffset));
    return platform::DecodeCp1252(EditorRangeBytes(Editor(), begin, end));
  }
  // Byte length, which is the character count for these 8-bit documents.
  int characterCount() const override { return static_cast<int>(Send(Sci::SCI_GETLENGTH)); }

  QRect characterRect(int offset) const override {
    const unsigned long pos = static_cast<unsigned long>(Clamp(offset));
    const int x = static_cast<int>(Send(Sci::SCI_POINTXFROMPOSITION, 0UL, static_cast<long>(pos)));
    const int y = static_cast<int>(Send(Sci::SCI_POINTYFROMPOSITION, 0UL, static_cast<long>(pos)));
    const long line = Send(Sci::SCI_LINEFROMPOSITION, pos);
    const int height =
        static_cast<int>(Send(Sci::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)));
    const long next = Send(Sci::SCI_POSITIONAFTER, pos);
    int width = static_cast<int>(Send(Sci::SCI_POINTXFROMPOSITION, 0UL, next)) - x;
    // At the document end POSITIONAFTER returns pos itself, and before a line break the next
    // position may sit on a later line with a smaller x; both cases get width 1.
    if (width <= 0 || next == static_cast<long>(pos)) width = 1;
    // Qt expects screen coordinates, while Scintilla reports points in the viewport.
    const QPoint origin = Editor()->viewport()->mapToGlobal(QPoint(x, y));
    return QRect(origin, QSize(width, height));
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint local = Editor()->viewport()->mapFromGlobal(point);
    // Returns -1 when the point is not close to any text, passed on unchanged.
    return static_cast<int>(Send(Sci::SCI_POSITIONFROMPOINTCLOSE,
                                 static_cast<unsigned long>(local.x()),
                                 static_cast<long>(local.y())));
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    // SCI_SCROLLRANGE takes the secondary position first, so the start of the range wins when both
    // cannot fit.
    Editor()->SendScintilla(Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(Clamp(endIndex)),
                            Clamp(startIndex));
  }
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return QString();
  }

 private:
  QsciScintilla* Editor() const { return editor_.data(); }
  long Send(unsigned int message, unsigned long w = 0, long l = 0) const {
    // The QPointer clears when the editor is destroyed; queries then answer 0.
    return editor_ ? editor_->SendScintilla(message, w, l) : 0;
  }
  long Clamp(int offset) const {
    // With length 100, an offset of -5 gives 0 and 250 gives 100.
    return std::clamp(static_cast<long>(offset), 0L, Send(Sci::SCI_GETLENGTH));
  }

  void Report(int updated) {
    // Without a listening client nothing is built, and lastCaret_ keeps its value from the last
    // active report.
    if (!QAccessible::isActive() || !editor_) return;
    const int caret = cursorPosition();
    // With lastCaret_ 10 and caret 13, an insert event at 10 carries bytes 10..13. Deletions,
    // caret moves backward and inserts over 256 bytes get a bare update event at the caret.
    if (updated & Sci::SC_UPDATE_CONTENT) {
      // Typing moves the caret past what it added: that is the inserted text.
      if (caret > lastCaret_ && caret - lastCaret_ <= kLongestReportedInsert) {
        QAccessibleTextInsertEvent event(editor_, lastCaret_, text(lastCaret_, caret));
        QAccessible::updateAccessibility(&event);
      } else {
        QAccessibleTextUpdateEvent event(editor_, caret, QString(), QString());
        QAccessible::updateAccessibility(&event);
      }
    }
    if (updated & Sci::SC_UPDATE_SELECTION) {
      int start = 0;
      int end = 0;
      selection(0, &start, &end);
      // A selection event only for a non-empty selection.
      if (start != end) {
        QAccessibleTextSelectionEvent event(editor_, start, end);
        event.setCursorPosition(caret);
        QAccessible::updateAccessibility(&event);
      }
      // A cursor event only when the caret moved since the previous report.
      if (caret != lastCaret_) {
        QAccessibleTextCursorEvent event(editor_, caret);
        QAccessible::updateAccessibility(&event);
      }
    }
    lastCaret_ = caret;
  }

  // Caps how many bytes an insert event copies and decodes.
  static constexpr int kLongestReportedInsert = 256;
  QPointer<QsciScintilla> editor_;
  QMetaObject::Connection updates_;
  int lastCaret_ = 0;
};

QAccessibleInterface* EditorFactory(const QString& key, QObject* object) {
  // Other keys return nullptr, leaving them to Qt's other factories.
  if (key != QLatin1String("QsciScintilla")) return nullptr;
  auto* editor = qobject_cast<QsciScintilla*>(object);
  // The new interface is handed to Qt, which keeps and deletes it.
  return editor ? new EditorAccessible(editor) : nullptr;
}

}  // namespace

void InstallEditorAccessibility() {
  // A function-local static is initialized once, so the startup hook and SetEightBitMode register
  // the factory a single time.
  static const bool installed = [] {
    QAccessible::installFactory(EditorFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace corvelle

// Before any window exists, in every program that links this unit.
static void InstallEditorAccessibilityAtStart() { corvelle::InstallEditorAccessibility(); }
// Runs the function as the QCoreApplication object is constructed, before any widget exists.
Q_COREAPP_STARTUP_FUNCTION(InstallEditorAccessibilityAtStart)
