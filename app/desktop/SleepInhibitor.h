#pragma once
// Keeps the system from suspending while it is held: a "sleep" inhibitor of the login
// manager (org.freedesktop.login1) on the system bus, which lasts as long as the file
// descriptor it hands out stays open. Without a bus or a login manager it holds nothing,
// silently. Never waits for the bus: the descriptor arrives later, and one that arrives
// after Release is closed at once.

#include <QDBusUnixFileDescriptor>
#include <QObject>

class SleepInhibitor : public QObject {
  Q_OBJECT
 public:
  explicit SleepInhibitor(QObject* parent = nullptr) : QObject(parent) {}

  // Asks for the inhibitor, giving `why` to whoever lists inhibitors.
  void Take(const QString& why);
  void Release();
  // The inhibitor arrived and is held.
  bool Held() const { return descriptor_.isValid(); }

 private:
  QDBusUnixFileDescriptor descriptor_;
  bool wanted_ = false;
  unsigned request_ = 0;  // the latest Take; replies to earlier ones are dropped
};
