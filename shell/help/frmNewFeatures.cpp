/*
 * Builds a fixed-width notice on a yellow ground with a drawn badge, the list of new features, a
 * closing line, a check box and a drawn close mark. Each text carries a number and its English
 * wording. FormShow, run from the constructor, fetches the texts through services_.Text and then
 * moves everything below the list down so the list is never cut. A press on the close mark accepts
 * the dialog, and NoShowAgain reports the check box to whoever showed it.
 */
#include "shell/help/frmNewFeatures.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <algorithm>

#include "appcore/window_services.h"

namespace corvelle {
namespace {

// A text's number, passed together with its English wording to services_.Text.
struct NoticeText {
  int number;
  const char* english;
};

// Shown in this order, one item per paragraph.
constexpr NoticeText kItems[] = {
    {1400, "- Several dialogs and menu items have been simplified and/or renamed"},
    {1401, "- The Global menu item has been renamed \"Action\""},
    // (1402 said the Options menu moved to the Edit menu; this program keeps
    // an Options menu, so the line is not shown.)
    {1403, "- New Conversion function added to \"Action\" (previously \"Global\") menu"},
    {1404, "- Improvements to auto arc type recognition"},
    {1405, "- New print features including print preview"},
    {1406, "- A macro facility based on the Fanuc macro language has been added"},
    {1407, "- Editable CNC Reference file added to Help menu"},
    {1408, "- Improvements to dialogs (e.g. Search, Rotate)"},
    {1409, "- Improved support for multiple monitors"},
};
constexpr NoticeText kMore = {1410, "And more... See the \"Quick Guide to New Features\" in Help"};
constexpr NoticeText kCaption = {1411, "  New with this release..."};
constexpr NoticeText kNoShow = {1319, "Don't show this again"};
// Space under the list, and from the closing line to the check box.
constexpr int kGap = 3;
// Vertical distance from the top of the closing line to the top of the check box.
constexpr int kRowStep = 26;

// Paints the red rounded badge with the word NEW, sized to the Image1 label.
QPixmap NewBadge() {
  QPixmap picture(140, 67);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(204, 0, 0));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(picture.rect().adjusted(2, 2, -2, -2), 12, 12);
  painter.setPen(Qt::white);
  painter.setFont(QFont("Arial", 26, QFont::Bold));
  painter.drawText(picture.rect(), Qt::AlignCenter, "NEW");
  return picture;
}

// Paints the green round mark with a white tick that serves as the close button.
QPixmap CloseMark() {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0, 128, 0));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(picture.rect().adjusted(1, 1, -1, -1));
  painter.setPen(QPen(Qt::white, 3));
  painter.drawLine(9, 17, 14, 22);
  painter.drawLine(14, 22, 23, 10);
  return picture;
}

}  // namespace

TNewFeatures::TNewFeatures(const WindowServices& services, QWidget* parent)
    : QDialog(parent), services_(services) {
  setObjectName("NewFeatures");
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(255, 255, 0));
  setPalette(palette);
  // Provisional; FormShow fixes the height from where the controls end up.
  setFixedSize(500, 480);

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setPixmap(NewBadge());
  Image1->setGeometry(10, 8, 140, 67);
  lblNew1 = new QLabel(this);
  lblNew1->setObjectName("lblNew1");
  lblNew1->setWordWrap(true);
  lblNew1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblNew1->setFont(QFont("Arial", 10));
  // Word wrap is what lets heightForWidth report the list's height at this fixed width.
  lblNew1->setGeometry(10, 80, 481, 337);
  lblNew3 = new QLabel(this);
  lblNew3->setObjectName("lblNew3");
  QFont italic = lblNew3->font();
  italic.setItalic(true);
  lblNew3->setFont(italic);
  lblNew3->setGeometry(10, 420, 457, 16);
  optNoShow = new QCheckBox(this);
  optNoShow->setObjectName("optNoShow");
  optNoShow->setGeometry(10, 446, 300, 22);
  Image2 = new QLabel(this);
  Image2->setObjectName("Image2");
  Image2->setPixmap(CloseMark());
  Image2->setGeometry(458, 440, 32, 32);
  Image2->setCursor(Qt::PointingHandCursor);
  Image2->setToolTip("Close");
  // Only the close mark is filtered, so only a press on it closes the notice.
  Image2->installEventFilter(this);
  FormShow();
}

void TNewFeatures::FormShow() {
  QStringList items;
  for (const NoticeText& item : kItems) items << services_.Text(item.number, item.english);
  // Joining with two newlines leaves a blank line between items.
  lblNew1->setText(items.join("\n\n"));
  lblNew3->setText(services_.Text(kMore.number, kMore.english));
  // trimmed drops the caption's leading spaces for the title bar.
  setWindowTitle(services_.Text(kCaption.number, kCaption.english).trimmed());
  optNoShow->setText(services_.Text(kNoShow.number, kNoShow.english));
  // The list may need more room than the form gives it (a translation, a
  // larger font): everything below it moves down rather than being cut.
  const int listHeight = std::max(lblNew1->height(), lblNew1->heightForWidth(lblNew1->width()));
  // Taking the larger value means the list never shrinks below its current height, so a repeated
  // FormShow can grow it but not shorten it.
  lblNew1->resize(lblNew1->width(), listHeight);
  // In the designed case the list is 337 high and ends at 417, so below is 420, the check box goes
  // to 446 and the mark to 440, matching the designed places; a list needing 400 pushes them to
  // 483, 509 and 503.
  const int below = lblNew1->y() + listHeight + kGap;
  lblNew3->move(lblNew3->x(), below);
  optNoShow->move(optNoShow->x(), below + kRowStep);
  // The mark sits 6 pixels above the check box's top so its 32-pixel height straddles the 22-pixel
  // box.
  Image2->move(Image2->x(), below + kRowStep - 6);
  // QRect::bottom is y plus height minus one, so in the designed case the mark ends at 471 and the
  // box at 467, and the height becomes 474.
  setFixedSize(width(),
               std::max(Image2->geometry().bottom(), optNoShow->geometry().bottom()) + kGap);
}

bool TNewFeatures::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image2 && event->type() == QEvent::MouseButtonPress) {
    Image2Click();
    // The press is consumed so the label itself never sees it.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool TNewFeatures::NoShowAgain() const { return optNoShow->isChecked(); }

}  // namespace corvelle
