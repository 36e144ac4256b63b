#pragma once
// How long the windows' hints stay up.

class QWidget;

inline constexpr int kHintMs = 30'000;

// Every hint of `root` and of the controls in it, the preview's included, stays up for
// kHintMs.
void KeepHintsUp(QWidget& root);
