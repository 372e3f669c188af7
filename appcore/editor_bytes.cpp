#include "appcore/editor_bytes.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

#include "appcore/editor_accessibility.h"

namespace corvelle {

using Sci = QsciScintillaBase;

void SetEightBitMode(QsciScintilla* editor) {
  // Before the editor is first shown: its accessible interface is made then.
  InstallEditorAccessibility();
  editor->setUtf8(false);
  editor->SendScintilla(Sci::SCI_SETCODEPAGE, 0ul, 0l);
}

std::string_view EditorBytes(const QsciScintilla* editor) {
  const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
  if (length <= 0) return {};
  const auto* data =
      static_cast<const char*>(editor->SendScintillaPtrResult(Sci::SCI_GETCHARACTERPOINTER));
  return data ? std::string_view(data, static_cast<std::size_t>(length)) : std::string_view();
}

std::string_view EditorRangeBytes(const QsciScintilla* editor, long begin, long end) {
  const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
  begin = std::clamp(begin, 0L, length);
  end = std::clamp(end, begin, length);
  if (end == begin) return {};
  const auto* data = reinterpret_cast<const char*>(editor->SendScintilla(
      Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(begin), end - begin));
  return data ? std::string_view(data, static_cast<std::size_t>(end - begin)) : std::string_view();
}

void SetEditorEndOfLine(QsciScintilla* editor, LineBreakForm form) {
  switch (form) {
    case LineBreakForm::Lf:
      editor->setEolMode(QsciScintilla::EolUnix);
      break;
    case LineBreakForm::Cr:
      editor->setEolMode(QsciScintilla::EolMac);
      break;
    case LineBreakForm::CrLf:
      editor->setEolMode(QsciScintilla::EolWindows);
      break;
  }
}

std::string_view InLineBreakForm(std::string_view text, LineBreakForm form, std::string& storage) {
  // A CR LF document takes every text as it is, as it always did.
  if (form == LineBreakForm::CrLf || text.find_first_of("\r\n") == std::string_view::npos)
    return text;
  storage = WithLineBreaks(text, form);
  return storage;
}

namespace {

std::string CharacterSet(const QsciScintillaBase* editor, int message) {
  char buffer[257] = {};
  const long n = editor->SendScintilla(message, 0UL, static_cast<void*>(buffer));
  return std::string(buffer, static_cast<std::size_t>(std::clamp(n, 0L, 256L)));
}

DocumentSettings ReadDocumentSettings(const QsciScintillaBase* e) {
  DocumentSettings s;
  s.CodePage = e->SendScintilla(Sci::SCI_GETCODEPAGE);
  s.EolMode = e->SendScintilla(Sci::SCI_GETEOLMODE);
  s.TabWidth = e->SendScintilla(Sci::SCI_GETTABWIDTH);
  s.Indent = e->SendScintilla(Sci::SCI_GETINDENT);
  s.UseTabs = e->SendScintilla(Sci::SCI_GETUSETABS);
  s.TabIndents = e->SendScintilla(Sci::SCI_GETTABINDENTS);
  s.BackspaceUnindents = e->SendScintilla(Sci::SCI_GETBACKSPACEUNINDENTS);
  s.ReadOnly = e->SendScintilla(Sci::SCI_GETREADONLY);
  s.WordChars = CharacterSet(e, Sci::SCI_GETWORDCHARS);
  s.WhitespaceChars = CharacterSet(e, Sci::SCI_GETWHITESPACECHARS);
  s.PunctuationChars = CharacterSet(e, Sci::SCI_GETPUNCTUATIONCHARS);
  return s;
}

void ApplyDocumentSettings(QsciScintillaBase* e, const DocumentSettings& s) {
  const auto u = [](long v) { return static_cast<unsigned long>(v); };
  e->SendScintilla(Sci::SCI_SETCODEPAGE, u(s.CodePage));
  e->SendScintilla(Sci::SCI_SETEOLMODE, u(s.EolMode));
  e->SendScintilla(Sci::SCI_SETTABWIDTH, u(s.TabWidth));
  e->SendScintilla(Sci::SCI_SETINDENT, u(s.Indent));
  e->SendScintilla(Sci::SCI_SETUSETABS, u(s.UseTabs));
  e->SendScintilla(Sci::SCI_SETTABINDENTS, u(s.TabIndents));
  e->SendScintilla(Sci::SCI_SETBACKSPACEUNINDENTS, u(s.BackspaceUnindents));
  // Word characters first: setting them resets the other two classes.
  e->SendScintilla(Sci::SCI_SETWORDCHARS, 0UL, s.WordChars.c_str());
  e->SendScintilla(Sci::SCI_SETWHITESPACECHARS, 0UL, s.WhitespaceChars.c_str());
  e->SendScintilla(Sci::SCI_SETPUNCTUATIONCHARS, 0UL, s.PunctuationChars.c_str());
}

}  // namespace

EditorDocumentBuilder::EditorDocumentBuilder(QsciScintilla* buffer, std::size_t capacity)
    : buffer_(buffer), settings_(ReadDocumentSettings(buffer)) {
  // A document that is given its code page after its text has all its line
  // starts counted once more, so the new one takes the old one's settings
  // first; read-only follows when the text is in.
  previous_ = buffer_->SendScintillaPtrResult(Sci::SCI_GETDOCPOINTER);
  buffer_->SendScintilla(Sci::SCI_ADDREFDOCUMENT, 0UL, previous_);
  eventMask_ = static_cast<unsigned long>(buffer_->SendScintilla(Sci::SCI_GETMODEVENTMASK));
  buffer_->SendScintilla(Sci::SCI_SETMODEVENTMASK, 0UL);
  // Null: the buffer makes a new document (and then holds the one reference).
  buffer_->SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, static_cast<void*>(nullptr));
  ApplyDocumentSettings(buffer_, settings_);
  buffer_->SendScintilla(Sci::SCI_SETREADONLY, 0UL);
  buffer_->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0UL);
  // Sized once, so the text is never moved to a bigger buffer while it comes in.
  buffer_->SendScintilla(Sci::SCI_ALLOCATE, static_cast<unsigned long>(capacity));
  ok_ = buffer_->SendScintilla(Sci::SCI_GETSTATUS) == Sci::SC_STATUS_OK;
}

