#pragma once
// One open program as data: its bytes (held by the editor that shows them),
// where it lives, what kind of program it is and how its lines end. The
// document window shows a document; commands that read or rewrite a program
// take the document instead of reaching into the window.
#include <QString>
#include <string>
#include <string_view>

#include "ncmodel/line_break_form.h"

class QsciScintilla;

namespace corvelle {

class NcDocument {
 public:
  // The text lives in `editor`'s buffer; the document never owns the widget.
  explicit NcDocument(QsciScintilla* editor);

  QsciScintilla* Editor() const { return editor_; }

  // --- the bytes (8-bit Windows-1252, lines ending as stored) -------------------
  // Valid until the text changes.
  std::string_view Bytes() const;
  std::string Text() const { return std::string(Bytes()); }
  // Replaces the whole text; line breaks are written in the document's form.
  void SetText(std::string_view bytes);
  int LineCount() const;
  // Puts `bytes` in place of the editor's selection (or at its caret), line
  // breaks in the document's form.
  void ReplaceSelection(std::string_view bytes);

  // --- where it lives --------------------------------------------------------------
  // The full path, or "^~^" and a number while untitled.
  const QString& Path() const { return path_; }
  void SetPath(const QString& path) { path_ = path; }
  bool IsUntitled() const { return path_.left(3) == QLatin1String("^~^"); }
  // Without the dot, as the name spells it; "" while untitled.
  const QString& Extension() const { return extension_; }
  void SetExtension(const QString& extension) { extension_ = extension; }

  // --- what it holds ---------------------------------------------------------------
  // 0 G-code, 1 text, 2 APT / CL, 3 conversational.
  int FileType() const { return fileType_; }
  void SetFileType(int fileType) { fileType_ = fileType; }
  // Drawn without NC word colouring.
  bool IsTextFile() const { return textFile_; }
  void SetTextFile(bool textFile) { textFile_ = textFile; }

  // --- how its lines end -------------------------------------------------------------
  // The form the file was read with (CR LF for a new document): typed Enter,
  // engine results, inserts and the saved file all use it.
  LineBreakForm LineBreak() const { return lineBreak_; }
  void SetLineBreak(LineBreakForm form);
  // `text` (engines build results with CR LF) with its line breaks in the
  // document's form; `text` itself when nothing has to change.
  std::string_view InLineBreaks(std::string_view text, std::string& storage) const;
  // The loader took the file's final CR LF off; saving puts it back so an
  // unchanged program is written as it was read.
  bool FinalLineBreakDropped() const { return finalBreakDropped_; }
  void SetFinalLineBreakDropped(bool dropped) { finalBreakDropped_ = dropped; }

  // --- state -------------------------------------------------------------------------
  // Changed since it was read or last saved.
  bool IsModified() const;
  void SetModified(bool modified);
  // Opened read-only (a view-only run also keeps the editor read-only, but
  // leaves the document's own state alone: Save As may still lift it).
  bool IsReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

 private:
  QsciScintilla* editor_;
  QString path_ = QStringLiteral("^~^");
  QString extension_;
  int fileType_ = 0;
  bool textFile_ = false;
  LineBreakForm lineBreak_ = LineBreakForm::CrLf;
  bool finalBreakDropped_ = false;
  bool readOnly_ = false;
};

}  // namespace corvelle
