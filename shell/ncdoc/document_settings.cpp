/*
 * Builds a document's NC context and line-classification options from its per-document settings
 * and the user's locale, and maps stored colour values to QColors. DocumentLineClassOptions builds
 * its context through DocumentContext, so both share the same change letters and separator.
 */
#include "shell/ncdoc/document_settings.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPalette>

namespace corvelle::ncdoc {

char UserDecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  // Only a one-character ASCII separator is used: a locale giving ',' yields ','; any other form
  // falls back to '.'.
  return point.size() == 1 && point.at(0).unicode() < 0x80
             ? static_cast<char>(point.at(0).unicode())
             : '.';
}

NcContext DocumentContext(const settings::RegData& s, settings::DocumentId doc, int fileType) {
  NcContext context(s.GetCommentStarters(doc), s.GetNullSubstitute());
  context.SetFileType(fileType);
  context.SetDecimalSeparator(UserDecimalSeparator());
  // One letter and one number for each of the three change kinds: tool, feed and speed.
  for (int k = 0; k < 3; ++k) {
    context.SetChangeLetter(k, s.GetChangeLetter(k, doc));
    context.SetChangeNumber(k, s.GetChangeNumber(k, doc));
  }
  return context;
}

LineClassOptions DocumentLineClassOptions(const settings::RegData& s, settings::DocumentId doc,
                                          int fileType, bool isTextFile) {
  LineClassOptions o;
  o.Context = DocumentContext(s, doc, fileType);
  o.IsTextFile = isTextFile;
  o.HighlightLetters = s.GetHighlightLetters(doc);
  // Tool-change lines get their own background only when its colour differs from the ordinary
  // background.
  o.ToolChangeBackground = s.GetBackgroundColor(doc) != s.GetToolChangeBackground(doc);
  return o;
}

QColor SettingsColour(int value) {
  const auto v = static_cast<unsigned>(value);
  // A set high bit marks a system colour, whose index sits in the low byte.
  if (v & 0x80000000u) {
    // The system colours a settings file may name; the rest fall back to the
    // window colours.
    const QPalette palette = QGuiApplication::palette();
    switch (v & 0xFFu) {
      case 5:  // window background
        return palette.color(QPalette::Base);
      case 8:  // window text
        return palette.color(QPalette::Text);
      case 13:  // highlight
        return palette.color(QPalette::Highlight);
      case 14:  // highlighted text
        return palette.color(QPalette::HighlightedText);
      case 15:  // button face
        return palette.color(QPalette::Button);
      case 18:  // button text
        return palette.color(QPalette::ButtonText);
      default:
        return palette.color(QPalette::Text);
    }
  }
  // Otherwise the low byte is red, the next green and the next blue: 0x00FF8040 gives red 0x40,
  // green 0x80 and blue 0xFF.
  return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                static_cast<int>((v >> 16) & 0xFF));
}

}  // namespace corvelle::ncdoc
