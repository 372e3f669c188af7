#include "shell/options/editor_options_widgets.h"

#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

namespace corvelle {

// Left and right margins of the sample, in pixels.
constexpr int kSampleMargin = 5;

SampleText::SampleText(QStringList lines, DrawLine draw, QWidget* parent)
    : QWidget(parent), lines_(std::move(lines)), draw_(std::move(draw)) {
  setObjectName("textTest");
  setAutoFillBackground(true);
}

QSize SampleText::sizeHint() const {
  const QFontMetrics m(font());
  return QSize(m.horizontalAdvance(QStringLiteral("N30 G0 X5.000 Z4.500 ")) + 2 * kSampleMargin,
               m.height() * static_cast<int>(lines_.size()) + 4);
}

void SampleText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics m(font());
  painter.setFont(font());
  for (int i = 0; i < lines_.size(); ++i) {
    const QRect line(kSampleMargin, 2 + i * m.height(), width() - 2 * kSampleMargin, m.height());
    draw_(painter, i, line);
  }
}

RefusingDelegate::RefusingDelegate(QString refused, QObject* parent)
    : QStyledItemDelegate(parent), refused_(std::move(refused)) {}

QWidget* RefusingDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex&) const {
  auto* editor = new QLineEdit(parent);
  const QString pattern = "[^" + QRegularExpression::escape(refused_) + "]*";
  editor->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), editor));
  return editor;
}

}  // namespace corvelle
