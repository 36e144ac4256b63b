#pragma once
// How the controls of a window laid out at its smallest size follow the window as it
// grows: each moves and grows by fixed shares of the extra width and height.

#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

struct AnchorShares {
  double moveX = 0;  // shares of the extra width and height
  double growX = 0;
  double moveY = 0;
  double growY = 0;
};

class ResizeAnchors {
 public:
  // `control`'s present geometry is its place at the smallest size.
  void Track(QWidget* control, AnchorShares shares);
  // Places every tracked control for a window `extra` larger than its smallest size.
  void Apply(QSize extra) const;

 private:
  struct Tracked {
    QWidget* control;
    QRect smallest;
    AnchorShares shares;
  };
  std::vector<Tracked> tracked_;
};
