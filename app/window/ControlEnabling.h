#pragma once
// What a conversion locks besides the settings boxes (which ComboViews::Show handles): the
// list and Start buttons, the output folder's field and option, the volume bar and the
// main menu's File and Options with every entry in them. The Stop buttons and the folder
// button stay usable (the folder button checks for itself), and so do the View and Help
// menus: the log, the help and the about box harm no run.

#include <array>

class QMenuBar;
class QWidget;

inline constexpr std::array<const char*, 8> kLockedControls{
    "ButtonAddFile", "ButtonAddFolder",  "ButtonClear",          "ButtonRemove",
    "ButtonConvert", "EditOutputFolder", "CheckBoxNextToSource", "TrackBar1",
};

// The menus (by object name) that stay usable during a conversion.
inline constexpr std::array<const char*, 2> kMenusKeptUsable{"MenuView", "MenuHelp"};

// Enables or disables the controls of kLockedControls found below `window`, and the
// top-level entries of `menu` but kMenusKeptUsable with the entries in them, whose
// shortcuts would otherwise still act.
void SetLockedControlsEnabled(QWidget& window, QMenuBar& menu, bool enabled);
