#include "appcore/editor_bytes.h"

#include <Qsci/qsciscintilla.h>

#include <QVariant>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>

#include "appcore/editor_accessibility.h"

namespace corvelle {

using Sci = QsciScintillaBase;

namespace {
// Room beyond the text in buffers a text is moved to after its own failed to
// grow: the next keys do not make them grow at once.
constexpr std::size_t kRescueSlack = std::size_t{64} << 10;
}  // namespace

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

std::array<std::string_view, 2> EditorParts(const QsciScintilla* editor) {
  const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
  const long gap = std::clamp(editor->SendScintilla(Sci::SCI_GETGAPPOSITION), 0L, length);
  // Neither range crosses the gap, so asking for its pointer moves nothing.
  return {EditorRangeBytes(editor, 0, gap), EditorRangeBytes(editor, gap, length)};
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

// The other editor of a text shown in two (a document's buffer and its
// view), kept as a child of each.
class TextPartner final : public QObject {
 public:
  TextPartner(QsciScintilla* owner, QsciScintilla* partner, bool partnerIsBuffer)
      : QObject(owner), partner_(partner), partnerIsBuffer_(partnerIsBuffer) {
    setObjectName(kName);
  }
  static constexpr char kName[] = "corvelleTextPartner";
  QPointer<QsciScintilla> partner_;
  // The partner holds the text and `owner` shows it (else the other way round).
  bool partnerIsBuffer_;
};

const TextPartner* LinkOf(const QsciScintilla* editor) {
  return editor->findChild<TextPartner*>(TextPartner::kName, Qt::FindDirectChildrenOnly);
}

QsciScintilla* PartnerOf(const QsciScintilla* editor) {
  const TextPartner* link = LinkOf(editor);
  if (!link || !link->partner_) return nullptr;
  // The partner shows another text now: the pair is over.
  if (link->partner_->SendScintillaPtrResult(Sci::SCI_GETDOCPOINTER) !=
      editor->SendScintillaPtrResult(Sci::SCI_GETDOCPOINTER))
    return nullptr;
  return link->partner_;
}

void Pair(QsciScintilla* editor, QsciScintilla* partner, bool partnerIsBuffer) {
  delete LinkOf(editor);
  new TextPartner(editor, partner, partnerIsBuffer);
}

bool ReportsOutOfMemory(QsciScintilla* editor) {
  if (editor->SendScintilla(Sci::SCI_GETSTATUS) != Sci::SC_STATUS_BADALLOC) return false;
  editor->SendScintilla(Sci::SCI_SETSTATUS, static_cast<unsigned long>(Sci::SC_STATUS_OK));
  return true;
}

// Bytes the text takes in without moving to a larger block: the gap of the
// component's buffer, measured from the addresses of the bytes on either
// side of it. A gap at the very start (where reading the first line leaves
// it) is measured from the address the buffer's first byte would have
// before it: the component hands out that address without moving the gap
// or reading anything. Counted as none where it cannot be measured, which
// costs a move of the text, never a write past its end.
std::size_t FreeRoom(const QsciScintilla* editor) {
  const long gap = editor->SendScintilla(Sci::SCI_GETGAPPOSITION);
  if (gap < 0) return 0;
  const auto pointer = [editor](long position, long length) {
    return static_cast<std::uintptr_t>(editor->SendScintilla(
        Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(position), length));
  };
  // The byte before the gap: the buffer's own, or the one the buffer's
  // first byte would follow.
  const std::uintptr_t before = pointer(gap - 1, gap > 0 ? 1L : 0L);
  const std::uintptr_t after = pointer(gap, 0L);
  if (before == 0 || after <= before) return 0;
  return static_cast<std::size_t>(after - before - 1);
}

// A text whose buffers failed to grow and could not be moved to new ones:
// every change would write past their end, so none is made.
constexpr char kDamagedText[] = "corvelleDamagedText";

unsigned long g_writesBegun = 0;

}  // namespace

unsigned long GuardedWritesBegun() { return g_writesBegun; }

bool WithinMemory(QsciScintilla* editor, const std::function<void()>& calls) {
  bool ok = true;
  try {
    calls();
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  // A failure the text reports reaches every editor that shows it; each
  // status is cleared.
  if (ReportsOutOfMemory(editor)) ok = false;
  if (QsciScintilla* partner = PartnerOf(editor); partner && ReportsOutOfMemory(partner))
    ok = false;
  return ok;
}

EditorDocumentBuilder::EditorDocumentBuilder(QsciScintilla* buffer, std::size_t capacity,
                                             QsciScintilla* view)
    : buffer_(buffer),
      view_(view != buffer ? view : nullptr),
      settings_(ReadDocumentSettings(buffer)) {
  // A document that is given its code page after its text has all its line
  // starts counted once more, so the new one takes the old one's settings
  // first; read-only follows when the text is in.
  previous_ = buffer_->SendScintillaPtrResult(Sci::SCI_GETDOCPOINTER);
  buffer_->SendScintilla(Sci::SCI_ADDREFDOCUMENT, 0UL, previous_);
  eventMask_ = static_cast<unsigned long>(buffer_->SendScintilla(Sci::SCI_GETMODEVENTMASK));
  buffer_->SendScintilla(Sci::SCI_SETMODEVENTMASK, 0UL);
  ok_ = WithinMemory(buffer_, [this, capacity] {
    // Null: the buffer makes a new document (and then holds the one reference).
    buffer_->SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, static_cast<void*>(nullptr));
    ApplyDocumentSettings(buffer_, settings_);
    buffer_->SendScintilla(Sci::SCI_SETREADONLY, 0UL);
    buffer_->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0UL);
    // Sized once, so the text is never moved to a bigger buffer while it comes in.
    buffer_->SendScintilla(Sci::SCI_ALLOCATE, static_cast<unsigned long>(capacity));
  });
}

