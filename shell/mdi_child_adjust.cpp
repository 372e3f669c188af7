// Adjust (transform, rotate XY, feeds and speeds) on a document window: the
// dialog reaches this document through an AdjustTarget.
#include <Qsci/qsciscintilla.h>

#include <QPointer>

#include "appcore/editor_bytes.h"
#include "calculators/adjust_values.h"
#include "calculators/transform_ui/transform_dialog.h"
#include "platform/registry_store.h"
#include "shell/document_host.h"
#include "shell/editing_windows.h"
#include "shell/mdi_child.h"
#include "shell/ncdoc/change_search.h"
#include "shell/settings/reg_data.h"

namespace corvelle {
namespace {

// Carries the adjust dialog's reads and writes to one document window and to the settings of that
// window's host; each call checks the window pointer first, so a dialog that outlives its window
// gets empty or zero answers instead of touching it.
class DocumentAdjustTarget : public AdjustTarget {
 public:
  // The editing context is copied once here and used for every later ChangeLetter and FindChange
  // call, even after the window closes.
  explicit DocumentAdjustTarget(TMDIChild* doc) : doc_(doc), context_(doc->EditingContext()) {}

  bool HasDocument() const override { return !doc_.isNull(); }
  // File type 0 stands in for a window that is gone.
  int FileType() const override { return doc_ ? doc_->Document().FileType() : 0; }
  std::string_view Text() const override {
    return doc_ ? doc_->Document().Bytes() : std::string_view();
  }
  NcContext Context() const override { return context_; }
  char ChangeLetter(int kind) const override {
    // Kinds outside 0 to 2 give the zero character without asking the context.
    return kind >= 0 && kind <= 2 ? context_.ChangeLetter(kind) : 0;
  }
  std::size_t FindChange(std::string_view text, std::size_t from, int kind) const override {
    const ncdoc::ChangeHit hit = ncdoc::FindChangeWordIn(text, from, context_, kind, false, false);
    // A hit's anchor and caret can come in either order; the smaller one is where the change word
    // starts in the text.
    return hit.Found ? std::min(hit.Anchor, hit.Caret) : std::string_view::npos;
  }

  bool HasSelection() const override { return doc_ && doc_->Editor()->hasSelectedText(); }
  AdjustSelection Selection() const override {
    AdjustSelection s;
    // With no window the selection keeps the defaults of AdjustSelection.
    if (!doc_) return s;
    if (doc_->Editor()->hasSelectedText()) {
      doc_->Editor()->getSelection(&s.line1, &s.col1, &s.line2, &s.col2);
    } else {
      doc_->Editor()->getCursorPosition(&s.line1, &s.col1);
      s.line2 = s.line1;
      s.col2 = s.col1;
    }
    ++s.line1, ++s.col1, ++s.line2, ++s.col2;
    return s;
  }
  void SetSelection(const AdjustSelection& s) override {
    // Takes the 1-based values back to 0-based; the second pair goes first, so the editor leaves
    // its cursor at line1/col1.
    if (doc_) doc_->Editor()->setSelection(s.line2 - 1, s.col2 - 1, s.line1 - 1, s.col1 - 1);
  }
  void CaretToLineStart() override {
    if (!doc_) return;
    int line = 0, index = 0;
    doc_->Editor()->getCursorPosition(&line, &index);
    // Keeps the caret's line and sets column 0.
    doc_->Editor()->setCursorPosition(line, 0);
  }

  int WarnInfo() const override { return Settings() ? Settings()->GetWarnInfo() : 0; }
  bool ConfirmSave() override { return doc_ && doc_->ConfirmSaveBeforeOperation(); }

