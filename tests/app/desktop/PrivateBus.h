#pragma once
// A D-Bus daemon of the test's own, standing for the session and the system bus of the
// test process and of the programs it starts. Start it before the application touches
// any bus; without dbus-daemon the address stays empty.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <string>

struct PrivateBus {
  QString address;
  pid_t pid = -1;

  void Start() {
    int ends[2];
    if (pipe(ends) != 0) return;
    pid = fork();
    if (pid == 0) {
      // Goes with the test, however the test ends.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      close(ends[0]);
      const std::string printTo = "--print-address=" + std::to_string(ends[1]);
      execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", printTo.c_str(), nullptr);
      _exit(127);
    }
    close(ends[1]);
    if (pid > 0) {
      std::string line;
      char c;
      while (read(ends[0], &c, 1) == 1 && c != '\n') line += c;
      address = QString::fromStdString(line).trimmed();
    }
    close(ends[0]);
    if (address.isEmpty()) return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());
  }
  ~PrivateBus() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
};
