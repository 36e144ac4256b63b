#pragma once
// The program's start: the windows in their order, or the reason it cannot run.

#include <memory>

#include "app/window/MainWindow.h"

class DialogRunner;

// Registers the windows' font, creates the main window (with its about box and options
// dialog) and shows it. When the media libraries cannot be loaded the user is told so
// and the result is null. Needs the QApplication.
std::unique_ptr<TForm1> OpenMainWindow(DialogRunner& dialogs);