EditorDocumentBuilder::~EditorDocumentBuilder() {
  if (!attached_) {
    // The half-built text goes with the buffer's reference to it; going back
    // to a document that is still there frees memory rather than taking it.
    static_cast<void>(WithinMemory(
        buffer_, [this] { buffer_->SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, previous_); }));
    // The text's reports reach the editors in the order they took it: the
    // buffer's own modified flag must be set before the view asks for it.
    if (view_) static_cast<void>(WithinMemory(view_, [this] { ShowBufferIn(buffer_, view_); }));
  }
  buffer_->SendScintilla(Sci::SCI_RELEASEDOCUMENT, 0UL, previous_);
  buffer_->SendScintilla(Sci::SCI_SETMODEVENTMASK, eventMask_);
}

bool EditorDocumentBuilder::Append(std::string_view bytes) {
  if (!ok_) return false;
  if (bytes.empty()) return true;
  ok_ = WithinMemory(buffer_, [this, bytes] {
    buffer_->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<uintptr_t>(bytes.size()), bytes.data());
  });
  return ok_;
}

bool EditorDocumentBuilder::Attach(QsciScintilla* view) {
  if (!ok_ || attached_) return attached_;
  const bool shown = WithinMemory(buffer_, [this, view] {
    buffer_->SendScintilla(Sci::SCI_SETREADONLY, static_cast<unsigned long>(settings_.ReadOnly));
    buffer_->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 1UL);
    buffer_->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    if (view && view != buffer_) ShowBufferIn(buffer_, view);
  });
  if (!shown) {
    // The view goes back to the text it showed; the buffer follows when the
    // builder ends.
    ok_ = false;
    if (view && view != buffer_)
      static_cast<void>(WithinMemory(
          view, [this, view] { view->SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL, previous_); }));
    return false;
  }
  attached_ = true;
  // Also tells the editor widgets, which keep their own modified flag.
  buffer_->SendScintilla(Sci::SCI_SETSAVEPOINT);
  return true;
}