EditorDocumentBuilder::~EditorDocumentBuilder() {
  if (!attached_) {
    // The half-built text goes with the buffer's reference to it.
    buffer_->SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, previous_);
    buffer_->SendScintilla(Sci::SCI_SETSTATUS, static_cast<unsigned long>(Sci::SC_STATUS_OK));
  }
  buffer_->SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, previous_);
  buffer_->SendScintilla(Sci::SCI_SETMODEVENTMASK, eventMask_);
}

bool EditorDocumentBuilder::Append(std::string_view bytes) {
  if (!ok_) return false;
  if (bytes.empty()) return true;
  buffer_->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<uintptr_t>(bytes.size()), bytes.data());
  ok_ = buffer_->SendScintilla(Sci::SCI_GETSTATUS) == Sci::SC_STATUS_OK;
  return ok_;
}

void EditorDocumentBuilder::Attach(QsciScintilla* view) {
  if (!ok_ || attached_) return;
  attached_ = true;
  buffer_->SendScintilla(Sci::SCI_SETREADONLY, static_cast<unsigned long>(settings_.ReadOnly));
  buffer_->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 1UL);
  buffer_->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
  if (view && view != buffer_) ShowBufferIn(buffer_, view);
  // Also tells the editor widgets, which keep their own modified flag.
  buffer_->SendScintilla(Sci::SCI_SETSAVEPOINT);
}

void ShowBufferIn(QsciScintilla* buffer, QsciScintilla* view) {
  // The view takes its own reference; the one it showed before goes.
  view->SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL,
                      buffer->SendScintillaPtrResult(Sci::SCI_GETDOCPOINTER));
}

unsigned long QuietEditNotifications(QsciScintilla* editor) {
  const auto previous = static_cast<unsigned long>(editor->SendScintilla(Sci::SCI_GETMODEVENTMASK));
  constexpr unsigned long kEditNotifications =
      Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT | Sci::SC_PERFORMED_USER |
      Sci::SC_PERFORMED_UNDO | Sci::SC_PERFORMED_REDO | Sci::SC_MULTISTEPUNDOREDO |
      Sci::SC_LASTSTEPINUNDOREDO | Sci::SC_MULTILINEUNDOREDO | Sci::SC_STARTACTION;
  editor->SendScintilla(Sci::SCI_SETMODEVENTMASK, previous & ~kEditNotifications);
  return previous;
}

void SetEditorBytes(QsciScintilla* editor, std::string_view text, LineBreakForm form) {
  std::string converted;
  text = InLineBreakForm(text, form, converted);
  const bool readOnly = editor->isReadOnly();
  editor->setReadOnly(false);
  editor->SendScintilla(Sci::SCI_CLEARALL);
  if (!text.empty())
    editor->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<uintptr_t>(text.size()), text.data());
  editor->setReadOnly(readOnly);
}

EditorSnapshot TakeEditorSnapshot(const QsciScintilla* editor) {
  EditorSnapshot snap;
  snap.Text = std::string(EditorBytes(editor));
  const int lines = editor->lines();
  snap.Lines.reserve(static_cast<std::size_t>(lines));
  for (int i = 0; i < lines; ++i) {
    const long start =
        editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(i));
    const long end =
        editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(i));
    const std::size_t from = std::min(static_cast<std::size_t>(start), snap.Text.size());
    const std::size_t to =
        std::min(static_cast<std::size_t>(std::max(start, end)), snap.Text.size());
    snap.Lines.emplace_back(snap.Text.data() + from, to - from);
  }
  return snap;
}

std::string SelectedBytes(const QsciScintilla* editor) {
  const long start = editor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
  const long end = editor->SendScintilla(Sci::SCI_GETSELECTIONEND);
  return std::string(EditorRangeBytes(editor, start, end));
}

void ReplaceSelectionBytes(QsciScintilla* editor, std::string_view text, LineBreakForm form) {
  std::string converted;
  text = InLineBreakForm(text, form, converted);
  const long start = editor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
  const long end = editor->SendScintilla(Sci::SCI_GETSELECTIONEND);
  editor->SendScintilla(Sci::SCI_SETTARGETSTART, static_cast<unsigned long>(start));
  editor->SendScintilla(Sci::SCI_SETTARGETEND, static_cast<unsigned long>(end));
  editor->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<uintptr_t>(text.size()), text.data());
  const long caret = start + static_cast<long>(text.size());
  editor->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(caret), caret);
}

void SelectLineStart(QsciScintilla* editor, int line, int columns) {
  const long start =
      editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
  long end = editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
  if (columns >= 0) end = std::min(end, start + columns);
  // The anchor at the end and the caret at the start keep the line's
  // beginning in view.
  editor->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(end), start);
  editor->ensureLineVisible(line);
}

}  // namespace corvelle
