#include "shell/mdi_child.h"

#include <Qsci/qsciscintilla.h>

#include <QFileInfo>
#include <QVBoxLayout>

#include "platform/atomic_file_writer.h"
#include "platform/message_service.h"

namespace corvelle {

TMDIChild::TMDIChild(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  text1 = new QsciScintilla(this);
  text1->setObjectName("text1");
  // Documents are 8-bit Windows-1252 bytes, not UTF-8.
  text1->setUtf8(false);
  text1->setEolMode(QsciScintilla::EolWindows);
  text1->setMarginWidth(0, 0);
  text1->setMarginWidth(1, 0);
  layout->addWidget(text1);
  FilePath = "^~^0";
}

std::string TMDIChild::GetEditorText() const {
  const long length = text1->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  std::string bytes(static_cast<size_t>(length) + 1, '\0');
  text1->SendScintilla(QsciScintillaBase::SCI_GETTEXT, static_cast<unsigned long>(length + 1),
                       bytes.data());
  bytes.resize(static_cast<size_t>(length));
  return bytes;
}

void TMDIChild::SetEditorText(const std::string& bytes) {
  const bool wasReadOnly = text1->isReadOnly();
  text1->setReadOnly(false);
  text1->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
  // Appending by length keeps NUL bytes, which SCI_SETTEXT would cut at.
  text1->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()),
                       bytes.data());
  text1->setReadOnly(wasReadOnly);
}

bool TMDIChild::IsModified() const { return text1->isModified(); }
void TMDIChild::SetModified(bool modified) { text1->setModified(modified); }
void TMDIChild::ResetUndoBuffer() { text1->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER); }

bool TMDIChild::LoadFile(const QString& path, bool readOnly) {
  std::string bytes;
  QString error;
  if (!platform::ReadFileBytes(path, &bytes, &error)) {
    platform::ShowMessage(QStringLiteral("Ambrith Corvelle"), "Cannot open " + path + "\n" + error,
                          platform::MessageIcon::Error);
    return false;
  }
  SetEditorText(bytes);
  FilePath = path;
  Extension = QFileInfo(path).suffix();
  ReadOnly = readOnly;
  text1->setReadOnly(readOnly);
  text1->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0UL);
  return true;
}

}  // namespace corvelle
