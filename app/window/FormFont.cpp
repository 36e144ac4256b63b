/*
 * Supplies the windows' font. When the system lacks its family, the two font files are added to
 * the application's font database.
 */
#include "app/window/FormFont.h"

#include <QFontDatabase>
#include <QWidget>
#include <array>

namespace {

constexpr const char* kFamily = "Tahoma";
constexpr int kPointSize = 8;
constexpr const char* kVistaFamily = "Segoe UI";

// Regular and bold, as the fonts-wine package installs them.
constexpr std::array<const char*, 2> kTahomaFiles{
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};

}  // namespace

QFont FormFont() { return QFont(kFamily, kPointSize); }

bool RegisterTahoma() {
  if (QFontDatabase::hasFamily(kFamily)) return true;
  bool added = false;
  // With |=, a single file added is enough for true; addApplicationFont returns -1 when a file
  // cannot be added.
  for (const char* file : kTahomaFiles) added |= QFontDatabase::addApplicationFont(file) >= 0;
  return added;
}

bool IsWindows6OrLater() { return false; }

void AdjustFormFont(QWidget& form) {
  // IsWindows6OrLater is false here, so the form keeps FormFont unchanged.
  if (!IsWindows6OrLater()) return;
  QFont font = form.font();
  if (font.family().compare(kVistaFamily, Qt::CaseInsensitive) == 0 ||
      !QFontDatabase::hasFamily(kVistaFamily))
    return;
  font.setFamily(kVistaFamily);
  font.setPointSize(font.pointSize() + 1);
  form.setFont(font);
}
