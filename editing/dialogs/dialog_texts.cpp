#include "editing/dialogs/dialog_texts.h"

namespace corvelle {

int BoxNumber(const QString& text, int fallback) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok, 10);
  return ok ? value : fallback;
}

char BoxCharacter(const QString& text) {
  if (text.isEmpty()) return '\0';
  const QByteArray bytes = text.left(1).toLatin1();
  if (bytes.isEmpty() || (text.at(0).unicode() > 0xFF)) return '\0';
  return bytes.at(0);
}

QString CharacterText(char c) {
  if (c == '\0') return QString();
  return QString(QChar(static_cast<unsigned char>(c)));
}

}  // namespace corvelle
