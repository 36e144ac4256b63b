#pragma once
// The name column's drawing: a long path keeps its file name whole and gives up the middle
// of its folder, so that the name is what stays readable.

#include <QFontMetrics>
#include <QString>
#include <QStyledItemDelegate>

// `path` within `width` pixels of `metrics`: whole when it fits; else the folder elided in
// its middle before the whole file name; a name too long even alone is elided in its
// middle.
QString ElidedPath(const QFontMetrics& metrics, const QString& path, int width);

class ElidedPathDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};
