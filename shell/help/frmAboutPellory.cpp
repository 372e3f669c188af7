/*
 * Builds the About dialog in two layouts that share one window. One is a drawn banner over a white
 * maker panel with two web links. The other is used when a distributor's picture loads from beside
 * the program: that picture sits over a second panel with the distributor's own link. The
 * constructor reads the distributor's files and picks the layout, and the first showing sizes the
 * window for it. Every mouse press on the filtered widgets goes through eventFilter, which either
 * opens a link or closes the dialog.
 */
#include "shell/help/frmAboutPellory.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>

#include "platform/cp1252_codec.h"
#include "shell/help/about_layout.h"
#include "shell/help/desktop_open.h"
#include "shell/help/help_contexts.h"

namespace corvelle {

const char TAbout::kMakerSite[] = "https://www.ambrith.example/";
const char TAbout::kSupportSite[] = "https://www.pellory.example/";

namespace {

// Size of the drawn banner. The dialog's initial width matches it, and a loaded distributor
// picture replaces it at its own size.
constexpr int kBannerWidth = 312;
constexpr int kBannerHeight = 60;
// Height of the maker panel, which FormShow pins to the bottom edge of the box at the box's full
// width.
constexpr int kMakerPanelHeight = 169;
const QString kProductName = QString::fromUtf8("Corvelle\u2122");
const QString kVersion = "Corvelle 9.0.0";

// Paints the default banner: a left-to-right blue gradient with the product name, vertically
// centred and inset 12 pixels on each side.
QPixmap Banner() {
  QPixmap picture(kBannerWidth, kBannerHeight);
  QPainter painter(&picture);
  QLinearGradient fill(0, 0, kBannerWidth, 0);
  fill.setColorAt(0, QColor(0, 51, 102));
  fill.setColorAt(1, QColor(0, 128, 192));
  painter.fillRect(picture.rect(), fill);
  painter.setPen(Qt::white);
  QFont font("Arial", 20, QFont::Bold);
  painter.setFont(font);
  painter.drawText(QRect(12, 0, kBannerWidth - 24, kBannerHeight), Qt::AlignVCenter, "Corvelle");
  return picture;
}

// A label styled to look clickable; the style opens nothing, and the click is handled by
// eventFilter once the constructor installs it on the label.
QLabel* Link(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setStyleSheet("color: blue; text-decoration: underline;");
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

QLabel* Plain(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

// A frame painted white through its palette, since autoFillBackground makes the frame fill with
// its QPalette::Window colour.
QFrame* WhitePanel(QWidget* parent, const char* name) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, Qt::white);
  panel->setPalette(palette);
  return panel;
}

}  // namespace

// Qt::Tool makes a tool window; the size set here is provisional until the first showing fixes the
// final one in FormShow.
TAbout::TAbout(const QString& programPath, QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName("About");
  setWindowTitle("About Corvelle");
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  resize(312, 329);

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setPixmap(Banner());
  Image1->setGeometry(0, 0, kBannerWidth, kBannerHeight);

  // Each widget is placed by absolute position inside its panel; no layout manager moves them
  // afterwards.
  Panel1 = WhitePanel(this, "Panel1");
  lblambrith1 = Plain(Panel1, "lblambrith1", kProductName);
  lblambrith1->setStyleSheet("color: blue; font-style: italic;");
  lblambrith1->move(10, 8);
  lblambrith2 = Plain(Panel1, "lblambrith2", "is a product of ");
  lblambrith2->move(100, 8);
  lblambrithlink = Link(Panel1, "lblambrithlink", "Ambrith Software");
  lblambrithlink->move(190, 8);
  Label5 = Plain(Panel1, "Label5", QString());
  Label5->setGeometry(10, 30, 250, 44);
  Label3 = Plain(Panel1, "Label3", "For support, contact:");
  Label3->move(10, 84);
  lblPelloryLink = Link(Panel1, "lblPelloryLink", "Pellory Systems");
  lblPelloryLink->move(150, 84);
  Label2 = Plain(Panel1, "Label2", kVersion);
  Label2->move(10, 120);
  Image2 = Plain(Panel1, "Image2", QString());
  Image2->setGeometry(270, 120, 37, 36);

  // The distributor panel stays hidden unless the distributor picture loads further down.
  Panel2 = WhitePanel(this, "Panel2");
  Panel2->hide();
  lblDistReleaseInfo = Plain(Panel2, "lblDistReleaseInfo", QString());
  lblDistReleaseInfo->move(10, 4);
  lblDistPelloryInfo1 = Plain(Panel2, "lblDistPelloryInfo1", "Distribution coordination by ");
  lblDistPelloryInfo1->move(10, 20);
  lblDistPelloryInfo2 = Link(Panel2, "lblDistPelloryInfo2", "Pellory Systems");
  lblDistPelloryInfo2->move(180, 20);
  lblDistAmbrithInfo1 = Plain(Panel2, "lblDistAmbrithInfo1", kProductName);
  lblDistAmbrithInfo1->setStyleSheet("color: blue; font-style: italic;");
  lblDistAmbrithInfo1->move(10, 38);
  lblDistAmbrithInfo2 = Plain(Panel2, "lblDistAmbrithInfo2", "is a product of ");
  lblDistAmbrithInfo2->move(100, 38);
  lblDistAmbrithInfo3 = Link(Panel2, "lblDistAmbrithInfo3", "Ambrith Software");
  lblDistAmbrithInfo3->move(190, 38);
  lblDlrContact = Plain(Panel2, "lblDlrContact", "Contact us at ");
  lblDlrContact->move(10, 60);
  lblDlrURL = Link(Panel2, "lblDlrURL", "URL");
  lblDlrURL->move(100, 60);

  // With this filter, a press on any of these widgets either follows a link or closes the dialog;
  // the panels are included so a press on their empty space closes it too.
  for (QWidget* w : std::initializer_list<QWidget*>{
           Image1, Panel1, Panel2, lblambrith1, lblambrith2, Label5, Label3, Label2,
           lblDistAmbrithInfo1, lblDistAmbrithInfo2, lblambrithlink, lblPelloryLink,
           lblDistPelloryInfo2, lblDistAmbrithInfo3, lblDlrURL})
    w->installEventFilter(this);

  // The distributor's files beside the program.
  const std::string program = programPath.toStdString();
  // ReplaceExtension swaps the program's extension, so dir/prog.exe gives dir/prog.bmp and
  // dir/prog.dlr.
  const QString picture = QString::fromStdString(help::ReplaceExtension(program, ".bmp"));
  const QString address = QString::fromStdString(help::ReplaceExtension(program, ".dlr"));
  QPixmap distributor;
  // The flag records whether loading succeeded, not merely that the file exists: a picture that
  // fails to load leaves the maker layout.
  if (QFileInfo::exists(picture)) distributorPicture_ = distributor.load(picture);
  if (QFileInfo::exists(address)) {
    QFile file(address);
    // The address counts as present once the file opens, whatever it holds.
    distributorAddress_ = file.open(QIODevice::ReadOnly);
    if (distributorAddress_) {
      const QByteArray bytes = file.readAll();
      // Only the first line is used: for the bytes "host/page\r\nmore" the section before the
      // first newline is "host/page\r", and removing carriage returns and trimming leaves
      // "host/page".
      const QString first =
          platform::DecodeCp1252({bytes.constData(), size_t(bytes.size())}).section('\n', 0, 0);
      const QString line = QString(first).remove('\r').trimmed();
      if (!bytes.isEmpty()) lblDlrURL->setText(line);
      // The label was placed with move only, so it is resized here to fit its new text.
      lblDlrURL->adjustSize();
    }
  }
  // Without an address file that opens, both the prompt and the link are hidden, so the
  // distributor panel shows no contact line.
  if (!distributorAddress_) {
    lblDlrURL->hide();
    lblDlrContact->hide();
  }
  // In the distributor layout the picture takes the banner's place at its own size, and the
  // version line is copied into the distributor panel's release label.
  if (distributorPicture_) {
    Image1->setPixmap(distributor);
    Image1->resize(distributor.size());
    Panel1->hide();
    lblDistReleaseInfo->setText(Label2->text());
    Panel2->show();
  } else {
    Label5->setText("PO Box 1200\nLakeside\nTel. +1 555 0142");
  }
}

// FormShow runs only on the first showing, before the base class shows the window; later showings
// keep the fixed size it set.
void TAbout::showEvent(QShowEvent* event) {
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
  QDialog::showEvent(event);
}

void TAbout::FormShow() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen, a 1024 by 768 area is assumed.
  const QSize area = screen ? screen->size() : QSize(1024, 768);
  // The size is read from Image1 itself, so it is the distributor's picture when one loaded and
  // the drawn banner otherwise.
  const QSize picture = Image1->pixmap().size();
  // help::AboutBoxSize turns the layout choice, the picture size and the screen size into the
  // box's width, its height and the picture's left edge.
  const help::AboutSize size = help::AboutBoxSize(distributorPicture_, picture.width(),
                                                  picture.height(), area.width(), area.height());
  setFixedSize(size.width, size.height);
  // Only the panel of the chosen layout is placed, flush with the bottom edge and as wide as the
  // box.
  if (distributorPicture_) {
    Image1->move(size.pictureLeft, 0);
    Panel2->setGeometry(0, size.height - help::kDistributorPanelHeight, size.width,
                        help::kDistributorPanelHeight);
  } else {
    Panel1->setGeometry(0, size.height - kMakerPanelHeight, size.width, kMakerPanelHeight);
  }
}

