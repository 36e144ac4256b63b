/*
 * Walks kLockedControls by object name, skipping names not found, then each top-level menu-bar
 * action. A submenu whose object name is in kMenusKeptUsable is left alone; any other has its
 * inner entries switched too, so their shortcuts follow.
 */
#include "app/window/ControlEnabling.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <algorithm>

void SetLockedControlsEnabled(QWidget& window, QMenuBar& menu, bool enabled) {
  for (const char* name : kLockedControls) {
    if (auto* control = window.findChild<QWidget*>(name)) control->setEnabled(enabled);
  }
  for (QAction* entry : menu.actions()) {
    QMenu* sub = entry->menu();
    const bool kept = sub != nullptr &&
                      std::any_of(kMenusKeptUsable.begin(), kMenusKeptUsable.end(),
                                  [sub](const char* name) { return sub->objectName() == name; });
    if (kept) continue;
    entry->setEnabled(enabled);
    if (sub != nullptr) {
      for (QAction* inner : sub->actions()) inner->setEnabled(enabled);
    }
  }
}
