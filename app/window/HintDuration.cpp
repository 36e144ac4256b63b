/*
 * Sets the hint duration on root and on every widget found below it at the time of the call.
 */
#include "app/window/HintDuration.h"

#include <QWidget>

void KeepHintsUp(QWidget& root) {
  root.setToolTipDuration(kHintMs);
  for (QWidget* control : root.findChildren<QWidget*>()) control->setToolTipDuration(kHintMs);
}
