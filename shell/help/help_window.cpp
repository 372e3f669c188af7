#include "shell/help/help_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "appcore/window_services.h"
#include "platform/window_place.h"
#include "platform/window_stacking.h"
#include "shell/help/help_contexts.h"

namespace corvelle {

THelpWindow::THelpWindow(const WindowServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(services) {
  setObjectName("HelpWindow");
  setAttribute(Qt::WA_DeleteOnClose, false);
  resize(kDesignedSize);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  const auto button = [this, bar](const char* name, const QString& text) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    bar->addWidget(b);
    return b;
  };
  contents_ = button("cmdContents", "Contents");
  back_ = button("cmdBack", "Back");
  forward_ = button("cmdForward", "Forward");
  bar->addStretch();
  layout->addLayout(bar);
  browser_ = new QTextBrowser(this);
  browser_->setObjectName("browser");
  // Links to the web leave the program for the desktop's browser.
  browser_->setOpenExternalLinks(true);
  layout->addWidget(browser_);
  back_->setEnabled(false);
  forward_->setEnabled(false);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QWidget::setEnabled);
  connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
  connect(contents_, &QToolButton::clicked, this,
          [this] { ShowPage(helpFile_, QString::fromLatin1(help::kContentsPage)); });
  connect(browser_, &QTextBrowser::sourceChanged, this,
          [this] { setWindowTitle(browser_->documentTitle() + " - Corvelle Help"); });
}

QString THelpWindow::CurrentPage() const { return browser_->source().fileName(); }

bool THelpWindow::ShowContext(const QString& helpFile, int context) {
  const help::HelpPage* page = help::HelpPageFor(context);
  QString name = QString::fromLatin1(help::kContentsPage);
  if (page) {
    const QString own = QString::fromLatin1(page->file.data(), qsizetype(page->file.size()));
    if (QFileInfo::exists(QDir(helpFile).filePath(own))) name = own;
  }
  return ShowPage(helpFile, name);
}

bool THelpWindow::ShowPage(const QString& helpFile, const QString& page) {
  if (!QFileInfo(helpFile).isDir()) {
    services_.ShowMessage(services_.MessageCaption(), "The help file was not found: " + helpFile,
                          platform::MessageIcon::Warning);
    return false;
  }
  const QString path = QDir(helpFile).filePath(page);
  if (!QFileInfo(path).isFile()) {
    services_.ShowMessage(services_.MessageCaption(), "The help page was not found: " + path,
                          platform::MessageIcon::Warning);
    return false;
  }
  if (helpFile != helpFile_) browser_->clearHistory();
  helpFile_ = helpFile;
  browser_->setSearchPaths({helpFile});
  browser_->setSource(QUrl::fromLocalFile(path));
  ShowAboveToolWindows();
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
  return true;
}

// F1 in a tool window that stays on top (Find, Resequence, a calculator)
// opens the help above it: among the ordinary windows it would lie beneath.
// The window manager reads the layer as the window is mapped, so each
// showing decides it anew.
void THelpWindow::ShowAboveToolWindows() {
  if (isVisible() && platform::StayOnTopWindowShown(this)) {
    // Shown already (asked again from Find), it would stay under the tool
    // window: it joins the layer above for the rest of this showing.
    if (QWindow* handle = windowHandle()) handle->setFlag(Qt::WindowStaysOnTopHint, true);
    return;
  }
  if (!isVisible()) {
    PlaceOnScreen();
    winId();  // made first, so that the layer holds for this showing only
    platform::KeepAboveToolWindows(this);
  }
  show();
}

// Each time it opens: at most its designed size, over the window it belongs
// to, and wholly on that screen with its frame, however small the screen or
// wherever that window stands.
void THelpWindow::PlaceOnScreen() {
  const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  const QRect over = owner && owner->isVisible() ? owner->frameGeometry() : QRect();
  QScreen* screen = over.isValid() ? QGuiApplication::screenAt(over.center()) : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // Room for the window manager's frame around it.
  constexpr QSize kFrameRoom(16, 48);
  const QSize size = kDesignedSize.boundedTo(area.size() - kFrameRoom);
  resize(size);
  const QPoint centre = over.isValid() ? over.center() : area.center();
  const QPoint corner = centre - QPoint(size.width() / 2, size.height() / 2);
  platform::PlaceFrameAt(this, corner, platform::WindowFrame());
}

void THelpWindow::hideEvent(QHideEvent* event) {
  // The next showing decides its layer anew.
  if (QWindow* handle = windowHandle()) handle->setFlag(Qt::WindowStaysOnTopHint, false);
  QWidget::hideEvent(event);
}

void THelpWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace corvelle
