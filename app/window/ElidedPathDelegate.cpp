/*
 * Draws path cells by doing the eliding here, then hands the shortened text to the style with its
 * own eliding turned off.
 */
#include "app/window/ElidedPathDelegate.h"

#include <QApplication>
#include <QStyle>

// Example: if the name takes 80 of 200 pixels, the folder part up to and including its last slash
// gets the other 120, elided in its middle. With no slash, the whole text is treated as the name.
QString ElidedPath(const QFontMetrics& metrics, const QString& path, int width) {
  if (metrics.horizontalAdvance(path) <= width) return path;
  const qsizetype slash = path.lastIndexOf('/');
  const QString name = path.mid(slash + 1);
  const int nameWidth = metrics.horizontalAdvance(name);
  if (slash < 0 || nameWidth >= width) return metrics.elidedText(name, Qt::ElideMiddle, width);
  const QString folder =
      metrics.elidedText(path.left(slash + 1), Qt::ElideMiddle, width - nameWidth);
  return folder + name;
}

void ElidedPathDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  const QWidget* widget = option.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
  // The style's text margins on both sides.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  item.text = ElidedPath(item.fontMetrics, item.text, text.width() - 2 * margin);
  // Without this, the style would elide a second time, at the end, and could cut the file name.
  item.textElideMode = Qt::ElideNone;
  style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
}
