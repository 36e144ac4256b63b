/*
 * Sends a desktop message as a one-way call to the notification service on the session bus,
 * returning at once.
 */
#include "app/desktop/DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr const char* kAppName = "Flarovex";
constexpr const char* kIcon = "video-x-generic";
// A timeout of -1 leaves the message's expiry to the server.
constexpr int kServerDecidesTimeout = -1;

}  // namespace

void NotifyDesktop(const QString& summary, const QString& body) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
  // The Notify arguments in order: app name, 0 to ask for a new message rather than replace one,
  // icon, summary, body, no actions, no hints, and the timeout.
  call << QString(kAppName) << 0u << QString(kIcon) << summary << body << QStringList()
       << QVariantMap() << kServerDecidesTimeout;
  // The reply, a number for the message, is of no use here.
  call.setAutoStartService(true);
  // Sends without waiting for a reply, so a missing service costs nothing here.
  bus.send(call);
}