GuardedEditorWrite::GuardedEditorWrite(QsciScintilla* editor, Mode mode)
    : editor_(editor),
      mode_(mode),
      wasReadOnly_(editor->isReadOnly()),
      wasEnabled_(editor->isEnabled()),
      wasModified_(editor->SendScintilla(Sci::SCI_GETMODIFY) != 0),
      eventMask_(QuietEditNotifications(editor)),
      lengthAtStart_(editor->SendScintilla(Sci::SCI_GETLENGTH)),
      caretAtStart_(editor->SendScintilla(Sci::SCI_GETCURRENTPOS)),
      exceptionsAtStart_(std::uncaught_exceptions()) {
  ++g_writesBegun;
  editor_->setReadOnly(false);
  if (mode_.holdInput) editor_->setEnabled(false);
  if (editor_->property(kDamagedText).toBool()) {
    // No change is tried on it: only new buffers would take one.
    ok_ = false;
    broken_ = true;
    mode_.oneUndoStep = false;
  }
  if (mode_.oneUndoStep) {
    editor_->SendScintilla(Sci::SCI_BEGINUNDOACTION);
    ok_ = WithinMemory(editor_, [this] {
      // The editor widgets keep their own modified flag, set by the text's
      // report that it left its saved state, which only a change of text
      // makes: a character put in and taken out again at the caret.
      // Made through the target, which leaves the selection as it stands.
      const auto caret = static_cast<unsigned long>(editor_->SendScintilla(Sci::SCI_GETCURRENTPOS));
      const long targetStart = editor_->SendScintilla(Sci::SCI_GETTARGETSTART);
      const long targetEnd = editor_->SendScintilla(Sci::SCI_GETTARGETEND);
      editor_->SendScintilla(Sci::SCI_SETTARGETRANGE, caret, static_cast<long>(caret));
      editor_->SendScintilla(Sci::SCI_REPLACETARGET, 1UL, " ");
      editor_->SendScintilla(Sci::SCI_SETTARGETRANGE, caret, static_cast<long>(caret) + 1);
      editor_->SendScintilla(Sci::SCI_REPLACETARGET, 0UL, "");
      editor_->SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(targetStart),
                             targetEnd);
      // A step of its own from the start: taking the write back undoes
      // exactly it, also when memory ran out before any text went in.
      editor_->SendScintilla(Sci::SCI_ADDUNDOACTION, static_cast<unsigned long>(mode_.undoMark),
                             0L);
    });
  }
  // Memory ran out as the write marked the text's step.
  if (!ok_) TakeBackBroken();
}

GuardedEditorWrite::~GuardedEditorWrite() {
  if (!editor_) return;
  // Left by an exception (memory that ran out in the caller's own work
  // between the parts, once the write had marked the text): taken back
  // whole like any other write cut short.
  if (std::uncaught_exceptions() > exceptionsAtStart_) ok_ = false;
  if (mode_.oneUndoStep) {
    editor_->SendScintilla(Sci::SCI_ENDUNDOACTION);
    if (!ok_ && !rescued_ && !broken_) {
      static_cast<void>(WithinMemory(editor_, [this] { editor_->SendScintilla(Sci::SCI_UNDO); }));
      // Taken back, the text is as it was: saved if it was.
      if (!wasModified_) editor_->SendScintilla(Sci::SCI_SETSAVEPOINT);
    }
  }
  if (rescued_ && wasModified_) {
    // The new buffers start at their save point; the text was not saved.
    static_cast<void>(WithinMemory(editor_, [this] { EmptyUndoKeepModified(editor_); }));
  }
  editor_->SendScintilla(Sci::SCI_SETMODEVENTMASK, eventMask_);
  if (mode_.holdInput) editor_->setEnabled(wasEnabled_);
  editor_->setReadOnly(wasReadOnly_);
}

