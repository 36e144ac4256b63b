#pragma once
// What a conversion locks besides the settings boxes (which ComboViews::Show handles): the
// list and Start buttons, the volume bar and every top-level entry of the main menu. The
// Stop buttons and the folder button stay usable; the folder button checks for itself.

#include <array>

class QMenuBar;
class QWidget;

inline constexpr std::array<const char*, 5> kLockedControls{
    "ButtonAddFile", "ButtonClear", "ButtonRemove", "ButtonConvert", "TrackBar1",
};

// Enables or disables the controls of kLockedControls found below `window`, and the
// top-level entries of `menu`.
void SetLockedControlsEnabled(QWidget& window, QMenuBar& menu, bool enabled);
