/*
 * Switches each locked control found below the window, and every top-level menu entry, on or off
 * together.
 */
#include "app/ControlEnabling.h"

#include <QAction>
#include <QMenuBar>
#include <QWidget>

void SetLockedControlsEnabled(QWidget& window, QMenuBar& menu, bool enabled) {
  for (const char* name : kLockedControls) {
    if (auto* control = window.findChild<QWidget*>(name)) control->setEnabled(enabled);
  }
  for (QAction* entry : menu.actions()) entry->setEnabled(enabled);
}