bool GuardedEditorWrite::Reserve(std::size_t adding, std::size_t removing) {
  // A part takes its range out before it puts its bytes in: only what it
  // adds beyond that needs room in the text.
  if (!ReserveText(adding > removing ? adding - removing : 0)) return false;
  if (editor_->SendScintilla(Sci::SCI_GETUNDOCOLLECTION) == 0) return true;
  // The undo history keeps a copy of what is taken out and of what goes in,
  // both at once: blocks of their sizes must be there to be had.
  const std::unique_ptr<char[]> removed(removing ? new (std::nothrow) char[removing] : nullptr);
  const std::unique_ptr<char[]> added(adding ? new (std::nothrow) char[adding] : nullptr);
  return (removing == 0 || removed) && (adding == 0 || added);
}

bool GuardedEditorWrite::ReserveText(std::size_t growth) {
  if (growth > FreeRoom(editor_)) {
    // The text must move to a larger block: room for the text and its
    // styles is taken at once, with an eighth beyond the need, so that the
    // next parts of a long write do not each move the text again. The
    // component's buffers are tried first with a block of their size: one
    // that fails to grow has already counted the room it did not get, and
    // writes past its end from then on. A text whose free room already
    // takes the part is not moved at all.
    const auto length = static_cast<std::size_t>(editor_->SendScintilla(Sci::SCI_GETLENGTH));
    const std::size_t room = length + growth + length / 8;
    if (!std::unique_ptr<char[]>(new (std::nothrow) char[room])) return false;
    if (!WithinMemory(editor_, [this, room] {
          editor_->SendScintilla(Sci::SCI_ALLOCATE, static_cast<unsigned long>(room));
        })) {
      // Memory ran out between the trial and the editor's own block: the
      // buffer that failed to grow counts the room it did not get and
      // would write past its end at the next change. Its bytes are still
      // whole, in one block (the gap was moved to the end first): the text
      // as it was before this write's parts goes into new buffers, so no
      // part written before this one stays behind.
      broken_ = true;
      TakeBackBroken();
      return false;
    }
  }
  return true;
}

bool GuardedEditorWrite::MakeRoom(std::size_t growth) {
  if (ok_ && editor_ && !ReserveText(growth)) ok_ = false;
  return ok_;
}

bool GuardedEditorWrite::Within(const std::function<void(QsciScintilla*)>& calls) {
  if (!ok_ || !editor_) return false;
  QsciScintilla* const editor = editor_;
  ok_ = WithinMemory(editor_, [&calls, editor] { calls(editor); });
  return ok_;
}

bool GuardedEditorWrite::TextBroken() {
  if (!editor_) return false;
  if (rescued_ || broken_) return true;
  // A character put in and taken out again (inside this write's own undo
  // step, which is taken back whole; turning the history off would end the
  // step): a text still counting a change it was in takes neither. A write
  // without a step of its own (a key the editor types, Undo) leaves the
  // history alone: it would take the steps to redo, and part a typed word.
  const long length = editor_->SendScintilla(Sci::SCI_GETLENGTH);
  const bool collecting = editor_->SendScintilla(Sci::SCI_GETUNDOCOLLECTION) != 0;
  if (!mode_.oneUndoStep && collecting) editor_->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 0UL);
  const bool takesChanges = WithinMemory(editor_, [this, length] {
    const long targetStart = editor_->SendScintilla(Sci::SCI_GETTARGETSTART);
    const long targetEnd = editor_->SendScintilla(Sci::SCI_GETTARGETEND);
    editor_->SendScintilla(Sci::SCI_SETTARGETRANGE, 0UL, 0L);
    editor_->SendScintilla(Sci::SCI_REPLACETARGET, 1UL, " ");
    const bool took = editor_->SendScintilla(Sci::SCI_GETLENGTH) == length + 1;
    if (took) {
      editor_->SendScintilla(Sci::SCI_SETTARGETRANGE, 0UL, 1L);
      editor_->SendScintilla(Sci::SCI_REPLACETARGET, 0UL, "");
    }
    editor_->SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(targetStart),
                           targetEnd);
    if (!took) throw std::bad_alloc();
  });
  if (!mode_.oneUndoStep && collecting) editor_->SendScintilla(Sci::SCI_SETUNDOCOLLECTION, 1UL);
  broken_ = !takesChanges;
  return broken_;
}

