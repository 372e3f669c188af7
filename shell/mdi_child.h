#pragma once

#include <QString>
#include <QWidget>
#include <string>

class QsciScintilla;

namespace corvelle {

// One document window: the editor holding a file's bytes (Windows-1252, 8-bit
// mode, NUL and 0x80-0xFF kept). This is the minimal window the main window's
// start-up and hand-over need; the document commands come with the document
// window itself.
class TMDIChild : public QWidget {
  Q_OBJECT
 public:
  explicit TMDIChild(QWidget* parent = nullptr);

  // Loads the file; reports a read failure through the message service and
  // returns false. Sets FilePath, Extension, ReadOnly and FileType.
  bool LoadFile(const QString& path, bool readOnly);

  // The editor's bytes.
  std::string GetEditorText() const;
  void SetEditorText(const std::string& bytes);
  bool IsModified() const;
  void SetModified(bool modified);
  void ResetUndoBuffer();

  bool IsUntitled() const { return FilePath.startsWith(QLatin1String("^~^")); }

  QsciScintilla* text1 = nullptr;
  QString FilePath;   // full path, or "^~^" and a number while untitled
  QString Extension;  // without the dot
  bool ReadOnly = false;
  int FileType = 0;  // 0 G-code, 1 text, 2 APT / CL, 3 conversational
};

}  // namespace corvelle