void TAbout::OpenLink(QLabel* label, const QUrl& url) {
  // An invalid address, one with no host, or a failed open turns the cursor to the arrow, so the
  // label stops looking like a link. Because of the short-circuit order, the desktop is asked only
  // when the address passed both checks.
  if (!url.isValid() || url.host().isEmpty() || !Desktop().Open(url))
    label->setCursor(Qt::ArrowCursor);
}

void TAbout::lblambrithlinkClick() { OpenLink(lblambrithlink, QUrl(kMakerSite)); }

void TAbout::lblPelloryLinkClick() { OpenLink(lblPelloryLink, QUrl(kSupportSite)); }

void TAbout::lblDlrURLClick() {
  // The file holds the address without its scheme; only a web address opens.
  OpenLink(lblDlrURL, QUrl("http://" + lblDlrURL->text(), QUrl::StrictMode));
}

// A press on the dialog's own background closes it, after the base class has handled the event.
void TAbout::mousePressEvent(QMouseEvent* event) {
  QDialog::mousePressEvent(event);
  FormClick();
}

bool TAbout::eventFilter(QObject* watched, QEvent* event) {
  // Only mouse presses are taken over; every other event passes to the base filter.
  if (event->type() != QEvent::MouseButtonPress) return QDialog::eventFilter(watched, event);
  // The two maker links and the two support links belong to different layouts but open the same
  // sites, so each pair shares a handler.
  if (watched == lblambrithlink || watched == lblDistAmbrithInfo3) {
    lblambrithlinkClick();
  } else if (watched == lblPelloryLink || watched == lblDistPelloryInfo2) {
    lblPelloryLinkClick();
  } else if (watched == lblDlrURL) {
    lblDlrURLClick();
  } else {
    FormClick();
  }
  // Every press on a filtered widget is consumed, so it never propagates on to the dialog's
  // mousePressEvent and cannot run FormClick a second time.
  return true;
}

}  // namespace corvelle