bool GuardedEditorWrite::RestoreText(std::string_view text) {
  if (!editor_) return false;
  QsciScintilla* const partner = PartnerOf(editor_);
  const bool partnerIsBuffer = partner && LinkOf(editor_)->partnerIsBuffer_;
  QsciScintilla* const buffer = partnerIsBuffer ? partner : editor_.data();
  QsciScintilla* const view = partnerIsBuffer ? editor_.data() : partner;
  bool moved = false;
  try {
    EditorDocumentBuilder fresh(buffer, text.size() + kRescueSlack, view);
    moved = fresh.Append(text) && fresh.Attach(view);
  } catch (const std::bad_alloc&) {
    // No room even for the builder's own settings.
  }
  ok_ = false;
  if (!moved) {
    // No memory for new buffers either: the text stays to be read and saved,
    // and refuses every change.
    editor_->setProperty(kDamagedText, true);
    wasReadOnly_ = true;
    if (partner) {
      partner->setProperty(kDamagedText, true);
      partner->setReadOnly(true);
    }
    return false;
  }
  rescued_ = true;
  broken_ = false;
  // The step this write opened belonged to the old buffers.
  if (mode_.oneUndoStep) editor_->SendScintilla(Sci::SCI_BEGINUNDOACTION);
  return true;
}

bool GuardedEditorWrite::Write(std::size_t adding, std::size_t removing,
                               const std::function<void()>& part) {
  if (ok_ && editor_ && Reserve(adding, removing)) {
    inPart_ = true;
    ok_ = WithinMemory(editor_, part);
    inPart_ = false;
    // A text that memory ran out in inside the editor's own change refuses
    // every change from then on, Undo too: it is made again from the parts.
    if (!ok_) TakeBackBroken();
  } else {
    ok_ = false;
  }
  return ok_;
}

void GuardedEditorWrite::ReplaceInPart(long begin, long end, std::string_view bytes) {
  KeepPart(begin, end);
  ReplaceTarget(begin, end, bytes);
  parts_.back().inserted = static_cast<long>(bytes.size());
}

void GuardedEditorWrite::KeepPart(long begin, long end, Restore restore) {
  Part part;
  part.begin = begin;
  part.lengthBefore = editor_->SendScintilla(Sci::SCI_GETLENGTH);
  part.removedLength = end - begin;
  if (restore)
    part.restore = std::move(restore);
  else
    part.removed.assign(EditorRangeBytes(editor_, begin, end));
  parts_.push_back(std::move(part));
}

std::string GuardedEditorWrite::RemovedBy(const Part& part, std::string_view inserted) const {
  return part.restore ? part.restore(inserted) : part.removed;
}

void GuardedEditorWrite::ReplaceTarget(long begin, long end, std::string_view bytes) {
  // By target, which keeps NUL bytes that SCI_REPLACESEL would cut at. The
  // component refuses a null text even for a deletion.
  editor_->SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(begin), end);
  editor_->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()),
                         bytes.data() != nullptr ? bytes.data() : "");
}

bool GuardedEditorWrite::Change(long begin, long end, std::size_t adding,
                                const std::function<void()>& calls, Restore restore) {
  if (!ok_) return false;
  // What the part takes out is kept until the write ends: a text that
  // memory ran out in may refuse to give it back by Undo.
  KeepPart(begin, end, std::move(restore));
  const bool done = Write(adding, static_cast<std::size_t>(end - begin), [this, &calls] {
    calls();
    Part& part = parts_.back();
    part.inserted =
        editor_->SendScintilla(Sci::SCI_GETLENGTH) - part.lengthBefore + part.removedLength;
  });
  if (!parts_.empty()) parts_.back().putting = {};
  return done;
}

