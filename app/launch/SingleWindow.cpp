#include "app/launch/SingleWindow.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QUrl>
#include <utility>

#include "app/launch/ApplicationId.h"

namespace {

constexpr const char* kInterface = "org.freedesktop.Application";
// A window that is starting up, or adding many files, answers once its event loop runs;
// one that has not answered by then is taken to hang, and this start opens its own.
constexpr int kHandOverTimeoutMs = 20'000;

bool OwnName(QDBusConnection& bus) {
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
      bus.interface()->registerService(ApplicationId(), QDBusConnectionInterface::DontQueueService,
                                       QDBusConnectionInterface::DontAllowReplacement);
  return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

bool HandOver(QDBusConnection& bus, const std::vector<std::string>& files) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      ApplicationId(), ApplicationObjectPath(), kInterface, files.empty() ? "Activate" : "Open");
  if (!files.empty()) {
    QStringList uris;
    for (const std::string& file : files)
      uris.append(QUrl::fromLocalFile(QString::fromStdString(file)).toString(QUrl::FullyEncoded));
    call << uris;
  }
  call << QVariantMap();
  return bus.call(call, QDBus::Block, kHandOverTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

}  // namespace

SingleWindow::~SingleWindow() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (owned_) bus.unregisterService(ApplicationId());
  if (registered_) bus.unregisterObject(ApplicationObjectPath());
}

SingleWindow::Start SingleWindow::Claim(const std::vector<std::string>& files) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return Start::Alone;
  // The object comes first, so that a call sent as soon as the name is ours finds it.
  registered_ = bus.registerObject(ApplicationObjectPath(), this, QDBusConnection::ExportAllSlots);
  if (!registered_) return Start::Alone;
  owned_ = OwnName(bus);
  if (owned_) return Start::First;
  if (HandOver(bus, files)) return Start::HandedOver;
  // A window that was closing held the name but no longer answered; it is gone now, or
  // it hangs and this process runs a window of its own.
  owned_ = OwnName(bus);
  return owned_ ? Start::First : Start::Alone;
}

void SingleWindow::SetReceiver(Receiver receiver) {
  receiver_ = std::move(receiver);
  if (!receiver_) return;
  for (std::vector<std::string>& paths : std::exchange(kept_, {})) receiver_(paths);
}

void SingleWindow::Deliver(std::vector<std::string> paths) {
  if (receiver_)
    receiver_(paths);
  else
    kept_.push_back(std::move(paths));
}

void SingleWindow::Activate(const QVariantMap&) { Deliver({}); }

void SingleWindow::Open(const QStringList& uris, const QVariantMap&) {
  std::vector<std::string> paths;
  // The media libraries read local files only.
  for (const QString& uri : uris) {
    const QUrl url(uri);
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  }
  Deliver(std::move(paths));
}

void SingleWindow::ActivateAction(const QString&, const QVariantList&, const QVariantMap&) {
  // The desktop entry's one action, a new window, runs the program instead.
  Deliver({});
}
