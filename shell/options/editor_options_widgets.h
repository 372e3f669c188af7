#pragma once
// Small widgets of the Editor Options dialog: the drawn sample program and
// the grid editor that refuses the filter's own separators.
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>

namespace corvelle {

// A read-only sample of a few lines, each drawn by the owner.
class SampleText : public QWidget {
  Q_OBJECT
 public:
  using DrawLine = std::function<void(QPainter&, int, const QRect&)>;
  SampleText(QStringList lines, DrawLine draw, QWidget* parent);
  const QStringList& Lines() const { return lines_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QStringList lines_;
  DrawLine draw_;
};

// Edits a grid cell with a line that refuses some characters.
class RefusingDelegate : public QStyledItemDelegate {
 public:
  RefusingDelegate(QString refused, QObject* parent);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;

 private:
  QString refused_;
};

}  // namespace corvelle