bool GuardedEditorWrite::CutShort() {
  ok_ = false;
  TakeBackBroken();
  return false;
}

std::string GuardedEditorWrite::TextBeforeParts(std::string& text, std::size_t count) const {
  // Parts each behind the one before (Replace All's matches) stand where
  // they were written: one pass puts every old range back.
  bool inOrder = true;
  for (std::size_t i = 1; i < count && inOrder; ++i)
    inOrder = parts_[i].begin >= parts_[i - 1].begin + parts_[i - 1].inserted;
  const auto inserted = [&text](const Part& part) {
    return std::string_view(text).substr(static_cast<std::size_t>(part.begin),
                                         static_cast<std::size_t>(part.inserted));
  };
  if (!inOrder) {
    for (std::size_t i = count; i-- > 0;) {
      const Part& part = parts_[i];
      std::string removed = RemovedBy(part, inserted(part));
      text.replace(static_cast<std::size_t>(part.begin), static_cast<std::size_t>(part.inserted),
                   removed);
    }
    return std::move(text);
  }
  std::string before;
  std::size_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const auto begin = static_cast<std::size_t>(parts_[i].begin);
    before.append(text, at, begin - at).append(RemovedBy(parts_[i], inserted(parts_[i])));
    at = begin + static_cast<std::size_t>(parts_[i].inserted);
  }
  before.append(text, std::min(at, text.size()));
  return before;
}

void GuardedEditorWrite::TakeBackBroken() {
  // Undo takes the write back whole; a text already put in new buffers has
  // nothing of this write left.
  if (!editor_ || rescued_ || !TextBroken()) return;
  const long length = editor_->SendScintilla(Sci::SCI_GETLENGTH);
  std::string text;
  try {
    text.assign(EditorRangeBytes(editor_, 0, length));
    // The last part may have stopped between taking its range out and
    // putting its bytes in; the ones before it are whole.
    std::size_t whole = parts_.size();
    if (whole > 0 && parts_.back().inserted < 0) {
      const Part& part = parts_.back();
      const auto at = static_cast<std::size_t>(part.begin);
      const long removed = part.removedLength;
      const long now = static_cast<long>(text.size());
      const std::string_view putting = part.putting;
      const auto put = static_cast<long>(putting.size());
      if (put > 0 && now == part.lengthBefore - removed + put &&
          text.compare(at, putting.size(), putting) == 0) {
        // Its bytes went in (what stopped came after them): a part whose
        // new bytes are as long as the old would look untouched.
        text.replace(at, putting.size(), RemovedBy(part, putting));
      } else if (now == part.lengthBefore - removed) {
        if (removed > 0) text.insert(at, RemovedBy(part, putting));
      } else if (now != part.lengthBefore) {
        // Cut off inside its insert: the bytes before the range, its old
        // bytes, and the text after what went in.
        const long tail = part.lengthBefore - part.begin - removed;
        text = text.substr(0, at) + RemovedBy(part, part.putting) + text.substr(text.size() - tail);
      }
      --whole;
    }
    text = TextBeforeParts(text, whole);
    // Memory ran out in the write's own first mark, a character put in and
    // taken out again at the caret.
    if (parts_.empty() && static_cast<long>(text.size()) == lengthAtStart_ + 1)
      text.erase(static_cast<std::size_t>(caretAtStart_), 1);
  } catch (const std::exception&) {
    // No room to make the text before (or a part that cannot be told): the
    // text stays as it is, refusing changes, to be read and saved.
    ok_ = false;
    return;
  }
  RestoreText(text);
}

bool GuardedEditorWrite::Replace(long begin, long end, std::string_view bytes) {
  return Replace(begin, end, bytes, nullptr);
}

