#pragma once
// The Show Hex strip: the character codes of the document line under the
// mouse pointer, two hexadecimal digits stacked above each character. The
// document windows fill it from their mouse moves while it is open. Freed
// when closed (the main window holds it in a QPointer).
#include <QWidget>
#include <string_view>

class QLabel;
class QsciScintilla;

namespace corvelle {

class THexSingle : public QWidget {
  Q_OBJECT
 public:
  explicit THexSingle(QWidget* parent = nullptr);

  // The document window's mouse move (`position` in the editor's viewport):
  // the caption becomes the document's; over an existing line the rows show
  // that line (cleared for an empty one); over no line they keep their text.
  void ShowEditorLineAt(QsciScintilla* editor, const QPoint& position,
                        const QString& documentCaption);
  // Clears the rows and, for a line with characters, shows its codes.
  void ShowLine(std::string_view line);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Esc closes the strip, as it closes every tool window.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The rows: high digits, low digits, the characters.
  QLabel* lblHex1 = nullptr;
  QLabel* lblHex2 = nullptr;
  QLabel* lblHex3 = nullptr;
};

}  // namespace corvelle
