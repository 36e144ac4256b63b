#pragma once
// The windows' font: Tahoma 8 pt. Debian ships Tahoma with Wine's fonts, outside the
// folders the font configuration searches, so the program registers it itself.

#include <QFont>

class QWidget;

// Tahoma at the windows' size.
QFont FormFont();

// Makes Tahoma known to the application when the system's font list lacks it. Needs the
// QApplication; false when the font files are not installed either.
bool RegisterTahoma();

// Windows 6 and later grow the form's font by a point and use "Segoe UI" where that is
// installed; other systems leave it alone.
void AdjustFormFont(QWidget& form);
// False on every system but Windows 6 and later.
bool IsWindows6OrLater();
