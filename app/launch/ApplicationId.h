#pragma once
// The application's reverse-DNS id, as the desktop knows it: the desktop entry's and the
// icons' name, the window's desktop file name and the program's name on the session bus.

#include <QString>

QString ApplicationId();  // "com.quenlo.Flarovex"
// The object path derived from the id ("/com/quenlo/Flarovex").
QString ApplicationObjectPath();
