#pragma once
// The program's help window: the HTML pages of a help folder (the main help
// or the DNC help), opened at the page of a help context, with contents,
// back and forward. One window serves every request; it comes to the front.
#include <QSize>
#include <QString>
#include <QWidget>

class QTextBrowser;
class QToolButton;

namespace corvelle {

class WindowServices;

class THelpWindow : public QWidget {
  Q_OBJECT
 public:
  THelpWindow(const WindowServices& services, QWidget* parent = nullptr);

  // Shows the page of `context` in the help folder `helpFile`; a context
  // without a page of its own shows the contents. A missing help folder or
  // page is reported and leaves the window as it was. True when shown.
  bool ShowContext(const QString& helpFile, int context);

  // The folder and the page shown (tests, and the window's caption).
  const QString& CurrentHelpFile() const { return helpFile_; }
  QString CurrentPage() const;
  QTextBrowser* Browser() const { return browser_; }

 protected:
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  static constexpr QSize kDesignedSize{760, 620};
  bool ShowPage(const QString& helpFile, const QString& page);
  void PlaceOnScreen();
  // Shows the window, above the tool windows that stay on top while one is shown.
  void ShowAboveToolWindows();

  const WindowServices& services_;
  QString helpFile_;
  QTextBrowser* browser_ = nullptr;
  QToolButton* contents_ = nullptr;
  QToolButton* back_ = nullptr;
  QToolButton* forward_ = nullptr;
};

}  // namespace corvelle
