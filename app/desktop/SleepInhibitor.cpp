/*
 * Holds a sleep inhibitor from the login manager on the system bus. Take sends an asynchronous
 * request and stores the descriptor that the reply carries. Release clears the wish, clears the
 * descriptor, and makes any reply still pending stale.
 */
#include "app/desktop/SleepInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

constexpr const char* kService = "org.freedesktop.login1";
constexpr const char* kPath = "/org/freedesktop/login1";
constexpr const char* kInterface = "org.freedesktop.login1.Manager";
constexpr const char* kWho = "Flarovex";

}  // namespace

void SleepInhibitor::Take(const QString& why) {
  wanted_ = true;
  if (Held()) return;
  QDBusConnection bus = QDBusConnection::systemBus();
  // The inhibitor is a file descriptor, so a bus that cannot pass descriptors could not deliver
  // it.
  if (!bus.isConnected() ||
      !(bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing))
    return;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Inhibit");
  call << QString("sleep") << QString(kWho) << why << QString("block");
  // Each Take gets a new number, and Release bumps it, so only the reply to the latest request is
  // kept.
  const unsigned request = ++request_;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, request](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
            // An error, a superseded request or a Release in the meantime drops the reply.
            if (reply.isError() || request != request_ || !wanted_) return;
            descriptor_ = reply.value();
          });
}

void SleepInhibitor::Release() {
  wanted_ = false;
  ++request_;
  // The last copy of the descriptor closes it, which ends the inhibitor.
  descriptor_ = QDBusUnixFileDescriptor();
}
