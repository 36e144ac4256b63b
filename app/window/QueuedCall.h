#pragma once
// The one way in from other threads: a call is posted to the thread of a receiver and run
// there by its event loop, in the order of posting.

#include <QMetaObject>
#include <QObject>
#include <functional>
#include <utility>

// Returns at once on any thread, without waiting for the receiver's thread; the call is
// dropped if `receiver` is destroyed before it runs.
inline void PostQueued(QObject* receiver, std::function<void()> call) {
  QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
}
