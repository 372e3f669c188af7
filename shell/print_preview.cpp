/*
 * Shows one page at a time as a picture of the whole sheet. The constructor builds a top bar with
 * a page spinner, a "page / last" caption and Close, and a fixed grey panel holding the picture
 * label. The first show fixes the print time and draws page 1. Each spinner change calls
 * RenderPage, which rereads the owner's current setup, recounts the pages, clamps the page number
 * and has the owner's commands draw the sheet's upper and lower halves into a scaled image.
 */
#include "shell/print_preview.h"

#include <QApplication>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/print_options_dialog.h"

namespace corvelle {
namespace {

// The grey panel gets the client height minus the top bar, here 714 - 41 = 673.
constexpr int kClientWidth = 561;
constexpr int kClientHeight = 714;
constexpr int kTopPanelHeight = 41;
constexpr int kImageBorder = 5;

}  // namespace

TPPreview::TPPreview(TSelPrinter* owner) : QDialog(owner), owner_(owner) {
  setObjectName("PPreview");
  setWindowTitle("Print Preview");
  setWindowFlag(Qt::Tool);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Panel2 = new QFrame(this);
  Panel2->setObjectName("Panel2");
  Panel2->setFixedHeight(kTopPanelHeight);
  auto* top = new QHBoxLayout(Panel2);
  updownPage = new QSpinBox(Panel2);
  updownPage->setObjectName("updownPage");
  updownPage->setRange(1, 1);
  updownPage->setWrapping(false);
  Panel2Caption = new QLabel("1", Panel2);
  Panel2Caption->setObjectName("Panel2Caption");
  cmdClose = new QPushButton("Close", Panel2);
  cmdClose->setObjectName("cmdClose");
  cmdClose->setAutoDefault(false);
  top->addWidget(updownPage);
  top->addStretch();
  top->addWidget(Panel2Caption);
  top->addStretch();
  top->addWidget(cmdClose);
  layout->addWidget(Panel2);

  Panel3 = new QFrame(this);
  Panel3->setObjectName("Panel3");
  Panel3->setAutoFillBackground(true);
  QPalette grey = Panel3->palette();
  grey.setColor(QPalette::Window, QColor(128, 128, 128));
  Panel3->setPalette(grey);
  Panel3->setFixedSize(kClientWidth, kClientHeight - kTopPanelHeight);
  imgPreview = new QLabel(Panel3);
  imgPreview->setObjectName("imgPreview");
  layout->addWidget(Panel3);

  connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
  // Every spinner change redraws; the code below blocks this signal while it sets the value
  // itself.
  connect(updownPage, qOverload<int>(&QSpinBox::valueChanged), this, &TPPreview::RenderPage);
}

void TPPreview::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show resets the page and the print time; later shows keep the current page.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TPPreview::FormShow() {
  if (owner_) cmdClose->setText(owner_->Text(300, "Close"));
  printedAt_ = QDateTime::currentDateTime();
  // The block stops setValue from calling RenderPage before the explicit call below, so page 1 is
  // drawn once.
  const QSignalBlocker block(updownPage);
  updownPage->setValue(1);
  Panel2Caption->setText("1");
  RenderPage(1);
}

void TPPreview::RenderPage(int n) {
  TMDIChild* document = owner_ ? owner_->Document() : nullptr;
  // Without a document nothing is drawn and the wait cursor is never set, so no restore is owed.
  if (!document) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QPrinter& printer = owner_->ListedPrinter();
  const PrintSetup setup = owner_->CurrentSetup();
  setWindowTitle(setup.Heading);
  QString heading = setup.Heading;
  if (setup.Options & kPrintDateTime) heading = HeadingWithDate(heading, printedAt_);
  const PrintFonts fonts =
      MakePrintFonts(setup.Font, printer.logicalDpiY(), setup.Options & kPrintBoldCharacters);
  const PrintGeometry g = MeasurePrintPage(printer, fonts.Normal, setup.Margin.value_or(0));
  // The count is recomputed on every render because the setup can change while the preview is
  // open.
  lastPage_ = PrintPageCount(setup.Lines.First, setup.Lines.Last, g.LinesPerPage);
  n = std::clamp(n, 1, lastPage_);
  {
    // Setting the spinner here would otherwise re-enter RenderPage through valueChanged.
    const QSignalBlocker block(updownPage);
    updownPage->setMaximum(lastPage_);
    updownPage->setValue(n);
  }

  // The picture keeps the sheet's proportions inside the grey panel.
  const int W = std::max(1, g.SheetWidth), P = std::max(1, g.SheetHeight);
  const QSize panel = Panel3->size();
  int width = 0, height = 0, left = 0, top = 0;
  // A wide sheet fills the panel's width. With the 561 x 673 panel and a 1100 x 850 sheet: width
  // 551, height 551 * 850 / 1100 = 425 (integer), top (673 - 425) / 2 = 124.
  if (W > P) {
    width = panel.width() - 2 * kImageBorder;
    height = width * P / W;
    left = kImageBorder;
    top = (panel.height() - height) / 2;
  } else {
    height = panel.height() - 2 * kImageBorder;
    width = height * W / P;
    left = (panel.width() - width) / 2;
    top = kImageBorder;
  }
  // An even height gives the two halves the same whole number of pixels.
  if (height % 2) ++height;
  QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
  image.fill(Qt::white);

  // The split falls just below the sheet's middle, for example at 426 for a sheet 850 high.
  const int split = P / 2 + 1;
  const PrintLineRange lines = PrintPageLines(setup.Lines, n, g.LinesPerPage);
  PrintPageCall call;
  call.Page = n;
  call.First = lines.First;
  call.Last = lines.Last;
  call.Heading = heading;
  call.LeftX = g.LeftX + g.LeftOffset;  // the picture shows the whole sheet
  call.Normal = fonts.Normal;
  call.Bold = fonts.Bold;
  call.Split = split;
  call.Options = setup.Options;
  Panel2Caption->setText(QString("%1 / %2").arg(n).arg(lastPage_));
  {
    // The upper and the lower half of the sheet, each scaled onto its half
    // of the picture.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal sx = qreal(image.width()) / W;
    // Each half of the image, image.height() / 2 pixels, shows split sheet units, so both halves
    // use the same vertical scale.
    const qreal sy = qreal(image.height()) / 2 / split;
    painter.save();
    painter.scale(sx, sy);
    call.Mode = kPrintUpperPart;
    owner_->Commands().RenderPage(document, painter, call);
    painter.restore();
    // The lower half starts halfway down the image; the renderer subtracts the split from y in
    // lower mode, so sheet y = split lands at this origin.
    painter.translate(0, image.height() / 2.0);
    painter.scale(sx, sy);
    call.Mode = kPrintLowerPart;
    owner_->Commands().RenderPage(document, painter, call);
  }
  imgPreview->setGeometry(left, top, image.width(), image.height());
  imgPreview->setPixmap(QPixmap::fromImage(image));
  QApplication::restoreOverrideCursor();
}

}  // namespace corvelle
