#pragma once
// One window per user session. The first window's process owns the application's id as
// its name on the session bus and answers there as the desktop's applications do
// (org.freedesktop.Application at the id's object path); a later start of the program
// hands its files to that window and ends. Without a session bus every start runs a
// window of its own.

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <string>
#include <vector>

class SingleWindow : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
 public:
  enum class Start {
    First,       // this process owns the name: it runs the window
    HandedOver,  // the running window took the files: this process has nothing to do
    Alone,       // no bus, or the running window did not answer: run a window of its own
  };
  // Files (absolute paths; none: only come to the front) for the window.
  using Receiver = std::function<void(const std::vector<std::string>& paths)>;

  explicit SingleWindow(QObject* parent = nullptr) : QObject(parent) {}
  ~SingleWindow() override;

  // Claims the name, or hands `files` (absolute paths) to the process that holds it,
  // waiting a while for its answer. Call once, on the user-interface thread.
  Start Claim(const std::vector<std::string>& files);
  // What later starts hand over goes to `receiver` from now on, and what came before
  // it goes at once. An empty receiver keeps what comes.
  void SetReceiver(Receiver receiver);

 public slots:
  // The desktop's calls (platform data such as a startup id are not used).
  void Activate(const QVariantMap& platformData);
  void Open(const QStringList& uris, const QVariantMap& platformData);
  void ActivateAction(const QString& name, const QVariantList& parameter,
                      const QVariantMap& platformData);

 private:
  void Deliver(std::vector<std::string> paths);

  Receiver receiver_;
  std::vector<std::vector<std::string>> kept_;  // calls that came before the receiver
  bool registered_ = false;                     // the object is on the bus
  bool owned_ = false;                          // and the name is this process's
};
