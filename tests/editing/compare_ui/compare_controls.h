#pragma once
// The compare windows' controls as their tests reach them: by the names the
// windows give them.
#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "tests/support/named_child.h"

namespace corvelle::testing {

// The compare window's two panes.
struct ComparePanes {
  explicit ComparePanes(const QWidget* compare)
      : text1(NamedChild<QsciScintilla>(compare, "text1")),
        text2(NamedChild<QsciScintilla>(compare, "text2")) {}
  QsciScintilla* text1;  // left
  QsciScintilla* text2;  // right
};

// The list of either chooser of the compare (automatic or manual).
inline QListWidget* ChooserList(const QWidget* chooser) {
  return NamedChild<QListWidget>(chooser, "listFiles");
}

// A button of the manual compare panel.
inline QToolButton* PanelButton(const QWidget* panel, const char* name) {
  return NamedChild<QToolButton>(panel, QLatin1String(name));
}
// A button of a compare dialog (the Differences File dialog's "cmdCreateDiff").
inline QPushButton* DialogButton(const QWidget* dialog, const char* name) {
  return NamedChild<QPushButton>(dialog, QLatin1String(name));
}

// One arrow of one of the manual compare panel's spinners ("UpDownBoth",
// "UpDownLeft", "UpDownRight").
inline QToolButton* SpinnerArrow(const QWidget* panel, const char* spinner, bool up) {
  return NamedChild<QToolButton>(NamedChild<QWidget>(panel, QLatin1String(spinner)),
                                 up ? QStringLiteral("Up") : QStringLiteral("Down"));
}

}  // namespace corvelle::testing