bool GuardedEditorWrite::Replace(long begin, long end, std::string_view bytes, Restore restore) {
  if (!editor_ || !ok_) return false;
  const long length = editor_->SendScintilla(Sci::SCI_GETLENGTH);
  begin = std::clamp(begin, 0L, length);
  end = std::clamp(end, begin, length);
  // Memory may also run out in the write's own bookkeeping around the
  // change (what it keeps of the part, the calls' own storage).
  try {
    if (Change(
            begin, end, bytes.size(),
            [this, begin, end, bytes] {
              parts_.back().putting = bytes;
              ReplaceTarget(begin, end, bytes);
            },
            std::move(restore)))
      return true;
  } catch (const std::bad_alloc&) {
  }
  return CutShort();
}

bool GuardedEditorWrite::RunWithin(long begin, long end, std::size_t adding,
                                   const std::function<void(QsciScintilla*)>& calls) {
  if (!editor_ || !ok_) return false;
  const long length = editor_->SendScintilla(Sci::SCI_GETLENGTH);
  begin = std::clamp(begin, 0L, length);
  end = std::clamp(end, begin, length);
  QsciScintilla* const editor = editor_;
  try {
    if (Change(begin, end, adding, [&calls, editor] { calls(editor); })) return true;
  } catch (const std::bad_alloc&) {
  }
  return CutShort();
}

bool GuardedEditorWrite::ReplaceSelection(std::string_view bytes) {
  if (!editor_) return false;
  const long start = editor_->SendScintilla(Sci::SCI_GETSELECTIONSTART);
  const long end = editor_->SendScintilla(Sci::SCI_GETSELECTIONEND);
  const long before = editor_->SendScintilla(Sci::SCI_GETLENGTH);
  if (!Replace(start, end, bytes)) return false;
  const long caret = end + editor_->SendScintilla(Sci::SCI_GETLENGTH) - before;
  // The text went in: a caret that memory ran out in moving stays where
  // the write left it.
  static_cast<void>(WithinMemory(editor_, [this, caret] {
    editor_->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(caret), caret);
  }));
  return true;
}

bool GuardedEditorWrite::Run(std::size_t adding, std::size_t removing,
                             const std::function<void(QsciScintilla*)>& calls) {
  if (!editor_) return false;
  const long start = editor_->SendScintilla(Sci::SCI_GETSELECTIONSTART);
  const long length = editor_->SendScintilla(Sci::SCI_GETLENGTH);
  const long end = std::min(std::max(editor_->SendScintilla(Sci::SCI_GETSELECTIONEND),
                                     start + static_cast<long>(removing)),
                            length);
  QsciScintilla* const editor = editor_;
  try {
    if (Change(start, end, adding, [&calls, editor] { calls(editor); })) return true;
  } catch (const std::bad_alloc&) {
  }
  return CutShort();
}

void EmptyUndoKeepModified(QsciScintilla* editor) {
  // The editor only knows "away from the save point", and emptying the
  // history moves the save point to where the text stands. Two empty
  // container steps, each undone at once, move the save point out of reach:
  // the text stays modified until it is saved, there is nothing to undo, and
  // the one step left to redo changes no text.
  editor->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
  editor->SendScintilla(Sci::SCI_ADDUNDOACTION, 0UL, 0L);
  editor->SendScintilla(Sci::SCI_SETSAVEPOINT);
  editor->SendScintilla(Sci::SCI_UNDO);
  editor->SendScintilla(Sci::SCI_ADDUNDOACTION, 0UL, 0L);
  editor->SendScintilla(Sci::SCI_UNDO);
}

void ShowBufferIn(QsciScintilla* buffer, QsciScintilla* view) {
  // The view takes its own reference; the one it showed before goes.
  view->SendScintilla(Sci::SCI_SETDOCPOINTER, 0UL,
                      buffer->SendScintillaPtrResult(Sci::SCI_GETDOCPOINTER));
  Pair(buffer, view, false);
  Pair(view, buffer, true);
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
