#include "editing/dialogs/dialog_texts.h"

#include "platform/cp1252_codec.h"

namespace corvelle {

int BoxNumber(const QString& text, int fallback) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok, 10);
  return ok ? value : fallback;
}

char BoxCharacter(const QString& text) {
  if (text.isEmpty()) return '\0';
  // A character the code page lacks must not turn into some other byte.
  const std::string byte = platform::EncodeCp1252(text.left(1), '\0');
  return byte.empty() ? '\0' : byte.front();
}

QString CharacterText(char c) {
  if (c == '\0') return QString();
  return platform::DecodeCp1252(std::string_view(&c, 1));
}

QString BoxText(std::string_view bytes) { return platform::DecodeCp1252(bytes); }
std::string BoxBytes(const QString& text) { return platform::EncodeCp1252(text); }

}  // namespace corvelle
