/*
 * Records each control's geometry at the window's smallest size together with its shares. Apply
 * then places every control from that recorded rectangle, so rounding never builds up across
 * repeated resizes.
 */
#include "app/window/ResizeAnchors.h"

#include <QWidget>
#include <cmath>

void ResizeAnchors::Track(QWidget* control, AnchorShares shares) {
  tracked_.push_back({control, control->geometry(), shares});
}

void ResizeAnchors::Apply(QSize extra) const {
  const auto share = [](double part, int whole) {
    // A negative extra counts as zero, so a window below its smallest size leaves controls where
    // they were recorded; a share of 0.5 of 101 pixels rounds 50.5 to 51.
    return static_cast<int>(std::lround(part * std::max(whole, 0)));
  };
  for (const Tracked& t : tracked_) {
    const QRect& r = t.smallest;
    t.control->setGeometry(r.x() + share(t.shares.moveX, extra.width()),
                           r.y() + share(t.shares.moveY, extra.height()),
                           r.width() + share(t.shares.growX, extra.width()),
                           r.height() + share(t.shares.growY, extra.height()));
  }
}