  // Gives nullopt when there are no settings or the registry key is absent, so the dialog keeps
  // its own values.
  std::optional<AdjustStoredValues> ReadStored() const override {
    settings::RegData* s = Settings();
    if (!s) return std::nullopt;
    platform::RegistryStore store(s->StoreFile());
    store.Load();
    const std::string key = s->GetRegistryKey();
    if (!store.KeyExists(key)) return std::nullopt;
    AdjustStoredValues v;
    v.fands = store.ReadString(key, kAdjustFandsName);
    v.trans1 = store.ReadString(key, kAdjustTrans1Name);
    v.trans2 = store.ReadString(key, kAdjustTrans2Name);
    v.rotate1 = store.ReadString(key, kAdjustRotate1Name);
    // A missing DWORD reads as 0.
    int rotate2 = static_cast<int>(store.ReadDword(key, kAdjustRotate2Name).value_or(0));
    if (const auto* section = FileTypeSection(s))
      rotate2 = section->ReadInteger(kAdjustRotate2Name, rotate2);
    v.rotate2 = rotate2;
    return v;
  }

  void WriteStored(const AdjustStoredValues& v) override {
    settings::RegData* s = Settings();
    if (!s) return;
    platform::RegistryStore store(s->StoreFile());
    if (!store.Load()) return;  // never write over a store that could not be read
    const std::string key = s->GetRegistryKey();
    // A missing key is not created; nothing is written.
    if (!store.KeyExists(key)) return;
    // Absent values are written as empty strings and a rotate2 of 0, not skipped.
    store.WriteString(key, kAdjustFandsName, v.fands.value_or(std::string()));
    store.WriteString(key, kAdjustTrans1Name, v.trans1.value_or(std::string()));
    store.WriteString(key, kAdjustTrans2Name, v.trans2.value_or(std::string()));
    store.WriteString(key, kAdjustRotate1Name, v.rotate1.value_or(std::string()));
    // rotate2 goes either to the file-type section, which is saved at once, or to the registry
    // store, never to both.
    if (auto* section = FileTypeSection(s)) {
      section->WriteInteger(kAdjustRotate2Name, v.rotate2.value_or(0));
      s->FileTypeSets().Save();
    } else {
      store.WriteDword(key, kAdjustRotate2Name, static_cast<uint32_t>(v.rotate2.value_or(0)));
    }
    // The store is saved last, after all the string values have been written.
    store.Save();
  }

  AdjustRunResult RunTransform(const TransformArguments& args) override {
    return doc_ ? doc_->RunAdjustTransform(args) : AdjustRunResult();
  }
  AdjustRunResult RunRotate(const RotateArguments& args) override {
    return doc_ ? doc_->RunAdjustRotate(args) : AdjustRunResult();
  }

 private:
  // Null when the window or its host is gone; every settings read above falls back on this.
  settings::RegData* Settings() const {
    return doc_ && doc_->Host() ? doc_->Host()->DocumentSettings() : nullptr;
  }
  // The per-file-type section that keeps "AdjustRotate2" for this document.
  platform::IniFile::Section* FileTypeSection(settings::RegData* s) const {
    settings::OptionSets& sets = s->FileTypeSets();
    // Only when EBO is on and this document's extension is an active file type.
    if (!sets.UseEBO() || !sets.IsActiveFileType(doc_->Document().Extension().toStdString()))
      return nullptr;
    return sets.InForce(static_cast<const TMDIChild*>(doc_.data()));
  }

  // QPointer turns null when the window is destroyed, which is what all the checks above test.
  QPointer<TMDIChild> doc_;
  NcContext context_;
};

}  // namespace

void TMDIChild::mnuGTransformClick() {
  // Returns at once for a document of one line or less, and for file types other than 0 and 3.
  if (LineCount() <= 1 || (document_.FileType() != 0 && document_.FileType() != 3)) return;
  DocumentHost* host = host_;
  AdjustSession ownSession;
  AdjustSession* session = host ? host->KeptAdjustValues() : nullptr;
  // Without a host session the values live in a local session and are lost when the dialog closes.
  if (!session) session = &ownSession;
  int page = host ? host->TakeAdjustStartPage() : 0;
  // The target lives on the stack, and the modal exec below keeps it alive for the whole dialog.
  DocumentAdjustTarget target(this);
  TAdjust dialog(target, EditingDialogTexts(host), *session, page, this);
  PlaceEditingDialog(&dialog, host);
  dialog.exec();
  // Placement is saved only after the dialog has closed, so its last position is kept.
  StoreEditingDialogPlace(&dialog, host);
}

}  // namespace corvelle
