/*
 * Helpers for the Editor Options dialog. MakeOkCancel builds a right-aligned OK/Cancel row with
 * Cancel wired to reject. SampleText paints each of its lines by passing that line's rectangle to
 * the owner's callback. RefusingDelegate gives grid cells a line edit that rejects a chosen set of
 * characters.
 */
#include "shell/options/editor_options_widgets.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace corvelle {

OkCancelButtons MakeOkCancel(QDialog* dialog, const char* okName, const char* cancelName,
                             const QString& cancelText) {
  OkCancelButtons b;
  b.ok = new QPushButton(QStringLiteral("OK"), dialog);
  b.ok->setObjectName(okName);
  b.ok->setDefault(true);
  b.cancel = new QPushButton(cancelText, dialog);
  b.cancel->setObjectName(cancelName);
  QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  b.row = new QHBoxLayout;
  b.row->addStretch();
  b.row->addWidget(b.ok);
  b.row->addWidget(b.cancel);
  return b;
}

// Left and right margins of the sample, in pixels.
constexpr int kSampleMargin = 5;

SampleText::SampleText(QStringList lines, DrawLine draw, QWidget* parent)
    : QWidget(parent), lines_(std::move(lines)), draw_(std::move(draw)) {
  setObjectName("textTest");
  setAutoFillBackground(true);
}

QSize SampleText::sizeHint() const {
  const QFontMetrics m(font());
  // Wide enough for one sample NC line plus both margins, and tall enough for one font line per
  // sample line plus 2 pixels above and 2 below.
  return QSize(m.horizontalAdvance(QStringLiteral("N30 G0 X5.000 Z4.500 ")) + 2 * kSampleMargin,
               m.height() * static_cast<int>(lines_.size()) + 4);
}

void SampleText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics m(font());
  painter.setFont(font());
  for (int i = 0; i < lines_.size(); ++i) {
    // Line i starts 2 pixels down plus i font heights, inside the side margins.
    const QRect line(kSampleMargin, 2 + i * m.height(), width() - 2 * kSampleMargin, m.height());
    draw_(painter, i, line);
  }
}

RefusingDelegate::RefusingDelegate(QString refused, QObject* parent)
    : QStyledItemDelegate(parent), refused_(std::move(refused)) {}

QWidget* RefusingDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex&) const {
  auto* editor = new QLineEdit(parent);
  // Escaping makes each refused character literal inside the class, so the edit accepts only text
  // that contains none of them. For example, refusing "|" rejects "a|b".
  const QString pattern = "[^" + QRegularExpression::escape(refused_) + "]*";
  editor->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), editor));
  return editor;
}

}  // namespace corvelle
